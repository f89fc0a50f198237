// Brands end to end: PHP's SoapClient over HTTP against `serve`, and the same
// calls in CGI mode answering byte-identical bodies.
#include <gtest/gtest.h>

#include "catalog_fixture.h"
#include "support/http_client.h"

namespace qk::catalog_test {
namespace {

// The four brands cover the flag values 'S', NULL, 'N' and lowercase 's'. The expected items read
// NULL as true and both 'N' and 's' as false, so only an uppercase 'S' or a null counts as active.
constexpr const char kMarcas[] = R"sql(
INSERT INTO QKMARCA (CODMARCA, MARCA, ATIVO) VALUES
  (5, 'Brastemp', 'S'), (6, 'Arno', NULL), (7, 'Genérica', 'N'), (8, 'Minúscula', 's');
)sql";

TEST(CatalogMarca, PesquisarThroughSoapClient) {
  const CatalogService service;
  service.Sql(kMarcas);
  service.Verificar("QK_Marca", "codigo_marca,marca,ativo",
                    {
                        {"Pesquisar", "[0]", 0,
                         R"(5,"Brastemp",true; 6,"Arno",true; 7,"Genérica",false; )"
                         R"(8,"Minúscula",false)"},
                        {"Pesquisar", "[6]", 0, R"(6,"Arno",true)"},
                        {"Pesquisar", "[5]", 0, R"(5,"Brastemp",true)"},
                        {"Pesquisar", "[404]", 7, ""},
                        {"Pesquisar", "[-5]", 7, ""},
                    });
  // The [404] call is repeated through Chamar to read the message that comes with its status 7.
  const std::vector<Resposta> unknown = service.Chamar("QK_Marca", {{"Pesquisar", "[404]"}}, "");
  EXPECT_EQ(unknown[0].mensagem, "A requisição não possui dados para o filtro.");
}

TEST(CatalogMarca, CgiAnswersTheSameBytesAsServe) {
  QK_SKIP_WITHOUT_SERVE();
  const CatalogService service;
  service.Sql(kMarcas);
  // The HTTP server runs the same executable that RunCgi starts below, against the same database.
  testing::ServeProcess server(service.dir().exe());
  for (const char* codigo : {"0", "6", "404"}) {
    SCOPED_TRACE(codigo);
    // The same envelope is used for both modes, so any difference in the answers comes from the
    // transport and not from the request.
    const std::string body = testing::SoapEnvelope(
        "Pesquisar", "urn:uQKMarcaIntf-QK_Marca",
        std::string("<Codigo_Marca>") + codigo + "</Codigo_Marca>");
    testing::HttpClient http(server.port());
    const testing::HttpAnswer served =
        http.PostSoap("/soap/QK_Marca", testing::kMarcaAction, body);
    // The CGI call mirrors the HTTP request's path and SOAPAction, so both modes dispatch to the
    // same operation.
    testing::CgiCall call;
    call.path_info = "/soap/QK_Marca";
    call.soap_action = testing::kMarcaAction;
    call.body = body;
    const testing::CgiAnswer cgi = testing::RunCgi(service.dir().exe(), call);
    EXPECT_EQ(cgi.status, 200);
    EXPECT_EQ(served.status, 200);
    // The bodies must be identical byte for byte for every code, including 404, which has no data.
    EXPECT_EQ(cgi.body, served.body);
    // This guards against two identical error pages passing the equality above: the body must hold
    // a real status block.
    EXPECT_NE(served.body.find("<return><StatusRetorno><Codigo>"), std::string::npos)
        << served.body;
  }
}

}  // namespace
}  // namespace qk::catalog_test
