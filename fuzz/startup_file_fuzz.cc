// libFuzzer target: the start-up file reader. The input is the file's text;
// the database keys are read from it as every call reads them, then one is
// written back and read again, which must give the value written.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const char* key : {"SERVIDOR", "USUARIO", "SENHA"})
    qk::config::ReadProfileString(text, "BANCO", key, "");
  qk::config::ReadProfileString(text, "SERVICO", "SPOOL", "spool");
  const std::string written =
      qk::config::WriteProfileString(text, "BANCO", "SERVIDOR", "sqlite:erp.db");
  if (qk::config::ReadProfileString(written, "BANCO", "SERVIDOR", "") != "sqlite:erp.db")
    std::abort();
  return 0;
}
