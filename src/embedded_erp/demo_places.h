// Cities of the demo data with their IBGE codes and the CEP range of the
// sales area (praça) named after each.
#pragma once

namespace qk::embedded_erp::demo {

struct Place {
  const char* city;
  const char* uf;
  int ibge;
  int cep_low;
  int cep_high;
  int region;  // price region of the sales area; 0 for none
  int weight;  // how many customers live there, relatively
};

// City codes (CODCIDADE) and sales-area codes (CODPRACA) are the position in
// this table plus one.
inline constexpr Place kPlaces[] = {
    {"SÃO PAULO", "SP", 3550308, 1000000, 5999999, 1, 30},
    {"GUARULHOS", "SP", 3518800, 7000000, 7399999, 1, 4},
    {"SANTO ANDRÉ", "SP", 3547809, 9000000, 9299999, 1, 3},
    {"SÃO BERNARDO DO CAMPO", "SP", 3548708, 9600000, 9899999, 1, 3},
    {"OSASCO", "SP", 3534401, 6000000, 6299999, 1, 3},
    {"CAMPINAS", "SP", 3509502, 13000000, 13139999, 2, 8},
    {"JUNDIAÍ", "SP", 3525904, 13200000, 13219999, 2, 2},
    {"PIRACICABA", "SP", 3538709, 13400000, 13429999, 2, 2},
    {"RIBEIRÃO PRETO", "SP", 3543402, 14000000, 14114999, 2, 3},
    {"SOROCABA", "SP", 3552205, 18000000, 18109999, 2, 2},
    {"SÃO JOSÉ DOS CAMPOS", "SP", 3549904, 12200000, 12248999, 2, 2},
    {"SANTOS", "SP", 3548500, 11000000, 11099999, 1, 2},
    {"BAURU", "SP", 3506003, 17000000, 17109999, 2, 1},
    {"RIO DE JANEIRO", "RJ", 3304557, 20000000, 23799999, 4, 10},
    {"NITERÓI", "RJ", 3303302, 24000000, 24399999, 4, 2},
    {"BELO HORIZONTE", "MG", 3106200, 30000000, 31999999, 4, 6},
    {"UBERLÂNDIA", "MG", 3170206, 38400000, 38415999, 4, 1},
    {"JUIZ DE FORA", "MG", 3136702, 36000000, 36099999, 0, 1},
    {"VITÓRIA", "ES", 3205309, 29000000, 29099999, 4, 1},
    {"CURITIBA", "PR", 4106902, 80000000, 82999999, 3, 6},
    {"LONDRINA", "PR", 4113700, 86000000, 86099999, 3, 1},
    {"MARINGÁ", "PR", 4115200, 87000000, 87099999, 3, 1},
    {"FLORIANÓPOLIS", "SC", 4205407, 88000000, 88099999, 3, 2},
    {"JOINVILLE", "SC", 4209102, 89200000, 89239999, 3, 1},
    {"PORTO ALEGRE", "RS", 4314902, 90000000, 91999999, 4, 4},
    {"GOIÂNIA", "GO", 5208707, 74000000, 74899999, 4, 2},
    {"BRASÍLIA", "DF", 5300108, 70000000, 72799999, 4, 3},
    {"CUIABÁ", "MT", 5103403, 78000000, 78099999, 0, 1},
    {"CAMPO GRANDE", "MS", 5002704, 79000000, 79124999, 0, 1},
    {"SALVADOR", "BA", 2927408, 40000000, 42599999, 4, 4},
    {"ARACAJU", "SE", 2800308, 49000000, 49099999, 0, 1},
    {"MACEIÓ", "AL", 2704302, 57000000, 57099999, 0, 1},
    {"RECIFE", "PE", 2611606, 50000000, 52999999, 4, 3},
    {"JOÃO PESSOA", "PB", 2507507, 58000000, 58099999, 0, 1},
    {"NATAL", "RN", 2408102, 59000000, 59139999, 0, 1},
    {"FORTALEZA", "CE", 2304400, 60000000, 61599999, 4, 3},
    {"TERESINA", "PI", 2211001, 64000000, 64099999, 0, 1},
    {"SÃO LUÍS", "MA", 2111300, 65000000, 65109999, 0, 1},
    {"BELÉM", "PA", 1501402, 66000000, 66999999, 0, 1},
    {"MANAUS", "AM", 1302603, 69000000, 69099999, 0, 2},
};

// Cities without a sales area of their own; two share their name.
struct OtherCity {
  const char* city;
  const char* uf;
  int ibge;
};
inline constexpr OtherCity kOtherCities[] = {
    {"VALENÇA", "BA", 2932903},
    {"VALENÇA", "RJ", 3306107},
    {"SÃO JOÃO DEL REI", "MG", 3162500},
    {"ITAÚNA", "MG", 3133808},
};

}  // namespace qk::embedded_erp::demo
