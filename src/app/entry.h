// Process entry: CGI when the CGI environment is present, FastCGI when a
// FastCGI process manager started it, otherwise the
// command line (serve, demo-erp, erp …).
#pragma once

namespace qk::host {
int Main(int argc, char** argv);
}  // namespace qk::host
