#include "host/operation_frame.h"

#include <exception>
#include <memory>

#include "base/recycled.h"
#include "config/parametros_iniciais.h"
#include "contract/response_writer.h"
#include "db/connection.h"
#include "status/gerenciador_execao.h"

namespace qk::host {
namespace {

// The start-up parameters for a call on this thread. Carregar sets every
// value on each call (from the file, or from its last reading while the file
// is unchanged) before anything reads them, and a call that fails there reads
// none: the object only spares building its descriptors again for each call.
TParametrosIniciais& ParametrosDaChamada(const std::string& exe_dir) {
  thread_local std::unique_ptr<TParametrosIniciais> parametros;
  if (!parametros || parametros->PastaExecutavel() != exe_dir)
    parametros = std::make_unique<TParametrosIniciais>(exe_dir);
  return *parametros;
}

}  // namespace

ResultHandle RunOperation(const Operation& op, const Args& args, const CallEnvironment& env) {
  // Steps 1 and 2 are not guarded: their failures escape as a fault.
  auto conexao = MakeRecycledShared<TConexaoBancoDados>(env.exe_dir, env.pool);
  ResultHandle result = op.create_result(conexao);
  if (env.write_items_as_read && result.cls && result.object)
    write_items_as_read(*result.cls, result.object.get());
  try {
    if (op.check) op.check(args);
    {
      TParametrosIniciais& parametros = ParametrosDaChamada(env.exe_dir);
      parametros.Carregar();
      conexao->EfetuarLogin(parametros);
    }
    if (conexao->Conectado()) op.work(result, conexao, args);
    // The frame's own reference goes here, inside the guarded region: for an
    // operation whose result does not hold the connection, this is where the
    // connection (and its cache dump) is released. A query result keeps its
    // reference until the response has been written.
    conexao.reset();
  } catch (...) {
    TGerenciadorExecaoBase(result.status).TratarExecao(std::current_exception());
  }
  return result;
}

}  // namespace qk::host
