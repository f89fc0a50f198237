// Why `serve` refused a request before routing it; each reason has one
// status code, which the refusal answers with.
#pragma once

namespace qk::host {

enum class RefusalReason {
  kNoCredential,       // 401: a caller's credential is needed and none came
  kWrongCredential,    // 401: the name or password is wrong
  kHeldBack,           // 429: the address sent too many wrong credentials at once
  kAddressNotAllowed,  // 403: outside the allow-list
  kTooLarge,           // 413: the body passes the limit
  kSettingsUnusable,   // 500: the access settings or callers file cannot be read
  kNoCallers,          // 503: listening beyond loopback and no callers are configured
};

constexpr RefusalReason kRefusalReasons[] = {
    RefusalReason::kNoCredential,      RefusalReason::kWrongCredential,
    RefusalReason::kHeldBack,          RefusalReason::kAddressNotAllowed,
    RefusalReason::kTooLarge,          RefusalReason::kSettingsUnusable,
    RefusalReason::kNoCallers,
};

constexpr int RefusalStatus(RefusalReason reason) {
  switch (reason) {
    case RefusalReason::kNoCredential:
    case RefusalReason::kWrongCredential:
      return 401;
    case RefusalReason::kHeldBack:
      return 429;
    case RefusalReason::kAddressNotAllowed:
      return 403;
    case RefusalReason::kTooLarge:
      return 413;
    case RefusalReason::kSettingsUnusable:
      return 500;
    case RefusalReason::kNoCallers:
      return 503;
  }
  return 500;
}

// The reason as a metric's label value ("wrong_credential").
constexpr const char* RefusalName(RefusalReason reason) {
  switch (reason) {
    case RefusalReason::kNoCredential:
      return "no_credential";
    case RefusalReason::kWrongCredential:
      return "wrong_credential";
    case RefusalReason::kHeldBack:
      return "held_back";
    case RefusalReason::kAddressNotAllowed:
      return "address_not_allowed";
    case RefusalReason::kTooLarge:
      return "too_large";
    case RefusalReason::kSettingsUnusable:
      return "settings_unusable";
    case RefusalReason::kNoCallers:
      return "no_callers";
  }
  return "";
}

}  // namespace qk::host
