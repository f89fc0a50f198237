/*
 * Builds the four QKPRACA lookups. The two CEP lookups start from LinhasFaixaCep, an inner select
 * that turns each range's text bounds into numbers. Each caller closes it with an outer BETWEEN on
 * :CEPCLIWEB and binds that value with BindCep. The two name lookups start from LinhasNomePraca.
 * Each method opens its own query.
 */
#include "customers/praca_dao.h"

#include "customers/string_funcoes.h"

namespace qk {
namespace {

// The sales areas with a CEP range, with each bound as a number (lines shared
// by the CEP lookups).
void LinhasFaixaCep(db::Query& q) {
  q.Add("SELECT * FROM (");
  q.Add("SELECT P.CODPRACA");
  q.Add("     ,P.PRACA");
  q.Add("     ,P.CEPINICIAL");
  q.Add("     ,P.CEPFINAL");
  // TRANSLATE turns the listed letters and signs into blanks or drops them, REPLACE removes the
  // blanks, and NVL makes an empty result '0' before TO_NUMBER, because Oracle treats an empty
  // string as null. So 'CEP 01310-100' becomes 1310100.
  q.Add(
      "     ,TO_NUMBER(NVL(REPLACE(TRIM(TRANSLATE(UPPER(TRIM(P.CEPINICIAL)), "
      "'ABCDEFGHIJKLMNOPQRSTUVWXYZ-./\\|_,:;~^´`', '                          ')),' ',''),'0')) "
      "AS CEPINICIALATUAL");
  q.Add(
      "     ,TO_NUMBER(NVL(REPLACE(TRIM(TRANSLATE(UPPER(TRIM(P.CEPFINAL))  , "
      "'ABCDEFGHIJKLMNOPQRSTUVWXYZ-./\\|_,:;~^´`', '                          ')),' ',''),'0')) "
      "AS CEPFINALATUAL");
  q.Add("  FROM QKPRACA P");
  // An area with either bound null has no range and is never found by CEP.
  q.Add(" WHERE P.CEPINICIAL IS NOT NULL");
  q.Add("   AND P.CEPFINAL IS NOT NULL");
}

// The CEP as the database compares it with the ranges: the number its digits
// make (none: NULL, which no range covers). Bound as received, a CEP with a
// hyphen would make the database's number conversion fail.
void BindCep(db::Query& q, const std::string& pCEP) {
  // Up to 18 digits always fit exactly in a 64-bit integer; longer texts are bound as a double.
  // "01310-100" binds 1310100, and its dropped leading zero matches the bounds' TO_NUMBER.
  const std::string digitos = SomenteNumeros(pCEP);
  if (digitos.empty())
    q.SetNull("CEPCLIWEB");
  else if (digitos.size() <= 18)
    q.SetInteger("CEPCLIWEB", std::stoll(digitos));
  else
    q.SetDouble("CEPCLIWEB", std::stod(digitos));
}

// Both sides get the same accent mapping and UPPER, so "São Paulo" and "SAO PAULO" both compare as
// "SAO PAULO". The caller binds :MUNICENT.
void LinhasNomePraca(db::Query& q) {
  q.Add("SELECT NVL(CODPRACA,0) AS CODPRACA ");
  q.Add("  FROM QKPRACA ");
  q.Add(" WHERE 1=1 ");
  q.Add(
      "   AND UPPER(TRANSLATE(QKPRACA.PRACA,'âàãáÁÂÀÃéêÉÊíÍóôõÓÔÕüúÜÚÇç',"
      "'AAAAAAAAEEEEIIOOOOOOUUUUCC')) = ");
  q.Add(
      "       UPPER(TRANSLATE(:MUNICENT    ,'âàãáÁÂÀÃéêÉÊíÍóôõÓÔÕüúÜÚÇç',"
      "'AAAAAAAAEEEEIIOOOOOOUUUUCC')) ");
}

}  // namespace

int32_t TPracaDAO::CodigoPracaPeloCep(const std::string& pCEP) const {
  ScopedQuery q(*FConexaoBancoDados);
  LinhasFaixaCep(*q);
  // The numeric bounds are aliases of the inner select, which is why the test sits in the outer
  // query; BETWEEN includes both ends.
  q->Add(") T WHERE :CEPCLIWEB BETWEEN CEPINICIALATUAL AND CEPFINALATUAL");
  BindCep(*q, pCEP);
  q->Open();
  if (q->RecordCount() != 1) return 0;
  return static_cast<int32_t>(q->AsInteger("CODPRACA"));
}

int32_t TPracaDAO::CodigoPracaPeloNomeMunicipio(const std::string& pNomeMunicipio) const {
  ScopedQuery q(*FConexaoBancoDados);
  LinhasNomePraca(*q);
  q->Add("   AND ROWNUM = 1");
  q->SetString("MUNICENT", pNomeMunicipio);
  q->Open();
  return static_cast<int32_t>(q->AsInteger("CODPRACA"));
}

int32_t TPracaDAO::CodigoPracaPeloNomeMunicipio(const std::string& pNomeMunicipio,
                                                const std::string& pCEP, int32_t pCodPraca) const {
  ScopedQuery q(*FConexaoBancoDados);
  LinhasFaixaCep(*q);
  // The name condition goes into the inner WHERE, so it narrows the areas before the CEP test.
  q->Add(
      "   AND UPPER(TRANSLATE(P.PRACA   ,'âàãáÁÂÀÃéêÉÊíÍóôõÓÔÕüúÜÚÇç',"
      "'AAAAAAAAEEEEIIOOOOOOUUUUCC')) = ");
  q->Add(
      "       UPPER(TRANSLATE(:MUNICENT ,'âàãáÁÂÀÃéêÉÊíÍóôõÓÔÕüúÜÚÇç',"
      "'AAAAAAAAEEEEIIOOOOOOUUUUCC')) ");
  q->Add(") T WHERE :CEPCLIWEB BETWEEN CEPINICIALATUAL AND CEPFINALATUAL");
  q->SetString("MUNICENT", pNomeMunicipio);
  BindCep(*q, pCEP);
  q->Open();
  if (q->IsEmpty()) return pCodPraca;
  q->First();
  return static_cast<int32_t>(q->AsInteger("CODPRACA"));
}

int32_t TPracaDAO::TotalRetornoCodigoPracaPeloNomeMunicipio(
    const std::string& pNomeMunicipio) const {
  ScopedQuery q(*FConexaoBancoDados);
  LinhasNomePraca(*q);
  q->SetString("MUNICENT", pNomeMunicipio);
  q->Open();
  // No ROWNUM limit here, so every area with the folded name is counted.
  return q->RecordCount();
}

}  // namespace qk
