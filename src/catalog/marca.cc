/*
 * Brand search through the shared Consultar pattern. A code of 0 lists every brand, and since
 * there is no ORDER BY, rows come in the database's order.
 */
#include "catalog/marca.h"

#include "catalog/consulta_catalogo.h"

namespace qk::catalog {

void PesquisarMarca(TResultadoMarca& resultado, int32_t pCodMarca) {
  Consultar(
      resultado,
      [&](Instrucao& sql) {
        sql.Linha("SELECT QKMARCA.CODMARCA")
            .Linha(",QKMARCA.MARCA")
            .Linha(",NVL(QKMARCA.ATIVO,'S') AS ATIVO")
            .Linha("FROM QKMARCA")
            .Linha("WHERE 1=1")
            .FiltroInteiro("AND QKMARCA.CODMARCA = :CODMARCA", "CODMARCA", pCodMarca);
      },
      [](const Linha& linha, TMarca& marca) {
        marca.codigo_marca = linha.Inteiro("CODMARCA");
        marca.marca = linha.Texto("MARCA");
        // A null ATIVO reads as 'S', so only a stored value other than 'S' marks a brand inactive.
        marca.ativo = linha.Texto("ATIVO") == "S";
      });
}

}  // namespace qk::catalog
