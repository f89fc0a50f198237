#include "db/oracle/oci_fetch.h"

#include <algorithm>
#include <vector>

#include "db/ora_error.h"
#include "db/oracle/number_text.h"

namespace qk::db::oracle {
namespace {

// Room for a text column whose size the describe does not tell.
constexpr size_t kDefaultTextCapacity = 4000;
// The longest value OCIDefineByPos can report (its lengths are 16-bit).
constexpr size_t kMaxDefineBytes = 65535;
// Oracle writes a NUMBER in at most 40 digits, sign, point and exponent.
constexpr size_t kNumberTextCapacity = 64;
constexpr size_t kLobChunk = 64 * 1024;
constexpr int kTruncated = 1406;
constexpr int kTruncatedWarning = 24345;

DateTime FromOciDate(const OciDate& d) {
  CivilTime c;
  c.year = d.year;
  c.month = d.month;
  c.day = d.day;
  c.hour = d.hour;
  c.minute = d.minute;
  c.second = d.second;
  return DateTime::from_civil(c);
}

// One select-list column's define buffer. Never moved once defined: OCI
// holds the addresses.
struct Column {
  enum class Kind { Text, Integer, Number, Real, Date, Timestamp, Clob } kind = Kind::Text;
  std::string name;
  int64_t integer = 0;
  double real = 0;
  OciDate date{};
  void* descriptor = nullptr;  // LOB locator or OCIDateTime
  uint32_t descriptor_type = 0;
  uint16_t define_type = kSqltChr;  // for text, descriptors and LONG
  std::vector<char> text;
  int16_t ind = 0;
  uint16_t rlen = 0;
  uint16_t rcode = 0;

  bool Truncated() const { return ind > 0 || ind == -2 || rcode == kTruncated; }
};

// The columns of one fetch; frees the descriptors they own.
class Columns {
 public:
  Columns(const OciApi& oci, size_t count) : oci_(oci), columns_(count) {}
  Columns(const Columns&) = delete;
  Columns& operator=(const Columns&) = delete;
  ~Columns() {
    for (Column& c : columns_) {
      if (c.descriptor) oci_.DescriptorFree(c.descriptor, c.descriptor_type);
    }
  }
  Column& operator[](size_t i) { return columns_[i]; }
  std::vector<Column>& all() { return columns_; }

 private:
  const OciApi& oci_;
  std::vector<Column> columns_;  // never resized
};

template <typename T>
T ParamAttr(Connection& conn, void* param, uint32_t attr) {
  T value{};
  conn.Check(conn.oci->AttrGet(param, kOciDtypeParam, &value, nullptr, attr, conn.err),
             "OCIAttrGet");
  return value;
}

size_t TextRoom(Connection& conn, void* param, uint16_t type) {
  if (type == kSqltLng || type == kSqltLbi) return kMaxDefineBytes;
  const auto bytes = ParamAttr<uint16_t>(conn, param, kOciAttrDataSize);
  size_t room = bytes;
  if (type == kSqltBin) {
    room = size_t{2} * bytes;  // hexadecimal text
  } else {
    const auto chars = ParamAttr<uint16_t>(conn, param, kOciAttrCharSize);
    room = std::max<size_t>(bytes, static_cast<size_t>(chars) * 4);
  }
  if (room == 0) room = kDefaultTextCapacity;
  return std::min(room, kMaxDefineBytes);
}

// Describes column `pos` into `col` and allocates what its define needs.
void Describe(Connection& conn, void* stmt, uint32_t pos, Column& col) {
  const OciApi& oci = *conn.oci;
  void* param = nullptr;
  conn.Check(oci.ParamGet(stmt, kOciHtypeStmt, conn.err, &param, pos), "OCIParamGet");
  try {
    unsigned char* name = nullptr;
    uint32_t name_len = 0;
    conn.Check(oci.AttrGet(param, kOciDtypeParam, &name, &name_len, kOciAttrName, conn.err),
               "OCIAttrGet");
    col.name.assign(reinterpret_cast<const char*>(name), name_len);
    const auto type = ParamAttr<uint16_t>(conn, param, kOciAttrDataType);
    switch (type) {
      case kSqltNum: {
        const auto precision = ParamAttr<int16_t>(conn, param, kOciAttrPrecision);
        const auto scale = ParamAttr<int8_t>(conn, param, kOciAttrScale);
        if (scale == 0 && precision > 0 && precision <= 18) {
          col.kind = Column::Kind::Integer;
        } else {
          col.kind = Column::Kind::Number;
          col.text.resize(kNumberTextCapacity);
        }
        break;
      }
      case kSqltIbfloat:
      case kSqltIbdouble:
        col.kind = Column::Kind::Real;
        break;
      case kSqltDat:
        col.kind = Column::Kind::Date;
        break;
      case kSqltTimestamp:
      case kSqltTimestampTz:
      case kSqltTimestampLtz:
        col.kind = Column::Kind::Timestamp;
        col.define_type = type;
        col.descriptor_type = type == kSqltTimestamp     ? kOciDtypeTimestamp
                              : type == kSqltTimestampTz ? kOciDtypeTimestampTz
                                                         : kOciDtypeTimestampLtz;
        break;
      case kSqltClob:
        col.kind = Column::Kind::Clob;
        col.define_type = kSqltClob;
        col.descriptor_type = kOciDtypeLob;
        break;
      default:
        col.text.resize(TextRoom(conn, param, type));
        if (type == kSqltLng) col.define_type = kSqltLng;
        break;
    }
  } catch (...) {
    oci.DescriptorFree(param, kOciDtypeParam);
    throw;
  }
  oci.DescriptorFree(param, kOciDtypeParam);
  if (col.descriptor_type) {
    void* d = nullptr;
    conn.Check(oci.DescriptorAlloc(oci.env, &d, col.descriptor_type, 0, nullptr),
               "OCIDescriptorAlloc");
    col.descriptor = d;
  }
}

void Define(Connection& conn, void* stmt, uint32_t pos, Column& col) {
  void* buf = nullptr;
  int32_t size = 0;
  uint16_t dty = col.define_type;
  switch (col.kind) {
    case Column::Kind::Integer:
      buf = &col.integer, size = sizeof col.integer, dty = kSqltInt;
      break;
    case Column::Kind::Real:
      buf = &col.real, size = sizeof col.real, dty = kSqltFlt;
      break;
    case Column::Kind::Date:
      buf = &col.date, size = sizeof col.date, dty = kSqltOdt;
      break;
    case Column::Kind::Timestamp:
    case Column::Kind::Clob:
      buf = &col.descriptor, size = sizeof col.descriptor;
      break;
    case Column::Kind::Number:
    case Column::Kind::Text:
      buf = col.text.data(), size = static_cast<int32_t>(col.text.size());
      break;
  }
  void* define = nullptr;
  conn.Check(conn.oci->DefineByPos(stmt, &define, conn.err, pos, buf, size, dty, &col.ind,
                                   &col.rlen, &col.rcode, kOciDefault),
             "OCIDefineByPos");
}

// The whole text behind a CLOB locator, read in pieces until OCI says it is
// done.
std::string ReadClob(Connection& conn, void* locator, std::vector<char>& chunk) {
  const OciApi& oci = *conn.oci;
  std::string out;
  uint8_t piece = kOciFirstPiece;
  for (;;) {
    uint64_t bytes = 0, chars = 0;  // zero: read to the end
    const int rc = oci.LobRead2(conn.svc, conn.err, locator, &bytes, &chars, 1, chunk.data(),
                                chunk.size(), piece, nullptr, nullptr, 0, kSqlcsImplicit);
    if (rc != kOciNeedData) conn.Check(rc, "OCILobRead2");
    out.append(chunk.data(), std::min<uint64_t>(bytes, chunk.size()));
    if (rc != kOciNeedData) return out;
    piece = kOciNextPiece;
  }
}

DateTime ReadTimestamp(Connection& conn, void* dt) {
  const OciApi& oci = *conn.oci;
  int16_t year = 0;
  uint8_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
  uint32_t fraction = 0;  // nanoseconds
  conn.Check(oci.DateTimeGetDate(oci.env, conn.err, dt, &year, &month, &day), "OCIDateTimeGetDate");
  conn.Check(oci.DateTimeGetTime(oci.env, conn.err, dt, &hour, &minute, &second, &fraction),
             "OCIDateTimeGetTime");
  CivilTime c;
  c.year = year;
  c.month = month;
  c.day = day;
  c.hour = hour;
  c.minute = minute;
  c.second = second;
  c.millisecond = static_cast<int>(fraction / 1000000);
  return DateTime::from_civil(c);
}

Value Read(Connection& conn, Column& col, std::vector<char>& chunk) {
  if (col.ind == kOciIndNull) return Value{};
  switch (col.kind) {
    case Column::Kind::Integer:
      return col.integer;
    case Column::Kind::Real:
      return col.real;
    case Column::Kind::Date:
      return FromOciDate(col.date);
    case Column::Kind::Timestamp:
      return ReadTimestamp(conn, col.descriptor);
    case Column::Kind::Clob: {
      std::string text = ReadClob(conn, col.descriptor, chunk);
      if (text.empty()) return Value{};
      return text;
    }
    case Column::Kind::Number:
      return NumberFromText(std::string_view(col.text.data(), col.rlen));
    case Column::Kind::Text:
      if (col.rlen == 0) return Value{};
      return std::string(col.text.data(), col.rlen);
  }
  return Value{};
}

[[noreturn]] void ThrowTruncated(const Column& col) {
  throw EOraError(kTruncated, "fetched column value was truncated (" + col.name + ")");
}

}  // namespace

void FetchAll(Connection& conn, void* stmt, ResultSet& out) {
  const OciApi& oci = *conn.oci;
  uint32_t count = 0;
  conn.Check(oci.AttrGet(stmt, kOciHtypeStmt, &count, nullptr, kOciAttrParamCount, conn.err),
             "OCIAttrGet");
  Columns columns(oci, count);
  out.columns.clear();
  out.rows.clear();
  for (uint32_t pos = 1; pos <= count; ++pos) {
    Column& col = columns[pos - 1];
    Describe(conn, stmt, pos, col);
    out.columns.push_back(col.name);
    Define(conn, stmt, pos, col);
  }
  std::vector<char> chunk;
  for (;;) {
    const int rc = oci.StmtFetch2(stmt, conn.err, 1, kOciFetchNext, 0, kOciDefault);
    if (rc == kOciNoData) break;
    conn.Check(rc, "OCIStmtFetch2");
    for (const Column& col : columns.all()) {
      if (col.Truncated()) ThrowTruncated(col);
    }
    if (rc == kOciSuccessWithInfo) {
      // A warning such as ORA-24347 (NULL in an aggregate) is no failure; a
      // truncation reported only here is.
      const OciDiagnostic d = ReadDiagnostic(oci, conn.err);
      if (d.code == kTruncated || d.code == kTruncatedWarning)
        ThrowOci(oci, kOciError, conn.err, "OCIStmtFetch2");
    }
    std::vector<Value> row;
    row.reserve(count);
    for (Column& col : columns.all()) {
      if (col.kind == Column::Kind::Clob && chunk.empty()) chunk.resize(kLobChunk);
      row.push_back(Read(conn, col, chunk));
    }
    out.rows.push_back(std::move(row));
  }
}

}  // namespace qk::db::oracle
