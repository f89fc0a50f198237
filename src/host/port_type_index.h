// Finds the port type a SOAP call is meant for, among the port types of a
// router in registration order.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "contract/operation.h"

namespace qk::host {

class PortTypeIndex {
 public:
  // `port_types` outlive the index.
  explicit PortTypeIndex(const std::vector<const PortType*>& port_types);
  PortTypeIndex(const PortTypeIndex&) = delete;
  PortTypeIndex& operator=(const PortTypeIndex&) = delete;

  // The port type a SOAPAction names: surrounding quotes removed, cut at the
  // first "#", compared case-sensitively with each namespace; the first in
  // registration order wins. nullptr when none matches. Looked up by hash.
  const PortType* ForAction(std::string_view soap_action) const;

  // The port type named by the text after the last "/" of `path`, compared
  // without regard to case. nullptr when none matches.
  const PortType* ForPath(std::string_view path) const;

 private:
  const std::vector<const PortType*>& port_types_;
  std::vector<std::string> namespaces_;  // the keys below point into these
  std::unordered_map<std::string_view, const PortType*> by_namespace_;
};

}  // namespace qk::host
