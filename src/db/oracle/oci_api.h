// Our own declarations of the OCI calls, types and constants the backend
// uses (no Oracle header is needed to build), and the table of entry points
// resolved from the loaded client library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qk::db::oracle {

// Return codes.
constexpr int kOciSuccess = 0;
// Accepted by Check as success; FetchEach then reads the diagnostic to tell a harmless warning
// from a truncation.
constexpr int kOciSuccessWithInfo = 1;
// Returned by OCILobRead2 while pieces of the LOB remain; ReadClob keeps reading on it instead of
// treating it as an error.
constexpr int kOciNeedData = 99;
// Ends a fetch: FetchEach does not pass this code to Check and still reads the rows this call
// returned before stopping.
constexpr int kOciNoData = 100;
constexpr int kOciError = -1;
// ThrowOci raises a plain Exception for this code without reading the error handle.
constexpr int kOciInvalidHandle = -2;

// Modes and flags.
constexpr uint32_t kOciDefault = 0;
// Mode of the shared environment, which Get() creates threaded.
constexpr uint32_t kOciThreaded = 0x01;
constexpr uint32_t kOciCommitOnSuccess = 0x20;
constexpr uint32_t kOciDescribeOnly = 0x10;
constexpr uint32_t kOciCredRdbms = 1;
constexpr uint32_t kOciStmtCache = 0x40;
constexpr uint32_t kOciNtvSyntax = 1;
constexpr uint32_t kOciStrlsCacheDelete = 0x10;
// The only orientation FetchEach asks for: each call continues from the end of the previous batch.
constexpr uint16_t kOciFetchNext = 0x02;
// Indicator of a NULL value; Read turns it into an empty Value. A positive indicator or -2 instead
// means a cut value, which Column::Truncated rejects.
constexpr int16_t kOciIndNull = -1;
constexpr int16_t kOciIndNotNull = 0;
// First piece of a polled LOB read; ReadClob passes kOciNextPiece on every later call until OCI
// stops answering need-data.
constexpr uint8_t kOciFirstPiece = 1;
constexpr uint8_t kOciNextPiece = 2;
// Character-set form passed to OCILobRead2, so CLOB text arrives in the environment's character
// set.
constexpr uint8_t kSqlcsImplicit = 1;

// Handle and descriptor types.
constexpr uint32_t kOciHtypeEnv = 1;
// Handle types; Connection::Close passes each handle to HandleFree with the type it was allocated
// as.
constexpr uint32_t kOciHtypeError = 2;
constexpr uint32_t kOciHtypeSvcctx = 3;
constexpr uint32_t kOciHtypeStmt = 4;
constexpr uint32_t kOciHtypeServer = 8;
constexpr uint32_t kOciHtypeSession = 9;
// Descriptor types: Define allocates one LOB or datetime descriptor per fetch slot, and Describe
// frees each parameter descriptor when it is done with it.
constexpr uint32_t kOciDtypeLob = 50;
constexpr uint32_t kOciDtypeParam = 53;
constexpr uint32_t kOciDtypeTimestamp = 68;
constexpr uint32_t kOciDtypeTimestampTz = 69;
constexpr uint32_t kOciDtypeTimestampLtz = 70;

// Attributes (ids are reused across handle types).
constexpr uint32_t kOciAttrDataSize = 1;       // param, ub2
constexpr uint32_t kOciAttrDataType = 2;       // param, ub2
constexpr uint32_t kOciAttrName = 4;           // param, text + ub4 length
constexpr uint32_t kOciAttrPrecision = 5;      // param, sb2
constexpr uint32_t kOciAttrScale = 6;          // param, sb1
// Same id as kOciAttrScale; the handle type passed to OCIAttrGet or OCIAttrSet decides which
// attribute is meant.
constexpr uint32_t kOciAttrServer = 6;         // svcctx
constexpr uint32_t kOciAttrSession = 7;        // svcctx
constexpr uint32_t kOciAttrRowCount = 9;       // stmt, ub4
constexpr uint32_t kOciAttrPrefetchRows = 11;  // stmt, ub4
// Number of select-list columns; FetchEach describes and defines positions 1 through this count.
constexpr uint32_t kOciAttrParamCount = 18;    // stmt, ub4
constexpr uint32_t kOciAttrUsername = 22;
constexpr uint32_t kOciAttrPassword = 23;
constexpr uint32_t kOciAttrStmtType = 24;   // stmt, ub2
// Rows returned by the latest fetch alone; FetchEach caps it at the batch size before indexing
// slots.
constexpr uint32_t kOciAttrRowsFetched = 197;  // stmt, ub4 (rows of the last fetch)
constexpr uint32_t kOciAttrCharSize = 286;  // param, ub2
// Call timeout of the service context, in milliseconds; clients before 18.1 do not know it.
constexpr uint32_t kOciAttrCallTimeout = 531;  // svcctx, ub4 milliseconds (18.1+)

// Statement types.
constexpr uint16_t kOciStmtSelect = 1;
constexpr uint16_t kOciStmtUpdate = 2;
constexpr uint16_t kOciStmtDelete = 3;
constexpr uint16_t kOciStmtInsert = 4;
constexpr uint16_t kOciStmtBegin = 8;
constexpr uint16_t kOciStmtDeclare = 9;
constexpr uint16_t kOciStmtCall = 10;
constexpr uint16_t kOciStmtMerge = 16;

// External data types.
constexpr uint16_t kSqltChr = 1;
// Describe fetches a NUMBER as a 64-bit integer when its scale is 0 and its precision is 1 to 18:
// NUMBER(10) becomes Integer, while NUMBER(10,2) or a bare NUMBER (precision 0) is read as text.
constexpr uint16_t kSqltNum = 2;
// Define substitutes kSqltInt for Integer columns (int64_t slots) and kSqltFlt for Real columns
// (double slots).
constexpr uint16_t kSqltInt = 3;
constexpr uint16_t kSqltFlt = 4;
// LONG and LONG RAW get the largest define size, 65535 bytes a slot, since the describe gives no
// usable length.
constexpr uint16_t kSqltLng = 8;
constexpr uint16_t kSqltDat = 12;
// RAW is defined as text, two hexadecimal characters per byte, so a RAW(16) column gets a 32-byte
// slot.
constexpr uint16_t kSqltBin = 23;
constexpr uint16_t kSqltLbi = 24;
constexpr uint16_t kSqltAfc = 96;
constexpr uint16_t kSqltIbfloat = 100;
constexpr uint16_t kSqltIbdouble = 101;
constexpr uint16_t kSqltClob = 112;
// Layout of OciDate below; Date columns are defined with this type into 8-byte slots.
constexpr uint16_t kSqltOdt = 156;
constexpr uint16_t kSqltTimestamp = 187;
constexpr uint16_t kSqltTimestampTz = 188;
constexpr uint16_t kSqltTimestampLtz = 232;

// Character set id of AL32UTF8, the encoding Get() gives the environment.
constexpr uint16_t kAl32Utf8 = 873;
// Size of the message buffer ReadDiagnostic passes to OCIErrorGet.
constexpr size_t kOciErrorMaxMsgSize2 = 3072;

// OCIDate, the layout of SQLT_ODT.
struct OciDate {
  // Two bytes of year plus five one-byte fields make 7 bytes; the alignment of int16_t pads the
  // struct to 8.
  int16_t year;
  uint8_t month, day, hour, minute, second;
};
// Define has OCI write raw SQLT_ODT bytes into slots of this size, and Column::At copies them back
// with memcpy, so the layout must match exactly.
static_assert(sizeof(OciDate) == 8, "OCIDate is 8 bytes");

extern "C" {
using OciEnvNlsCreateFn = int (*)(void** envp, uint32_t mode, void* ctxp,
                                  void* (*malocfp)(void*, size_t),
                                  void* (*ralocfp)(void*, void*, size_t),
                                  void (*mfreefp)(void*, void*), size_t xtramem_sz, void** usrmempp,
                                  uint16_t charset, uint16_t ncharset);
using OciHandleAllocFn = int (*)(const void* parent, void** hndlpp, uint32_t type,
                                 size_t xtramem_sz, void** usrmempp);
using OciHandleFreeFn = int (*)(void* hndlp, uint32_t type);
using OciDescriptorAllocFn = int (*)(const void* parent, void** descpp, uint32_t type,
                                     size_t xtramem_sz, void** usrmempp);
using OciDescriptorFreeFn = int (*)(void* descp, uint32_t type);
using OciAttrGetFn = int (*)(const void* trgthndlp, uint32_t trghndltyp, void* attributep,
                             uint32_t* sizep, uint32_t attrtype, void* errhp);
using OciAttrSetFn = int (*)(void* trgthndlp, uint32_t trghndltyp, void* attributep, uint32_t size,
                             uint32_t attrtype, void* errhp);
using OciErrorGetFn = int (*)(void* hndlp, uint32_t recordno, unsigned char* sqlstate,
                              int32_t* errcodep, unsigned char* bufp, uint32_t bufsiz,
                              uint32_t type);
using OciServerAttachFn = int (*)(void* srvhp, void* errhp, const unsigned char* dblink,
                                  int32_t dblink_len, uint32_t mode);
using OciServerDetachFn = int (*)(void* srvhp, void* errhp, uint32_t mode);
using OciSessionBeginFn = int (*)(void* svchp, void* errhp, void* usrhp, uint32_t credt,
                                  uint32_t mode);
using OciSessionEndFn = int (*)(void* svchp, void* errhp, void* usrhp, uint32_t mode);
using OciStmtPrepare2Fn = int (*)(void* svchp, void** stmtp, void* errhp, const unsigned char* stmt,
                                  uint32_t stmt_len, const unsigned char* key, uint32_t key_len,
                                  uint32_t language, uint32_t mode);
using OciStmtReleaseFn = int (*)(void* stmtp, void* errhp, const unsigned char* key,
                                 uint32_t key_len, uint32_t mode);
using OciBindByNameFn = int (*)(void* stmtp, void** bindp, void* errhp,
                                const unsigned char* placeholder, int32_t placeh_len, void* valuep,
                                int32_t value_sz, uint16_t dty, void* indp, uint16_t* alenp,
                                uint16_t* rcodep, uint32_t maxarr_len, uint32_t* curelep,
                                uint32_t mode);
using OciStmtExecuteFn = int (*)(void* svchp, void* stmtp, void* errhp, uint32_t iters,
                                 uint32_t rowoff, const void* snap_in, void* snap_out,
                                 uint32_t mode);
using OciParamGetFn = int (*)(const void* hndlp, uint32_t htype, void* errhp, void** parmdpp,
                              uint32_t pos);
using OciDefineByPosFn = int (*)(void* stmtp, void** defnp, void* errhp, uint32_t position,
                                 void* valuep, int32_t value_sz, uint16_t dty, void* indp,
                                 uint16_t* rlenp, uint16_t* rcodep, uint32_t mode);
using OciStmtFetch2Fn = int (*)(void* stmtp, void* errhp, uint32_t nrows, uint16_t orientation,
                                int32_t scroll_offset, uint32_t mode);
using OciTransCommitFn = int (*)(void* svchp, void* errhp, uint32_t flags);
using OciTransRollbackFn = int (*)(void* svchp, void* errhp, uint32_t flags);
using OciLobRead2Fn = int (*)(void* svchp, void* errhp, void* locp, uint64_t* byte_amtp,
                              uint64_t* char_amtp, uint64_t offset, void* bufp, uint64_t bufl,
                              uint8_t piece, void* ctxp,
                              int32_t (*cbfp)(void* ctxp, const void* bufp, uint64_t len,
                                              uint8_t piece, void** changed_bufpp,
                                              uint64_t* changed_lenp),
                              uint16_t csid, uint8_t csfrm);
using OciPingFn = int (*)(void* svchp, void* errhp, uint32_t mode);
using OciDateTimeGetDateFn = int (*)(void* hndl, void* err, const void* datetime, int16_t* yr,
                                     uint8_t* mnth, uint8_t* dy);
using OciDateTimeGetTimeFn = int (*)(void* hndl, void* err, void* datetime, uint8_t* hr,
                                     uint8_t* mm, uint8_t* ss, uint32_t* fsec);
}

// The entry points of the loaded client. Every one but those marked optional
// is present when Get() returns; otherwise Get() raises an Exception naming
// what is missing.
struct OciApi {
  // Each entry is a symbol resolved from the client library by Get(); the shown code calls the
  // required entries without a null check.
  OciEnvNlsCreateFn EnvNlsCreate;
  OciHandleAllocFn HandleAlloc;
  OciHandleFreeFn HandleFree;
  OciDescriptorAllocFn DescriptorAlloc;
  OciDescriptorFreeFn DescriptorFree;
  OciAttrGetFn AttrGet;
  OciAttrSetFn AttrSet;
  OciErrorGetFn ErrorGet;
  OciServerAttachFn ServerAttach;
  OciServerDetachFn ServerDetach;
  OciSessionBeginFn SessionBegin;
  OciSessionEndFn SessionEnd;
  // Prepares through the statement cache, taking an optional key; a statement prepared this way is
  // given back with StmtRelease rather than HandleFree.
  OciStmtPrepare2Fn StmtPrepare2;
  OciStmtReleaseFn StmtRelease;
  OciBindByNameFn BindByName;
  OciStmtExecuteFn StmtExecute;
  OciParamGetFn ParamGet;
  OciDefineByPosFn DefineByPos;
  OciStmtFetch2Fn StmtFetch2;
  OciTransCommitFn TransCommit;
  OciTransRollbackFn TransRollback;
  // ReadClob passes zero byte and character amounts to read to the end, polling the data one chunk
  // per piece.
  OciLobRead2Fn LobRead2;
  OciDateTimeGetDateFn DateTimeGetDate;
  OciDateTimeGetTimeFn DateTimeGetTime;
  // Optional (clients from 10.2 on have it): null when the library lacks it.
  OciPingFn Ping;

  // The process-wide table and OCI environment (AL32UTF8, threaded), made on
  // first use.
  static const OciApi& Get();
  // The environment handle: parent of every descriptor Define allocates, and the context for the
  // datetime calls in ReadTimestamp.
  void* env = nullptr;
};

}  // namespace qk::db::oracle
