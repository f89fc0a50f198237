// Every operation through every client stack a shop integrator uses: the
// document/literal description read by Node's soap, JAX-WS stubs and .NET's
// web-service proxy (as Mono's wsdl generates it), the RPC/encoded one by
// PHP's SoapClient, zeep, suds, SOAP::Lite and Axis 1 stubs (at Axis's
// default settings, which send every scalar parameter as a multi-reference).
// One list of calls (writes included: a customer registration, an order's
// whole life cycle with the ERP's own steps between the calls) runs through
// each client on a fresh demo ERP; each value the client holds must be the
// value of the raw answer it received, and each answer must carry its
// expected status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "service/port_types.h"
#include "support/backend.h"
#include "support/client_run.h"
#include "support/service.h"

namespace qk {
namespace {

using testing::ClientAnswer;
using testing::ClientStep;
using testing::ProcessResult;

// Fields of a product or stock search: every filter empty.
const std::vector<std::pair<std::string, std::string>> kSemFiltros = {{"Codigo_Marca", "0"},
                                                                      {"Codigo_Departamento", "0"},
                                                                      {"Codigo_Secao", "0"},
                                                                      {"Codigo_Categoria", "0"},
                                                                      {"Codigo_SubCategoria", "0"}};

// The fields come in wire order: code, description, the five zero filters, the page 1 to 3 when
// paginated, then the active flag, which is false.
std::vector<std::pair<std::string, std::string>> Produto(const std::string& codigo, bool paginado) {
  std::vector<std::pair<std::string, std::string>> p = {{"Codigo_Produto", codigo},
                                                        {"Descricao_Produto", ""}};
  p.insert(p.end(), kSemFiltros.begin(), kSemFiltros.end());
  if (paginado) {
    p.push_back({"De", "1"});
    p.push_back({"Ate", "3"});
  }
  p.push_back({"Somente_Produtos_Ativos", "false"});
  return p;
}

// Totals carry only the five filters and count active products only.
std::vector<std::pair<std::string, std::string>> Total() {
  std::vector<std::pair<std::string, std::string>> p = kSemFiltros;
  p.push_back({"Somente_Produtos_Ativos", "true"});
  return p;
}

// The header carries the web order number passed in. It includes a non-ASCII observation, an empty
// one and decimal freight and coupon values, so each client's encoding of text and numbers is
// exercised. The field name Codigo_CLiente_Web is sent exactly as written.
std::vector<std::pair<std::string, std::string>> Cabecalho(const std::string& web) {
  return {{"Numero_Pedido_Ecommerce", web},
          {"Codigo_Filial", "1"},
          {"Codigo_Cliente", "1"},
          {"Data", "2024-05-10T14:30:00"},
          {"Observacao1", "Portão azul"},
          {"Observacao2", ""},
          {"Valor_Frete", "15.5"},
          {"Numero_Cupom_Desconto", "CUPOM10"},
          {"Valor_Desconto_Cupom", "10.5"},
          {"Id_Transacao_TEF", "NSU1"},
          {"Codigo_Autorizacao_TEF", "AUT1"},
          {"Codigo_CLiente_Web", "0"}};
}

std::vector<std::pair<std::string, std::string>> Item(const std::string& web,
                                                      const std::string& produto,
                                                      const std::string& sequencia) {
  // Every item is two units at 50.25, and the sequence number tells the items of one order apart.
  return {{"Numero_Pedido_Ecommerce", web},
          {"Codigo_Produto", produto},
          {"Quantidade", "2"},
          {"Preco_Venda", "50.25"},
          {"Numero_Sequencia", sequencia}};
}

std::vector<std::pair<std::string, std::string>> Pedido(const std::string& web) {
  // The Kelvora order number is left at 0 and the e-commerce number is set.
  return {{"Numero_Pedido_Kelvora", "0"}, {"Numero_Pedido_Ecommerce", web}};
}

// A step with only an ERP action and no port type or operation. Every loop over the steps tells
// these apart by a non-empty erp.
ClientStep Erp(std::vector<std::string> action) {
  ClientStep s;
  s.erp = std::move(action);
  return s;
}

// The 39 operations, in an order that lets every one answer with data.
std::vector<ClientStep> Steps() {
  // The order matters. The customer 9001 is inserted before the search that asks for e-commerce
  // code 9001. Each order's header comes before its items and confirmation. Each ERP action
  // (invoice, dispatch, deliver) runs before the query that reads its result, so every query finds
  // data.
  std::vector<ClientStep> steps = {
      {"QK_Produto", "Pesquisar", Produto("1", false)},
      {"QK_Produto", "PesquisarPaginacao", Produto("0", true)},
      {"QK_Produto", "ObterTotalProdutos", Total()},
      {"QK_Produto", "PesquisarEcommerce", Produto("1", false)},
      {"QK_Produto", "PesquisarPaginacaoEcommerce", Produto("0", true)},
      {"QK_Produto", "ObterTotalProdutosEcommerce", Total()},
      {"QK_Departamento",
       "Pesquisar",
       {{"Codigo_Departamento", "0"}, {"Descricao_Departamento", ""}}},
      {"QK_Departamento",
       "PesquisarEcommerce",
       {{"Codigo_Departamento", "0"}, {"Descricao_Departamento", ""}}},
      {"QK_Categoria",
       "Pesquisar",
       {{"Codigo_Secao", "1"}, {"Codigo_Categoria", "0"}, {"Descricao_Categoria", ""}}},
      {"QK_Categoria",
       "PesquisarEcommerce",
       {{"Codigo_Secao", "1"}, {"Codigo_Categoria", "0"}, {"Descricao_Categoria", ""}}},
      {"QK_SubCategoria",
       "Pesquisar",
       {{"Codigo_Secao", "1"},
        {"Codigo_Categoria", "1"},
        {"Codigo_SubCategoria", "0"},
        {"Descricao_SubCategoria", ""}}},
      {"QK_SubCategoria",
       "PesquisarEcommerce",
       {{"Codigo_Secao", "1"},
        {"Codigo_Categoria", "1"},
        {"Codigo_SubCategoria", "0"},
        {"Descricao_SubCategoria", ""}}},
      {"QK_Secao",
       "Pesquisar",
       {{"Codigo_Departamento", "0"}, {"Codigo_Secao", "0"}, {"Descricao_Secao", ""}}},
      {"QK_Secao",
       "PesquisarEcommerce",
       {{"Codigo_Departamento", "0"}, {"Codigo_Secao", "0"}, {"Descricao_Secao", ""}}},
      {"QK_Marca", "Pesquisar", {{"Codigo_Marca", "0"}}},
      {"QK_Estoque", "ObterTotalEstoque", {{"Codigo_Filial", "1"}}},
      {"QK_Estoque", "Pesquisar", {{"Codigo_Filial", "1"}, {"Codigo_Produto", "1"}}},
      {"QK_Estoque", "PesquisarOutros", {{"Codigo_Filial", "1"}, {"Codigo_Produto", "1"}}},
      {"QK_Estoque",
       "PesquisarPaginacao",
       {{"Codigo_Filial", "1"}, {"Codigo_Produto", "0"}, {"pde", "1"}, {"pate", "3"}}},
      {"QK_Preco", "Pesquisar", {{"Codigo_Produto", "1"}}},
      {"QK_Preco", "PesquisarPorRegiao", {{"Codigo_Produto", "1"}, {"Numero_Regiao", "1"}}},
      {"QK_Preco",
       "PesquisarPorRegiaoPorFilial",
       {{"Codigo_Produto", "1"}, {"Numero_Regiao", "1"}, {"Codigo_Filial", "1"}}},
      {"QK_Preco",
       "PesquisarPorRegiaoPorFilialPorCliente",
       {{"Codigo_Produto", "1"},
        {"Numero_Regiao", "2"},
        {"Codigo_Filial", "2"},
        {"Codigo_Cliente", "2"},
        {"Codigo_Cliente_ECommerce", "0"}}},
      {"QK_Filial", "Pesquisar", {{"Codigo_Filial", "1"}}},
      {"QK_Filial", "PesquisarOutros", {{"Codigo_Filial", "1"}}},
      {"QK_Cliente",
       "Inserir",
       {{"codigo_cliente_web", "9001"},
        {"email", "ana@exemplo.com"},
        {"nome", "Ana Lima"},
        {"fantasia", "Ana"},
        {"tipo_pessoa", "PessoaFisica"},
        {"cpf_cnpj", "321.654.987-00"},
        {"inscricao_municipal", ""},
        {"inscricao_estadual", ""},
        {"data_nascimento", "1990-05-10T00:00:00"},
        {"telefone_pessoal", "11 3000-1000"},
        {"telefone_celular", "11 98888-7777"},
        {"telefone_comercial", "11 3000-2000"},
        {"rg", "22.333.444-5"},
        {"orgao_emissor_rg", "SSP"},
        {"endereco", "Avenida Paulista"},
        {"numero", "1000"},
        {"complemento", "conj 12"},
        {"bairro", "Bela Vista"},
        {"cep", "01310-100"},
        {"municipio", "São Paulo"},
        {"uf", "SP"},
        {"codigo_pais", "1058"}}},
      {"QK_Cliente", "ObterTotalClientes", {{"pSomente_Ativos", "true"}}},
      {"QK_Cliente",
       "Pesquisar",
       {{"Codigo_Cliente", "0"},
        {"Nome_Cliente", ""},
        {"Somente_Ativos", "false"},
        {"Codigo_Cliente_ECommerce", "9001"},
        {"Cpf_Cnpj", ""}}},
      {"QK_Cliente",
       "PesquisarPaginacao",
       {{"Codigo_Cliente", "0"},
        {"pDe", "1"},
        {"pAte", "3"},
        {"Nome_Cliente", ""},
        {"Somente_Ativos", "false"}}},
      // An order's life: intake, the ERP's import, invoice, dispatch,
      // delivery; a second order is cancelled.
      {"QK_Pedido", "InserirCabecalhoPedido", Cabecalho("8000001")},
      {"QK_Pedido", "InserirItemPedido", Item("8000001", "1", "1")},
      {"QK_Pedido", "InserirItemPedido", Item("8000001", "2", "2")},
      {"QK_Pedido", "ConfirmarPedido", {{"Numero_Pedido_ECommerce", "8000001"}}},
      {"QK_Pedido", "PesquisarRetornoImportarVendas", {{"Numero_Pedido_Ecommerce", "8000001"}}},
      Erp({"invoice", "--pedido-web", "8000001"}),
      {"QK_Pedido", "PesquisarDocumentoEletronico", Pedido("8000001")},
      Erp({"dispatch", "--pedido-web", "8000001", "--codigo-postagem", "OB123BR"}),
      {"QK_Pedido", "PesquisarRetornoPostagem", Pedido("8000001")},
      Erp({"deliver", "--pedido-web", "8000001"}),
      {"QK_Pedido", "PesquisarSituacaoPedido", Pedido("8000001")},
  };
  // The second order reuses the header fields and appends Valor_Outras_Despesas, which the
  // operation with other expenses takes.
  std::vector<std::pair<std::string, std::string>> outras = Cabecalho("8000002");
  outras.push_back({"Valor_Outras_Despesas", "7.25"});
  steps.push_back({"QK_Pedido", "InserirCabecalhoPedidoComOutrasDespesas", outras});
  steps.push_back({"QK_Pedido", "InserirItemPedido", Item("8000002", "1", "1")});
  steps.push_back({"QK_Pedido", "ConfirmarPedido", {{"Numero_Pedido_ECommerce", "8000002"}}});
  // The cancellation follows the confirmation of order 8000002, and the next step reads its
  // reason.
  steps.push_back({"QK_Pedido",
                   "CancelarPedido",
                   {{"Numero_Pedido_Kelvora", "0"},
                    {"Numero_Pedido_Ecommerce", "8000002"},
                    {"Motivo_Cancelamento", "desistiu"}}});
  steps.push_back({"QK_Pedido", "PesquisarRetornoMotivoCancelamento", Pedido("8000002")});
  return steps;
}

TEST(ClientStepsTest, EveryOperationIsCalled) {
  // called holds the operations the steps exercise, and all holds the registered ones. ERP steps
  // are skipped.
  std::set<std::string> called, all;
  for (const ClientStep& s : Steps())
    if (s.erp.empty()) called.insert(s.port_type + "." + s.operation);
  for (const PortType* pt : registered_port_types())
    for (const Operation& op : pt->operations) all.insert(std::string(pt->name) + "." + op.name);
  EXPECT_EQ(all.size(), 39u);
  // Comparing sets ignores repeats such as InserirItemPedido, which appears three times. Every
  // registered operation must appear at least once, and none that is not registered.
  EXPECT_EQ(called, all);
}

// The comparison accepts a client's own spelling of a value (1.0 for 1, an
// instant in another zone) and nothing else.
TEST(CompareWithRawTest, SameValuesInTheClientsSpellingOnly) {
  // The comparison takes the operation's description so it knows each field's type.
  const Operation& op = *port_type_QK_Pedido().find("PesquisarSituacaoPedido");
  const std::string raw =
      "<S:Envelope xmlns:S='http://schemas.xmlsoap.org/soap/envelope/'><S:Body><return>"
      "<StatusRetorno><Codigo>0</Codigo><Mensagem>OK</Mensagem></StatusRetorno>"
      "<Dados><numero_pedido>1000</numero_pedido><serie> </serie><status>Faturado</status>"
      "<data>2024-05-10T14:30:00.000-03:00</data></Dados></return></S:Body></S:Envelope>";
  // This is how a client holds the raw answer exactly. Numbers may read as 1000.0, texts are
  // quoted and keep their single space, and the instant 14:30 at -03:00 becomes 17:30Z in UTC.
  const std::map<std::string, std::string> exact = {
      {"StatusRetorno.Codigo", "0"},     {"StatusRetorno.Mensagem", "\"OK\""},
      {"Dados.numero_pedido", "1000.0"}, {"Dados.serie", "\" \""},
      {"Dados.status", "\"Faturado\""},  {"Dados.data", "\"2024-05-10T17:30:00Z\""}};
  // Each case changes one value of the exact map and names the difference report expected.
  const struct {
    const char* path;
    const char* value;  // nullptr: left out
    const char* diff;   // "" when still exact
  } cases[] = {
      {"Dados.numero_pedido", "\"1000\"", ""},
      {"Dados.data", "\"2024-05-10T14:30:00-03:00\"", ""},
      {"Dados.numero_pedido", "1000.5", "Dados.numero_pedido: 1000.5 (raw 1000)\n"},
      {"Dados.serie", "\"\"", "Dados.serie: \"\" (raw  )\n"},
      {"Dados.serie", nullptr, "Dados.serie: missing (raw  )\n"},
      {"Dados.data", "\"2024-05-10T14:30:00Z\"",
       "Dados.data: \"2024-05-10T14:30:00Z\" (raw 2024-05-10T14:30:00.000-03:00)\n"},
      {"Dados.mensagem", "\"x\"", "Dados.mensagem: \"x\" not in the raw answer\n"},
  };
  // The two empty strings sit between the raw answer and the values the client read.
  ClientAnswer answer{"QK_Pedido", "PesquisarSituacaoPedido", raw, "", "", exact};
  // Unchanged, the exact map must produce an empty report.
  EXPECT_EQ(testing::CompareWithRaw(op, answer), "");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + (c.value ? c.value : "absent"));
    // Each case starts from a copy, so the cases do not add up.
    ClientAnswer changed = answer;
    if (c.value)
      changed.values[c.path] = c.value;
    else
      changed.values.erase(c.path);
    EXPECT_EQ(testing::CompareWithRaw(op, changed), c.diff);
  }
}

std::string Script(const std::string& name) {
  // Driver scripts live under the tests folder that the build defines as QK_TESTS_DIR.
  return std::string(QK_TESTS_DIR) + "/clients/" + name;
}

// Every client runs with the inherited environment and a 300-second limit, which also covers
// drivers that generate and compile stubs inside their own process.
ProcessResult RunClient(const std::vector<std::string>& argv) {
  testing::RunOptions options;
  options.env = testing::InheritedEnvironment();
  options.timeout = std::chrono::seconds(300);
  return testing::Run(argv, options);
}

// A Java driver compiled once per run into the build folder, against
// `classpath`; the folder of its classes.
std::string JavaDriverClasses(const std::string& source, const std::string& classpath) {
  // The cache is keyed by source file, so JaxWsCalls.java and AxisCalls.java each compile once per
  // test process. Later clients reuse the folder.
  static std::map<std::string, std::string> compiled;
  const auto it = compiled.find(source);
  if (it != compiled.end()) return it->second;
  // One folder per database path: both runs of the suite may go at once.
  const std::string out =
      (std::filesystem::current_path() / (std::filesystem::path(source).stem().string() +
                                          "_driver_" + std::string(testing::BackendName())))
          .string();
  std::filesystem::create_directories(out);
  const ProcessResult javac =
      RunClient({"/usr/bin/javac", "-nowarn", "-cp", classpath, "-d", out, Script(source)});
  // A failed compilation throws with javac's error output, which gtest reports as a failure of the
  // client's test.
  if (javac.exit_code != 0) throw std::runtime_error("javac: " + javac.err);
  // The folder is cached only after a successful compilation.
  return compiled[source] = out;
}

const char kJaxWsClasspath[] = "/usr/share/java/jaxws-tools.jar";

// Axis 1 and what it loads (Debian's libaxis-java and its dependencies).
const char kAxisClasspath[] =
    "/usr/share/java/axis.jar:/usr/share/java/jaxrpc.jar:/usr/share/java/saaj.jar:"
    "/usr/share/java/wsdl4j.jar:/usr/share/java/commons-discovery.jar:"
    "/usr/share/java/commons-logging.jar:/usr/share/java/javax.activation.jar:"
    "/usr/share/java/javax.mail.jar";

// The .NET driver compiled once per run into the build folder; its program.
std::string DotNetDriver() {
  // There is only one .NET source, so the cache is keyed by backend name.
  static std::map<std::string, std::string> compiled;
  const std::string backend(testing::BackendName());
  const auto it = compiled.find(backend);
  if (it != compiled.end()) return it->second;
  const std::filesystem::path out =
      std::filesystem::current_path() / ("DotNetCalls_driver_" + backend);
  std::filesystem::create_directories(out);
  const std::string exe = (out / "DotNetCalls.exe").string();
  const ProcessResult mcs = RunClient({"/usr/bin/mcs", "-nologo", "-r:System.Web.Services",
                                       "-r:System.Xml", "-out:" + exe, Script("DotNetCalls.cs")});
  // Both of mcs's output streams go into the message.
  if (mcs.exit_code != 0) throw std::runtime_error("mcs: " + mcs.out + mcs.err);
  return compiled[backend] = exe;
}

// A folder of the build folder for generated stubs, emptied.
std::string StubsFolder(const std::string& client) {
  // The folder is emptied so that stubs from an earlier run of this client and backend are not
  // read again. remove_all on a missing folder removes nothing and is no error.
  const std::string stubs =
      (std::filesystem::current_path() / (client + "_stubs_" + std::string(testing::BackendName())))
          .string();
  std::filesystem::remove_all(stubs);
  return stubs;
}

// name is the test's parameter name and printed label. run starts the client's driver and returns
// its exit code and output.
struct Client {
  const char* name;
  // Runs the steps file against the service at `url`; `work` is a folder of
  // the run.
  ProcessResult (*run)(const std::string& url, const std::string& steps, const std::string& work);
};

// None of the drivers uses the work folder argument. zeep runs twice, once with its rpc argument
// and once with document, so there are nine client entries in all.
const Client kClients[] = {
    {"node_soap",
     [](const std::string& url, const std::string& steps, const std::string&) {
       return RunClient({"/usr/bin/env", "node", Script("node_calls.js"), url, steps});
     }},
    {"jaxws",
     [](const std::string& url, const std::string& steps, const std::string&) {
       // The stubs are generated in the build folder, by wsimport inside the
       // driver's JVM.
       return RunClient({"/usr/bin/java", "-cp",
                         std::string(kJaxWsClasspath) + ":" +
                             JavaDriverClasses("JaxWsCalls.java", kJaxWsClasspath),
                         "JaxWsCalls", url, steps, StubsFolder("jaxws")});
     }},
    {"axis1",
     [](const std::string& url, const std::string& steps, const std::string&) {
       // WSDL2Java and javac run inside the driver's JVM; Axis keeps its
       // default client settings.
       return RunClient(
           {"/usr/bin/java", "-cp",
            std::string(kAxisClasspath) + ":" + JavaDriverClasses("AxisCalls.java", kAxisClasspath),
            "AxisCalls", url, steps, StubsFolder("axis1")});
     }},
    {"dotnet",
     [](const std::string& url, const std::string& steps, const std::string&) {
       // Mono's wsdl and mcs make each port type's proxy inside the driver,
       // from the document/literal description.
       return RunClient({"/usr/bin/mono", DotNetDriver(), url, steps, StubsFolder("dotnet")});
     }},
    {"php_soapclient",
     [](const std::string& url, const std::string& steps, const std::string&) {
       return RunClient({"/usr/bin/php", Script("php_calls.php"), url, steps});
     }},
    {"zeep",
     [](const std::string& url, const std::string& steps, const std::string&) {
       return RunClient({"/usr/bin/python3", Script("zeep_calls.py"), url, steps, "rpc"});
     }},
    {"zeep_document",
     [](const std::string& url, const std::string& steps, const std::string&) {
       return RunClient({"/usr/bin/python3", Script("zeep_calls.py"), url, steps, "document"});
     }},
    {"suds",
     [](const std::string& url, const std::string& steps, const std::string&) {
       return RunClient({"/usr/bin/python3", Script("suds_calls.py"), url, steps});
     }},
    {"soaplite",
     [](const std::string& url, const std::string& steps, const std::string&) {
       return RunClient({"/usr/bin/perl", Script("soaplite_calls.pl"), url, steps});
     }},
};

// gtest prints a parameter through this function, so failure messages name the client instead of
// dumping its bytes.
void PrintTo(const Client& client, std::ostream* out) { *out << client.name; }

class EveryClientTest : public ::testing::TestWithParam<Client> {};

TEST_P(EveryClientTest, ReadsEveryOperationAsTheRawAnswerHasIt) {
  const Client& client = GetParam();
  // Each client gets a new service folder and demo ERP, so the writes of one client's run, such as
  // orders 8000001 and 8000002, do not meet another's.
  testing::ServiceDir dir;
  testing::CreateDemoErp(dir);
  const std::unique_ptr<testing::HttpService> server = testing::StartHttpService(dir.exe());
  const std::vector<ClientStep> steps = Steps();
  // The steps file carries the executable and the demo database path along with the steps.
  const std::string steps_file =
      dir.WriteFile("steps.txt", testing::StepsFile(steps, dir.exe(), dir.path() + "/demo_erp.db"));

  const ProcessResult run = client.run(server->url(), steps_file, dir.path());
  // The driver must finish cleanly before its answers are read. Otherwise its error and output are
  // shown.
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  const std::vector<ClientAnswer> answers = testing::ParseClientOutput(run.out);

  // next walks the answers in step order. ERP steps have no answer, so next advances only on
  // operation steps.
  size_t next = 0;
  std::set<std::string> operations, failed;
  for (const ClientStep& step : steps) {
    if (!step.erp.empty()) continue;
    const std::string name = step.port_type + "." + step.operation;
    operations.insert(name);
    SCOPED_TRACE(name);
    // This stops the test before reading past the answers if the client printed fewer answers than
    // there are operation steps.
    ASSERT_LT(next, answers.size()) << run.err;
    const ClientAnswer& answer = answers[next++];
    // Answers must come in the order of the steps, one for each operation call.
    ASSERT_EQ(answer.port_type + "." + answer.operation, name);
    const Operation* op = nullptr;
    // The operation is looked up by port type name, so a step naming an unregistered operation
    // stops the test on the check below.
    for (const PortType* pt : registered_port_types())
      if (step.port_type == pt->name) op = pt->find(step.operation);
    ASSERT_NE(op, nullptr);
    const std::string diff = testing::CompareWithRaw(*op, answer);
    EXPECT_EQ(diff, "");
    // Besides matching its raw answer, each call must have received its step's expected status.
    EXPECT_EQ(testing::RawCodigo(answer.raw), step.codigo) << answer.raw;
    // An operation counts as failed if any of its calls had a difference or the wrong status.
    if (!diff.empty() || testing::RawCodigo(answer.raw) != step.codigo) failed.insert(name);
  }
  // A client that printed extra answers fails here.
  EXPECT_EQ(next, answers.size());
  // One summary line per client, counting distinct operations. For example, with one operation off
  // it reads "zeep: 38/39 operations exact; not" followed by that operation.
  std::string line = std::string(client.name) + ": " +
                     std::to_string(operations.size() - failed.size()) + "/" +
                     std::to_string(operations.size()) + " operations exact";
  for (const std::string& f : failed) line += "; not " + f;
  std::cout << line << "\n";
}

// Each client becomes its own test instance, named after its entry in kClients.
INSTANTIATE_TEST_SUITE_P(Clients, EveryClientTest, ::testing::ValuesIn(kClients),
                         [](const ::testing::TestParamInfo<Client>& info) {
                           // gtest requires these names to use only letters, digits and
                           // underscores, which every name in kClients does.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qk
