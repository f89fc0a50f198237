// The comparison a C++ team would make: a gSOAP server generated from the
// service's own WSDL (wsdl2h + soapcpp2, built by bench/report.sh) answering
// QK_Marca.Pesquisar over the same SQLite file. The usual gSOAP thread pool:
// the main thread accepts, N workers serve the connections (kept alive), each
// with its own database connection and prepared statement.
//
//   gsoap_marca_server DATABASE PORT [THREADS]
#include <sqlite3.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "QK_USCOREMarcabinding.nsmap"
#include "soapH.h"

namespace {

// Set by main before any worker starts; each worker's Db opens this path read-only on that
// worker's first call.
std::string g_database;

// One connection and statement per worker thread.
struct Db {
  sqlite3* db = nullptr;
  sqlite3_stmt* one = nullptr;
  sqlite3_stmt* all = nullptr;
  Db() {
    if (sqlite3_open_v2(g_database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "cannot open %s\n", g_database.c_str());
      std::exit(1);
    }
    const char* cols = "SELECT CODMARCA, MARCA, COALESCE(ATIVO, 'S') FROM QKMARCA";
    // `one` adds a filter on bind parameter 1, while `all` is the same SELECT with no WHERE.
    // COALESCE makes a null ATIVO read as 'S'.
    sqlite3_prepare_v2(db, (std::string(cols) + " WHERE CODMARCA = ?").c_str(), -1, &one, nullptr);
    sqlite3_prepare_v2(db, cols, -1, &all, nullptr);
  }
};
// Each thread builds its Db on its first request and keeps it, so connections and statements are
// never shared between threads.
thread_local Db* t_db = nullptr;

}  // namespace

int ns4__Pesquisar(struct soap* soap, int codigo, struct ns4__PesquisarResponse& out) {
  if (!t_db) t_db = new Db;
  // A codigo of 0 selects every brand; any other value is bound to the single-code statement.
  sqlite3_stmt* st = codigo ? t_db->one : t_db->all;
  if (codigo) sqlite3_bind_int(st, 1, codigo);
  // These objects are allocated in the soap context, which soap_destroy and soap_end release after
  // the answer is sent.
  out.Dados = soap_new_ns3__TArrayMarca(soap);
  out.StatusRetorno = soap_new_ns2__TRequisicao(soap);
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    ns3__TMarca* m = soap_new_ns3__TMarca(soap);
    m->codigo_USCOREmarca = soap_new_int(soap);
    *m->codigo_USCOREmarca = sqlite3_column_int(st, 0);
    m->marca = soap_new_std__string(soap);
    *m->marca = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    m->ativo = soap_new_bool(soap);
    *m->ativo = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2))) == "S";
    out.Dados->item.push_back(m);
  }
  // Any step result other than SQLITE_DONE ends the loop and is reported as a database error.
  const bool ok = rc == SQLITE_DONE;
  // The reset readies the statement for this thread's next call; a new codigo is bound before the
  // next use of `one`.
  sqlite3_reset(st);
  // Codigo is 0 when there are rows, 7 when the query succeeded with no rows, and -99 on a
  // database error, which takes SQLite's message.
  out.StatusRetorno->Codigo = soap_new_int(soap);
  out.StatusRetorno->Mensagem = soap_new_std__string(soap);
  *out.StatusRetorno->Codigo = ok ? (out.Dados->item.empty() ? 7 : 0) : -99;
  *out.StatusRetorno->Mensagem = !ok ? sqlite3_errmsg(t_db->db)
                                 : out.Dados->item.empty()
                                     ? "A requisição não possui dados para o filtro."
                                     : "OK";
  return SOAP_OK;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DATABASE PORT [THREADS]\n", argv[0]);
    return 2;
  }
  g_database = argv[1];
  const int port = std::atoi(argv[2]);
  const int threads = argc > 3 ? std::atoi(argv[3]) : 2;

  struct soap master;
  // Keep-alive on input and output lets one worker answer several requests on the same connection.
  soap_init2(&master, SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING, SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING);
  master.bind_flags = SO_REUSEADDR;
  // Listens on loopback only, with a backlog of 128.
  if (!soap_valid_socket(soap_bind(&master, "127.0.0.1", port, 128))) {
    soap_print_fault(&master, stderr);
    return 1;
  }

  std::mutex mutex;
  std::condition_variable ready;
  std::deque<SOAP_SOCKET> queue;
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i) {
    workers.emplace_back([&] {
      // Each worker gets its own context, copied from master's settings.
      struct soap* soap = soap_copy(&master);
      for (;;) {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate guards against spurious wake-ups; the lock is released before serving, so
        // other workers can take sockets meanwhile.
        ready.wait(lock, [&] { return !queue.empty(); });
        soap->socket = queue.front();
        queue.pop_front();
        lock.unlock();
        soap_serve(soap);
        soap_destroy(soap);
        // Objects and temporary data are freed between connections, so memory does not build up
        // across sockets.
        soap_end(soap);
      }
    });
  }
  for (;;) {
    const SOAP_SOCKET s = soap_accept(&master);
    // A failed accept is simply retried.
    if (!soap_valid_socket(s)) continue;
    {
      const std::lock_guard<std::mutex> lock(mutex);
      queue.push_back(s);
    }
    // The notify comes after the lock is released, so the woken worker does not block on it
    // straight away.
    ready.notify_one();
  }
}
