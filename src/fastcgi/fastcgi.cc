#include "fastcgi/fastcgi.h"

#include <fcgiapp.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "base/path_watch.h"
#include "db/session_pool.h"
#include "fastcgi/manager_handles.h"
#include "fastcgi/manager_stop.h"
#include "fastcgi/request_streams.h"
#include "host/cgi.h"
#include "host/process_info.h"
#include "host/service.h"

namespace qk::fastcgi {
namespace {

// Answers one accepted request. Nothing it meets ends the process: the
// router answers every failure of a call, and anything else is the
// request's alone (written to its error stream).
void Answer(const host::Router& router, FCGX_Request& request) {
  RequestStreams streams(request);
  try {
    const host::EnvLookup params = [&request](const char* name) -> const char* {
      return FCGX_GetParam(name, request.envp);
    };
    host::RunCgi(router, params, streams);
  } catch (const std::exception& e) {
    FCGX_FPrintF(request.err, "ecommerce_qk: request failed: %s\n", e.what());
  } catch (...) {
    FCGX_FPrintF(request.err, "ecommerce_qk: request failed\n");
  }
}

int Serve(ManagerStop& stop) {
  auto env = std::make_shared<host::CallEnvironment>();
  env->exe_dir = host::ExecutableDir();
  env->write_items_as_read = true;
  // As in serve: sessions outlive their call, and the files looked at on
  // every call are looked at again only after a change on their way.
  env->pool = std::make_shared<db::SessionPool>();
  PathWatch::Shared().Enable();
  const std::unique_ptr<host::Router> router = host::MakeServiceRouter(env);

  FCGX_Request request;
  if (FCGX_InitRequest(&request, 0, 0) != 0) {
    std::fprintf(stderr, "ecommerce_qk: cannot take FastCGI requests\n");
    return 1;
  }
  while (!ManagerStop::Requested() && FCGX_Accept_r(&request) == 0) {
    stop.CallStarts();
    Answer(*router, request);
    // The answer is complete for the web server before anything else.
    FCGX_Finish_r(&request);
    stop.CallEnds();
  }
  FCGX_Free(&request, 1);
  return 0;
}

}  // namespace

std::optional<int> RunIfStartedByManager() {
  ManagerStop stop;
  PrepareManagerHandles();
  // Standard input is a listening socket (or pipe) with no peer.
  if (FCGX_IsCGI()) return std::nullopt;
  return Serve(stop);
}

}  // namespace qk::fastcgi
