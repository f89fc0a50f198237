/*
 * Checks the SOAP response writer against exact expected text. It covers the envelope and Body
 * wrapper, status records, lists written as item elements, and the omission of nil objects, empty
 * lists and empty texts. It also covers numbers, booleans, enums and date-times in their wire
 * form, and faults. Most tests go through Body, which checks the envelope's head and tail on each
 * call and returns what lies between them. Escaping is checked on fixed cases and also against
 * EscapedOneByOne, a character-at-a-time statement of the same rules, fed with random mixes of
 * pieces.
 */
#include "contract/response_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "base/utf8.h"
#include "contract/date_time.h"
#include "contract/status_wire.h"
#include "contract/testing/scoped_time_zone.h"
#include "contract/types/estoque.h"
#include "contract/types/hierarquia.h"
#include "contract/types/produto.h"
#include "contract/types/situacao_pedido.h"

namespace qk {
namespace {

// Must match the writer's opening text byte for byte; the Body start is kept apart because faults
// write a Body without the encodingStyle attribute.
constexpr std::string_view kEnvelopeStart =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\">";
constexpr std::string_view kBodyStart =
    "<SOAP-ENV:Body SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">";
constexpr std::string_view kEnd = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";

// What a default status record holds: code 0 and message OK.
constexpr const char* kOk = "<Codigo>0</Codigo><Mensagem>OK</Mensagem>";

// The Body's content; the envelope around it is checked once below.
template <class T>
std::string Body(const T& object) {
  // Goes through write_response, so the joined single-string form is what gets checked.
  const std::string out = write_response(wire_of<T>(), &object);
  const std::string head = std::string(kEnvelopeStart) + std::string(kBodyStart);
  EXPECT_EQ(out.substr(0, head.size()), head);
  EXPECT_EQ(out.substr(out.size() - kEnd.size()), kEnd);
  return out.substr(head.size(), out.size() - head.size() - kEnd.size());
}

TEST(ResponseWriter, WritesTheStatusRecordDirectlyInTheBody) {
  // A default TRequisicao is the whole return value, with no wrapper element between return and
  // Codigo.
  const TRequisicao ok;
  EXPECT_EQ(write_response(wire_of<TRequisicao>(), &ok), std::string(kEnvelopeStart) +
                                                             std::string(kBodyStart) + "<return>" +
                                                             kOk + "</return>" + std::string(kEnd));
}

TEST(ResponseWriter, EscapesMessagesKeepingCarriageReturns) {
  // A code of -99 and a message holding markup, quotes and a CR; the CR becomes &#13;.
  const TRequisicao failed{-99, "Erro <ORA-00001> & \"x\"\rStackTrace: "};
  EXPECT_EQ(Body(failed),
            "<return><Codigo>-99</Codigo><Mensagem>Erro &lt;ORA-00001&gt; &amp; &quot;x&quot;"
            "&#13;StackTrace: </Mensagem></return>");
}

TEST(ResponseWriter, DropsControlCharactersXmlCannotCarry) {
  // The literal is split after \x01 so that the b is not read as another hex digit. Of the ten
  // bytes, \x01, \x1f and \x0b are dropped, tab and LF are kept, and the apostrophe becomes &#39;.
  const TRequisicao r{0, std::string("a\x01" "b\x1f\tc\nd\x0b'", 10)};
  EXPECT_EQ(Body(r), "<return><Codigo>0</Codigo><Mensagem>ab\tc\nd&#39;</Mensagem></return>");
}

TEST(ResponseWriter, RepairsTextThatIsNotUtf8) {
  const std::string fffd = "\xEF\xBF\xBD";
  // Input and expected output. U+FFFD is written once per bad piece as the writer counts them, so
  // the surrogate gives three and the sequence above U+10FFFF gives four.
  const std::pair<std::string, std::string> cases[] = {
      {"F\xC3-92829", "F" + fffd + "-92829"},           // a lead byte alone
      {"FOG\xC3\x83", "FOG\xC3\x83"},                   // valid: kept
      {"CAF\xC3", "CAF" + fffd},                        // cut at the end
      {"\xE2\x82x", fffd + "x"},                        // one U+FFFD per bad piece
      {"\x80\x80", fffd + fffd},                        // stray continuations
      {"\xC0\xAF", fffd + fffd},                        // overlong '/'
      {"\xED\xA0\x80", fffd + fffd + fffd},             // a surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\xF0\x9F\x98\x80 ok", "\xF0\x9F\x98\x80 ok"},   // 4 bytes, valid
      {"a\xEF\xBF\xBF"
       "b\xEF\xBF\xBE"
       "c",
       "abc"},  // no XML characters
  };
  for (const auto& [text, written] : cases) {
    std::string out;
    append_xml_escaped(out, text);
    EXPECT_EQ(out, written) << text;
  }
}

// The escaping rules applied one character at a time.
std::string EscapedOneByOne(std::string_view text) {
  // A reference version: the same rules applied to one character or one UTF-8 sequence at a time,
  // with no runs.
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    // A byte from 0x80 up starts a sequence. A bad one gives one U+FFFD over the length
    // utf8_bad_sequence_length reports; a good one is copied unless it is U+FFFE or U+FFFF.
    if (static_cast<unsigned char>(c) >= 0x80) {
      const size_t n = utf8_sequence_length(text, i);
      if (n == 0) {
        out += kReplacementCharacter;
        i += utf8_bad_sequence_length(text, i);
        continue;
      }
      const std::string_view seq = text.substr(i, n);
      if (seq != "\xEF\xBF\xBE" && seq != "\xEF\xBF\xBF") out += seq;
      i += n;
      continue;
    }
    ++i;
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        // Below 0x80 only tab, LF and bytes from 0x20 up survive, so 0x7F is kept while 0x01 is
        // dropped.
        if (c == '\t' || c == '\n' || static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
  return out;
}

// Texts are copied in runs: every mix of plain text, markup, control
// characters, good and bad UTF-8, at every position, gives what the rules
// give one character at a time.
TEST(ResponseWriter, EscapesRunsAsOneCharacterAtATime) {
  // The pieces cover plain text, each escaped character, kept and dropped controls, valid UTF-8 of
  // two to four bytes, U+FFFD, U+FFFE, U+FFFF and bad sequences; a cut piece may join the next one
  // into a valid sequence.
  const std::string_view pieces[] = {"abc",
                                     " ",
                                     "&",
                                     "<",
                                     ">",
                                     "\"",
                                     "'",
                                     "\r",
                                     "\n",
                                     "\t",
                                     "\x01",
                                     "\x7F",
                                     "\xC3\xA9",
                                     "\xE2\x82\xAC",
                                     "\xF0\x9F\x98\x80",
                                     "\xEF\xBF\xBE",
                                     "\xEF\xBF\xBF",
                                     "\xEF\xBF\xBD",
                                     "\xC3",
                                     "\x80",
                                     "\xE2\x82",
                                     "\xED\xA0\x80",
                                     "\xC0\xAF",
                                     "\xF4\x90\x80\x80"};
  // The fixed seed 13 gives the same 20000 texts on every run, so a failure reproduces.
  std::mt19937 random(13);
  std::uniform_int_distribution<size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 40);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
    // Starting with x shows that append_xml_escaped appends rather than replaces.
    std::string out = "x";
    append_xml_escaped(out, text);
    ASSERT_EQ(out, "x" + EscapedOneByOne(text)) << i;
  }
}

TEST(ResponseWriter, WritesArraysAsItemsAndLeavesEmptyOnesOut) {
  struct Case {
    std::vector<TMarca> dados;
    std::string expected_dados;
  };
  // An empty list writes no Dados element at all. Within an item the empty marca is left out, zero
  // and false are still written, and C&D is escaped.
  const Case cases[] = {
      {{}, ""},
      {{{5, "ACME", true}},
       "<Dados><item><codigo_marca>5</codigo_marca><marca>ACME</marca><ativo>true</ativo>"
       "</item></Dados>"},
      {{{1, "A", true}, {0, "", false}, {-3, "C&D", true}},
       "<Dados><item><codigo_marca>1</codigo_marca><marca>A</marca><ativo>true</ativo></item>"
       "<item><codigo_marca>0</codigo_marca><ativo>false</ativo></item>"
       "<item><codigo_marca>-3</codigo_marca><marca>C&amp;D</marca><ativo>true</ativo></item>"
       "</Dados>"},
  };
  for (const Case& c : cases) {
    TResultadoMarca r(nullptr);
    r.Dados = c.dados;
    // StatusRetorno is written before Dados, following the order of the class's registered
    // properties.
    EXPECT_EQ(Body(r), std::string("<return><StatusRetorno>") + kOk + "</StatusRetorno>" +
                           c.expected_dados + "</return>");
  }
}

TEST(ResponseWriter, StockResultNamesItsStatusRecordRequisicao) {
  TResultadoEstoque r(nullptr);
  // This result's status record is reached through status() and written under Requisicao, not
  // StatusRetorno.
  r.status() = {3, "Filial nao informada"};
  // Branch code text 1, product 42, seven available and a total of 0; the zero total is still
  // written.
  r.Dados.push_back({"1", 42, 7, 0});
  EXPECT_EQ(Body(r),
            "<return><Requisicao><Codigo>3</Codigo><Mensagem>Filial nao informada</Mensagem>"
            "</Requisicao><Dados><item><codigo_filial>1</codigo_filial>"
            "<codigo_produto>42</codigo_produto><quantidade_disponivel>7"
            "</quantidade_disponivel><totalEstoque>0</totalEstoque></item></Dados></return>");
}

TEST(ResponseWriter, NewProductWritesNumbersAndBooleansButNoEmptyTexts) {
  // Only a few fields are set. Every number is written even when zero, ativo appears as true
  // without being set here, and empty texts are left out.
  TProduto p;
  p.codigo_produto = 10;
  p.codigo_barra_1 = 7891234567895;
  p.descricao = "PARAFUSO 3/8";
  // 0.1 is written as 0.1, rounded to 15 digits rather than shown as its full binary expansion.
  p.peso_bruto = p.PesoBruto = 0.1;
  TResultadoProduto r(nullptr);
  r.Dados.push_back(p);
  EXPECT_EQ(Body(r),
            std::string("<return><StatusRetorno>") + kOk +
                "</StatusRetorno><Dados><item>"
                "<codigo_departamento>0</codigo_departamento><codigo_secao>0</codigo_secao>"
                "<codigo_categoria>0</codigo_categoria>"
                "<codigo_subcategoria>0</codigo_subcategoria>"
                "<codigo_produto>10</codigo_produto><tipo_codigo_barra_1>0</tipo_codigo_barra_1>"
                "<codigo_barra_1>7891234567895</codigo_barra_1>"
                "<tipo_codigo_barra_2>0</tipo_codigo_barra_2><codigo_barra_2>0</codigo_barra_2>"
                "<descricao>PARAFUSO 3/8</descricao>"
                "<unidade_por_embalagem>0</unidade_por_embalagem>"
                "<peso_bruto>0.1</peso_bruto><peso_liquido>0</peso_liquido><ativo>true</ativo>"
                "<codigo_marca>0</codigo_marca><codigo_sub_marca>0</codigo_sub_marca>"
                "<TotalProdutos>0</TotalProdutos><Altura>0</Altura><AlturaTotal>0</AlturaTotal>"
                "<DiametroInterno>0</DiametroInterno><DiametroExterno>0</DiametroExterno>"
                "<PesoLiquido>0</PesoLiquido><PesoBruto>0.1</PesoBruto>"
                "<Largura_m3>0</Largura_m3><Altura_m3>0</Altura_m3>"
                "<Comprimento_m3>0</Comprimento_m3></item></Dados></return>");
}

TEST(ResponseWriter, SingleObjectIsInlineOrAbsentWhenNil) {
  // A fixed zone three hours west of UTC, so the date's suffix is -03:00 whatever the machine's
  // own zone.
  testing::ScopedTimeZone tz("<-03>3");
  TResultadoSituacaoPedido r(nullptr);
  EXPECT_EQ(Body(r), std::string("<return><StatusRetorno>") + kOk + "</StatusRetorno></return>");

  TSituacaoPedido s;
  s.numero_pedido_ecommerce = 123456;
  s.codigo_cliente = 77;
  s.status = ENumStatusPedido::Faturado;
  s.mensagem = "Pedido faturado";
  s.data = DateTime::from_civil({2024, 3, 5});
  // Once set, the object is written inline under Dados, with the enum given by its identifier and
  // the date carrying the zone's offset.
  r.Dados = s;
  EXPECT_EQ(Body(r), std::string("<return><StatusRetorno>") + kOk +
                         "</StatusRetorno><Dados>"
                         "<numero_pedido_ecommerce>123456</numero_pedido_ecommerce>"
                         "<numero_pedido>0</numero_pedido><numero_nota>0</numero_nota>"
                         "<codigo_cliente>77</codigo_cliente><status>Faturado</status>"
                         "<mensagem>Pedido faturado</mensagem>"
                         "<data>2024-03-05T00:00:00.000-03:00</data></Dados></return>");
}

TEST(ResponseWriter, DateTimesCarryTheCurrentOffset) {
  struct Case {
    const char* tz;
    CivilTime when;
    const char* expected;
  };
  // POSIX zone strings count west as positive, so <+0530>-5:30 gives +05:30. UTC is written as Z,
  // and a default CivilTime gives the zero date 1899-12-30.
  const Case cases[] = {
      {"UTC0", {2024, 3, 5}, "2024-03-05T00:00:00.000Z"},
      {"<-03>3", {2024, 3, 5}, "2024-03-05T00:00:00.000-03:00"},
      {"<+0530>-5:30", {2024, 12, 31, 23, 59, 59, 999}, "2024-12-31T23:59:59.999+05:30"},
      {"<-03>3", {}, "1899-12-30T00:00:00.000-03:00"},  // the zero date is written
  };
  for (const Case& c : cases) {
    testing::ScopedTimeZone tz(c.tz);
    EXPECT_EQ(format_xsd_datetime(DateTime::from_civil(c.when)), c.expected) << c.tz;
  }
}

TEST(ResponseWriter, OffsetIsTheOneInForceNowWhateverTheDate) {
  // A zone with summer time: a January and a July date get the same suffix.
  testing::ScopedTimeZone tz("<+01>-1<+02>,M3.5.0,M10.5.0/3");
  const std::string january = format_xsd_datetime(DateTime::from_civil({2024, 1, 15}));
  const std::string july = format_xsd_datetime(DateTime::from_civil({2024, 7, 15}));
  // From index 23 on lies the offset, after the 23 characters of YYYY-MM-DDTHH:MM:SS.mmm.
  EXPECT_EQ(january.substr(23), july.substr(23));
  const int now = current_utc_offset_minutes();
  EXPECT_EQ(january.substr(23), now == 60 ? "+01:00" : "+02:00");
}

TEST(ResponseWriter, DoublesInGeneralFormat) {
  const double inf = std::numeric_limits<double>::infinity();
  // -0.0 compares equal to zero and prints 0. 0.1 + 0.2 is 0.30000000000000004, which rounds to
  // 0.3 at 15 digits. 1234567890123456 reaches 1E15 and so takes the exponent form, its sixteenth
  // digit rounding the fifteenth from 5 to 6. Exponents carry no plus sign and no leading zeros.
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {7891234567895, "7891234567895"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {-2.25, "-2.25"},
      {123456789012345, "123456789012345"},
      {1234567890123456, "1.23456789012346E15"},
      {1e20, "1E20"},
      {0.0001, "0.0001"},
      {1.5e-7, "1.5E-7"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {inf, "INF"},
      {-inf, "-INF"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(format_wire_double(value), text) << text;
}

TEST(ResponseWriter, FaultInSoap11Form) {
  // A fault carries the code SOAP-ENV:Server and the escaped message, in a Body without the
  // encodingStyle attribute that answers use.
  EXPECT_EQ(write_fault("Operation not implemented: QK_Marca.Pesquisar"),
            std::string(kEnvelopeStart) +
                "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
                "<faultstring>Operation not implemented: QK_Marca.Pesquisar</faultstring>"
                "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

}  // namespace
}  // namespace qk
