// Every statement the service can issue, collected by running the code that
// issues it over a session that records statements instead of running them
// (db/recording_session.h): there is no second copy of any SQL to keep in
// step with the code.
//
// Two sources, run in this order:
//  - every operation of every port type, with every argument given (so each
//    optional filter line is in the statement), as far as it goes on answers
//    without rows;
//  - the data access calls an operation reaches only past a row (writes,
//    procedure calls, follow-up lookups), called directly with every
//    optional part given.
// Statements are told apart by their text; each is named after the first
// code that issued it ("QK_Produto.Pesquisar", "TPedidoTempDAO.Inserir"),
// with "#2", "#3" … for further statements of the same code.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "db/query.h"

namespace qk::service {

struct ServiceStatement {
  std::string name;
  std::string sql;
  std::map<std::string, db::Bind> binds;  // as the code set them
};

std::vector<ServiceStatement> ServiceStatements();

}  // namespace qk::service
