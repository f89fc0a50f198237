// A list of calls run through one real SOAP client stack, and what the client
// holds compared with the raw answer it received.
//
// The client drivers in tests/clients (node_calls.js, JaxWsCalls.java,
// AxisCalls.java, DotNetCalls.cs, php_calls.php, zeep_calls.py,
// suds_calls.py, soaplite_calls.pl) read a
// steps file and print, for each call, the raw answer and every value the
// client's answer object holds, by path ("Dados.item[0].codigo_marca");
// node_calls.js documents the format.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "contract/operation.h"

namespace qk::testing {

// A call of an operation with its parameters (wire name, text) and the
// status code its answer must carry; or, with `erp` set, an `ecommerce_qk
// erp` action run between calls (the action and its arguments, the
// database path left out).
struct ClientStep {
  std::string port_type;
  std::string operation;
  std::vector<std::pair<std::string, std::string>> params;
  int codigo = 0;
  std::vector<std::string> erp = {};
};

// What a driver printed for one call.
struct ClientAnswer {
  std::string port_type;
  std::string operation;
  std::string raw;                            // the answer's XML as the client received it
  std::string fault;                          // the fault message the client reported
  std::string error;                          // the client failed otherwise
  std::map<std::string, std::string> values;  // path -> value as JSON
};

// The steps file for `steps`; `exe` and `erp_db` complete the erp actions.
std::string StepsFile(const std::vector<ClientStep>& steps, const std::string& exe,
                      const std::string& erp_db);

// Parses a driver's output; throws on a malformed line.
std::vector<ClientAnswer> ParseClientOutput(const std::string& out);

// "" when the client holds exactly the values of its raw answer to `op` (the
// same paths, each value equal by its wire type: numbers by value, instants
// by the moment they name), else one line per difference.
std::string CompareWithRaw(const Operation& op, const ClientAnswer& answer);

// The status code of a raw answer (StatusRetorno, Requisicao or the bare
// record), or nullopt when it has none.
std::optional<int> RawCodigo(const std::string& raw);

}  // namespace qk::testing
