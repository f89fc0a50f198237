/*
 * Exercises Envelope::Parse and ReadArgs end to end by building request envelopes as text, parsing
 * them and comparing the decoded Args or the exact SoapFault text. Call builds an RPC call, and
 * MultiRefCall with MultiRef builds a call whose parameters point at sibling elements of the Body.
 * Table tests loop over cases under SCOPED_TRACE, so a failure names the row that caused it. In
 * fault rows Parse must still succeed, because the expected fault comes from ReadArgs. One test
 * parses and frees envelopes on several threads to check that the per-thread recycled parse state
 * keeps each document's text apart.
 */
#include "contract/envelope_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "contract/soap_fault.h"
#include "contract/testing/scoped_time_zone.h"
#include "contract/types/tipos_globais.h"

namespace qk {
namespace {

// Namespace URIs written into the test envelopes: the envelope namespace on the Envelope and Body
// elements, and the encoding namespace in encodingStyle attributes.
constexpr const char* kSoapNs = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kEncoding = "http://schemas.xmlsoap.org/soap/encoding/";

// An RPC call as PHP SoapClient writes it (encodingStyle on the Envelope).
std::string Call(std::string_view children, std::string_view operation = "Pesquisar") {
  // The operation element gets the ns1 prefix, while children are written exactly as given, so
  // they are unprefixed unless a case adds its own prefix; xsi and xsd are declared so that
  // children may carry xsi:type or xsi:nil.
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") +
         "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"" + kSoapNs +
         "\" xmlns:ns1=\"urn:uQKMarcaIntf-QK_Marca\""
         " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
         " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
         " SOAP-ENV:encodingStyle=\"" +
         kEncoding + "\"><SOAP-ENV:Body><ns1:" + std::string(operation) + ">" +
         std::string(children) + "</ns1:" + std::string(operation) +
         "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// Enum parameters need the enumeration's table; every enum case here uses ENumTipoPessoa, where
// PessoaFisica reads as ordinal 1 and PessoaJuridica as 2.
Param EnumParam(const char* name) {
  return {name, Kind::Enum, &wire_detail::enum_ptr<ENumTipoPessoa>};
}

// Expected dateTime values are built in local civil time, so a UTC input such as 10:30Z must equal
// Local(..., 7, 30) under the fixture's zone.
DateTime Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return DateTime::from_civil({y, mo, d, h, mi, s, ms});
}

// One parameter "V" of the given kind, read from the element text.
struct ValueCase {
  Kind kind;
  const char* element;             // the child element as sent
  std::optional<Scalar> expected;  // nullopt: the request is a fault
};

// The dateTime rows depend on this zone; for example, 10:30+02:00 is 08:30 UTC and so must read as
// 05:30 local.
class EnvelopeReaderValues : public ::testing::Test {
 protected:
  // Offsets in the dateTime cases are read against a fixed local zone (UTC-3).
  testing::ScopedTimeZone tz_{"<-03>3"};
};

// Edge rows: an int may have surrounding whitespace and an empty element reads as 0, but
// 2147483648 (one past the maximum) faults. A double faults on comma decimals, hex, non-finite
// words and 1e400, which overflows. A boolean accepts 1/0 and true/false in any case. A string
// keeps its blanks and CDATA, but invalid UTF-8 faults, even inside CDATA.
TEST_F(EnvelopeReaderValues, ConvertsEachTypeOrFaults) {
  const int32_t kMaxInt = std::numeric_limits<int32_t>::max();
  // In the dateTime rows, 24:00:00 is accepted only at exactly midnight and rolls to the next day
  // (2024-02-29 becomes 03-01). Fractions are kept to milliseconds (.1234567 gives 123). The year
  // range is checked after conversion to local time: 9999-12-31T23:00Z is 20:00 local and fits.
  // 23:00-05:00 is 04:00 UTC on 10000-01-01, and 01:00Z on 0001-01-01 is 22:00 local in year 0, so
  // both fault.
  const ValueCase cases[] = {
      {Kind::Int, "<V>42</V>", Scalar{int32_t{42}}},
      {Kind::Int, "<V>-7</V>", Scalar{int32_t{-7}}},
      {Kind::Int, "<V> 12\n</V>", Scalar{int32_t{12}}},
      {Kind::Int, "<V>2147483647</V>", Scalar{kMaxInt}},
      {Kind::Int, "<V>2147483648</V>", std::nullopt},
      {Kind::Int, "<V>1.5</V>", std::nullopt},
      {Kind::Int, "<V>12abc</V>", std::nullopt},
      {Kind::Int, "<V></V>", Scalar{int32_t{0}}},

      {Kind::Double, "<V>10.5</V>", Scalar{10.5}},
      {Kind::Double, "<V>10,5</V>", std::nullopt},
      {Kind::Double, "<V>1,000.5</V>", std::nullopt},
      {Kind::Double, "<V>7891234567895</V>", Scalar{7891234567895.0}},
      {Kind::Double, "<V>0.10000000000000001</V>", Scalar{0.1}},
      {Kind::Double, "<V>123456.78901234567</V>", Scalar{123456.78901234567}},
      {Kind::Double, "<V>-2.5E-3</V>", Scalar{-0.0025}},
      {Kind::Double, "<V>1e20</V>", Scalar{1e20}},
      // No column can hold what is not a finite number.
      {Kind::Double, "<V>INF</V>", std::nullopt},
      {Kind::Double, "<V>-inf</V>", std::nullopt},
      {Kind::Double, "<V>NaN</V>", std::nullopt},
      {Kind::Double, "<V>nan</V>", std::nullopt},
      {Kind::Double, "<V>1e400</V>", std::nullopt},
      {Kind::Double, "<V>1e300</V>", Scalar{1e300}},
      {Kind::Double, "<V>Infinity</V>", std::nullopt},
      {Kind::Double, "<V>0x10</V>", std::nullopt},

      {Kind::Boolean, "<V>true</V>", Scalar{true}},
      {Kind::Boolean, "<V>TRUE</V>", Scalar{true}},
      {Kind::Boolean, "<V>1</V>", Scalar{true}},
      {Kind::Boolean, "<V>False</V>", Scalar{false}},
      {Kind::Boolean, "<V>0</V>", Scalar{false}},
      {Kind::Boolean, "<V>yes</V>", std::nullopt},
      {Kind::Boolean, "<V>2</V>", std::nullopt},

      {Kind::String, "<V>Caf\xC3\xA9 &amp; P\xC3\xA3o</V>",
       Scalar{std::string("Caf\xC3\xA9 & P\xC3\xA3o")}},
      {Kind::String, "<V>  two  blanks  </V>", Scalar{std::string("  two  blanks  ")}},
      {Kind::String, "<V> </V>", Scalar{std::string(" ")}},
      {Kind::String, "<V/>", Scalar{std::string()}},
      {Kind::String, "<V>Jos\xC3</V>", std::nullopt},
      {Kind::String, "<V>\xC0\xAF</V>", std::nullopt},
      {Kind::String,
       "<V><![CDATA[a\xFF"
       "b]]></V>",
       std::nullopt},
      {Kind::String, "<V><![CDATA[<b>x</b>]]></V>", Scalar{std::string("<b>x</b>")}},

      {Kind::DateTime, "<V>2024-03-05T10:30:00</V>", Scalar{Local(2024, 3, 5, 10, 30)}},
      {Kind::DateTime, "<V>2024-03-05T10:30:00Z</V>", Scalar{Local(2024, 3, 5, 7, 30)}},
      {Kind::DateTime, "<V>2024-03-05T10:30:00+02:00</V>", Scalar{Local(2024, 3, 5, 5, 30)}},
      {Kind::DateTime, "<V>2024-03-05T10:30:00-03:00</V>", Scalar{Local(2024, 3, 5, 10, 30)}},
      {Kind::DateTime, "<V>2024-03-05T01:00:00Z</V>", Scalar{Local(2024, 3, 4, 22, 0)}},
      {Kind::DateTime, "<V>2024-03-05T10:30:00.5</V>", Scalar{Local(2024, 3, 5, 10, 30, 0, 500)}},
      {Kind::DateTime, "<V>2024-03-05T10:30:00.1234567Z</V>",
       Scalar{Local(2024, 3, 5, 7, 30, 0, 123)}},
      {Kind::DateTime, "<V>2024-03-05</V>", Scalar{Local(2024, 3, 5)}},
      {Kind::DateTime, "<V>05/03/2024</V>", std::nullopt},
      {Kind::DateTime, "<V>2024-02-30T00:00:00</V>", std::nullopt},
      {Kind::DateTime, "<V>2024-02-29T24:00:00</V>", Scalar{Local(2024, 3, 1)}},
      {Kind::DateTime, "<V>2024-03-05T24:30:00</V>", std::nullopt},
      {Kind::DateTime, "<V>2023-02-29T00:00:00</V>", std::nullopt},
      {Kind::DateTime, "<V>2024-03-05T10:30:00+0200</V>", std::nullopt},
      // Years 1-9999 only, at any number of digits: the database keeps four.
      {Kind::DateTime, "<V>0001-01-01T00:00:00</V>", Scalar{Local(1, 1, 1)}},
      {Kind::DateTime, "<V>9999-12-31T23:59:59</V>", Scalar{Local(9999, 12, 31, 23, 59, 59)}},
      {Kind::DateTime, "<V>0000-01-01</V>", std::nullopt},
      {Kind::DateTime, "<V>-0044-01-01</V>", std::nullopt},
      {Kind::DateTime, "<V>10000-01-01</V>", std::nullopt},
      {Kind::DateTime, "<V>2444444403</V>", std::nullopt},
      {Kind::DateTime, "<V>99999999999999999999-01-01</V>", std::nullopt},
      {Kind::DateTime, "<V>9999-12-31T23:00:00-03:00</V>", Scalar{Local(9999, 12, 31, 23)}},
      {Kind::DateTime, "<V>9999-12-31T23:00:00Z</V>", Scalar{Local(9999, 12, 31, 20)}},
      {Kind::DateTime, "<V>9999-12-31T23:00:00-05:00</V>", std::nullopt},
      {Kind::DateTime, "<V>0001-01-01T01:00:00Z</V>", std::nullopt},

      {Kind::Enum, "<V>PessoaJuridica</V>", Scalar{EnumOrdinal{2}}},
      {Kind::Enum, "<V>PessoaFisica</V>", Scalar{EnumOrdinal{1}}},
      // Text naming no value reads as the first value, which the operation's
      // own check rejects.
      {Kind::Enum, "<V>Juridica</V>", Scalar{EnumOrdinal{0}}},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.element);
    // Only enum parameters need a table; the other kinds keep the Param defaults, so whole_digits
    // is 0 and puts no limit on doubles.
    const Param p = c.kind == Kind::Enum ? EnumParam("V") : Param{"V", c.kind};
    const auto env = Envelope::Parse(Call(c.element));
    if (!c.expected) {
      EXPECT_THROW(env.ReadArgs({p}), SoapFault);
      continue;
    }
    const Args args = env.ReadArgs({p});
    // The count is asserted first so that args[0] is in range; an ASSERT failure ends the whole
    // test, so no later rows are checked.
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0], *c.expected);
  }
}

// With whole_digits at 15, a double must be whole with at most 15 digits. 999999999999999 and its
// negative pass, and so do 1.23456789012345E14 and 7.0 because their values are whole.
// 1000000000000000 (16 digits), 1.5, 1e300 and INF all fault.
TEST(EnvelopeReader, OrderNumbersAreWholeNumbersOfAtMost15Digits) {
  Param p{"Numero_Pedido_Ecommerce", Kind::Double};
  p.whole_digits = 15;
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"999999999999999", 999999999999999.0},
      {"-999999999999999", -999999999999999.0},
      {"123456789012345", 123456789012345.0},
      {"1.23456789012345E14", 123456789012345.0},
      {"7.0", 7.0},
      {"1000000000000000", std::nullopt},
      {"123456789012345678", std::nullopt},
      {"1e300", std::nullopt},
      {"1.5", std::nullopt},
      {"INF", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    const auto env = Envelope::Parse(
        Call(std::string("<Numero_Pedido_Ecommerce>") + text + "</Numero_Pedido_Ecommerce>"));
    if (!expected) {
      EXPECT_THROW(env.ReadArgs({p}), SoapFault);
      continue;
    }
    // Args{*expected} is a one-element vector holding the double, so this also checks that nothing
    // else was decoded.
    EXPECT_EQ(env.ReadArgs({p}), Args{*expected});
  }
}

// The whole message is compared, so rewording the UTF-8 fault breaks this test.
TEST(EnvelopeReader, TextThatIsNotUtf8IsAFaultNamingTheParameter) {
  try {
    Envelope::Parse(Call("<nome>Jo\xC3o</nome>")).ReadArgs({{"nome", Kind::String}});
    FAIL() << "no fault";
  } catch (const SoapFault& f) {
    EXPECT_STREQ(f.what(), "The text of parameter nome is not valid UTF-8");
  }
}

// Only substrings are checked: the message must quote the rejected text and name the parameter,
// while its wording is left free.
TEST(EnvelopeReader, FaultNamesTheValueAndTheParameter) {
  try {
    Envelope::Parse(Call("<Valor_Frete>10,5</Valor_Frete>"))
        .ReadArgs({{"Valor_Frete", Kind::Double}});
    FAIL() << "no fault";
  } catch (const SoapFault& f) {
    EXPECT_NE(std::string(f.what()).find("10,5"), std::string::npos) << f.what();
    EXPECT_NE(std::string(f.what()).find("Valor_Frete"), std::string::npos) << f.what();
  }
}

// An extra child is ignored, and a child under its own prefix and namespace still matches by local
// name. Upper-case and lower-case wire names match the mixed-case Param names. The Args follow the
// order of the Param list, not the order in the request.
TEST(EnvelopeReader, MatchesParametersByLocalNameInAnyCaseAndOrder) {
  const auto env = Envelope::Parse(
      Call("<extra>ignored</extra>"
           "<ns9:somente_produtos_ativos xmlns:ns9=\"urn:x\" xsi:type=\"xsd:boolean\">1"
           "</ns9:somente_produtos_ativos>"
           "<codigo_marca xsi:type=\"xsd:int\">15</codigo_marca>"
           "<DESCRICAO_PRODUTO xsi:type=\"xsd:string\">Parafuso</DESCRICAO_PRODUTO>",
           "PesquisarPaginacao"));
  // The operation is the local name of the body's first element, so "ns1:PesquisarPaginacao" gives
  // "PesquisarPaginacao".
  EXPECT_EQ(env.operation(), "PesquisarPaginacao");
  const Args args = env.ReadArgs({{"Codigo_Marca", Kind::Int},
                                  {"Descricao_Produto", Kind::String},
                                  {"Somente_Produtos_Ativos", Kind::Boolean}});
  EXPECT_EQ(args, (Args{int32_t{15}, std::string("Parafuso"), true}));
}

// Nil is recognised under any prefix bound to the schema-instance namespace, as "true" or "1", and
// wins even over element text. Nil and absent parameters alike read as 0, 0.0, an empty string,
// false, a default DateTime and enum ordinal 0.
TEST(EnvelopeReader, AbsentAndNilParametersKeepTheirZeroValue) {
  const auto env = Envelope::Parse(
      Call("<Codigo_Produto xsi:nil=\"true\"/>"
           "<Data xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\" i:nil=\"1\"></Data>"
           "<Descricao xsi:nil=\"true\">ignored</Descricao>"));
  const Args args = env.ReadArgs({{"Codigo_Produto", Kind::Int},
                                  {"Preco", Kind::Double},
                                  {"Descricao", Kind::String},
                                  {"Somente_Produtos_Ativos", Kind::Boolean},
                                  {"Data", Kind::DateTime},
                                  EnumParam("tipo_pessoa")});
  EXPECT_EQ(args, (Args{int32_t{0}, 0.0, std::string(), false, DateTime{}, EnumOrdinal{0}}));
}

// The three envelopes put encodingStyle on the Body, nowhere and on the Envelope. They use
// explicit prefixes, default namespaces, a Header and whitespace text between elements, and each
// must give the same operation and argument.
TEST(EnvelopeReader, AcceptsTheEncodingStyleAnywhereAndAnyPrefixes) {
  const std::string envelopes[] = {
      // On the Body, prefixes as zeep writes them.
      std::string("<soap-env:Envelope xmlns:soap-env=\"") + kSoapNs +
          "\"><soap-env:Body soap-env:encodingStyle=\"" + kEncoding +
          "\"><ns0:Pesquisar xmlns:ns0=\"urn:uQKMarcaIntf-QK_Marca\">"
          "<Codigo_Marca>3</Codigo_Marca></ns0:Pesquisar></soap-env:Body></soap-env:Envelope>",
      // Nowhere, default namespaces, a Header before the Body.
      std::string("<Envelope xmlns=\"") + kSoapNs +
          "\"><Header/><Body>"
          "<Pesquisar xmlns=\"urn:uQKMarcaIntf-QK_Marca\"><Codigo_Marca>3</Codigo_Marca>"
          "</Pesquisar></Body></Envelope>",
      // On the Envelope, with whitespace between the elements.
      Call("\n  <Codigo_Marca>3</Codigo_Marca>\n"),
  };
  for (const std::string& xml : envelopes) {
    SCOPED_TRACE(xml);
    const auto env = Envelope::Parse(xml);
    EXPECT_EQ(env.operation(), "Pesquisar");
    EXPECT_EQ(env.ReadArgs({{"Codigo_Marca", Kind::Int}}), Args{int32_t{3}});
  }
}

// Apache Axis sends each scalar as a multi-reference: an href in the call
// element and the value beside it in the Body.
std::string MultiRefCall(std::string_view params, std::string_view refs) {
  // The multiRef elements come after the operation element as its siblings inside the Body, so
  // references are resolved among the Body's elements and not among the operation's children.
  return std::string("<soapenv:Envelope xmlns:soapenv=\"") + kSoapNs +
         "\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
         " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soapenv:Body>"
         "<ns1:PesquisarPaginacao soapenv:encodingStyle=\"" + kEncoding +
         "\" xmlns:ns1=\"urn:uQKProdutoIntf-QK_Produto\">" + std::string(params) +
         "</ns1:PesquisarPaginacao>" + std::string(refs) + "</soapenv:Body></soapenv:Envelope>";
}

// Builds one referenced value carrying the id that an href of "#id" points at.
std::string MultiRef(std::string_view id, std::string_view type, std::string_view value) {
  return "<multiRef xmlns:soapenc=\"" + std::string(kEncoding) + "\" id=\"" + std::string(id) +
         "\" soapenc:root=\"0\" soapenv:encodingStyle=\"" + kEncoding + "\" xsi:type=\"" +
         std::string(type) + "\">" + std::string(value) + "</multiRef>";
}

// Covers each kind through a reference. It also covers a plain child among references (Nome), a
// reference to a nil element (Vazio reads 0) and a chained reference: id6 points at id0, so
// Encadeado reads 17.
TEST(EnvelopeReader, MultiReferenceParametersTakeTheReferencedValue) {
  const auto env = Envelope::Parse(MultiRefCall(
      "<Codigo_Produto href=\"#id0\"/><Preco href=\"#id1\"/><Ativo href=\"#id2\"/>"
      "<Data href=\"#id3\"/><tipo_pessoa href=\"#id4\"/><Nome xsi:type=\"xsd:string\">Pa"
      "</Nome><Vazio href=\"#id5\"/><Encadeado href=\"#id6\"/>",
      MultiRef("id0", "xsd:int", "17") + MultiRef("id1", "xsd:double", "2.5") +
          MultiRef("id2", "xsd:boolean", "true") +
          MultiRef("id3", "xsd:dateTime", "2024-02-29T10:20:30") +
          MultiRef("id4", "ns2:ENumTipoPessoa", "PessoaJuridica") +
          "<multiRef id=\"id5\" xsi:nil=\"true\"/>" +
          "<multiRef id=\"id6\" href=\"#id0\"/>"));
  const Args args = env.ReadArgs({{"Codigo_Produto", Kind::Int},
                                  {"Preco", Kind::Double},
                                  {"Ativo", Kind::Boolean},
                                  {"Data", Kind::DateTime},
                                  EnumParam("tipo_pessoa"),
                                  {"Nome", Kind::String},
                                  {"Vazio", Kind::Int},
                                  {"Encadeado", Kind::Int}});
  ASSERT_EQ(args.size(), 8u);
  EXPECT_EQ(args[0], Scalar(int32_t{17}));
  EXPECT_EQ(args[1], Scalar(2.5));
  EXPECT_EQ(args[2], Scalar(true));
  EXPECT_EQ(args[3], Scalar(Local(2024, 2, 29, 10, 20, 30)));
  EXPECT_EQ(args[4], Scalar(EnumOrdinal{2}));
  EXPECT_EQ(args[5], Scalar(std::string("Pa")));
  EXPECT_EQ(args[6], Scalar(int32_t{0}));
  EXPECT_EQ(args[7], Scalar(int32_t{17}));
}

// Each row fixes the exact fault text: an id no element carries, an href without the leading '#',
// an element referring to itself, a two-element loop, and a referenced value that fails
// conversion. In the last case the message names the parameter, not the multiRef element.
TEST(EnvelopeReader, BrokenMultiReferencesAreFaultsNamingTheParameter) {
  const struct {
    std::string params, refs, fault;
  } cases[] = {
      {"<Codigo_Produto href=\"#id9\"/>", MultiRef("id0", "xsd:int", "1"),
       "Parameter Codigo_Produto refers to '#id9', which no element of the request carries"},
      {"<Codigo_Produto href=\"id0\"/>", MultiRef("id0", "xsd:int", "1"),
       "Parameter Codigo_Produto refers to 'id0', which is no element of the request"},
      {"<Codigo_Produto href=\"#a\"/>", "<multiRef id=\"a\" href=\"#a\"/>",
       "The references of parameter Codigo_Produto form a loop"},
      {"<Codigo_Produto href=\"#a\"/>",
       "<multiRef id=\"a\" href=\"#b\"/><multiRef id=\"b\" href=\"#a\"/>",
       "The references of parameter Codigo_Produto form a loop"},
      {"<Codigo_Produto href=\"#id0\"/>", MultiRef("id0", "xsd:int", "x1"),
       "'x1' is not a valid integer value for parameter Codigo_Produto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params + c.refs);
    const auto env = Envelope::Parse(MultiRefCall(c.params, c.refs));
    try {
      env.ReadArgs({{"Codigo_Produto", Kind::Int}});
      ADD_FAILURE() << "no fault";
    } catch (const SoapFault& f) {
      EXPECT_EQ(std::string(f.what()), c.fault);
    }
  }
}

// The parser's pages are kept per thread between documents: documents of
// every size, parsed on several threads and freed on others, each read what
// it was given.
TEST(EnvelopeReader, DocumentsParsedAndFreedOnAnyThread) {
  const std::vector<Param> params = {{"Nome", Kind::String}};
  const auto parse = [&](size_t size) {
    return Envelope::Parse(Call("<Nome>" + std::string(size, 'a') + "</Nome>"));
  };
  const auto check = [&](const Envelope& e, size_t size) {
    const Args args = e.ReadArgs(params);
    return std::get<std::string>(args.at(0)) == std::string(size, 'a');
  };
  // Sizes rise and fall within each round, so state kept from a large document is reused for a
  // small one; check compares the whole string, which catches leftover or shared text.
  const size_t sizes[] = {1, 20000, 40000, 70000, 200000};
  // Each thread leaves one envelope here; the main thread reads them after the join and frees them
  // in clear(), so these documents are given back on a thread other than the one that parsed them.
  std::vector<std::optional<Envelope>> from_threads(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < from_threads.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        for (const size_t size : sizes) {
          const auto e = parse(size);
          if (!check(e, size)) ADD_FAILURE() << "thread " << t << ", size " << size;
        }
      }
      from_threads[t] = parse(sizes[t]);  // freed on the main thread
    });
  }
  // The joins come before from_threads is read, so every thread's write is complete and no thread
  // still touches it.
  for (std::thread& t : threads) t.join();
  for (size_t t = 0; t < from_threads.size(); ++t) EXPECT_TRUE(check(*from_threads[t], sizes[t]));
  from_threads.clear();
  // A parse after the cross-thread frees must still read correctly on the main thread.
  EXPECT_TRUE(check(parse(1), 1));
}

// Each input must fault from Parse itself with the same message: empty text, text that is not XML,
// an unclosed document, a root that is no Envelope, an Envelope without a Body, and a Body holding
// only whitespace.
TEST(EnvelopeReader, RejectsWhatIsNoSoapEnvelope) {
  const std::string inputs[] = {
      "",
      "not xml",
      "<Envelope><Body>",
      "<Pesquisar><Codigo_Marca>1</Codigo_Marca></Pesquisar>",
      std::string("<Envelope xmlns=\"") + kSoapNs + "\"><Header/></Envelope>",
      std::string("<Envelope xmlns=\"") + kSoapNs + "\"><Body>  </Body></Envelope>",
  };
  for (const std::string& xml : inputs) {
    try {
      Envelope::Parse(xml);
      ADD_FAILURE() << "accepted: " << xml;
    } catch (const SoapFault& f) {
      EXPECT_STREQ(f.what(), "Invalid SOAP request") << xml;
    }
  }
}

}  // namespace
}  // namespace qk
