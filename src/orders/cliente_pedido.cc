/*
 * Builds and opens the customer lookup for order intake on a query that the caller owns and later
 * reads.
 */
#include "orders/cliente_pedido.h"

#include <string>

namespace qk {

void PesquisarClientePedido(db::Query& q, int32_t pCodCli, double pCodCliWeb) {
  q.Close();
  q.Clear();
  q.Add("--Pesquisar cliente");
  q.Add("SELECT ");
  // Each column is added as QKCLIENT.<name> followed by a comma. The NVL columns end the list, so
  // the last select item has no trailing comma.
  for (const char* coluna :
       {"CODCLI",         "CODCLIWEB",  "CODUSUR1",   "CLIENTE",   "FANTASIA",  "TIPOFJ",
        "CGCENT",         "RG",         "ORGAORG",    "UFRG",      "DTNASC",    "CODCOB",
        "CODPLPAG",       "DTEXCLUSAO", "CODPRACA",   "IEENT",     "IMENT",     "CODATV1",
        "CEPENT",         "CEPCOB",     "CGCENTREGA", "MUNICENT",  "MUNICCOB",  "BAIRROENT",
        "BAIRROCOB",      "ENDERENT",   "ENDERCOB",   "NUMEROENT", "NUMEROCOB", "COMPLEMENTOENT",
        "COMPLEMENTOCOB", "CODCIDADE",  "ESTENT",     "CODPAIS",   "PAISENT",   "TELENT",
        "TELCELENT",      "TELCOB",     "TELCOM",     "FAXCLI",    "EMAIL",     "BLOQUEIO",
        "OBSENTREGA1",    "LIMCRED"}) {
    q.Add(std::string("  QKCLIENT.") + coluna + ", ");
  }
  // Missing flags read as 'N', so callers always get a definite value for these five columns.
  q.Add("  NVL(QKCLIENT.UTILIZAIESIMPLIFICADA, 'N') UTILIZAIESIMPLIFICADA, ");
  q.Add("  NVL(QKCLIENT.CONSUMIDORFINAL, 'N') CONSUMIDORFINAL, ");
  q.Add("  NVL(QKCLIENT.CONTRIBUINTE, 'N') CONTRIBUINTE, ");
  q.Add("  NVL(QKCLIENT.CALCULAST, 'N') AS CALCULAST, ");
  q.Add("  NVL(CLIENTEFONTEST,'N') AS CLIENTEFONTEST ");
  q.Add("FROM QKCLIENT ");
  q.Add("WHERE 1=1 ");
  // With both codes 0 no filter is added and every customer row is returned. With both set, a row
  // must match both.
  if (pCodCli != 0) {
    q.Add("  AND QKCLIENT.CODCLI = :CODLI ");
    q.SetInteger("CODLI", pCodCli);
  }
  if (pCodCliWeb != 0) {
    q.Add("  AND QKCLIENT.CODCLIWEB = :CODCLIWEB ");
    q.SetDouble("CODCLIWEB", pCodCliWeb);
  }
  q.Open();
}

}  // namespace qk
