/*
 * Decides, for each request, whether `serve` lets it through, refuses it with a ready HTTP answer,
 * or tells it to wait. Check takes the current settings and callers table from file snapshots. It
 * then applies, in order, the address allow-list, the callers requirement, the exception for
 * public descriptions, and an HTTP Basic credential check guarded by a failure throttle keyed on
 * the guessing address. A kWait verdict expects the same request to come back to Check with
 * `waited` set, so that its attempt is not counted twice.
 */
#include "access/access_control.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "base/ascii.h"
#include "config/file_system.h"
#include "config/parametros_iniciais.h"
#include "config/profile.h"

namespace qk::host {
namespace {

// Only single bytes are upper-cased, so the bytes of an accented letter pass unchanged and "não"
// becomes "NãO"; that is why that spelling is listed. An absent key reads as "" and so means no.
// Any value outside both lists throws, naming the key.
bool ParseYesNo(std::string value, const char* key) {
  for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (value.empty() || value == "NAO" || value == "NÃO" || value == "NãO" || value == "N" ||
      value == "0" || value == "FALSE" || value == "NO")
    return false;
  if (value == "SIM" || value == "S" || value == "1" || value == "TRUE" || value == "YES")
    return true;
  throw std::invalid_argument(std::string("[SERVICO] ") + key + "=" + value + ": write SIM or NAO");
}

// Strict base64 (with padding), as HTTP Basic sends it.
std::optional<std::string> DecodeBase64(std::string_view text) {
  // The length must be a multiple of 4 and at most 4096, and "" is refused, so the loops below
  // always see whole groups of four.
  if (text.empty() || text.size() % 4 != 0 || text.size() > 4096) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool digit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '+' || c == '/';
    // '=' is accepted only in the last two places, and in the second-to-last only when the last is
    // also '=': "QQ==" passes, "QQ=A" does not.
    const bool pad =
        c == '=' && i + 2 >= text.size() && (i + 1 == text.size() || text.back() == '=');
    if (!digit && !pad) return std::nullopt;
  }
  const auto value = [](char c) -> unsigned {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0' + 52);
    return c == '+' ? 62u : c == '/' ? 63u : 0u;  // '=' counts as zero bits
  };
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    // Four 6-bit values make 24 bits, written as three bytes. "QQ==" gives 16<<18 = 0x410000, so
    // the bytes are 'A', 0, 0, and the two pops below leave "A".
    const unsigned bits = value(text[i]) << 18 | value(text[i + 1]) << 12 |
                          value(text[i + 2]) << 6 | value(text[i + 3]);
    out += static_cast<char>(bits >> 16);
    out += static_cast<char>((bits >> 8) & 0xff);
    out += static_cast<char>(bits & 0xff);
  }
  // The padding stands for no bytes.
  if (text.back() == '=') out.pop_back();
  // One '=' drops one trailing byte; "==" drops two.
  if (text[text.size() - 2] == '=') out.pop_back();
  return out;
}

// The address the failure throttle counts a credential against: the peer's
// or, from a trusted proxy, the last address of its X-Forwarded-For.
std::optional<IpAddress> Guesser(const AccessSettings& settings, std::optional<IpAddress> peer,
                                 const char* forwarded_for) {
  // The peer itself is counted when any of these is missing: the peer, the header, or a configured
  // proxy list. It is also counted when the peer is not one of the listed proxies.
  if (!peer || !forwarded_for || settings.proxies.empty() || !settings.proxies.Contains(*peer))
    return peer;
  std::string_view last(forwarded_for);
  // Only the entry after the last comma is used, trimmed of spaces and tabs, because that is the
  // one the trusted proxy appended.
  if (const size_t comma = last.rfind(','); comma != std::string_view::npos)
    last.remove_prefix(comma + 1);
  while (!last.empty() && (last.front() == ' ' || last.front() == '\t')) last.remove_prefix(1);
  while (!last.empty() && (last.back() == ' ' || last.back() == '\t')) last.remove_suffix(1);
  const std::optional<IpAddress> seen = ParseIpAddress(last);
  // An entry that does not parse as an address falls back to the peer.
  return seen ? seen : peer;
}

}  // namespace

// The length check runs before any value is read, so a value the reader would cut short is refused
// rather than used.
AccessSettings ParseAccessSettings(std::string_view ini_text, const std::string& exe_dir) {
  // A cut list or path would mean something else (10.0.0.15 cut to 10.0.0.1).
  for (const char* key : {"USUARIOS", "PERMITIR", "DESCRICAO_PUBLICA", "PROXIES_CONFIAVEIS"})
    if (config::ProfileValueTooLong(ini_text, "SERVICO", key))
      throw std::invalid_argument(std::string("[SERVICO] ") + key + " is longer than the " +
                                  std::to_string(config::kProfileValueMax) +
                                  " characters the start-up file's reader keeps");
  AccessSettings s;
  const std::string callers = config::ReadProfileString(ini_text, "SERVICO", "USUARIOS", "");
  // A relative callers path is joined to the executable's folder; an absolute one is kept as
  // written.
  if (!callers.empty())
    s.callers_file = callers.front() == '/' || std::filesystem::path(callers).is_absolute()
                         ? callers
                         : config::JoinPath(exe_dir, callers);
  // Parse errors are rethrown with the key prefixed, so the message says which list is wrong.
  try {
    s.allowed = AddressList::Parse(config::ReadProfileString(ini_text, "SERVICO", "PERMITIR", ""));
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(std::string("[SERVICO] PERMITIR: ") + e.what());
  }
  try {
    s.proxies =
        AddressList::Parse(config::ReadProfileString(ini_text, "SERVICO", "PROXIES_CONFIAVEIS", ""));
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(std::string("[SERVICO] PROXIES_CONFIAVEIS: ") + e.what());
  }
  s.public_descriptions = ParseYesNo(
      config::ReadProfileString(ini_text, "SERVICO", "DESCRICAO_PUBLICA", ""), "DESCRICAO_PUBLICA");
  return s;
}

std::optional<BasicCredential> ParseBasicAuthorization(const char* header) {
  if (!header) return std::nullopt;
  std::string_view h(header);
  // The scheme is matched without regard to case and must be followed by a space; spaces around
  // the encoded part are then trimmed.
  if (h.size() < 6 || !StartsWithIgnoreCase(h, "Basic ")) return std::nullopt;
  h.remove_prefix(6);
  while (!h.empty() && h.front() == ' ') h.remove_prefix(1);
  while (!h.empty() && h.back() == ' ') h.remove_suffix(1);
  const std::optional<std::string> decoded = DecodeBase64(h);
  if (!decoded) return std::nullopt;
  // The split is at the first colon, so the name cannot contain one but the password can: "a:b:c"
  // gives name "a" and password "b:c".
  const size_t colon = decoded->find(':');
  if (colon == std::string::npos) return std::nullopt;
  return BasicCredential{decoded->substr(0, colon), decoded->substr(colon + 1)};
}

AccessControl::AccessControl(Options options)
    : options_(std::move(options)),
      ini_path_(config::JoinPath(options_.exe_dir, kArquivoDadosBanco)),
      settings_([exe_dir = options_.exe_dir](const std::optional<std::string>& text) {
        // No start-up file: no access settings (the calls answer that the
        // file is missing, as they always did).
        return std::make_shared<const AccessSettings>(text ? ParseAccessSettings(*text, exe_dir)
                                                           : AccessSettings());
      }),
      callers_([](const std::optional<std::string>& text) -> std::shared_ptr<const CallerTable> {
        // A callers file that is named but missing throws; Callers adds the path to the message,
        // and Check turns it into a kSettingsUnusable refusal.
        if (!text)
          throw std::runtime_error(
              "the callers file named by [SERVICO] USUARIOS does not exist (add a caller with "
              "`ecommerce_qk caller add NAME`)");
        return std::make_shared<const CallerTable>(CallersFile::Parse(*text, "callers file"));
      }),
      throttle_(options_.throttle) {}

std::shared_ptr<const AccessSettings> AccessControl::Settings() { return settings_.Get(ini_path_); }

std::shared_ptr<const CallerTable> AccessControl::Callers(const std::string& path) {
  try {
    return callers_.Get(path);
  } catch (const std::exception& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

AccessVerdict AccessControl::Refuse(RefusalReason reason, std::string text) const {
  const int status = RefusalStatus(reason);
  AccessVerdict v;
  v.kind = AccessVerdict::Kind::kRefuse;
  v.reason = reason;
  v.refusal = HttpResponse(status, "text/plain; charset=\"utf-8\"", std::move(text));
  // Only 401 refusals carry the Basic challenge with the service's realm.
  if (status == 401)
    v.refusal.headers.emplace_back("WWW-Authenticate",
                                   "Basic realm=\"" + options_.realm + "\", charset=\"UTF-8\"");
  return v;
}

AccessVerdict AccessControl::Check(const AccessRequest& request) {
  std::shared_ptr<const AccessSettings> settings;
  std::shared_ptr<const CallerTable> callers;
  try {
    settings = Settings();
    if (!settings->callers_file.empty()) callers = Callers(settings->callers_file);
  } catch (const std::exception& e) {
    // One line, like the request log's, so it cannot interleave.
    const std::string line =
        std::string("access settings unusable, request refused: ") + e.what() + "\n";
    // The whole line goes out in a single write.
    std::fputs(line.c_str(), stderr);
    return Refuse(RefusalReason::kSettingsUnusable,
                  "The service's access settings cannot be read; its log says why.\n");
  }

  const std::optional<IpAddress> peer = AddressOf(request.peer);
  // When the allow-list is non-empty, a peer whose address cannot be read is refused as well.
  if (!settings->allowed.empty() && !(peer && settings->allowed.Contains(*peer)))
    return Refuse(RefusalReason::kAddressNotAllowed, "This address may not call the service.\n");

  // With no callers file, every request is allowed unless callers are required, in which case
  // every request is refused.
  if (!callers) {
    if (options_.callers_required)
      return Refuse(RefusalReason::kNoCallers,
                    "The service listens beyond this machine and its start-up file names no "
                    "callers ([SERVICO] USUARIOS=).\n");
    return {};
  }
  const bool soap = std::string_view(RouteName(request.method, request.path)) == "soap";
  // Non-SOAP routes (descriptions and the information page) skip credentials only when
  // DESCRICAO_PUBLICA is set.
  if (!soap && settings->public_descriptions) return {};

  const std::optional<BasicCredential> credential = ParseBasicAuthorization(request.authorization);
  if (!credential)
    return Refuse(RefusalReason::kNoCredential,
                  "This service needs a caller's name and password (HTTP Basic).\n");

  const auto now = std::chrono::steady_clock::now();
  AccessVerdict allow;
  allow.caller = credential->name;
  // A credential that Remembered accepts returns at once, before the throttle or the full check,
  // so failures from the same address do not delay it.
  if (callers->Remembered(credential->name, credential->password, now)) return allow;
  // Counted before the check, so that parallel guesses wait as sequential
  // ones do; a request that waited was counted when it was told to wait.
  const std::optional<IpAddress> guesser = Guesser(*settings, peer, request.forwarded_for);
  if (guesser && !request.waited) {
    const FailureThrottle::Turn turn = throttle_.Attempt(*guesser, now);
    if (turn.refused) {
      AccessVerdict v = Refuse(RefusalReason::kHeldBack,
                               "Too many wrong credentials from this address; try again later.\n");
      const auto seconds = std::chrono::ceil<std::chrono::seconds>(turn.wait).count();
      // The wait is rounded up to whole seconds, with a floor of 1: 1.2 s gives "2", and 0 gives
      // "1".
      v.refusal.headers.emplace_back("Retry-After", std::to_string(std::max<int64_t>(1, seconds)));
      return v;
    }
    // A positive wait without refusal asks the caller to hold and then call Check again with
    // `waited` set.
    if (turn.wait.count() > 0) {
      AccessVerdict v;
      v.kind = AccessVerdict::Kind::kWait;
      v.wait = turn.wait;
      return v;
    }
  }
  if (callers->Check(credential->name, credential->password, now)) {
    // Success is reported for the same address the throttle counted.
    if (guesser) throttle_.Succeeded(*guesser);
    return allow;
  }
  // The failed attempt was already counted above, before the check.
  return Refuse(RefusalReason::kWrongCredential, "Wrong caller name or password.\n");
}

}  // namespace qk::host
