// The return codes of the ERP's order import: what the import procedure writes
// into CODRETORNO of the temporary order header and items (several codes
// separated by ';'), and their descriptions in QKRETORNOIMPORTARVENDAS.
#pragma once

#include <sqlite3.h>

namespace qk::embedded_erp {

struct ReturnCode {
  int code;
  // 'C' concerns the order header, 'I' an item.
  char kind;
  const char* description;
};

namespace return_code {
inline constexpr int kImported = 1;
inline constexpr int kCustomerNotFound = 2;
inline constexpr int kCustomerBlocked = 3;
inline constexpr int kPlanNotFound = 4;
inline constexpr int kChargingNotFound = 5;
inline constexpr int kBranchNotFound = 6;
inline constexpr int kNoItems = 7;
inline constexpr int kCreditLimitExceeded = 8;
inline constexpr int kSellerNotFound = 9;
inline constexpr int kAlreadyImported = 10;
inline constexpr int kProductNotFound = 20;
inline constexpr int kProductInactive = 21;
inline constexpr int kNoPriceInRegion = 22;
inline constexpr int kInsufficientStock = 23;
inline constexpr int kInvalidQuantity = 24;
inline constexpr int kPriceBelowMinimum = 25;
inline constexpr int kItemImported = 26;
}  // namespace return_code

inline constexpr ReturnCode kReturnCodes[] = {
    {return_code::kImported, 'C', "Pedido importado com sucesso."},
    {return_code::kCustomerNotFound, 'C', "Cliente não cadastrado."},
    {return_code::kCustomerBlocked, 'C', "Cliente bloqueado ou excluído."},
    {return_code::kPlanNotFound, 'C', "Plano de pagamento não cadastrado."},
    {return_code::kChargingNotFound, 'C', "Cobrança não cadastrada."},
    {return_code::kBranchNotFound, 'C', "Filial não cadastrada."},
    {return_code::kNoItems, 'C', "Pedido sem itens."},
    {return_code::kCreditLimitExceeded, 'C', "Limite de crédito do cliente excedido."},
    {return_code::kSellerNotFound, 'C', "Vendedor (RCA) não cadastrado."},
    {return_code::kAlreadyImported, 'C', "Pedido já importado anteriormente."},
    {return_code::kProductNotFound, 'I', "Produto não cadastrado."},
    {return_code::kProductInactive, 'I', "Produto fora de linha ou excluído."},
    {return_code::kNoPriceInRegion, 'I', "Produto sem preço na região de venda."},
    {return_code::kInsufficientStock, 'I', "Estoque insuficiente na filial."},
    {return_code::kInvalidQuantity, 'I', "Quantidade inválida."},
    {return_code::kPriceBelowMinimum, 'I', "Preço de venda abaixo do mínimo permitido."},
    {return_code::kItemImported, 'I', "Item importado com sucesso."},
};

// Writes the descriptions of every code into QKRETORNOIMPORTARVENDAS.
void InsertReturnCodes(sqlite3* db);

}  // namespace qk::embedded_erp
