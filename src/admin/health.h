// serve's health probe: the start-up file is read as a call reads it, a fresh
// login is made with it (not a pooled session: the probe proves that the
// database accepts logins now) and "SELECT 1 FROM DUAL" runs.
//
// 200 "OK" when all of that works, else 503 with the step that failed and the
// reason. The reason never carries the password, the user or the connect
// string (they are blanked out of the database's message).
#pragma once

#include <string>
#include <vector>

#include "config/parametros_iniciais.h"
#include "contract/http_types.h"
#include "host/operation_frame.h"

namespace qk::host {

HttpResponse CheckHealth(const CallEnvironment& env);

// The texts that may stand for the credentials in a database's message: the
// password, the user, the server as written and, for the embedded ERP, its
// file's path as written and as resolved.
std::vector<std::string> CredentialTexts(const TParametrosIniciais& p, const std::string& exe_dir);

// `message` with every non-empty `secret` replaced by "***".
std::string WithoutSecrets(std::string message, const std::vector<std::string>& secrets);

}  // namespace qk::host
