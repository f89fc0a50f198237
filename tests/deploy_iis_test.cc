// deploy/iis/ as far as it can be checked without IIS: web.config is
// well-formed and uses only what IIS's configuration schema defines, at the
// place it defines it, with allowed values (the table below is taken from
// that schema: the sections web.config and the README use, not the whole
// schema); the handler runs the executable as CGI with its path info; the
// limits and refusals match what the service accepts and keeps private; the
// example start-up file reads as the service reads it; package.sh zips
// exactly the five files an administrator needs. The FastCGI setting
// (web.fastcgi.config and the pool of fastcgi.applicationHost.config) passes
// the same checks and keeps web.config's protections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/profile.h"
#include "contract/http_types.h"
#include "support/process.h"
#include "support/service.h"
#include "support/web_server.h"

namespace qk {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RepoPath;

// --- IIS's configuration schema, the part this deployment uses ---------------

enum class Kind { kString, kNonEmpty, kBool, kUint, kTimeSpan, kEnum, kFlags };

// One attribute an element may carry: its name as IIS spells it, with exact letter case, the kind
// of value ValidValue accepts, the names allowed for an enum or flags kind, and whether
// CheckElement reports it as missing when absent.
struct Attr {
  std::string_view name;
  Kind kind;
  std::string_view values = {};  // enum or flag names, '|'-separated
  bool required = false;
};

// One place an element may appear. FindElement matches the path exactly, so a known element at the
// wrong depth, such as requestLimits directly under security, has no entry and is reported. A
// non-empty key marks a collection item whose key values must differ among siblings.
struct Element {
  std::string_view path;  // below <configuration>
  std::vector<Attr> attrs;
  std::string_view key = {};  // a collection item's key attributes, ','-separated
};

// Shared by the anonymous and basic authentication entries, whose logonMethod takes the same
// names.
constexpr std::string_view kLogonMethods = "Interactive|Batch|Network|ClearText";

// Built once on first call and reused. Container elements such as system.webServer and security
// are listed with no attributes because CheckElement reports any element it reaches that has no
// entry here, so a parent must appear before its children can be checked.
const std::vector<Element>& IisSchema() {
  static const std::vector<Element> schema = {
      {"system.webServer", {}},
      {"system.webServer/handlers",
       {{"accessPolicy", Kind::kFlags,
         "None|Read|Write|Execute|Source|Script|NoRemoteWrite|NoRemoteRead|NoRemoteExecute|"
         "NoRemoteScript"}}},
      {"system.webServer/handlers/clear", {}},
      {"system.webServer/handlers/remove", {{"name", Kind::kNonEmpty, {}, true}}},
      {"system.webServer/handlers/add",
       {{"name", Kind::kNonEmpty, {}, true},
        {"path", Kind::kNonEmpty, {}, true},
        {"verb", Kind::kString, {}, true},
        {"type", Kind::kString},
        {"modules", Kind::kString},
        {"scriptProcessor", Kind::kString},
        {"resourceType", Kind::kEnum, "File|Directory|Either|Unspecified"},
        {"requireAccess", Kind::kEnum, "None|Read|Write|Script|Execute"},
        {"allowPathInfo", Kind::kBool},
        {"preCondition", Kind::kString},
        {"responseBufferLimit", Kind::kUint}},
       "name"},
      {"system.webServer/cgi",
       {{"createCGIWithNewConsole", Kind::kBool},
        {"createProcessAsUser", Kind::kBool},
        {"timeout", Kind::kTimeSpan}}},
      {"system.webServer/httpErrors",
       {{"errorMode", Kind::kEnum, "DetailedLocalOnly|Custom|Detailed"},
        {"existingResponse", Kind::kEnum, "Auto|Replace|PassThrough"},
        {"defaultPath", Kind::kString},
        {"defaultResponseMode", Kind::kEnum, "File|ExecuteURL|Redirect"},
        {"detailedMoreInformationLink", Kind::kString},
        {"allowAbsolutePathsWhenDelegated", Kind::kBool}}},
      {"system.webServer/security", {}},
      {"system.webServer/security/access",
       {{"sslFlags", Kind::kFlags, "None|Ssl|SslNegotiateCert|SslRequireCert|Ssl128"}}},
      {"system.webServer/security/authentication", {}},
      {"system.webServer/security/authentication/anonymousAuthentication",
       {{"enabled", Kind::kBool},
        {"userName", Kind::kString},
        {"password", Kind::kString},
        {"logonMethod", Kind::kEnum, kLogonMethods}}},
      {"system.webServer/security/authentication/basicAuthentication",
       {{"enabled", Kind::kBool},
        {"realm", Kind::kString},
        {"defaultLogonDomain", Kind::kString},
        {"logonMethod", Kind::kEnum, kLogonMethods}}},
      {"system.webServer/security/authentication/windowsAuthentication",
       {{"enabled", Kind::kBool},
        {"authPersistSingleRequest", Kind::kBool},
        {"authPersistNonNTLM", Kind::kBool},
        {"useKernelMode", Kind::kBool},
        {"useAppPoolCredentials", Kind::kBool}}},
      {"system.webServer/security/authorization", {{"bypassLoginPages", Kind::kBool}}},
      {"system.webServer/security/authorization/clear", {}},
      {"system.webServer/security/authorization/add",
       {{"accessType", Kind::kEnum, "Allow|Deny", true},
        {"users", Kind::kString},
        {"roles", Kind::kString},
        {"verbs", Kind::kString}},
       "users,roles,verbs"},
      {"system.webServer/security/requestFiltering",
       {{"allowDoubleEscaping", Kind::kBool},
        {"allowHighBitCharacters", Kind::kBool},
        {"unescapeQueryString", Kind::kBool}}},
      {"system.webServer/security/requestFiltering/requestLimits",
       {{"maxAllowedContentLength", Kind::kUint},
        {"maxUrl", Kind::kUint},
        {"maxQueryString", Kind::kUint}}},
      {"system.webServer/security/requestFiltering/verbs",
       {{"allowUnlisted", Kind::kBool}, {"applyToWebDAV", Kind::kBool}}},
      {"system.webServer/security/requestFiltering/verbs/add",
       {{"verb", Kind::kNonEmpty, {}, true}, {"allowed", Kind::kBool, {}, true}},
       "verb"},
      {"system.webServer/security/requestFiltering/fileExtensions",
       {{"allowUnlisted", Kind::kBool}, {"applyToWebDAV", Kind::kBool}}},
      {"system.webServer/security/requestFiltering/fileExtensions/add",
       {{"fileExtension", Kind::kNonEmpty, {}, true}, {"allowed", Kind::kBool, {}, true}},
       "fileExtension"},
      {"system.webServer/security/requestFiltering/hiddenSegments",
       {{"applyToWebDAV", Kind::kBool}}},
      {"system.webServer/security/requestFiltering/hiddenSegments/add",
       {{"segment", Kind::kNonEmpty, {}, true}},
       "segment"},
      {"system.webServer/fastCgi", {}},
      {"system.webServer/fastCgi/application",
       {{"fullPath", Kind::kNonEmpty, {}, true},
        {"arguments", Kind::kString},
        {"maxInstances", Kind::kUint},
        {"idleTimeout", Kind::kUint},
        {"activityTimeout", Kind::kUint},
        {"requestTimeout", Kind::kUint},
        {"instanceMaxRequests", Kind::kUint},
        {"protocol", Kind::kEnum, "NamedPipe|Tcp"},
        {"queueLength", Kind::kUint},
        {"flushNamedPipe", Kind::kBool},
        {"rapidFailsPerMinute", Kind::kUint},
        {"signalBeforeTerminateSeconds", Kind::kUint},
        {"monitorChangesTo", Kind::kString},
        {"stderrMode", Kind::kEnum,
         "ReturnStdErrIn500|ReturnGeneric500|IgnoreAndReturn200|TerminateProcess"}},
       "fullPath,arguments"},
      {"system.webServer/fastCgi/application/environmentVariables", {}},
      {"system.webServer/fastCgi/application/environmentVariables/environmentVariable",
       {{"name", Kind::kNonEmpty, {}, true}, {"value", Kind::kString}},
       "name"},
  };
  // The string_views in the table point at string literals, so they stay valid for as long as the
  // returned static.
  return schema;
}

// Splits on `sep`, trims spaces at both ends of each part, and keeps empty parts. For example,
// "Read, Script" on ',' gives "Read" and "Script"; "a,,b" gives "a", "", "b"; and "" gives one
// empty part.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  while (true) {
    const size_t at = text.find(sep);
    std::string_view part = text.substr(0, at);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    // The part is pushed before the end test, so text ending in a separator yields a trailing
    // empty part ("a," gives "a" and "").
    parts.push_back(part);
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// ASCII letter-case-insensitive equality. Each char is cast to unsigned char before tolower,
// because passing a negative char to tolower is undefined.
bool IEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Exact, letter-case-sensitive match against the '|'-separated names, so resourceType "file" or
// "Files" fails against "File|Directory|Either|Unspecified".
bool OneOf(std::string_view value, std::string_view names) {
  for (std::string_view name : Split(names, '|'))
    if (value == name) return true;
  return false;
}

// IIS's rules for a value of `kind`: booleans true/false, unsigned 32-bit
// integers, time spans [d.]hh:mm:ss of at least a second, one enum name, or a
// comma-separated list of flag names.
bool ValidValue(const Attr& attr, std::string_view value) {
  // Only kBool compares without letter case; enum and flag names must match exactly.
  switch (attr.kind) {
    case Kind::kString:
      return true;
    case Kind::kNonEmpty:
      return !value.empty();
    case Kind::kBool:
      return IEquals(value, "true") || IEquals(value, "false");
    case Kind::kUint: {
      // Parsed into 64 bits so that a value just past the 32-bit range still parses and is then
      // refused by the bound: "4294967296" parses but exceeds 4294967295. "4 MiB" stops at the
      // space, so ptr falls short of the end, and a leading '-' makes from_chars fail for an
      // unsigned type.
      uint64_t n = 0;
      const auto r = std::from_chars(value.data(), value.data() + value.size(), n);
      return !value.empty() && r.ec == std::errc() && r.ptr == value.data() + value.size() &&
             n <= 4294967295u;
    }
    case Kind::kTimeSpan: {
      // Everything up to and including the first dot is dropped, and only the hh:mm:ss part that
      // follows is parsed.
      if (const size_t dot = value.find('.'); dot != std::string_view::npos)
        value.remove_prefix(dot + 1);  // days
      // "5 minutes" has no colon, so it splits into one part and is refused here.
      const std::vector<std::string_view> hms = Split(value, ':');
      if (hms.size() != 3) return false;
      int fields[3] = {};
      // Each field must be exactly two digits that from_chars consumes entirely. For "00:20:00"
      // the fields are 0, 20 and 0. Hours are not bounded here; only minutes and seconds are.
      for (int i = 0; i < 3; ++i) {
        const auto r = std::from_chars(hms[i].data(), hms[i].data() + hms[i].size(), fields[i]);
        if (hms[i].size() != 2 || r.ec != std::errc() || r.ptr != hms[i].data() + 2) return false;
      }
      // The sum test refuses a zero span: "00:00:00" sums to 0 and fails, while "00:00:01" passes.
      return fields[1] < 60 && fields[2] < 60 && fields[0] + fields[1] + fields[2] > 0;
    }
    case Kind::kEnum:
      return OneOf(value, attr.values);
    // Split trims the spaces after commas, so "Read, Script" is two flags. Each flag must be one
    // of the listed names, so the "Run" in "Read, Run" fails.
    case Kind::kFlags:
      for (std::string_view flag : Split(value, ','))
        if (!OneOf(flag, attr.values)) return false;
      return true;
  }
  // Reached only for a Kind value outside the enumerators, since every case above returns.
  return false;
}

// Linear, letter-case-sensitive search of the table by full path.
const Element* FindElement(std::string_view path) {
  for (const Element& e : IisSchema())
    if (e.path == path) return &e;
  return nullptr;
}

// Checks `node` against the table entry for `path`, where path is the element names joined by '/',
// starting at the top-level child such as "system.webServer". It then recurses into element
// children. Errors accumulate instead of stopping, so one run reports every departure.
void CheckElement(const pugi::xml_node& node, const std::string& path,
                  std::vector<std::string>* errors) {
  const Element* element = FindElement(path);
  // An unknown element is reported once and its subtree is not walked, so errors below it don't
  // pile up.
  if (!element) {
    errors->push_back(path + ": no such element in IIS's schema at this place");
    return;
  }
  std::set<std::string_view> seen;
  for (const pugi::xml_attribute& a : node.attributes()) {
    const std::string where = path + "@" + a.name();
    // `seen` catches an attribute name repeated on the same element. The lookup below still checks
    // the repeat's value.
    if (!seen.insert(a.name()).second) errors->push_back(where + ": given twice");
    // Attribute names compare with exact letter case, which is why "allowPathinfo" is reported as
    // no such attribute.
    const auto attr = std::find_if(element->attrs.begin(), element->attrs.end(),
                                   [&](const Attr& x) { return x.name == a.name(); });
    if (attr == element->attrs.end())
      errors->push_back(where + ": no such attribute in IIS's schema");
    else if (!ValidValue(*attr, a.value()))
      errors->push_back(where + ": value '" + a.value() + "' not allowed");
  }
  // Required attributes are looked up by name on the node. Attributes not in the table were
  // already reported above.
  for (const Attr& attr : element->attrs)
    if (attr.required && !node.attribute(std::string(attr.name).c_str()))
      errors->push_back(path + "@" + std::string(attr.name) + ": required, missing");

  // Keys are remembered per child path, and the map is local to this call, so duplicates are only
  // detected among siblings under the same parent.
  std::map<std::string, std::set<std::string>> keys;  // child path -> keys seen
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::string child_path = path + "/" + child.name();
    CheckElement(child, child_path, errors);
    const Element* item = FindElement(child_path);
    if (!item || item->key.empty()) continue;
    // The key joins the values of the key attributes, each followed by '\n', with an absent
    // attribute contributing "". It is lowercased so ".ini" and ".INI" collide. For an
    // authorization add with only roles="Shops", the key is "\nshops\n\n".
    std::string key;
    for (std::string_view name : Split(item->key, ','))
      key += std::string(child.attribute(std::string(name).c_str()).value()) + "\n";
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The message shows only the text before the first '\n', that is, the first key attribute's
    // value.
    if (!keys[child_path].insert(key).second)
      errors->push_back(child_path + ": duplicate collection entry '" + key.substr(0, key.find('\n')) +
                        "'");
  }
}

// Every departure of `doc` from the schema table, one line each.
std::vector<std::string> SchemaErrors(const pugi::xml_document& doc) {
  // Returns no lines for a conforming document. An empty document has a root with an empty name
  // and is reported by the first check.
  std::vector<std::string> errors;
  const pugi::xml_node root = doc.document_element();
  if (std::string_view(root.name()) != "configuration" || root.first_attribute())
    errors.push_back(std::string(root.name()) + ": the root must be a bare <configuration>");
  // Only element children are walked, so text or other node types at the top level are neither
  // checked nor reported.
  for (const pugi::xml_node& child : root.children())
    if (child.type() == pugi::node_element) CheckElement(child, child.name(), &errors);
  return errors;
}

// Each line ends in '\n', so no errors give "". Tests compare against "" so that a failure prints
// every error at once.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// --- The deployment's web.config ----------------------------------------------

class DeployIis : public ::testing::Test {
 protected:
  // An ASSERT failure here ends the test before its body runs. If system.webServer is missing,
  // server_ is a null node, whose lookups return empty values, so later checks fail instead of
  // crashing.
  void SetUp() override {
    const pugi::xml_parse_result parsed = config_.load_file(RepoPath("deploy/iis/web.config").c_str());
    ASSERT_TRUE(parsed) << "deploy/iis/web.config is not well-formed XML: " << parsed.description()
                        << " at offset " << parsed.offset;
    server_ = config_.child("configuration").child("system.webServer");
  }

  // `path` is '/'-separated below system.webServer. A missing section yields a null node, whose
  // attributes read as empty or false.
  pugi::xml_node Section(const char* path) const { return server_.first_element_by_path(path); }

  // The values of `attribute` of the <add> items of `collection` whose
  // "allowed" is `allowed`.
  std::set<std::string> Listed(const char* collection, const char* attribute,
                               bool allowed) const {
    std::set<std::string> values;
    // as_bool reads an absent "allowed" as false, so an add without it counts among the refused.
    // Repeated values collapse in the set.
    for (const pugi::xml_node& add : Section(collection).children("add"))
      if (add.attribute("allowed").as_bool() == allowed)
        values.insert(add.attribute(attribute).value());
    return values;
  }

  pugi::xml_document config_;
  pugi::xml_node server_;
};

// Any schema departure makes the joined text non-empty and is printed in the failure message.
TEST_F(DeployIis, WebConfigUsesOnlyWhatIisSchemaDefines) {
  EXPECT_EQ(Joined(SchemaErrors(config_)), "");
}

// The check above would pass anything if the checker did: each fixture holds
// one mistake IIS refuses (500.19), and the checker must name it.
TEST(DeployIisSchema, NamesWhatIisWouldRefuse) {
  // `complaint` only needs to be a substring of the errors, so each case pins the path and the
  // kind of error without the full message.
  const struct {
    const char* body;  // inside <system.webServer>
    const char* complaint;
  } cases[] = {
      {R"(<handlers><add name="q" path="q.exe" verb="GET" resourceType="Files" /></handlers>)",
       "handlers/add@resourceType: value 'Files'"},
      {R"(<handlers><add name="q" path="q.exe" verb="GET" allowPathinfo="true" /></handlers>)",
       "handlers/add@allowPathinfo: no such attribute"},
      {R"(<handlers accessPolicy="Read, Run" />)", "handlers@accessPolicy: value"},
      {R"(<handlers><add name="q" path="q.exe" /></handlers>)", "handlers/add@verb: required"},
      {R"(<cgi timeout="5 minutes" />)", "cgi@timeout: value"},
      {R"(<cgi timeout="00:00:00" />)", "cgi@timeout: value"},
      {R"(<security><requestLimits maxAllowedContentLength="1" /></security>)",
       "security/requestLimits: no such element"},
      {R"(<security><requestFiltering><requestLimits maxAllowedContentLength="4 MiB" />)"
       R"(</requestFiltering></security>)",
       "requestLimits@maxAllowedContentLength: value"},
      {R"(<security><requestFiltering><requestLimits maxAllowedContentLength="4294967296" />)"
       R"(</requestFiltering></security>)",
       "requestLimits@maxAllowedContentLength: value"},
      {R"(<security><requestFiltering><fileExtensions><add fileExtension=".ini" allowed="false" />)"
       R"(<add fileExtension=".INI" allowed="false" /></fileExtensions></requestFiltering></security>)",
       "fileExtensions/add: duplicate collection entry '.ini'"},
      {R"(<security><requestFiltering><verbs><add verb="GET" /></verbs></requestFiltering></security>)",
       "verbs/add@allowed: required"},
      {R"(<security><authentication><basicAuthentication enabled="yes" /></authentication></security>)",
       "basicAuthentication@enabled: value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    pugi::xml_document doc;
    // Each body is wrapped in the same root and section as web.config, so the paths in the errors
    // start with "system.webServer/".
    const std::string text =
        std::string("<configuration><system.webServer>") + c.body + "</system.webServer></configuration>";
    // The fixtures must be well-formed; a parse failure would otherwise pass as an empty document
    // with its own unrelated error.
    ASSERT_TRUE(doc.load_string(text.c_str()));
    const std::string errors = Joined(SchemaErrors(doc));
    EXPECT_NE(errors.find(c.complaint), std::string::npos) << errors;
  }
}

TEST_F(DeployIis, OnlyTheExecutableRunsAsCgiWithItsPathInfo) {
  const pugi::xml_node handlers = Section("handlers");
  // Nothing inherited (the static file handler above all) serves the folder.
  ASSERT_TRUE(handlers.first_child()) << "no handlers";
  // The first child must be <clear>, so no handler registered by a parent level stays active
  // alongside this one.
  EXPECT_STREQ(handlers.first_child().name(), "clear");
  std::vector<pugi::xml_node> added;
  for (const pugi::xml_node& add : handlers.children("add")) added.push_back(add);
  // Exactly one add, so no second handler can serve other files in the folder.
  ASSERT_EQ(added.size(), 1u);
  const pugi::xml_node cgi = added.front();

  // The name comes from the executable under test. On a build whose executable lacks the suffix,
  // ".exe" is appended, and the letter-case-insensitive test avoids doubling an existing ".EXE".
  // For example, "ecommerce_qk" becomes "ecommerce_qk.exe".
  std::string exe = fs::path(testing::ExecutableUnderTest()).filename().string();
  if (exe.size() < 4 || !IEquals(exe.substr(exe.size() - 4), ".exe")) exe += ".exe";
  EXPECT_EQ(std::string(cgi.attribute("path").value()), exe);
  EXPECT_STREQ(cgi.attribute("modules").value(), "CgiModule");
  // "/soap/QK_Marca" below the executable must reach it as PATH_INFO.
  EXPECT_TRUE(cgi.attribute("allowPathInfo").as_bool());
  EXPECT_TRUE(OneOf(cgi.attribute("resourceType").value(), "File|Unspecified"))
      << cgi.attribute("resourceType").value();
  // A handler needing Execute runs only where the policy grants it (else 403.1).
  EXPECT_STREQ(cgi.attribute("requireAccess").value(), "Execute");
  // The policy is split on commas with spaces trimmed, and "Execute" must appear with exact letter
  // case.
  const std::vector<std::string_view> policy = Split(handlers.attribute("accessPolicy").value(), ',');
  EXPECT_NE(std::find(policy.begin(), policy.end(), "Execute"), policy.end());

  // GET for the WSDL and the information page, POST for SOAP; every verb the
  // handler takes must also pass request filtering (else 404.6).
  const std::vector<std::string_view> listed = Split(cgi.attribute("verb").value(), ',');
  const std::set<std::string> verbs(listed.begin(), listed.end());
  EXPECT_EQ(verbs.count("GET"), 1u);
  EXPECT_EQ(verbs.count("POST"), 1u);
  // as_bool(true) reads a missing allowUnlisted as true, so the assertion requires it to be
  // written as false.
  ASSERT_FALSE(Section("security/requestFiltering/verbs").attribute("allowUnlisted").as_bool(true));
  // The allowed verbs must equal the handler's verbs exactly: a verb missing from filtering would
  // be refused, and an extra one would be allowed that the handler doesn't take.
  EXPECT_EQ(Listed("security/requestFiltering/verbs", "verb", true), verbs);
}

TEST_F(DeployIis, BodiesAreBoundedAsTheServiceBoundsThemAndPrivateFilesRefused) {
  // A missing attribute reads as 0 and fails, since the limit must be the service's own
  // kMaxRequestBody.
  EXPECT_EQ(Section("security/requestFiltering/requestLimits")
                .attribute("maxAllowedContentLength")
                .as_ullong(),
            kMaxRequestBody);

  // Files the service keeps beside itself or in a spool folder, by the
  // extension request filtering sees (from the last dot, any letter case).
  const std::set<std::string> denied =
      Listed("security/requestFiltering/fileExtensions", "fileExtension", false);
  // Each name here contains a dot. rfind therefore never returns npos, where substr would throw.
  for (const char* file : {"Arquivo_Dados_Banco.ini", "arquivo_dados_banco.INI", "erp.db",
                           "erp.db-wal", "erp.db-shm", "3817_12.INI", "3817_12.INIParametros132.csv",
                           "callers.txt", "Arquivo_Dados_Banco.ini.example"}) {
    SCOPED_TRACE(file);
    const std::string_view name = file;
    // The extension runs from the last dot: "erp.db-wal" gives ".db-wal",
    // "3817_12.INIParametros132.csv" gives ".csv", and "Arquivo_Dados_Banco.ini.example" gives
    // ".example".
    const std::string_view extension = name.substr(name.rfind('.'));
    EXPECT_TRUE(std::any_of(denied.begin(), denied.end(),
                            [&](const std::string& d) { return IEquals(d, extension); }));
  }
  std::set<std::string> hidden;
  // Segments are compared exactly, so only a segment written as "spool" counts.
  for (const pugi::xml_node& add : Section("security/requestFiltering/hiddenSegments").children("add"))
    hidden.insert(add.attribute("segment").value());
  EXPECT_EQ(hidden.count("spool"), 1u);
}

TEST_F(DeployIis, IisAuthenticatesShopsOverHttpsAndTheProcessRunsAsThePool) {
  const pugi::xml_node auth = Section("security/authentication");
  // A missing enabled attribute reads as true and fails, so anonymous access must be switched off
  // explicitly.
  EXPECT_FALSE(auth.child("anonymousAuthentication").attribute("enabled").as_bool(true));
  EXPECT_TRUE(auth.child("basicAuthentication").attribute("enabled").as_bool());
  const std::vector<std::string_view> ssl = Split(Section("security/access").attribute("sslFlags").value(), ',');
  EXPECT_NE(std::find(ssl.begin(), ssl.end(), "Ssl"), ssl.end());
  // The server's default "allow everyone" is cleared; only a group is let in.
  const pugi::xml_node rules = Section("security/authorization");
  // The first child must be <clear>, which drops any inherited allow rule before the group rules
  // below.
  ASSERT_TRUE(rules.first_child());
  EXPECT_STREQ(rules.first_child().name(), "clear");
  // Every add must allow by role and name no user. A missing users attribute also reads as "".
  for (const pugi::xml_node& add : rules.children("add")) {
    SCOPED_TRACE(add.attribute("users").value());
    EXPECT_STREQ(add.attribute("accessType").value(), "Allow");
    EXPECT_STREQ(add.attribute("users").value(), "");
    EXPECT_STRNE(add.attribute("roles").value(), "");
  }
  // Not as the caller's account, which would then need to read the start-up
  // file; IIS lets SOAP faults (500) and the service's refusals through.
  EXPECT_FALSE(Section("cgi").attribute("createProcessAsUser").as_bool(true));
  EXPECT_STREQ(Section("httpErrors").attribute("existingResponse").value(), "PassThrough");
}

// --- The example start-up file and the zip --------------------------------------

// --- FastCGI: web.fastcgi.config and the server-level pool -----------------

pugi::xml_document LoadConfig(const std::string& relative) {
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function returning a value. On a
  // parse failure the failure is recorded and the checks on the returned document then fail too.
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_file(RepoPath(relative).c_str());
  EXPECT_TRUE(parsed) << relative << " is not well-formed XML: " << parsed.description()
                      << " at offset " << parsed.offset;
  return doc;
}

// Printed without indentation, so the comparison below covers element names, attribute order and
// values.
std::string Printed(const pugi::xml_node& node) {
  std::ostringstream out;
  node.print(out, "", pugi::format_raw);
  return out.str();
}

TEST(DeployIisFastCgi, FilesUseOnlyWhatIisSchemaDefines) {
  // The server-level pool file goes through the same table, which is why it holds the fastCgi
  // entries.
  for (const char* file : {"deploy/iis/web.fastcgi.config", "deploy/iis/fastcgi.applicationHost.config"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(Joined(SchemaErrors(LoadConfig(file))), "");
  }
}

TEST(DeployIisFastCgi, HandlerRunsThePoolWhichKeepsTheCgiSettingsProtections) {
  const pugi::xml_document web = LoadConfig("deploy/iis/web.fastcgi.config");
  const pugi::xml_document pool = LoadConfig("deploy/iis/fastcgi.applicationHost.config");
  const pugi::xml_document cgi_web = LoadConfig("deploy/iis/web.config");
  const pugi::xml_node server = web.child("configuration").child("system.webServer");
  const pugi::xml_node handlers = server.child("handlers");
  EXPECT_STREQ(handlers.first_child().name(), "clear");
  // Counts the add children directly, since handlers.child("add") alone would pick the first and
  // hide a second one.
  ASSERT_EQ(std::distance(handlers.children("add").begin(), handlers.children("add").end()), 1);
  const pugi::xml_node handler = handlers.child("add");
  EXPECT_STREQ(handler.attribute("path").value(), "ecommerce_qk.exe");
  EXPECT_STREQ(handler.attribute("modules").value(), "FastCgiModule");
  EXPECT_TRUE(handler.attribute("allowPathInfo").as_bool());
  // Compared as one exact string here, unlike the CGI handler's verbs, which are compared as a
  // set.
  EXPECT_STREQ(handler.attribute("verb").value(), "GET,HEAD,POST");
  // A handler needing Script runs only where the policy grants it.
  const std::vector<std::string_view> policy = Split(handlers.attribute("accessPolicy").value(), ',');
  // Whatever requireAccess names must be one of the policy's comma-separated entries, with exact
  // letter case.
  EXPECT_NE(std::find(policy.begin(), policy.end(), handler.attribute("requireAccess").value()),
            policy.end());

  // IIS finds the pool by the handler's scriptProcessor: fullPath, exactly.
  const pugi::xml_node app =
      pool.child("configuration").child("system.webServer").child("fastCgi").child("application");
  // Exact byte comparison, so even a difference only in letter case fails.
  EXPECT_STREQ(app.attribute("fullPath").value(), handler.attribute("scriptProcessor").value());
  // The pool's key is fullPath plus arguments, so an arguments attribute would make a different
  // pool from the one the handler names.
  EXPECT_FALSE(app.attribute("arguments"));
  // as_uint reads a missing attribute as 0, so both counts must be written and positive.
  EXPECT_GT(app.attribute("maxInstances").as_uint(), 0u);
  EXPECT_GT(app.attribute("instanceMaxRequests").as_uint(), 0u);
  // Each call's log line goes to the error stream: IIS must pass the answer
  // on; and the shutdown event comes before IIS ends a process.
  EXPECT_STREQ(app.attribute("stderrMode").value(), "IgnoreAndReturn200");
  EXPECT_GT(app.attribute("signalBeforeTerminateSeconds").as_uint(), 0u);
  // Longer than a database call may take (TIMEOUT_SEGUNDOS, 60 s by default).
  EXPECT_GT(app.attribute("activityTimeout").as_uint(), 60u);
  EXPECT_GT(app.attribute("requestTimeout").as_uint(), 60u);

  // Everything but the handler is the CGI setting's, protections included.
  const pugi::xml_node cgi_server = cgi_web.child("configuration").child("system.webServer");
  // The two files' security and httpErrors sections must print identically, so a protection
  // changed in one but not the other fails.
  for (const char* section : {"security", "httpErrors"}) {
    SCOPED_TRACE(section);
    EXPECT_EQ(Printed(server.child(section)), Printed(cgi_server.child(section)));
  }
  // The FastCGI file must not carry a cgi section.
  EXPECT_FALSE(server.child("cgi"));
}

// The example must keep CR LF line ends and hold every [BANCO] key with a value that has no ';'.
TEST(DeployIisStartUpFile, ExampleReadsAsTheServiceReadsIt) {
  const std::string text = ReadFile(RepoPath("deploy/iis/Arquivo_Dados_Banco.ini.example"));
  ASSERT_FALSE(text.empty());
  // Every '\n' must follow a '\r'. The at > 0 test keeps a file starting with '\n' from reading
  // before the text.
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "a line without CR LF ends at " << at;
  // Values end at the line's end: a comment after one would become part of it.
  for (const char* key : {"SERVIDOR", "USUARIO", "SENHA", "TIMEOUT_SEGUNDOS"}) {
    SCOPED_TRACE(key);
    // Called with the section, the key and a default. An absent key yields the "" default, which
    // EXPECT_NE reports.
    const std::string value = config::ReadProfileString(text, "BANCO", key, "");
    EXPECT_NE(value, "");
    EXPECT_EQ(value.find(';'), std::string::npos) << value;
  }
  EXPECT_EQ(config::ReadProfileString(text, "BANCO", "SENHA", "").front(), '<')
      << "the password is a placeholder";
  // The spool folder stays the platform's default unless the line is opened.
  EXPECT_EQ(config::ReadProfileString(text, "SERVICO", "SPOOL", "(none)"), "(none)");
}

// The environment is inherited so bash, zip and unzip find what they need.
testing::ProcessResult RunTool(const std::vector<std::string>& argv) {
  testing::RunOptions options;
  options.env = testing::InheritedEnvironment();
  return testing::Run(argv, options);
}

// unzip -Z1 prints one entry name per line, with a folder as a name ending in '/', which is why
// "ecommerce_qk/" is expected.
std::set<std::string> ZipEntries(const std::string& zip) {
  const testing::ProcessResult listing = RunTool({"/usr/bin/unzip", "-Z1", zip});
  EXPECT_EQ(listing.exit_code, 0) << listing.err;
  std::set<std::string> entries;
  std::istringstream lines(listing.out);
  for (std::string line; std::getline(lines, line);) entries.insert(line);
  return entries;
}

TEST(DeployIisPackage, ZipHoldsExactlyTheFilesAnAdministratorNeeds) {
  if (!fs::exists("/usr/bin/zip") || !fs::exists("/usr/bin/unzip"))
    GTEST_SKIP() << "zip and unzip are not installed (apt-get install zip unzip)";
  // Six entries: the folder itself and the five files inside it.
  const std::set<std::string> expected = {
      "ecommerce_qk/",           "ecommerce_qk/ecommerce_qk.exe", "ecommerce_qk/web.config",
      "ecommerce_qk/web.fastcgi.config", "ecommerce_qk/README.md",
      "ecommerce_qk/Arquivo_Dados_Banco.ini.example"};
  const std::string script = RepoPath("deploy/iis/package.sh");

  // A build folder as the Windows build leaves it, with files that must stay
  // out: the test Oracle client and a start-up file holding a password.
  testing::TempFolder build("qk_iis_package");
  build.Write("ecommerce_qk.exe", "MZ stand-in for the executable");
  build.Write("oci.dll", "MZ test client");
  build.Write("Arquivo_Dados_Banco.ini", "[BANCO]\r\nSENHA=segredo-do-teste\r\n");
  // The script takes the build folder as its argument and writes the zip into that same folder.
  const testing::ProcessResult made = RunTool({"/bin/bash", script, build.path()});
  ASSERT_EQ(made.exit_code, 0) << made.err << made.out;
  const std::string zip = build.path() + "/ecommerce_qk-windows-x64.zip";
  EXPECT_EQ(ZipEntries(zip), expected);
  EXPECT_NE(made.out.find("ecommerce_qk/web.config"), std::string::npos) << made.out;
  // unzip -p writes the entry's bytes to standard output, so the comparison catches any rewritten
  // line ends.
  const testing::ProcessResult example =
      RunTool({"/usr/bin/unzip", "-p", zip, "ecommerce_qk/Arquivo_Dados_Banco.ini.example"});
  EXPECT_EQ(example.out, ReadFile(RepoPath("deploy/iis/Arquivo_Dados_Banco.ini.example")))
      << "stored byte for byte (CR LF kept)";
  // With no entry names, unzip -p writes every entry, so one search covers the contents of the
  // whole zip.
  EXPECT_EQ(RunTool({"/usr/bin/unzip", "-p", zip}).out.find("segredo-do-teste"), std::string::npos);

  // Without an executable nothing is made, and the message names what is missing.
  testing::TempFolder empty("qk_iis_package_empty");
  // An empty build folder: the script must exit with an error that names the executable and leave
  // no zip behind.
  const testing::ProcessResult refused = RunTool({"/bin/bash", script, empty.path()});
  EXPECT_NE(refused.exit_code, 0);
  EXPECT_NE(refused.err.find("ecommerce_qk.exe"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(empty.path() + "/ecommerce_qk-windows-x64.zip"));
}

}  // namespace
}  // namespace qk
