// The demo catalogue's fixed vocabulary: merchandise hierarchy, brands,
// sub-brands and the words product names are made of.
#pragma once

namespace qk::embedded_erp::demo {

// One line per level, indented by level:
//   "D <department>|<flag>|<lowest price>|<highest price>"
//   " S <section>|<flag>"
//   "  C <category>|<flag>: <SUBCATEGORY>=<PRODUCT NOUN>; …"
// <flag> is the e-commerce flag: S, N, or - for none (null).
inline constexpr const char* kHierarchy[] = {
    "D ELETRODOMÉSTICOS|S|89|4999",
    " S LINHA BRANCA|S",
    "  C REFRIGERAÇÃO|S: GELADEIRAS=GELADEIRA; FREEZERS=FREEZER VERTICAL; FRIGOBARES=FRIGOBAR",
    "  C LAVANDERIA|S: LAVADORAS=LAVADORA DE ROUPAS; SECADORAS=SECADORA DE ROUPAS; "
    "TANQUINHOS=TANQUINHO",
    "  C COCÇÃO|-: FOGÕES=FOGÃO; COOKTOPS=COOKTOP; FORNOS ELÉTRICOS=FORNO ELÉTRICO",
    " S PORTÁTEIS|-",
    "  C COZINHA|S: LIQUIDIFICADORES=LIQUIDIFICADOR; BATEDEIRAS=BATEDEIRA; "
    "CAFETEIRAS=CAFETEIRA ELÉTRICA; AIR FRYERS=FRITADEIRA SEM ÓLEO",
    "  C CASA|S: ASPIRADORES=ASPIRADOR DE PÓ; FERROS DE PASSAR=FERRO DE PASSAR; "
    "VENTILADORES=VENTILADOR",
    "D ELETRÔNICOS|S|49|6999",
    " S ÁUDIO E VÍDEO|S",
    "  C TELEVISORES|S: SMART TVS=SMART TV LED; SUPORTES=SUPORTE PARA TV",
    "  C ÁUDIO|S: CAIXAS DE SOM=CAIXA DE SOM BLUETOOTH; FONES DE OUVIDO=FONE DE OUVIDO; "
    "SOUNDBARS=SOUNDBAR",
    " S TELEFONIA|S",
    "  C CELULARES|S: SMARTPHONES=SMARTPHONE; CAPAS=CAPA PARA CELULAR; "
    "CARREGADORES=CARREGADOR TURBO",
    "D INFORMÁTICA|-|29|5999",
    " S COMPUTADORES|S",
    "  C NOTEBOOKS|S: NOTEBOOKS=NOTEBOOK; ACESSÓRIOS PARA NOTEBOOK=MOCHILA PARA NOTEBOOK",
    "  C PERIFÉRICOS|S: MOUSES=MOUSE SEM FIO; TECLADOS=TECLADO USB; MONITORES=MONITOR",
    " S IMPRESSÃO|N",
    "  C IMPRESSORAS|S: JATO DE TINTA=IMPRESSORA JATO DE TINTA; LASER=IMPRESSORA LASER",
    "  C SUPRIMENTOS|N: CARTUCHOS=CARTUCHO DE TINTA; PAPEL=PAPEL SULFITE A4",
    "D MÓVEIS E DECORAÇÃO|S|79|3999",
    " S MÓVEIS|S",
    "  C SALA|S: SOFÁS=SOFÁ RETRÁTIL; RACKS=RACK PARA TV; POLTRONAS=POLTRONA",
    "  C QUARTO|S: GUARDA-ROUPAS=GUARDA-ROUPA; CÔMODAS=CÔMODA; CAMAS=CAMA BOX",
    " S DECORAÇÃO|S",
    "  C ILUMINAÇÃO|S: LUMINÁRIAS=LUMINÁRIA DE MESA; LÂMPADAS=LÂMPADA LED",
    "  C TÊXTEIS|-: CORTINAS=CORTINA BLACKOUT; TAPETES=TAPETE; ALMOFADAS=ALMOFADA",
    "D UTILIDADES DOMÉSTICAS|S|9.9|899",
    " S COZINHA|S",
    "  C PANELAS|S: JOGOS DE PANELAS=JOGO DE PANELAS ANTIADERENTE; "
    "PANELAS DE PRESSÃO=PANELA DE PRESSÃO; FRIGIDEIRAS=FRIGIDEIRA",
    "  C MESA|S: APARELHOS DE JANTAR=APARELHO DE JANTAR; TALHERES=FAQUEIRO INOX; "
    "COPOS=JOGO DE COPOS",
    " S ORGANIZAÇÃO|-",
    "  C CAIXAS|S: ORGANIZADORES=CAIXA ORGANIZADORA; POTES=POTE HERMÉTICO",
    "D FERRAMENTAS E CONSTRUÇÃO|S|9.9|1299",
    " S FERRAMENTAS|S",
    "  C ELÉTRICAS|S: FURADEIRAS=FURADEIRA DE IMPACTO; PARAFUSADEIRAS=PARAFUSADEIRA; "
    "SERRAS=SERRA CIRCULAR",
    "  C MANUAIS|S: CHAVES=JOGO DE CHAVES; MARTELOS=MARTELO; ALICATES=ALICATE UNIVERSAL",
    " S HIDRÁULICA|S",
    "  C TUBOS E CONEXÕES|S: TUBOS=TUBO PVC; CONEXÕES=JOELHO PVC; REGISTROS=REGISTRO DE GAVETA",
    "  C METAIS SANITÁRIOS|S: TORNEIRAS=TORNEIRA; CHUVEIROS=CHUVEIRO ELÉTRICO",
    "D ESPORTE E LAZER|S|29|3499",
    " S FITNESS|S",
    "  C EQUIPAMENTOS|S: BICICLETAS ERGOMÉTRICAS=BICICLETA ERGOMÉTRICA; "
    "ESTEIRAS=ESTEIRA ELÉTRICA; HALTERES=HALTER",
    " S CAMPING|S",
    "  C ACAMPAMENTO|S: BARRACAS=BARRACA; SACOS DE DORMIR=SACO DE DORMIR; LANTERNAS=LANTERNA",
    "D BRINQUEDOS|-|19|599",
    " S INFANTIL|S",
    "  C BONECAS E BONECOS|S: BONECAS=BONECA; BONECOS=BONECO DE AÇÃO",
    "  C JOGOS|S: JOGOS DE TABULEIRO=JOGO DE TABULEIRO; QUEBRA-CABEÇAS=QUEBRA-CABEÇA",
    "D PAPELARIA|N|1.5|89",
    " S ESCRITÓRIO|N",
    "  C MATERIAL|N: CANETAS=CANETA ESFEROGRÁFICA; CADERNOS=CADERNO UNIVERSITÁRIO; "
    "GRAMPEADORES=GRAMPEADOR",
    "D PERFUMARIA E SAÚDE|S|19|499",
    " S CUIDADOS PESSOAIS|S",
    "  C CABELOS|S: SECADORES=SECADOR DE CABELO; CHAPINHAS=PRANCHA ALISADORA",
    "  C SAÚDE|S: TERMÔMETROS=TERMÔMETRO DIGITAL; BALANÇAS=BALANÇA DIGITAL",
};

// Brand is a pair of pointers to string literals, so the tables are constant data with nothing to
// free, and copying a Brand copies only the pointers.
struct Brand {
  // An upper-case name that may contain accents, spaces or a hyphen; the 40 names in kBrands are
  // all different.
  const char* name;
  const char* active;  // ATIVO: "S", "N", another letter, or nullptr
};
// Most brands are active with "S", but the table also holds other ATIVO values: nullptr for
// GUARANY, PAMPA and FAROL, "N" for KAIRÓS, URUPÊ and JANGADA, and a lower-case "s" for BAOBÁ.
// Code that reads ATIVO therefore sees more than a plain yes or no. The order of the entries
// matters, because kSubBrands refers to brands by position.
inline constexpr Brand kBrands[] = {
    {"AURORA", "S"},        {"BOREAL", "S"},         {"CASTELO", "S"},
    {"DELTA PRÓ", "S"},     {"ESTRELA DO SUL", "S"}, {"FÊNIX", "S"},
    {"GUARANY", nullptr},   {"HORIZONTE", "S"},      {"IPÊ", "S"},
    {"JACARANDÁ", "S"},     {"KAIRÓS", "N"},         {"LUMIAR", "S"},
    {"MARÉ ALTA", "S"},     {"NORDESTINA", "S"},     {"ORQUÍDEA", "S"},
    {"PAMPA", nullptr},     {"QUARTZO", "S"},        {"RIO AZUL", "S"},
    {"SÃO JORGE", "S"},     {"TROPICÁLIA", "S"},     {"URUPÊ", "N"},
    {"VITÓRIA-RÉGIA", "S"}, {"XINGU", "S"},          {"ZÊNITE", "S"},
    {"ARAUCÁRIA", "S"},     {"BAOBÁ", "s"},          {"CAPITÃ", "S"},
    {"DUNA", "S"},          {"ÉDEN", "S"},           {"FAROL", nullptr},
    {"GAIVOTA", "S"},       {"IGUAÇU", "S"},         {"JANGADA", "N"},
    {"LAGOA", "S"},         {"MANDACARU", "S"},      {"NAÇÃO", "S"},
    {"OCEÂNICA", "S"},      {"PÉROLA", "S"},         {"SERTÃO", "S"},
    {"TUCANO", "S"},
};

// A sub-brand belongs to exactly one brand, named by a one-based index rather than a pointer, so
// inserting or reordering entries in kBrands moves sub-brands onto other brands.
struct SubBrand {
  const char* name;
  int brand;  // position in kBrands plus one
};
// The 30 entries use one-based brand numbers: {"LINHA GOURMET", 1} and {"LINHA PROFISSIONAL", 1}
// both belong to kBrands[0], AURORA, and {"VEREDAS", 39} belongs to kBrands[38], SERTÃO. Every
// number lies between 1 and 39, so subtracting one always gives a valid index into the 40 brands.
// AURORA is the only brand with two sub-brands, and brands such as 7, 11 and 16 have none.
inline constexpr SubBrand kSubBrands[] = {
    {"LINHA GOURMET", 1},
    {"LINHA PROFISSIONAL", 1},
    {"ÉLITE", 2},
    {"CLÁSSICA", 3},
    {"INDUSTRIAL", 4},
    {"COMPACTA", 5},
    {"EDIÇÃO LIMITADA", 6},
    {"ESSENCIAL", 8},
    {"PREMIUM", 9},
    {"TERRA", 10},
    {"CASA & CONFORTO", 12},
    {"MAR ABERTO", 13},
    {"ARTESANAL", 14},
    {"JARDIM", 15},
    {"CRISTAL", 17},
    {"CORRENTEZA", 18},
    {"DEVOÇÃO", 19},
    {"VERÃO", 20},
    {"AMAZÔNIA", 23},
    {"ÓRBITA", 24},
    {"PINHÃO", 25},
    {"FORTALEZA", 27},
    {"AREIA", 28},
    {"PARAÍSO", 29},
    {"HORIZONTE AZUL", 31},
    {"CATARATAS", 32},
    {"ESPELHO D'ÁGUA", 34},
    {"CAATINGA", 35},
    {"BRILHO", 38},
    {"VEREDAS", 39},
};

// Holds 22 upper-case words of three kinds: colours and finishes, voltages (BIVOLT, 110V, 220V)
// and model qualifiers. PREMIUM and ÉLITE also appear as sub-brand names in kSubBrands.
inline constexpr const char* kVariants[] = {
    "INOX",  "BRANCO", "PRETO",    "PRATA",   "VERMELHO",     "AZUL",     "GRAFITE", "BIVOLT",
    "110V",  "220V",   "COMPACTO", "PREMIUM", "PROFISSIONAL", "SLIM",     "PLUS",    "LUXO",
    "TURBO", "ECO",    "MAX",      "ULTRA",   "ÉLITE",        "CLÁSSICO",
};

// Six sentences in mixed case, unlike the upper-case vocabulary above, none of them ending in a
// full stop.
inline constexpr const char* kSubtitles[] = {
    "Mais praticidade para o seu dia a dia",
    "Qualidade e durabilidade garantidas",
    "Design moderno e acabamento impecável",
    "Economia de energia com alto desempenho",
    "Ideal para toda a família",
    "Tecnologia que faz a diferença",
};

// Four longer notes in mixed case, each ending with a full stop. The first is split over two
// literals, which the compiler joins into one string, so the trailing space of the first piece is
// what separates its words.
inline constexpr const char* kObservations[] = {
    "Produto com garantia de 12 meses contra defeitos de fabricação. Imagens meramente "
    "ilustrativas.",
    "Confira a voltagem antes de ligar o aparelho. Não acompanha pilhas.",
    "Montagem não inclusa. Acompanha manual de instruções em português.",
    "Produto sujeito à disponibilidade de estoque na filial de faturamento.",
};

}  // namespace qk::embedded_erp::demo
