/*
 * Collects the files that hold secrets: the start-up file, the callers file it names, and an
 * optional TLS key. It returns one warning for each file that platform::ReadableByOthers reports
 * as readable by other users. A start-up file that cannot be read or parsed only drops the callers
 * file from the list; it stops nothing.
 */
#include "access/secret_files.h"

#include <exception>
#include <utility>

#include "access/access_control.h"
#include "config/file_system.h"
#include "config/parametros_iniciais.h"
#include "platform/private_file.h"

namespace qk::host {

std::vector<std::string> SecretFileWarnings(const std::string& exe_dir,
                                            const std::string& tls_key) {
  const std::string ini = config::JoinPath(exe_dir, kArquivoDadosBanco);
  std::vector<std::pair<std::string, const char*>> files{{ini, "the database password"}};
  try {
    const config::FileSystem& fs = config::FileSystem::Default();
    if (fs.FileExists(ini)) {
      const std::string callers = ParseAccessSettings(fs.ReadFile(ini), exe_dir).callers_file;
      // An empty callers_file means the settings name none, so there is nothing to add.
      if (!callers.empty()) files.emplace_back(callers, "the callers' password hashes");
    }
  } catch (const std::exception&) {
    // Unusable settings are told by the access check.
  }
  if (!tls_key.empty()) files.emplace_back(tls_key, "the TLS private key");
  std::vector<std::string> warnings;
  for (const auto& [path, holds] : files) {
    const std::string mode = platform::ReadableByOthers(path);
    // An empty mode means there is nothing to warn about for that path.
    if (!mode.empty())
      warnings.push_back("warning: " + path + " holds " + holds + " and other users may read it (" +
                         mode + "); make it readable by the service's user only (" +
                         platform::MakePrivateAdvice() + ")");
  }
  return warnings;
}

}  // namespace qk::host
