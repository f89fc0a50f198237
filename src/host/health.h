// serve's health probe: the start-up file is read as a call reads it, a fresh
// login is made with it (not a pooled session: the probe proves that the
// database accepts logins now) and "SELECT 1 FROM DUAL" runs.
//
// 200 "OK" when all of that works, else 503 with the step that failed and the
// reason. The reason never carries the password, the user or the connect
// string (they are blanked out of the database's message).
#pragma once

#include "host/http_types.h"
#include "host/operation_frame.h"

namespace qk::host {

HttpResponse CheckHealth(const CallEnvironment& env);

// `message` with every non-empty `secret` replaced by "***".
std::string WithoutSecrets(std::string message, const std::vector<std::string>& secrets);

}  // namespace qk::host
