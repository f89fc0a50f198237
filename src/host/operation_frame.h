// The frame every operation runs inside: create the connection and the result
// object, check the arguments, load the start-up parameters and log in, run
// the work on a connected session, write any exception into the status
// record, and return the result object in every case.
#pragma once

#include <memory>
#include <string>

#include "contract/operation.h"

namespace qk::db {
class SessionPool;
}

namespace qk::host {

struct CallEnvironment {
  // Folder of the running executable: the start-up file, the spool folder and
  // relative sqlite: paths are found from here.
  std::string exe_dir;
  // Database sessions kept between calls (serve); null in CGI mode, where each
  // call logs in anew.
  std::shared_ptr<db::SessionPool> pool;
  // The result is going to be written as the answer: a query writes its items
  // into the answer's text as it reads them instead of keeping them.
  bool write_items_as_read = false;
};

// Steps 1-5. Failures of steps 1 and 2 escape (and become a SOAP fault).
ResultHandle RunOperation(const Operation& op, const Args& args, const CallEnvironment& env);

}  // namespace qk::host
