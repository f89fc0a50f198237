/*
 * Bridges the SOAP client drivers and the tests. StepsFile writes the calls as tab-separated
 * lines, and ParseClientOutput reads back each call's raw XML, its values by path and any fault or
 * error. CompareWithRaw flattens the raw answer's "return" element with Walk, following the
 * operation's wire classes, and checks it path by path against the client's JSON values using
 * Same, which compares by kind. RawCodigo reads the status code straight from raw XML.
 */
#include "support/client_run.h"

#include "support/wine.h"

#include <time.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>

#include "support/backend.h"

namespace qk::testing {
namespace {

// A text of blanks is a value ("sub_marca" of " "), not layout.
constexpr unsigned kParse = pugi::parse_default | pugi::parse_ws_pcdata_single;

// Drops a namespace prefix, so "soap:Body" gives "Body".
const char* LocalName(pugi::xml_node n) {
  const char* name = n.name();
  const char* colon = std::strchr(name, ':');
  return colon ? colon + 1 : name;
}

// Returns the first matching element child. On a null parent the range is empty, so chained
// lookups such as ReturnOf yield a null node instead of needing checks.
pugi::xml_node ChildNamed(pugi::xml_node parent, const std::string& local) {
  for (pugi::xml_node c : parent.children())
    if (c.type() == pugi::node_element && local == LocalName(c)) return c;
  return {};
}

// The "return" element of a SOAP answer.
pugi::xml_node ReturnOf(const pugi::xml_document& doc) {
  return ChildNamed(ChildNamed(doc.document_element(), "Body"), "return");
}

// The kind decides how Same compares the client's value with `text`.
struct WireValue {
  Kind kind;
  std::string text;
};

// Produces paths such as "Dados.item[0].codigo_marca". Properties absent from the XML add no
// entry, and array items are counted only among element children named "item".
void Walk(pugi::xml_node node, const WireClass& cls, const std::string& prefix,
          std::map<std::string, WireValue>& out) {
  for (const Property& p : cls.properties) {
    const std::string path = prefix.empty() ? p.name : prefix + "." + p.name;
    const pugi::xml_node child = ChildNamed(node, p.name);
    if (!child) continue;
    if (p.kind == Kind::Object) {
      Walk(child, *p.cls(), path, out);
    } else if (p.kind == Kind::Array) {
      size_t i = 0;
      for (pugi::xml_node item : child.children())
        if (item.type() == pugi::node_element && std::string(LocalName(item)) == "item")
          Walk(item, *p.cls(), path + ".item[" + std::to_string(i++) + "]", out);
    } else {
      // An empty element is recorded as "".
      out[path] = {p.kind, child.text().get()};
    }
  }
}

// Encodes a code point as UTF-8. For example, 0xE9 takes the two-byte branch and gives 0xC3 0xA9.
void AppendUtf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// A JSON scalar: a string's text, or the literal (number, true, false).
struct JsonScalar {
  bool is_string = false;
  std::string text;
};

// A non-string is returned verbatim with is_string false, for example "12.5" or "true". A string
// ends at its first unescaped quote, and any text after it is ignored.
JsonScalar DecodeJson(const std::string& json) {
  if (json.empty() || json[0] != '"') return {false, json};
  JsonScalar v{true, ""};
  for (size_t i = 1; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '"') return v;
    if (c != '\\') {
      v.text += c;
      continue;
    }
    const char e = json.at(++i);
    switch (e) {
      case 'n':
        v.text += '\n';
        break;
      case 'r':
        v.text += '\r';
        break;
      case 't':
        v.text += '\t';
        break;
      case 'b':
        v.text += '\b';
        break;
      case 'f':
        v.text += '\f';
        break;
      case 'u': {
        unsigned cp = std::stoul(json.substr(i + 1, 4), nullptr, 16);
        i += 4;
        if (cp >= 0xD800 && cp < 0xDC00 && json.compare(i + 1, 2, "\\u") == 0) {
          const unsigned low = std::stoul(json.substr(i + 3, 4), nullptr, 16);
          // For example, 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          i += 6;
        }
        AppendUtf8(v.text, cp);
        break;
      }
      default:
        v.text += e;
    }
  }
  throw std::runtime_error("unterminated JSON string: " + json);
}

// True only when strtod consumes the whole text, so "12abc" and "" fail.
bool ParseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return *end == '\0';
}

// Milliseconds since the epoch of "yyyy-mm-dd[T ]hh:mm:ss[.fff…][Z|±hh:mm]";
// without a zone, the machine's local time.
std::optional<long long> Instant(const std::string& text) {
  // The %*1[T ] conversion accepts either 'T' or a space between date and time.
  struct tm t = {};
  int consumed = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%*1[T ]%2d:%2d:%2d%n", &t.tm_year, &t.tm_mon,
                  &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec, &consumed) != 6)
    return std::nullopt;
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  size_t at = consumed;
  long long ms = 0;
  if (at < text.size() && text[at] == '.') {
    std::string digits;
    while (++at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
      digits += text[at];
    // Fraction digits are padded or cut to three, so ".5" gives 500 ms and ".123456" gives 123 ms.
    ms = std::stoll((digits + "000").substr(0, 3));
  }
  const std::string zone = text.substr(at);
  long long seconds;
  if (zone.empty()) {
    // A tm_isdst of -1 lets mktime work out whether daylight saving applies.
    t.tm_isdst = -1;
    seconds = mktime(&t);
  } else if (zone == "Z" || zone == "+00:00" || zone == "-00:00") {
    seconds = timegm(&t);
  } else {
    int hh = 0, mm = 0;
    if (std::sscanf(zone.c_str() + 1, "%2d:%2d", &hh, &mm) != 2) return std::nullopt;
    const int sign = zone[0] == '-' ? -1 : 1;
    // An offset of "+02:00" subtracts 7200 seconds to reach UTC.
    seconds = timegm(&t) - sign * (hh * 3600 + mm * 60);
  }
  return seconds * 1000 + ms;
}

// Any number that fails to parse makes the values unequal. Two NaNs count as equal, and booleans
// accept "1" as true.
bool Same(const WireValue& wire, const std::string& json) {
  const JsonScalar v = DecodeJson(json);
  switch (wire.kind) {
    case Kind::Int:
    case Kind::Double: {
      double a = 0, b = 0;
      if (!ParseNumber(wire.text, a) || !ParseNumber(v.text, b)) return false;
      return a == b || (std::isnan(a) && std::isnan(b));
    }
    case Kind::Boolean: {
      const auto truth = [](const std::string& s) { return s == "true" || s == "1"; };
      return truth(wire.text) == truth(v.text);
    }
    case Kind::DateTime: {
      const auto a = Instant(wire.text), b = Instant(v.text);
      return a && b && *a == *b;
    }
    default:
      return v.text == wire.text;
  }
}

}  // namespace

// Writes one line per step with fields prefixed by tabs. An erp step writes "run", the native
// command for `exe`, "erp", the action, `erp_db` and then the remaining arguments, so the database
// always follows the action.
std::string StepsFile(const std::vector<ClientStep>& steps, const std::string& exe,
                      const std::string& erp_db) {
  std::string out;
  const auto field = [&](const std::string& text) {
    // A tab or line break would split a field or a line of the file.
    if (text.find_first_of("\t\n") != std::string::npos)
      throw std::invalid_argument("a step's text holds a tab or a line break: " + text);
    out += "\t" + text;
  };
  for (const ClientStep& s : steps) {
    if (!s.erp.empty()) {
      out += "run";
      for (const std::string& word : NativeCommand({exe})) field(word);
      field("erp");
      field(s.erp[0]);
      field(erp_db);
      for (size_t i = 1; i < s.erp.size(); ++i) field(s.erp[i]);
    } else {
      out += "call";
      field(s.port_type);
      field(s.operation);
      for (const auto& [name, value] : s.params) field(name + "=" + value);
    }
    out += "\n";
  }
  return out;
}

// A "CALL port op" line opens an answer. RAW, VAL, FAULT and ERROR lines add to it until END, and
// any such line outside a call throws.
std::vector<ClientAnswer> ParseClientOutput(const std::string& out) {
  std::vector<ClientAnswer> answers;
  std::istringstream lines(out);
  ClientAnswer* current = nullptr;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("CALL ", 0) == 0) {
      answers.emplace_back();
      current = &answers.back();
      std::istringstream words(line.substr(5));
      words >> current->port_type >> current->operation;
      continue;
    }
    if (!current) throw std::runtime_error("output before a call: " + line);
    if (line.rfind("RAW ", 0) == 0) {
      current->raw = DecodeJson(line.substr(4)).text;
      RecordAnswer(current->raw);
    } else if (line.rfind("VAL ", 0) == 0) {
      const size_t tab = line.find('\t');
      if (tab == std::string::npos) throw std::runtime_error("bad value line: " + line);
      // The format is "VAL path<TAB>json", where the path runs from offset 4 to the tab.
      current->values[line.substr(4, tab - 4)] = line.substr(tab + 1);
    } else if (line.rfind("FAULT\t", 0) == 0) {
      current->fault = line.substr(6);
    } else if (line.rfind("ERROR\t", 0) == 0) {
      current->error = line.substr(6);
    } else if (line == "END") {
      current = nullptr;
    } else {
      throw std::runtime_error("unexpected line: " + line);
    }
  }
  return answers;
}

// Checks run in order: client error, XML parse, then missing return. An answer with no return
// still agrees when its faultstring equals the fault the client reported. Differences are listed
// both ways: raw paths the client lacks or holds differently, then client paths the raw answer
// lacks.
std::string CompareWithRaw(const Operation& op, const ClientAnswer& answer) {
  if (!answer.error.empty()) return "client error: " + answer.error;
  pugi::xml_document doc;
  if (!doc.load_string(answer.raw.c_str(), kParse)) return "raw answer is not XML: " + answer.raw;
  const pugi::xml_node ret = ReturnOf(doc);
  if (!ret) {
    const pugi::xpath_node fault = doc.select_node("//*[local-name()='Fault']/faultstring");
    if (fault && fault.node().child_value() == answer.fault) return "";
    return "raw answer has no return: " + answer.raw;
  }
  if (!answer.fault.empty()) return "client reported a fault: " + answer.fault;
  std::map<std::string, WireValue> wire;
  Walk(ret, *op.result(), "", wire);
  std::string diff;
  for (const auto& [path, value] : wire) {
    const auto it = answer.values.find(path);
    if (it == answer.values.end())
      diff += path + ": missing (raw " + value.text + ")\n";
    else if (!Same(value, it->second))
      diff += path + ": " + it->second + " (raw " + value.text + ")\n";
  }
  for (const auto& [path, json] : answer.values)
    if (!wire.count(path)) diff += path + ": " + json + " not in the raw answer\n";
  return diff;
}

// StatusRetorno is tried, then Requisicao, then a bare Codigo. atoi gives 0 for non-numeric text.
std::optional<int> RawCodigo(const std::string& raw) {
  pugi::xml_document doc;
  if (!doc.load_string(raw.c_str(), kParse)) return std::nullopt;
  const pugi::xml_node ret = ReturnOf(doc);
  for (const char* status : {"StatusRetorno", "Requisicao"})
    if (const pugi::xml_node s = ChildNamed(ret, status))
      return std::atoi(ChildNamed(s, "Codigo").text().get());
  if (const pugi::xml_node c = ChildNamed(ret, "Codigo")) return std::atoi(c.text().get());
  return std::nullopt;
}

}  // namespace qk::testing
