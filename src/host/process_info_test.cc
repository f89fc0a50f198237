/*
 * Checks how DirOfPath and NameOfPath split a path into its folder and its name without the
 * extension, for both separators, and that ExecutablePath, ExecutableDir and ServiceName agree for
 * the test's own executable.
 */
#include "host/process_info.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/process.h"

namespace qk::host {
namespace {

TEST(ProcessInfoTest, FolderAndNameOfAPath) {
  // Cases marked windows_only run only where the platform's separators include a backslash.
  const bool backslash = std::string(platform::PathSeparators()).find('\\') != std::string::npos;
  struct Case {
    const char* path;
    const char* dir;
    const char* name;
    bool windows_only;
  } cases[] = {
      {"/usr/lib/cgi-bin/ecommerce_qk", "/usr/lib/cgi-bin", "ecommerce_qk", false},
      {"/ecommerce_qk", "/", "ecommerce_qk", false},
      {"/srv/loja.v2/qk.exe", "/srv/loja.v2", "qk", false},
      {"/srv/.hidden", "/srv", ".hidden", false},
      {"C:/inetpub/ecommerce_qk.exe", "C:/inetpub", "ecommerce_qk", false},
      {"C:/ecommerce_qk.exe", "C:/", "ecommerce_qk", false},
      {"C:\\inetpub\\wwwroot\\ecommerce_qk.exe", "C:\\inetpub\\wwwroot", "ecommerce_qk", true},
      {"C:\\ecommerce_qk.exe", "C:\\", "ecommerce_qk", true},
      {"\\\\srv\\loja\\cgi\\ecommerce_qk.exe", "\\\\srv\\loja\\cgi", "ecommerce_qk", true},
  };
  for (const Case& c : cases) {
    if (c.windows_only && !backslash) continue;
    // A leading dot stays part of the name ("/srv/.hidden" gives ".hidden") while "qk.exe" loses
    // ".exe". A root folder keeps its separator, so "/ecommerce_qk" gives "/".
    EXPECT_EQ(DirOfPath(c.path), c.dir) << c.path;
    EXPECT_EQ(NameOfPath(c.path), c.name) << c.path;
  }
}

TEST(ProcessInfoTest, TheRunningExecutable) {
  const std::string path = ExecutablePath();
  ASSERT_FALSE(path.empty());
  // rfind at position 0 is a prefix test: the executable's path must begin with its folder.
  EXPECT_EQ(path.rfind(ExecutableDir(), 0), 0u) << path;
  EXPECT_NE(path.find(ServiceName()), std::string::npos) << path;
  // The service name must hold no dot, so an extension such as ".exe" is not part of it.
  EXPECT_EQ(ServiceName().find('.'), std::string::npos);
}

}  // namespace
}  // namespace qk::host
