/* Plays IIS's FastCGI module for one executable under Wine: makes a named
 * pipe, starts the program with the pipe's listening end as its standard
 * input and no standard output or error (as IIS does), connects to the pipe
 * once per request and sends each request of the FastCGI protocol; prints
 * each answer's standard output stream, then the error stream after a line
 * "--- stderr", and "--- ended" when the request ended. Then sets the
 * program's shutdown event (_FCGI_SHUTDOWN_EVENT_) and prints the exit
 * code.
 *
 *   fastcgi_pipe.exe PROGRAM.exe REQUESTS
 *
 * REQUESTS: how many times the one request is sent, a QK_Marca.Pesquisar of
 * brand 1 (POST /soap/QK_Marca). */
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void Record(char** at, int type, const char* content, int length) {
  unsigned char h[8] = {1, (unsigned char)type, 0, 1, (unsigned char)(length >> 8),
                        (unsigned char)(length & 0xff), 0, 0};
  memcpy(*at, h, 8);
  memcpy(*at + 8, content, length);
  *at += 8 + length;
}

static void Pair(char** at, const char* name, const char* value) {
  const size_t n = strlen(name), v = strlen(value);
  *(*at)++ = (char)n;
  *(*at)++ = (char)v;
  memcpy(*at, name, n);
  memcpy(*at + n, value, v);
  *at += n + v;
}

static int ReadFull(HANDLE pipe, char* data, DWORD n) {
  while (n > 0) {
    DWORD got = 0;
    if (!ReadFile(pipe, data, n, &got, NULL) || got == 0) return 0;
    data += got;
    n -= got;
  }
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const char* name = "\\\\.\\pipe\\qk_fastcgi_pipe_test";
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, NULL, TRUE};
  HANDLE listener = CreateNamedPipeA(name, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                                     PIPE_UNLIMITED_INSTANCES, 65536, 65536, 0, &inherit);
  HANDLE shutdown = CreateEventA(&inherit, TRUE, FALSE, NULL);
  if (listener == INVALID_HANDLE_VALUE || !shutdown) return 3;
  char event_value[32];
  snprintf(event_value, sizeof event_value, "%llu", (unsigned long long)(UINT_PTR)shutdown);
  SetEnvironmentVariableA("_FCGI_SHUTDOWN_EVENT_", event_value);

  STARTUPINFOA si;
  memset(&si, 0, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = listener;
  si.hStdOutput = INVALID_HANDLE_VALUE;
  si.hStdError = INVALID_HANDLE_VALUE;
  PROCESS_INFORMATION pi;
  if (!CreateProcessA(argv[1], NULL, NULL, NULL, TRUE, 0, NULL, NULL, &si, &pi)) return 4;
  /* A program that did not take the pipe as a FastCGI listener ends. */
  if (WaitForSingleObject(pi.hProcess, 2000) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    printf("--- not a FastCGI application: exit %lu\n", (unsigned long)code);
    return 6;
  }

  const char* body =
      "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:ns1=\"urn:uQKMarcaIntf-QK_Marca\"><SOAP-ENV:Body><ns1:Pesquisar>"
      "<Codigo_Marca>1</Codigo_Marca></ns1:Pesquisar></SOAP-ENV:Body></SOAP-ENV:Envelope>";
  char length[16];
  snprintf(length, sizeof length, "%u", (unsigned)strlen(body));
  char params[1024], *p = params;
  Pair(&p, "GATEWAY_INTERFACE", "CGI/1.1");
  Pair(&p, "REQUEST_METHOD", "POST");
  Pair(&p, "SCRIPT_NAME", "/ecommerce_qk/ecommerce_qk.exe");
  Pair(&p, "PATH_INFO", "/ecommerce_qk/ecommerce_qk.exe/soap/QK_Marca");
  Pair(&p, "SERVER_SOFTWARE", "Microsoft-IIS/10.0");
  Pair(&p, "SERVER_NAME", "erp.test");
  Pair(&p, "SERVER_PORT", "80");
  Pair(&p, "CONTENT_LENGTH", length);
  Pair(&p, "HTTP_SOAPACTION", "\"urn:uQKMarcaIntf-QK_Marca#Pesquisar\"");
  char request[8192], *r = request;
  Record(&r, 1, "\0\1\0\0\0\0\0\0", 8);
  Record(&r, 4, params, (int)(p - params));
  Record(&r, 4, "", 0);
  Record(&r, 5, body, (int)strlen(body));
  Record(&r, 5, "", 0);

  for (int i = 0; i < atoi(argv[2]); ++i) {
    HANDLE pipe = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < 500 && pipe == INVALID_HANDLE_VALUE; ++tries) {
      pipe = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
      if (pipe == INVALID_HANDLE_VALUE) {
        WaitNamedPipeA(name, 100);
        Sleep(10);
      }
    }
    if (pipe == INVALID_HANDLE_VALUE) return 5;
    DWORD written = 0;
    WriteFile(pipe, request, (DWORD)(r - request), &written, NULL);
    char err[4096];
    size_t err_size = 0;
    int ended = 0;
    unsigned char h[8];
    while (ReadFull(pipe, (char*)h, 8)) {
      const DWORD n = (h[4] << 8) | h[5], pad = h[6];
      char* content = malloc(n + pad + 1);
      if (!ReadFull(pipe, content, n + pad)) break;
      if (h[1] == 6) fwrite(content, 1, n, stdout);
      if (h[1] == 7 && err_size + n < sizeof err) {
        memcpy(err + err_size, content, n);
        err_size += n;
      }
      free(content);
      if (h[1] == 3) {
        ended = 1;
        break;
      }
    }
    printf("\n--- stderr\n%.*s%s", (int)err_size, err, ended ? "--- ended\n" : "");
    fflush(stdout);
    CloseHandle(pipe);
  }
  SetEvent(shutdown);
  WaitForSingleObject(pi.hProcess, 10000);
  DWORD code = 99;
  GetExitCodeProcess(pi.hProcess, &code);
  printf("--- exit %lu\n", (unsigned long)code);
  return 0;
}
