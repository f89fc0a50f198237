// The client library's own rules, driven through the loader as a program that
// only knows OCI would drive it: logon, describe, fetch with its indicators
// and return codes, CLOB locators, binds, NUMBER and NLS, injected faults.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "embedded_erp/demo_data.h"
#include "embedded_erp/sqlite_util.h"
#include "test_host.h"

namespace {

// Status codes the calls return, handle and descriptor types, and external data type codes for
// defines and binds, as plain numbers matching the names the test gives them.
constexpr int kSuccess = 0, kWithInfo = 1, kNeedData = 99, kNoData = 100, kError = -1;
constexpr uint32_t kEnv = 1, kErr = 2, kSvc = 3, kStmt = 4, kServer = 8, kSession = 9;
constexpr uint32_t kLob = 50, kParam = 53;
constexpr uint16_t kChr = 1, kInt = 3, kStr = 5, kVnu = 6, kClob = 112, kOdt = 156;

// The entry points, resolved by name from the library.
struct Oci {
  // Opened once, when the single Oci object is built; every call looks its symbol up in this
  // handle.
  void* lib = oci_sqlite_test::OpenLibrary(QK_OCI_SQLITE_LIB);
  template <typename... A>
  int operator()(const char* name, A... args) const {
    // The function type is built from the argument types exactly as passed, so call sites cast to
    // the C parameter types (size_t{0}, uint16_t{2}, typed nullptr); a bare 0 or nullptr would
    // call through a pointer of another signature.
    auto* fn = reinterpret_cast<int (*)(A...)>(oci_sqlite_test::LibrarySymbol(lib, name));
    // An entry point the library does not export throws, so the test fails instead of calling
    // through null.
    if (!fn) throw std::runtime_error(std::string("no ") + name);
    return fn(args...);
  }
};

const Oci& Api() {
  // A function-local static: the library is opened on first use and shared by every test.
  static const Oci oci;
  return oci;
}

// A fixture ERP file with a login and a few rows.
class OciSqliteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Named after the process id, so concurrent runs use separate databases; TearDownTestSuite
    // removes the folder.
    folder_ = std::filesystem::temp_directory_path() / ("qk_oci_" + std::to_string(oci_sqlite_test::ProcessId()));
    std::filesystem::create_directories(folder_);
    sqlite3* raw = nullptr;
    sqlite3_open((folder_ / "erp.db").string().c_str(), &raw);
    const qk::embedded_erp::Connection db(raw);
    qk::embedded_erp::CreateSchema(db.get());
    // Logon sends the user as lower-case loja against this LOJA row, and the tests expect that to
    // log on.
    qk::embedded_erp::AddUser(db.get(), "LOJA", "segredo");
    // Rows the tests count on: MARCA 5 is 15 UTF-8 bytes and MARCA 6 is NULL; CODAUXILIAR 1 needs
    // more than 32 bits; XMLNFE 1 starts as 2000 zeros from hex(zeroblob(1000)), whose 1000 "00"
    // pairs each become 'ação-', giving 5000 characters in 7000 bytes; XMLNFE 2 holds a character
    // needing two UTF-16 units.
    qk::embedded_erp::Exec(db.get(), R"sql(
      INSERT INTO QKMARCA (CODMARCA, MARCA, ATIVO) VALUES (5, 'Ação Brastemp', 'S'), (6, NULL, 'N');
      INSERT INTO QKPRODUT (CODPROD, CODAUXILIAR, QTUNITCX, DESCRICAO)
        VALUES (1, 987654321098765432, 12.5, 'x'), (2, 7, 0.5, 'y');
      INSERT INTO QKCONSUM (CHAVE, DTPROCESSAMENTO, PROXNUMCLI) VALUES (1, '2024-03-05 10:20:30', 100);
      INSERT INTO QKDOCELETRONICO (NUMTRANSACAO, MOVIMENTO, XMLNFE)
        VALUES (1, 'S', replace(hex(zeroblob(1000)), '00', 'ação-')), (2, 'S', '𝄞ab');
    )sql");
    // One environment for the whole suite, kept in env_; the error, server, service and session
    // handles and the LOB descriptor are all allocated from it.
    Api()("OCIEnvNlsCreate", &env_, 1u, nullptr, nullptr, nullptr, nullptr, size_t{0},
          static_cast<void**>(nullptr), uint16_t{873}, uint16_t{873});
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(folder_); }

  void SetUp() override {
    // A fresh error handle per test, so no error record carries over from an earlier test.
    Api()("OCIHandleAlloc", static_cast<const void*>(env_), &err_, kErr, size_t{0},
          static_cast<void**>(nullptr));
  }
  void TearDown() override {
    // svc_ is set only after Logon, failed logons included, since OciApiAlloc allocates all three
    // handles before attaching.
    if (svc_) {
      // The session ends before the server detaches and the handles are freed after both; clearing
      // the pointers lets a test call TearDown and SetUp itself and log on again.
      Api()("OCISessionEnd", svc_, err_, ses_, 0u);
      Api()("OCIServerDetach", srv_, err_, 0u);
      for (auto [h, t] : {std::pair{ses_, kSession}, {svc_, kSvc}, {srv_, kServer}})
        Api()("OCIHandleFree", h, t);
      ses_ = svc_ = srv_ = nullptr;
    }
    Api()("OCIHandleFree", err_, kErr);
  }

  // Attaches and logs in; the status of OCISessionBegin.
  int Logon(const std::string& password = "segredo", std::string db = "") {
    // Allocates the server, service and session handles into the fixture's fields; they live until
    // TearDown.
    const OciApiAlloc a{this};
    if (db.empty()) db = (folder_ / "erp.db").string();
    int rc = Api()("OCIServerAttach", srv_, err_, reinterpret_cast<const unsigned char*>(db.data()),
                   static_cast<int32_t>(db.size()), 0u);
    // A failed attach returns its own status, skipping the session attributes and OCISessionBegin.
    if (rc != kSuccess) return rc;
    // Puts the server handle into the service context before a session begins on it.
    Api()("OCIAttrSet", svc_, kSvc, srv_, 0u, 6u, err_);
    const std::string user = "loja";
    Api()("OCIAttrSet", ses_, kSession, const_cast<char*>(user.data()),
          static_cast<uint32_t>(user.size()), 22u, err_);
    Api()("OCIAttrSet", ses_, kSession, const_cast<char*>(password.data()),
          static_cast<uint32_t>(password.size()), 23u, err_);
    return Api()("OCISessionBegin", svc_, err_, ses_, 1u, 0x40u);
  }

  // Usable in Logon although declared after it, since member function bodies see the complete
  // class; all work happens in the constructor.
  struct OciApiAlloc {
    explicit OciApiAlloc(OciSqliteTest* t) {
      for (auto [h, type] : {std::pair{&t->srv_, kServer}, {&t->svc_, kSvc}, {&t->ses_, kSession}})
        Api()("OCIHandleAlloc", static_cast<const void*>(env_), h, type, size_t{0},
              static_cast<void**>(nullptr));
    }
  };

  void* Prepare(const std::string& sql) {
    void* stmt = nullptr;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function returning a value; a
    // failed prepare is recorded and the handle is still returned.
    EXPECT_EQ(
        Api()("OCIStmtPrepare2", svc_, &stmt, err_,
              reinterpret_cast<const unsigned char*>(sql.data()), static_cast<uint32_t>(sql.size()),
              static_cast<const unsigned char*>(nullptr), 0u, 1u, 0u),
        kSuccess);
    return stmt;
  }
  int Execute(void* stmt, uint32_t iters, uint32_t mode = 0) {
    return Api()("OCIStmtExecute", svc_, stmt, err_, iters, 0u, static_cast<const void*>(nullptr),
                 static_cast<void*>(nullptr), mode);
  }
  void Release(void* stmt) {
    Api()("OCIStmtRelease", stmt, err_, static_cast<const unsigned char*>(nullptr), 0u, 0u);
  }
  // Each call makes a new define, so defining position 1 again, as the truncation test does,
  // changes where the next fetch writes.
  int Define(void* stmt, uint32_t pos, void* buf, int32_t size, uint16_t dty, int16_t* ind,
             uint16_t* rlen, uint16_t* rcode) {
    void* def = nullptr;
    return Api()("OCIDefineByPos", stmt, &def, err_, pos, buf, size, dty, static_cast<void*>(ind),
                 rlen, rcode, 0u);
  }
  int BindText(void* stmt, const char* name, std::string& buf, uint16_t* alen, int16_t* ind) {
    void* bind = nullptr;
    // The whole string is the buffer: buf.size() is its maximum, *alen the length sent; buf.data()
    // is what is bound, so the string must not reallocate while bound.
    return Api()("OCIBindByName", stmt, &bind, err_, reinterpret_cast<const unsigned char*>(name),
                 static_cast<int32_t>(std::strlen(name)), static_cast<void*>(buf.data()),
                 static_cast<int32_t>(buf.size()), kChr, static_cast<void*>(ind), alen,
                 static_cast<uint16_t*>(nullptr), 0u, static_cast<uint32_t*>(nullptr), 0u);
  }
  int Fetch(void* stmt, uint32_t rows = 1) {
    return Api()("OCIStmtFetch2", stmt, err_, rows, uint16_t{2}, int32_t{0}, 0u);
  }
  // The error handle's record: "ORA-nnnnn: …".
  std::string Error() {
    int32_t code = 0;
    unsigned char buf[3072] = {};
    // Reads record 1 into a 3072-byte buffer; a failed read yields an empty string.
    if (Api()("OCIErrorGet", err_, 1u, static_cast<unsigned char*>(nullptr), &code, buf,
              uint32_t{sizeof buf}, kErr) != kSuccess)
      return "";
    std::string text(reinterpret_cast<char*>(buf));
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  static inline std::filesystem::path folder_;
  static inline void* env_ = nullptr;
  // srv_, svc_ and ses_ stay null until Logon, which is what TearDown checks.
  void* err_ = nullptr;
  void* srv_ = nullptr;
  void* svc_ = nullptr;
  void* ses_ = nullptr;
};

TEST_F(OciSqliteTest, LogonChecksTheErpUsersAndReportsWarnings) {
  // A wrong password is refused with ORA-01017.
  EXPECT_EQ(Logon("errada"), kError);
  EXPECT_EQ(Error(), "ORA-01017: invalid username/password; logon denied");
  // New handles for the next logon; gtest still runs TearDown after the test, ending the last
  // session.
  TearDown();
  SetUp();
  EXPECT_EQ(Logon("segredo", (folder_ / "missing.db").string()), kError);
  EXPECT_EQ(Error().substr(0, 10), "ORA-12154:");
  TearDown();
  SetUp();
  // Set only around the logon; the warning record stays on the error handle, so reading it after
  // unsetting still shows 7 days.
  oci_sqlite_test::SetEnvironment("QK_OCI_PASSWORD_EXPIRES", "7");
  EXPECT_EQ(Logon(), kWithInfo);
  oci_sqlite_test::UnsetEnvironment("QK_OCI_PASSWORD_EXPIRES");
  EXPECT_EQ(Error(), "ORA-28002: the password will expire within 7 days");
}

// Describe reports the declared type of table columns and a type for
// expressions; nothing runs in describe-only mode, and missing objects fail
// as the server would.
TEST_F(OciSqliteTest, DescribeGivesDeclaredTypes) {
  ASSERT_EQ(Logon(), kSuccess);
  // WHERE 1 = 0 leaves the cross join empty, so only column metadata matters.
  void* stmt = Prepare(
      "SELECT MARCA, CODAUXILIAR, QTUNITCX, DTPROCESSAMENTO, XMLNFE, COUNT(*) N "
      "FROM QKMARCA, QKPRODUT, QKCONSUM, QKDOCELETRONICO WHERE 1 = 0");
  ASSERT_EQ(Execute(stmt, 0, 0x10), kSuccess) << Error();
  struct Expected {
    const char* name;
    uint16_t type, size;
    int16_t precision;
    int8_t scale;
  };
  // CODAUXILIAR and QTUNITCX share type 2 and size 22 and differ only in precision and scale (20,0
  // against 10,2); the COUNT(*) expression N gets type 1 with size 4000.
  const Expected expected[] = {{"MARCA", 1, 40, 0, 0},      {"CODAUXILIAR", 2, 22, 20, 0},
                               {"QTUNITCX", 2, 22, 10, 2},  {"DTPROCESSAMENTO", 12, 7, 0, 0},
                               {"XMLNFE", 112, 4000, 0, 0}, {"N", 1, 4000, 0, 0}};
  uint32_t count = 0;
  // Attribute 18 of the statement gives the column count, which must match the six entries.
  ASSERT_EQ(Api()("OCIAttrGet", static_cast<const void*>(stmt), kStmt, static_cast<void*>(&count),
                  static_cast<uint32_t*>(nullptr), 18u, err_),
            kSuccess);
  ASSERT_EQ(count, std::size(expected));
  for (uint32_t pos = 1; pos <= count; ++pos) {
    const Expected& e = expected[pos - 1];
    SCOPED_TRACE(e.name);
    void* param = nullptr;
    ASSERT_EQ(Api()("OCIParamGet", static_cast<const void*>(stmt), kStmt, err_, &param, pos),
              kSuccess);
    char* name = nullptr;
    uint32_t len = 0;
    uint16_t type = 0, size = 0;
    int16_t precision = 0;
    int8_t scale = 0;
    // The name comes as a pointer and a length, not a terminated string, hence std::string(name,
    // len).
    Api()("OCIAttrGet", static_cast<const void*>(param), kParam, static_cast<void*>(&name), &len,
          4u, err_);
    Api()("OCIAttrGet", static_cast<const void*>(param), kParam, static_cast<void*>(&type),
          static_cast<uint32_t*>(nullptr), 2u, err_);
    Api()("OCIAttrGet", static_cast<const void*>(param), kParam, static_cast<void*>(&size),
          static_cast<uint32_t*>(nullptr), 1u, err_);
    Api()("OCIAttrGet", static_cast<const void*>(param), kParam, static_cast<void*>(&precision),
          static_cast<uint32_t*>(nullptr), 5u, err_);
    Api()("OCIAttrGet", static_cast<const void*>(param), kParam, static_cast<void*>(&scale),
          static_cast<uint32_t*>(nullptr), 6u, err_);
    EXPECT_EQ(std::string(name, len), e.name);
    EXPECT_EQ(type, e.type);
    EXPECT_EQ(size, e.size);
    // Precision and scale are checked for type 2 columns alone.
    if (type == 2) {
      EXPECT_EQ(precision, e.precision);
      EXPECT_EQ(scale, e.scale);
    }
    Api()("OCIDescriptorFree", param, kParam);
  }
  Release(stmt);

  // Each missing object fails at describe time: 942 for a table, 904 for a column or function,
  // 6550 for a PL/SQL call.
  const std::pair<const char*, const char*> missing[] = {
      {"SELECT X FROM NO_SUCH_TABLE", "ORA-00942:"},
      {"SELECT NO_SUCH_COLUMN FROM QKMARCA", "ORA-00904:"},
      {"SELECT PKG.NO_FN(1) FROM DUAL", "ORA-00904:"},
      {"BEGIN NO_SUCH_PROC(:A); END;", "ORA-06550:"},
  };
  for (const auto& [sql, code] : missing) {
    SCOPED_TRACE(sql);
    void* s = Prepare(sql);
    EXPECT_EQ(Execute(s, 0, 0x10), kError);
    EXPECT_EQ(Error().substr(0, 10), code) << Error();
    Release(s);
  }
}

// A value longer than its buffer: cut, the indicator holds the whole length,
// the return code 1406, and the fetch says OCI_SUCCESS_WITH_INFO (ORA-24345);
// NULL without an indicator is ORA-01405.
TEST_F(OciSqliteTest, FetchReportsTruncationAndNull) {
  ASSERT_EQ(Logon(), kSuccess);
  void* stmt = Prepare("SELECT MARCA FROM QKMARCA ORDER BY CODMARCA");
  ASSERT_EQ(Execute(stmt, 0), kSuccess);
  // Six bytes hold A, ç, ã and o of the 15-byte 'Ação Brastemp', so the cut falls between
  // characters while ind reports 15.
  char buf[6] = {};
  int16_t ind = 0;
  uint16_t rlen = 0, rcode = 0;
  Define(stmt, 1, buf, sizeof buf, kChr, &ind, &rlen, &rcode);
  EXPECT_EQ(Fetch(stmt), kWithInfo);
  EXPECT_EQ(Error(), "ORA-24345: A Truncation or null fetch error occurred");
  EXPECT_EQ(std::string(buf, rlen), "A\xC3\xA7\xC3\xA3o");
  EXPECT_EQ(ind, 15);
  EXPECT_EQ(rcode, 1406);
  // Redefined without an indicator, the NULL second row is an error instead of an indicator of -1.
  Define(stmt, 1, buf, sizeof buf, kChr, nullptr, &rlen, &rcode);
  EXPECT_EQ(Fetch(stmt), kError);
  EXPECT_EQ(Error(), "ORA-01405: fetched column value is NULL");
  EXPECT_EQ(Fetch(stmt), kNoData);
  Release(stmt);
}

// A CLOB through its locator: length in characters (UTF-16 units), read in
// pieces of a small buffer until OCI_SUCCESS; defined as text it is cut.
TEST_F(OciSqliteTest, ClobReadsWholeThroughALocator) {
  ASSERT_EQ(Logon(), kSuccess);
  const std::string one = "ação-";
  std::string whole;
  // 1000 copies of 'ação-' rebuild row 1's 5000 characters in 7000 bytes.
  for (int i = 0; i < 1000; ++i) whole += one;
  void* stmt = Prepare("SELECT XMLNFE FROM QKDOCELETRONICO ORDER BY NUMTRANSACAO");
  ASSERT_EQ(Execute(stmt, 0), kSuccess);
  void* lob = nullptr;
  Api()("OCIDescriptorAlloc", static_cast<const void*>(env_), &lob, kLob, size_t{0},
        static_cast<void**>(nullptr));
  int16_t ind = 0;
  uint16_t rlen = 0, rcode = 0;
  // The define's buffer is the locator pointer itself, so each fetch leaves lob on the current
  // row's CLOB.
  Define(stmt, 1, &lob, sizeof lob, kClob, &ind, &rlen, &rcode);
  // Lengths in UTF-16 units: 5000 for row 1, 4 for '𝄞ab' since 𝄞 takes a surrogate pair.
  const std::vector<std::pair<std::string, uint64_t>> rows = {{whole, 5000}, {"𝄞ab", 4}};
  for (const auto& [text, units] : rows) {
    ASSERT_EQ(Fetch(stmt), kSuccess) << Error();
    uint64_t length = 0;
    ASSERT_EQ(Api()("OCILobGetLength2", svc_, err_, lob, &length), kSuccess);
    EXPECT_EQ(length, units);
    std::string read;
    char chunk[1000];
    uint8_t piece = 1;  // OCI_FIRST_PIECE, then OCI_NEXT_PIECE
    int rc = kNeedData, pieces = 0;
    // kNeedData means more remains; each call fills chunk and bytes says how much of it is text.
    while (rc == kNeedData) {
      uint64_t bytes = 0, chars = 0;
      rc = Api()("OCILobRead2", svc_, err_, lob, &bytes, &chars, uint64_t{1},
                 static_cast<void*>(chunk), uint64_t{sizeof chunk}, piece,
                 static_cast<void*>(nullptr),
                 static_cast<int32_t (*)(void*, const void*, uint64_t, uint8_t, void**, uint64_t*)>(
                     nullptr),
                 uint16_t{0}, uint8_t{1});
      read.append(chunk, bytes);
      piece = 2;
      ++pieces;
    }
    EXPECT_EQ(rc, kSuccess) << Error();
    EXPECT_EQ(read, text);
    // At least ceil(size / 1000) pieces: 7 for the 7000-byte row, 1 for the 6-byte one.
    EXPECT_GE(pieces, static_cast<int>((text.size() + 999) / 1000));
  }
  Release(stmt);
  Api()("OCIDescriptorFree", lob, kLob);

  stmt = Prepare("SELECT XMLNFE FROM QKDOCELETRONICO WHERE NUMTRANSACAO = 1");
  ASSERT_EQ(Execute(stmt, 0), kSuccess);
  std::vector<char> text(4000);
  // As kChr into 4000 bytes, the 7000-byte CLOB is cut: ind holds 7000, which fits in int16_t, and
  // rcode 1406.
  Define(stmt, 1, text.data(), 4000, kChr, &ind, &rlen, &rcode);
  EXPECT_EQ(Fetch(stmt), kWithInfo);
  EXPECT_EQ(ind, static_cast<int16_t>(whole.size()));
  EXPECT_EQ(rcode, 1406);
  Release(stmt);
}

// Named binds: a name the SQL lacks fails in the bind call (ORA-01036), a
// placeholder never bound at execute (ORA-01008), empty text is NULL, and an
// out value larger than its buffer is PL/SQL's ORA-06502, nothing written.
TEST_F(OciSqliteTest, BindsFollowTheServersRules) {
  ASSERT_EQ(Logon(), kSuccess);
  // :m and :M are one name once upper-cased and :x sits in a comment, so M is the only name to
  // bind.
  void* stmt = Prepare("SELECT COUNT(*) FROM QKMARCA WHERE MARCA = :m OR :M IS NULL -- :x\n");
  std::string value = "zz";
  uint16_t alen = 2;
  int16_t ind = 0;
  EXPECT_EQ(BindText(stmt, ":X", value, &alen, &ind), kError);
  EXPECT_EQ(Error(), "ORA-01036: illegal variable name/number");
  EXPECT_EQ(Execute(stmt, 0), kError);
  EXPECT_EQ(Error(), "ORA-01008: not all variables bound");
  // Bound without its colon, the one bind serves both occurrences.
  ASSERT_EQ(BindText(stmt, "m", value, &alen, &ind), kSuccess);
  int64_t count = 0;
  int16_t cind = 0;
  Define(stmt, 1, &count, sizeof count, kInt, &cind, nullptr, nullptr);
  // alen 2 sends 'zz', equal to no MARCA and not NULL, so 0; alen 0 sends empty text, taken as
  // NULL, so :M IS NULL holds for both rows and the count is 2.
  const std::pair<uint16_t, int64_t> cases[] = {{2, 0}, {0, 2}};  // "zz"; "" as NULL
  for (const auto& [length, rows] : cases) {
    // alen is read at each execute, so changing it changes the bound value.
    alen = length;
    ASSERT_EQ(Execute(stmt, 0), kSuccess) << Error();
    ASSERT_EQ(Fetch(stmt), kSuccess);
    EXPECT_EQ(count, rows);
  }
  Release(stmt);

  // The three text binds share the indicator n0; :T binds an int64 without one.
  stmt = Prepare("BEGIN P_QK_CACELA_NF(:F, :T, :R, :M); END;");
  std::string f = "ANA", r = "motivo", msg = "TEMP";
  uint16_t flen = 3, rlen2 = 6, mlen = 4;
  int16_t n0 = 0;
  int64_t transacao = 999;
  void* bind = nullptr;
  BindText(stmt, ":F", f, &flen, &n0);
  BindText(stmt, ":R", r, &rlen2, &n0);
  BindText(stmt, ":M", msg, &mlen, &n0);
  Api()("OCIBindByName", stmt, &bind, err_, reinterpret_cast<const unsigned char*>(":T"), 2,
        static_cast<void*>(&transacao), 8, kInt, static_cast<void*>(nullptr),
        static_cast<uint16_t*>(nullptr), static_cast<uint16_t*>(nullptr), 0u,
        static_cast<uint32_t*>(nullptr), 0u);
  // The out value for :M does not fit the 4-byte buffer: ORA-06502, and msg keeps TEMP.
  EXPECT_EQ(Execute(stmt, 1), kError);
  EXPECT_EQ(Error().substr(0, 10), "ORA-06502:");
  EXPECT_EQ(msg, "TEMP");
  msg.assign(200, ' ');
  BindText(stmt, ":M", msg, &mlen, &n0);  // the buffer moved: bind it again
  ASSERT_EQ(Execute(stmt, 1), kSuccess) << Error();
  // mlen comes back as the length written, more than the 4 it held.
  EXPECT_GT(mlen, 4);
  EXPECT_NE(msg.substr(0, mlen), "TEMP");
  Release(stmt);
}

// The placeholders the server finds, as OCIStmtGetBindInfo reports them:
// every occurrence, repeats flagged; nothing inside literals, quoted names or
// comments, no ":=", and none in DDL or session statements.
TEST_F(OciSqliteTest, BindInfoFindsThePlaceholders) {
  ASSERT_EQ(Logon(), kSuccess);
  // A repeat is marked *: :A after :a, ': Bee' with its space counts, :"Quoted" keeps its case and
  // :2 is positional; the ALTER and the plain SELECT give none.
  const std::pair<const char*, const char*> cases[] = {
      {"SELECT * FROM T WHERE A = :a AND B = : Bee AND C = :A", "A BEE A*"},
      {"SELECT ':x', q'[:y ']' \"COL:z\" FROM T -- :w\n WHERE /* :v */ D = :d", "D"},
      {"BEGIN :r := F(:n_1, :\"Quoted\", :2); END;", "R N_1 Quoted 2"},
      {"ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'", ""},
      {"SELECT 1 FROM DUAL", ""},
  };
  for (const auto& [sql, expected] : cases) {
    SCOPED_TRACE(sql);
    void* stmt = Prepare(sql);
    unsigned char* names[8];
    uint8_t lens[8], dupl[8];
    int32_t found = 0;
    // Up to 8 names from position 1; found receives the count and names, lens and dupl one entry
    // per occurrence.
    const int rc = Api()("OCIStmtGetBindInfo", stmt, err_, 8u, 1u, &found, names, lens,
                         static_cast<unsigned char**>(nullptr), static_cast<uint8_t*>(nullptr),
                         dupl, static_cast<void**>(nullptr));
    std::string got;
    if (rc == kSuccess) {
      for (int32_t i = 0; i < found; ++i) {
        got += (i ? " " : "") + std::string(reinterpret_cast<char*>(names[i]), lens[i]);
        if (dupl[i]) got += "*";
      }
    } else {
      // With no placeholder the call returns kNoData, so got stays empty.
      EXPECT_EQ(rc, kNoData);
    }
    EXPECT_EQ(got, expected);
    Release(stmt);
  }
}

// NUMBER keeps every digit through OCINumber; as text it follows the
// session's decimal mark; as an integer it may overflow.
TEST_F(OciSqliteTest, NumbersConvertAsOracleConvertsThem) {
  ASSERT_EQ(Logon(), kSuccess);
  void* stmt = Prepare("SELECT CODAUXILIAR, QTUNITCX FROM QKPRODUT ORDER BY CODPROD");
  ASSERT_EQ(Execute(stmt, 0), kSuccess);
  uint8_t number[22] = {};
  char text[40] = {};
  int16_t i1 = 0, i2 = 0;
  uint16_t l1 = 0, l2 = 0;
  Define(stmt, 1, number, sizeof number, kVnu, &i1, &l1, nullptr);
  Define(stmt, 2, text, sizeof text, kStr, &i2, &l2, nullptr);
  ASSERT_EQ(Fetch(stmt), kSuccess);
  int64_t exact = 0;
  // The 22-byte value converted to an 8-byte integer keeps all 18 digits of 987654321098765432.
  ASSERT_EQ(Api()("OCINumberToInt", err_, static_cast<const void*>(number), 8u, 2u,
                  static_cast<void*>(&exact)),
            kSuccess);
  EXPECT_EQ(exact, 987654321098765432);
  EXPECT_STREQ(text, "12.5");
  // ',.' makes comma the decimal mark; after re-executing, the second row's 0.5 prints as ',5'.
  const std::string alter = "ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'";
  void* nls = Prepare(alter);
  ASSERT_EQ(Execute(nls, 1), kSuccess);
  Release(nls);
  ASSERT_EQ(Execute(stmt, 0), kSuccess);
  ASSERT_EQ(Fetch(stmt), kSuccess);
  ASSERT_EQ(Fetch(stmt), kSuccess);
  EXPECT_STREQ(text, ",5");
  Release(stmt);

  stmt = Prepare("SELECT CODAUXILIAR FROM QKPRODUT WHERE CODPROD = 1");
  ASSERT_EQ(Execute(stmt, 0), kSuccess);
  int32_t small = 0;
  // 987654321098765432 does not fit in 32 bits, so the fetch fails with ORA-01455.
  Define(stmt, 1, &small, sizeof small, kInt, &i1, nullptr, nullptr);
  EXPECT_EQ(Fetch(stmt), kError);
  EXPECT_EQ(Error(), "ORA-01455: converting column overflows integer datatype");
  Release(stmt);
}

// Injected faults: a lost connection (ORA-03113, then ORA-03114 on every call
// of that session) and a slow call stopped by the call timeout.
TEST_F(OciSqliteTest, InjectedFaults) {
  ASSERT_EQ(Logon(), kSuccess);
  // The variables are read once, at the first call that checks them: these
  // rules name calls no other test makes.
  ASSERT_EQ(Api()("OCIPing", svc_, err_, 0u), kSuccess);
  // A timeout of 50 on the service context; QK_OCI_SLOW slows the first OCIServerVersion past it,
  // giving ORA-03156.
  uint32_t timeout = 50;
  ASSERT_EQ(Api()("OCIAttrSet", svc_, kSvc, static_cast<void*>(&timeout), 4u, 531u, err_),
            kSuccess);
  EXPECT_EQ(Api()("OCIServerVersion", svc_, err_, static_cast<unsigned char*>(nullptr), 0u,
                  uint8_t{kSvc}),
            kError);  // QK_OCI_SLOW, see main()
  EXPECT_EQ(Error(), "ORA-03156: OCI call timed out");
  // This second OCIPing is the one QK_OCI_FAIL breaks with 3113; after it the session answers
  // other calls with ORA-03114.
  EXPECT_EQ(Api()("OCIPing", svc_, err_, 0u), kError);
  EXPECT_EQ(Error(), "ORA-03113: end-of-file on communication channel");
  void* stmt = Prepare("SELECT 1 FROM DUAL");
  EXPECT_EQ(Execute(stmt, 0), kError);
  EXPECT_EQ(Error(), "ORA-03114: not connected to ORACLE");
  Release(stmt);
  // Starts at 1 so the check sees what the call writes: 0 on the server handle after the lost
  // connection.
  uint32_t status = 1;
  Api()("OCIAttrGet", static_cast<const void*>(srv_), kServer, static_cast<void*>(&status),
        static_cast<uint32_t*>(nullptr), 143u, err_);
  EXPECT_EQ(status, 0u);
}

}  // namespace

int main(int argc, char** argv) {
  // Read by the library on its first fault check.
  oci_sqlite_test::SetEnvironment("QK_OCI_FAIL", "OCIPing:2:3113");
  oci_sqlite_test::SetEnvironment("QK_OCI_SLOW", "OCIServerVersion:1:2000");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
