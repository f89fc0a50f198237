// A failure that the SOAP runtime answers as a Fault (as opposed to a failure
// inside an operation, which ends in the status record).
#pragma once

#include <stdexcept>
#include <string>

namespace qk {

class SoapFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qk
