#include "db/oracle/oci_fetch.h"

#include <algorithm>
#include <cstring>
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
// Rows per round trip (as many as OCI's usual array size), fewer when their
// define slots would take more than kFetchBytes (LONG columns take 64 kB a
// row).
constexpr size_t kFetchRows = 100;
constexpr size_t kFetchBytes = 512 * 1024;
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

// One select-list column's define arrays, one slot per row of a fetch. Never
// resized once defined: OCI holds the addresses.
struct Column {
  enum class Kind { Text, Integer, Number, Real, Date, Timestamp, Clob } kind = Kind::Text;
  std::string name;
  uint32_t descriptor_type = 0;     // LOB locator or OCIDateTime, one per slot
  uint16_t define_type = kSqltChr;  // for text, descriptors and LONG
  size_t room = 0;                  // bytes of one text slot
  std::vector<char> bytes;          // the slots of the kinds held by value
  std::vector<void*> descriptors;   // the slots of the kinds held by descriptor
  std::vector<int16_t> ind;
  std::vector<uint16_t> rlen;
  std::vector<uint16_t> rcode;

  // Bytes of one slot.
  size_t SlotSize() const {
    switch (kind) {
      case Kind::Integer:
        return sizeof(int64_t);
      case Kind::Real:
        return sizeof(double);
      case Kind::Date:
        return sizeof(OciDate);
      case Kind::Timestamp:
      case Kind::Clob:
        return sizeof(void*);
      case Kind::Number:
      case Kind::Text:
        break;
    }
    return room;
  }
  template <typename T>
  T At(size_t slot) const {
    T v;
    std::memcpy(&v, bytes.data() + slot * sizeof(T), sizeof(T));
    return v;
  }
  std::string_view Text(size_t slot) const {
    return std::string_view(bytes.data() + slot * room, rlen[slot]);
  }
  bool Truncated(size_t slot) const {
    return ind[slot] > 0 || ind[slot] == -2 || rcode[slot] == kTruncated;
  }
};

// The columns of one fetch; frees the descriptors they own.
class Columns {
 public:
  Columns(const OciApi& oci, size_t count) : oci_(oci), columns_(count) {}
  Columns(const Columns&) = delete;
  Columns& operator=(const Columns&) = delete;
  ~Columns() {
    for (Column& c : columns_) {
      for (void* d : c.descriptors) {
        if (d) oci_.DescriptorFree(d, c.descriptor_type);
      }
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

// Describes column `pos` into `col`: its name, kind and the room of a text
// slot.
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
          col.room = kNumberTextCapacity;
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
        col.room = TextRoom(conn, param, type);
        if (type == kSqltLng) col.define_type = kSqltLng;
        break;
    }
  } catch (...) {
    oci.DescriptorFree(param, kOciDtypeParam);
    throw;
  }
  oci.DescriptorFree(param, kOciDtypeParam);
}

// Gives `col` `slots` slots (and a descriptor for each, when its kind needs
// one) and defines them.
void Define(Connection& conn, void* stmt, uint32_t pos, Column& col, size_t slots) {
  const OciApi& oci = *conn.oci;
  col.ind.assign(slots, 0);
  col.rlen.assign(slots, 0);
  col.rcode.assign(slots, 0);
  void* buf = nullptr;
  uint16_t dty = col.define_type;
  if (col.descriptor_type) {
    col.descriptors.reserve(slots);
    for (size_t i = 0; i < slots; ++i) {
      void* d = nullptr;
      conn.Check(oci.DescriptorAlloc(oci.env, &d, col.descriptor_type, 0, nullptr),
                 "OCIDescriptorAlloc");
      col.descriptors.push_back(d);
    }
    buf = col.descriptors.data();
  } else {
    col.bytes.resize(slots * col.SlotSize());
    buf = col.bytes.data();
    if (col.kind == Column::Kind::Integer) dty = kSqltInt;
    if (col.kind == Column::Kind::Real) dty = kSqltFlt;
    if (col.kind == Column::Kind::Date) dty = kSqltOdt;
  }
  void* define = nullptr;
  conn.Check(
      oci.DefineByPos(stmt, &define, conn.err, pos, buf, static_cast<int32_t>(col.SlotSize()), dty,
                      col.ind.data(), col.rlen.data(), col.rcode.data(), kOciDefault),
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

// Text into `v`, reusing the room of the text `v` already holds.
void AssignText(Value& v, std::string_view text) {
  if (auto* s = std::get_if<std::string>(&v)) {
    s->assign(text.data(), text.size());
  } else {
    v.emplace<std::string>(text);
  }
}

// Slot `slot` of `col` into `v`.
void Read(Connection& conn, const Column& col, size_t slot, std::vector<char>& chunk, Value& v) {
  if (col.ind[slot] == kOciIndNull) {
    v = std::monostate{};
    return;
  }
  switch (col.kind) {
    case Column::Kind::Integer:
      v = col.At<int64_t>(slot);
      return;
    case Column::Kind::Real:
      v = col.At<double>(slot);
      return;
    case Column::Kind::Date:
      v = FromOciDate(col.At<OciDate>(slot));
      return;
    case Column::Kind::Timestamp:
      v = ReadTimestamp(conn, col.descriptors[slot]);
      return;
    case Column::Kind::Clob: {
      if (chunk.empty()) chunk.resize(kLobChunk);
      std::string text = ReadClob(conn, col.descriptors[slot], chunk);
      if (text.empty()) {
        v = std::monostate{};
      } else {
        v = std::move(text);
      }
      return;
    }
    case Column::Kind::Number:
      v = NumberFromText(col.Text(slot));
      return;
    case Column::Kind::Text:
      if (col.rlen[slot] == 0) {
        v = std::monostate{};
      } else {
        AssignText(v, col.Text(slot));
      }
      return;
  }
}

[[noreturn]] void ThrowTruncated(const Column& col) {
  throw EOraError(kTruncated, "fetched column value was truncated (" + col.name + ")");
}

size_t RowsPerFetch(const std::vector<Column>& columns) {
  size_t row_bytes = 1;
  for (const Column& c : columns) {
    row_bytes += c.SlotSize() + sizeof(int16_t) + 2 * sizeof(uint16_t);
  }
  return std::clamp<size_t>(kFetchBytes / row_bytes, 1, kFetchRows);
}

}  // namespace

void FetchEach(Connection& conn, void* stmt, const Query::ColumnsSink& columns_sink,
               const Query::RowSink& row_sink) {
  const OciApi& oci = *conn.oci;
  uint32_t count = 0;
  conn.Check(oci.AttrGet(stmt, kOciHtypeStmt, &count, nullptr, kOciAttrParamCount, conn.err),
             "OCIAttrGet");
  Columns columns(oci, count);
  std::vector<std::string> names;
  names.reserve(count);
  for (uint32_t pos = 1; pos <= count; ++pos) {
    Describe(conn, stmt, pos, columns[pos - 1]);
    names.push_back(columns[pos - 1].name);
  }
  const size_t slots = RowsPerFetch(columns.all());
  for (uint32_t pos = 1; pos <= count; ++pos) Define(conn, stmt, pos, columns[pos - 1], slots);
  columns_sink(names, 0);

  std::vector<char> chunk;  // for CLOBs, allocated at the first
  std::vector<Value> row;
  for (;;) {
    const int rc =
        oci.StmtFetch2(stmt, conn.err, static_cast<uint32_t>(slots), kOciFetchNext, 0, kOciDefault);
    // The last fetch can answer OCI_NO_DATA with the rows that were left.
    if (rc != kOciNoData) conn.Check(rc, "OCIStmtFetch2");
    uint32_t fetched = 0;
    conn.Check(oci.AttrGet(stmt, kOciHtypeStmt, &fetched, nullptr, kOciAttrRowsFetched, conn.err),
               "OCIAttrGet");
    fetched = std::min<uint32_t>(fetched, static_cast<uint32_t>(slots));
    for (uint32_t slot = 0; slot < fetched; ++slot) {
      for (const Column& col : columns.all()) {
        if (col.Truncated(slot)) ThrowTruncated(col);
      }
    }
    if (rc == kOciSuccessWithInfo) {
      // A warning such as ORA-24347 (NULL in an aggregate) is no failure; a
      // truncation reported only here is.
      const OciDiagnostic d = ReadDiagnostic(oci, conn.err);
      if (d.code == kTruncated || d.code == kTruncatedWarning)
        ThrowOci(oci, kOciError, conn.err, "OCIStmtFetch2");
    }
    for (uint32_t slot = 0; slot < fetched; ++slot) {
      row.resize(count);
      for (uint32_t c = 0; c < count; ++c) Read(conn, columns[c], slot, chunk, row[c]);
      row_sink(row);
    }
    if (rc == kOciNoData || fetched < slots) return;
  }
}

void FetchAll(Connection& conn, void* stmt, ResultSet& out) {
  out.columns.clear();
  out.rows.clear();
  FetchEach(
      conn, stmt, [&](const std::vector<std::string>& names, uint64_t) { out.columns = names; },
      [&](std::vector<Value>& row) { out.rows.push_back(std::move(row)); });
}

}  // namespace qk::db::oracle
