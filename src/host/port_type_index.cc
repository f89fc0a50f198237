/*
 * Builds the two lookups of PortTypeIndex: a hash map from each namespace to its port type for
 * SOAPAction dispatch, and a case-blind scan of names for path dispatch.
 */
#include "host/port_type_index.h"

#include "base/ascii.h"

namespace qk::host {

PortTypeIndex::PortTypeIndex(const std::vector<const PortType*>& port_types)
    : port_types_(port_types) {
  // Reserving prevents reallocation, which would move the strings and leave the map's string_view
  // keys dangling.
  namespaces_.reserve(port_types.size());
  for (const PortType* pt : port_types) {
    namespaces_.push_back(pt->namespace_uri());
    by_namespace_.emplace(namespaces_.back(), pt);  // an earlier one stays
  }
}

const PortType* PortTypeIndex::ForAction(std::string_view soap_action) const {
  std::string_view action = soap_action;
  if (action.size() >= 2 && action.front() == '"' && action.back() == '"')
    action = action.substr(1, action.size() - 2);
  // E.g. "\"urn:a#b\"" becomes urn:a. An unquoted value without "#" is kept whole.
  action = action.substr(0, action.find('#'));
  const auto it = by_namespace_.find(action);
  return it == by_namespace_.end() ? nullptr : it->second;
}

const PortType* PortTypeIndex::ForPath(std::string_view path) const {
  const size_t slash = path.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const PortType* pt : port_types_) {
    const std::string_view name = pt->name;
    if (EqualsIgnoreCase(last, name))
      return pt;
  }
  return nullptr;
}

}  // namespace qk::host
