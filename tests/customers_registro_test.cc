// Customer registration end to end through PHP's SoapClient: a new customer,
// the rewrite of a linked one, the settings by person kind, the locality, and
// every refusal (the fixture is described in customers_fixture.h).
#include <string>
#include <vector>

#include "customers/manter_cliente.h"
#include "customers_fixture.h"
#include "status/exceptions.h"

namespace qk::customers_test {
namespace {

// The arguments of QK_Cliente.Inserir, in wire order.
struct Cadastro {
  // The defaults match no fixture customer by web code (5000, 6000) or by document. So a default
  // Cadastro always registers a new customer.
  double web = 7001;
  std::string email = "ana@exemplo.com";
  std::string nome = "Ana Lima";
  std::string fantasia = "Ana";
  std::string tipo = "PessoaFisica";
  std::string cpf_cnpj = "321.654.987-00";
  // An empty ie is stored as ISENTO, as the expected rows show.
  std::string im;
  std::string ie;
  std::string nascimento = "1990-05-10T00:00:00";
  std::string tel_pessoal = "11 3000-1000";
  std::string tel_celular = "11 98888-7777";
  std::string tel_comercial = "11 3000-2000";
  std::string rg = "22.333.444-5";
  std::string orgao = "SSP";
  std::string endereco = "Avenida Paulista";
  std::string numero = "1000";
  std::string complemento = "conj 12";
  std::string bairro = "Bela Vista";
  std::string cep = "01310-100";
  std::string municipio = "São Paulo";
  std::string uf = "SP";
  int pais = 1058;

  // The order of the pointer list must match the parameter order of Inserir. web goes through
  // std::to_string, so 7001 is sent as 7001.000000. pais is sent as a bare integer at the end.
  std::string Json() const {
    std::string out = "[" + std::to_string(web);
    for (const std::string* s :
         {&email,      &nome,        &fantasia,    &tipo,          &cpf_cnpj,  &im,    &ie,
          &nascimento, &tel_pessoal, &tel_celular, &tel_comercial, &rg,        &orgao, &endereco,
          &numero,     &complemento, &bairro,      &cep,           &municipio, &uf})
      out += "," + JsonTexto(*s);
    return out + "," + std::to_string(pais) + "]";
  }
};

// The last column reads DTCADASTRO IS NOT NULL, so the stored timestamp is checked as 1 or 0
// without pinning its value. The trailing space lets a WHERE clause be appended.
constexpr const char kColunas[] =
    "SELECT CODCLI, CODCLIWEB, CODCLIPRINC, TIPOFJ, CLIENTE, EMAIL, EMAILNFE, ENVIONFEEMAILCOM, "
    "CGCENT, IEENT, DTNASC, LIMCRED, CODMUNICIPIO, CODCIDADE, CODPRACA, CODUSUR1, CODCOB, "
    "CODPLPAG, CODPAIS, CODATV1, CONSUMIDORFINAL, CONTRIBUINTE, BLOQUEIO, OBS, DTEXCLUSAO, "
    "DTCADASTRO IS NOT NULL FROM QKCLIENT ";

class RegistroTest : public ::testing::Test {
 protected:
  Resposta Inserir(const Cadastro& c) const { return service_.Chamar("Inserir", c.Json()); }
  std::string Cliente(int codcli) const {
    // Returns the row of kColunas for one customer, pipe-separated, with NULL as "null".
    return service_.Linhas(kColunas + std::string("WHERE CODCLI = ") + std::to_string(codcli));
  }
  std::string Contagem() const {
    // Answers "rows|counter", so a refusal or an in-place rewrite shows as the untouched "4|100".
    return service_.Linhas("SELECT COUNT(*), (SELECT PROXNUMCLI FROM QKCONSUM) FROM QKCLIENT");
  }

  ClienteService service_;
};

TEST_F(RegistroTest, NovoClienteRecebeOProximoCodigoLivreEOsPadroes) {
  Cadastro c;
  c.endereco = std::string(60, 'R');
  // The expected row matches the branch parameters of the fixture. These are CODUSUR1 77 from
  // USUARIOECOMMERCE, CODCOB CART from CODCOBINICIALPF, CODPLPAG 1 from CON_CODPLPAGINICIAL and
  // LIMCRED 1500. EMAILNFE is copied from email, and the document is stored as digits.
  const Resposta r = Inserir(c);
  ASSERT_EQ(r.codigo, "0") << r.mensagem;
  EXPECT_EQ(r.mensagem, "OK");
  // Counter 100, codes 100 to 103 taken: code 104, the counter after it.
  EXPECT_EQ(Cliente(104),
            "104|7001|104|F|Ana Lima|ana@exemplo.com|ana@exemplo.com|S|32165498700|ISENTO|"
            "1990-05-11 00:00:00|1500|3550308|10|1|77|CART|1|1058|5|S|N|N|"
            "CLIENTE E-COMMERCE NOVO|null|1");
  // One more row and counter 105 show that code 104 was reserved exactly once.
  EXPECT_EQ(Contagem(), "5|105");
  // The delivery, commercial and billing addresses each keep the first 40 of the 60 characters.
  // The CEP loses its dash and the phones are stored as sent.
  EXPECT_EQ(service_.Linhas("SELECT ENDERENT, ENDERCOM, ENDERCOB, CEPENT, MUNICENT, TELENT, "
                            "TELCELENT, NUMEROENT FROM QKCLIENT WHERE CODCLI = 104"),
            std::string(40, 'R') + "|" + std::string(40, 'R') + "|" + std::string(40, 'R') +
                "|01310100|São Paulo|11 3000-1000|11 98888-7777|1000");
  // The shop finds it by its own code.
  EXPECT_EQ(service_.Chamar("Pesquisar", R"([0, "0", false, 7001, ""])").itens, "104");
}

TEST_F(RegistroTest, ClienteVinculadoEReescrito) {
  // Customer 100 is linked to e-commerce code 5000; its payment plan (2) stays.
  Cadastro c;
  c.web = 5000;
  c.cpf_cnpj = "";
  c.nome = "Maria S. Souza";
  c.nascimento = "0001-01-01T00:00:00";
  c.endereco = std::string(60, 'E');
  // CEP 13010000 falls inside area 2's range 13000000..13139999. So the rewrite yields area 2,
  // city 11 and IBGE 3509502.
  c.municipio = "Campinas";
  c.cep = "13010-000";
  c.tel_pessoal = "";
  ASSERT_EQ(Inserir(c).codigo, "0");
  // Empty texts and the empty date of birth keep what the row holds; so do the
  // columns the update leaves alone (EMAILNFE, BLOQUEIO, DTCADASTRO).
  EXPECT_EQ(Cliente(100),
            "100|5000|100|F|Maria S. Souza|ana@exemplo.com|null|S|123.456.789-09|ISENTO|"
            "1980-04-02 00:00:00|1500|3509502|11|2|77|CART|2|1058|7|S|N|null|"
            "CLIENTE E-COMMERCE NOVO|null|0");
  EXPECT_EQ(service_.Linhas("SELECT ENDERENT, ENDERCOB, TELENT, OBSENTREGA1 FROM QKCLIENT "
                            "WHERE CODCLI = 100"),
            std::string(60, 'E') + "|" + std::string(60, 'E') + "|(11) 3333-4444|Portaria");
  // The row is rewritten in place, so no code is reserved.
  EXPECT_EQ(Contagem(), "4|100");
}

// The web code points at 100 and the document at 101. Only 101 is rewritten; it takes web code
// 5000 and the new name. 100 keeps its row, so both end up with CODCLIWEB 5000.
TEST_F(RegistroTest, ClienteEncontradoPeloCpfCnpjGanhaDoEncontradoPeloCodigoWeb) {
  Cadastro c;
  c.web = 5000;                   // customer 100
  c.cpf_cnpj = "987.654.321-00";  // customer 101, stored as bare digits
  ASSERT_EQ(Inserir(c).codigo, "0");
  EXPECT_EQ(service_.Linhas("SELECT CODCLI, CODCLIWEB, CLIENTE, CODPLPAG FROM QKCLIENT "
                            "WHERE CODCLI IN (100, 101) ORDER BY CODCLI"),
            "100|5000|Maria da Silva|2; 101|5000|Ana Lima|0");
  EXPECT_EQ(Contagem(), "4|100");
}

// The same row, 102, is rewritten once per case. It is found by bare digits although it is stored
// with punctuation. Each rewrite clears DTEXCLUSAO and sets DTULTALTER. An IE spelled as isento or
// isenta in any case is kept as sent and marks a non-contributor. Any other IE marks a
// contributor.
TEST_F(RegistroTest, PessoaJuridicaExcluidaVoltaEContribuintePelaInscricaoEstadual) {
  const struct {
    const char* ie;
    const char* gravada;
    const char* contribuinte;
  } casos[] = {
      {"", "ISENTO", "N"},
      {"isenta", "isenta", "N"},
      {"Isento", "Isento", "N"},
      {"123.456.789", "123.456.789", "S"},
  };
  for (const auto& caso : casos) {
    Cadastro c;
    c.web = 6100;
    c.tipo = "PessoaJuridica";
    c.cpf_cnpj = "11222333000181";  // customer 102, deleted, stored with punctuation
    c.ie = caso.ie;
    ASSERT_EQ(Inserir(c).codigo, "0") << caso.ie;
    EXPECT_EQ(
        service_.Linhas("SELECT CODCLIWEB, TIPOFJ, IEENT, CONTRIBUINTE, CONSUMIDORFINAL, "
                        "CODCOB, LIMCRED, CODPLPAG, DTEXCLUSAO, DTULTALTER IS NOT NULL "
                        "FROM QKCLIENT WHERE CODCLI = 102"),
        std::string("6100|J|") + caso.gravada + "|" + caso.contribuinte + "|N|BOL|1500|0|null|1")
        << caso.ie;
  }
  EXPECT_EQ(Contagem(), "4|100");
}

TEST_F(RegistroTest, PracaECidadePelaLocalidade) {
  const struct {
    const char* cep;
    const char* municipio;
    const char* uf;
    const char* praca_cidade;
  } casos[] = {
      {"01310-100", "Sao Paulo", "SP", "1|10|3550308"},
      // Covered by two areas: a Santos area that covers it wins.
      {"11050-000", "santos", "sp", "6|12|3548500"},
      // Covered by one area only: it decides, though the name is shared.
      {"11999-000", "Santos", "SP", "8|12|3548500"},
      // Covered by none: the first area of the name.
      {"22000-000", "Santos", "SP", "5|12|3548500"},
      {"99999-999", "Recife", "PE", "0|0|0"},
      {"", "Bom Jesus", "RS", "0|14|4302501"},
  };
  // Web codes 8001 onward give each case a new customer, whose row is then found by that code. The
  // cleared document keeps it from matching an existing customer. The cast drops the fraction
  // before the code goes into SQL.
  double web = 8000;
  for (const auto& caso : casos) {
    Cadastro c;
    c.web = ++web;
    c.cpf_cnpj = "";
    c.cep = caso.cep;
    c.municipio = caso.municipio;
    c.uf = caso.uf;
    ASSERT_EQ(Inserir(c).codigo, "0") << caso.cep;
    // City 12 beats 20 for Santos because it has the lower code. "Sao Paulo" without the accent
    // still finds city 10. An empty CEP leaves the area at 0, but the name and UF still pick city
    // 14.
    EXPECT_EQ(service_.Linhas("SELECT CODPRACA, CODCIDADE, CODMUNICIPIO FROM QKCLIENT "
                              "WHERE CODCLIWEB = " +
                              std::to_string(static_cast<int>(web))),
              caso.praca_cidade)
        << caso.cep << " " << caso.municipio;
  }
}

TEST_F(RegistroTest, CodigoDeCobrancaPorTipoDePessoa) {
  const struct {
    const char* sql;
    const char* tipo;
    const char* codigo;
    const char* codcob;
  } casos[] = {
      {"DELETE FROM QKPARAMFILIAL WHERE NOME = 'CODCOBINICIALPF'", "PessoaFisica", "0", "BOL"},
      {"UPDATE QKPARAMFILIAL SET VALOR = '  ' WHERE NOME = 'CON_CODCOBINICIAL'", "PessoaFisica",
       "17", ""},
      {"", "PessoaJuridica", "17", ""},
  };
  // The SQL steps add up across cases. The second case runs without CODCOBINICIALPF, and the third
  // sees the blank CON_CODCOBINICIAL. A physical person falls back to CON_CODCOBINICIAL, and a
  // blank value there refuses with code 17.
  double web = 9000;
  for (const auto& caso : casos) {
    service_.Sql(caso.sql);
    Cadastro c;
    c.web = ++web;
    c.cpf_cnpj = "";
    c.tipo = caso.tipo;
    const Resposta r = Inserir(c);
    EXPECT_EQ(r.codigo, caso.codigo) << caso.sql << " " << r.mensagem;
    EXPECT_EQ(service_.Linhas("SELECT CODCOB FROM QKCLIENT WHERE CODCLIWEB = " +
                              std::to_string(static_cast<int>(web))),
              caso.codcob);
  }
}

TEST_F(RegistroTest, RecusasNaoGravamNada) {
  Cadastro sem_tipo;
  sem_tipo.tipo = "Nenhum";
  Cadastro sem_usuario;
  // This is a one-call vector, the same path Inserir takes through the single-call overload.
  const std::vector<Chamada> chamadas = {{"Inserir", sem_tipo.Json()}};
  const Resposta r = service_.Chamar(chamadas)[0];
  EXPECT_EQ(r.codigo, "19");
  EXPECT_EQ(r.mensagem, "É obrigatório informar o parâmetro \"Tipo_Pessoa\".");
  // sem_usuario was built before this line. The only change is the deleted parameter, which turns
  // a valid registration into code 20.
  service_.Sql("DELETE FROM QKPARAMFILIAL WHERE NOME = 'USUARIOECOMMERCE'");
  EXPECT_EQ(Inserir(sem_usuario).codigo, "20");
  EXPECT_EQ(Contagem(), "4|100");
}

// Each kind's business object refuses a customer of the other kind before
// anything is written.
TEST(ManterCliente, CadaTipoRecusaOOutro) {
  // This test calls the business objects directly on a copy of the ERP, without the HTTP service.
  const ErpLocal erp;
  const auto conexao = erp.Conectar();
  TCliente juridica;
  juridica.tipo_pessoa = ENumTipoPessoa::PessoaJuridica;
  TCliente fisica;
  fisica.tipo_pessoa = ENumTipoPessoa::PessoaFisica;
  // ExceptionTratada is caught before Exception and gets a "handled: " prefix, which the expected
  // messages lack. An empty text means nothing was thrown. The rvalue parameter lets a temporary
  // business object be passed in.
  const auto mensagem = [](TManterCliente&& manter, TCliente& cliente) -> std::string {
    try {
      manter.Persistir(cliente);
    } catch (const ExceptionTratada& e) {
      return "handled: " + std::string(e.what());
    } catch (const Exception& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(mensagem(TManterClientePessoaFisica(conexao), juridica),
            "O tipo da pessoa deve ser fisica.");
  EXPECT_EQ(mensagem(TManterClientePessoaJuridica(conexao), fisica),
            "O tipo da pessoa deve ser juridica.");
  // No new row and an untouched counter show that the type check runs before a code is reserved.
  EXPECT_EQ(erp.Linhas("SELECT COUNT(*), (SELECT PROXNUMCLI FROM QKCONSUM) FROM QKCLIENT"),
            "4|100");
}

}  // namespace
}  // namespace qk::customers_test
