/*
 * Converts values between the caller's bind and define buffers and the stored cells, following the
 * external type code in each handle. ReadBind turns a bind buffer into a Cell at execute.
 * WriteDefine writes a fetched Cell into one row slot of a define, going through a decimal string,
 * a date split into DateParts, or the text OCI would hand out. WriteBind reuses WriteDefine for a
 * PL/SQL out value after checking that its text fits. Dates are kept as text in the
 * ParseStoredDate/StoredDateText form, and conversion errors leave through Fail with an Oracle
 * error number.
 */
#include "convert.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "number.h"

namespace oci_sqlite {
namespace {

// Layout of the 8-byte date struct used for the kSqltOdt type; the static_assert keeps reads and
// writes through a cast pointer matched to that size.
struct OciDate {
  int16_t year;
  uint8_t month, day, hour, minute, second;
};
static_assert(sizeof(OciDate) == 8);

// Indexed by month minus one, so a month must already be checked to lie in 1..12 before lookup.
const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Checks a DateParts against Oracle's date range: years -4712 to 9999 with no year zero, the day
// within its month, February 29 only in leap years, and a time from 00:00:00 to 23:59:59.
// Nanoseconds are not checked.
bool ValidDate(const DateParts& d) {
  // February holds 29 so the table lets the 29th through; the leap test below then rejects it in
  // common years.
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.year < -4712 || d.year > 9999 || d.year == 0) return false;
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > kDays[d.month - 1]) return false;
  if (d.month == 2 && d.day == 29) {
    // Gregorian rule: 2024 is leap, 1900 is not, 2000 is.
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    if (!leap) return false;
  }
  return d.hour >= 0 && d.hour < 24 && d.minute >= 0 && d.minute < 60 && d.second >= 0 &&
         d.second < 60;
}

// Text of a date by an NLS date format (the elements this library knows).
std::string FormatDate(const DateParts& d, const std::string& fmt) {
  std::string out;
  char buf[16];
  for (size_t i = 0; i < fmt.size();) {
    // Matches an element case-insensitively at the current position and advances past it only on a
    // match, so each branch consumes exactly its own letters.
    auto take = [&](const char* el) {
      const size_t n = std::strlen(el);
      if (strncasecmp(fmt.c_str() + i, el, n) != 0) return false;
      i += n;
      return true;
    };
    // Longer elements are tried before their prefixes (YYYY before YY, HH24 before HH); otherwise
    // "HH24" would print a 12-hour hour followed by a literal "24". With "DD/MM/RR" and 2024-03-05
    // the output is "05/03/24".
    if (take("YYYY")) {
      std::snprintf(buf, sizeof buf, "%04d", d.year);
    } else if (take("RR") || take("YY")) {
      // RR and YY both give the last two digits of the year: 2024 prints "24".
      std::snprintf(buf, sizeof buf, "%02d", d.year % 100);
    } else if (take("MON")) {
      std::snprintf(buf, sizeof buf, "%s", kMonths[d.month - 1]);
    } else if (take("MM")) {
      std::snprintf(buf, sizeof buf, "%02d", d.month);
    } else if (take("DD")) {
      std::snprintf(buf, sizeof buf, "%02d", d.day);
    } else if (take("HH24")) {
      std::snprintf(buf, sizeof buf, "%02d", d.hour);
    } else if (take("HH")) {
      // 12-hour clock: hour 0 prints "12", hour 13 prints "01".
      std::snprintf(buf, sizeof buf, "%02d", d.hour % 12 == 0 ? 12 : d.hour % 12);
    } else if (take("MI")) {
      std::snprintf(buf, sizeof buf, "%02d", d.minute);
    } else if (take("SS")) {
      std::snprintf(buf, sizeof buf, "%02d", d.second);
    } else {
      // Any other character is copied as a literal, except a double quote, which leaves buf empty
      // and so drops out of the result.
      buf[0] = fmt[i] == '"' ? 0 : fmt[i];
      buf[1] = 0;
      ++i;
    }
    out += buf;
  }
  return out;
}

// Two uppercase hex digits per byte, high nibble first: bytes 0x0A 0xFF give "0AFF".
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Inverse of Hex, accepting either letter case; an odd length or any non-hex character raises
// ORA-01465. "0aFF" gives the bytes 0x0A and 0xFF.
std::string Unhex(const std::string& text) {
  if (text.size() % 2) Fail(1465);
  std::string out;
  for (size_t i = 0; i < text.size(); i += 2) {
    int v = 0;
    for (size_t k = i; k < i + 2; ++k) {
      const char c = text[k];
      v *= 16;
      if (c >= '0' && c <= '9')
        v += c - '0';
      else if (c >= 'a' && c <= 'f')
        v += c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        v += c - 'A' + 10;
      else
        Fail(1465);
    }
    // After two digits v is at most 255, so the narrowing keeps the whole byte.
    out += static_cast<char>(v);
  }
  return out;
}

bool IsNumberColumn(const ColumnInfo& c) {
  return c.type == kSqltNum || c.type == kSqltIbfloat || c.type == kSqltIbdouble;
}
// DATE and all three TIMESTAMP codes count as dates, so their text is read through ParseStoredDate
// and printed by the session date format.
bool IsDateColumn(const ColumnInfo& c) {
  return c.type == kSqltDat || c.type == kSqltTimestamp || c.type == kSqltTimestampTz ||
         c.type == kSqltTimestampLtz;
}

// Names the column type only for ORA-00932 messages; every type not listed, including the
// timestamp-with-zone codes, reports as CHAR.
const char* TypeName(const ColumnInfo& c) {
  switch (c.type) {
    case kSqltNum:
      return "NUMBER";
    case kSqltDat:
      return "DATE";
    case kSqltTimestamp:
      return "TIMESTAMP";
    case kSqltClob:
      return "CLOB";
    case kSqltBin:
      return "BINARY";
    default:
      return "CHAR";
  }
}

// The value as a number: numbers as they are, text by Oracle's implicit
// conversion (ORA-01722 when it is not one).
Decimal NumberOf(const Cell& cell, const ColumnInfo& col, const Nls& nls) {
  // Numeric cells skip NLS handling; only text goes through the session's decimal character.
  if (cell.type == SQLITE_INTEGER || cell.type == SQLITE_FLOAT) return DecimalOf(cell);
  // Date, CLOB and RAW columns are refused with ORA-00932 before any parsing, even when their text
  // would read as a number.
  if (IsDateColumn(col) || col.type == kSqltClob || col.type == kSqltBin)
    Fail(932, std::string("inconsistent datatypes: expected NUMBER got ") + TypeName(col));
  const auto d = ParseDecimal(cell.bytes, nls.decimal);
  if (!d) Fail(1722);
  return *d;
}

DateParts DateOf(const Cell& cell, const ColumnInfo& col) {
  // A numeric cell, or any cell of a NUMBER or binary float column, cannot become a date
  // (ORA-00932); text that is not a stored date gives ORA-01861.
  if (cell.type == SQLITE_INTEGER || cell.type == SQLITE_FLOAT || IsNumberColumn(col))
    Fail(932, std::string("inconsistent datatypes: expected DATE got ") + TypeName(col));
  const auto d = ParseStoredDate(cell.bytes);
  if (!d) Fail(1861);
  return *d;
}

// The value as the text OCI hands out for it.
std::string TextOf(const Cell& cell, const ColumnInfo& col, const Nls& nls) {
  // Numbers print in Oracle's style with the session decimal character, binary values print as
  // hex, and date-column text is reformatted by the session's date format.
  if (cell.type == SQLITE_INTEGER || cell.type == SQLITE_FLOAT)
    return OracleNumberText(DecimalOf(cell), nls.decimal);
  if (cell.type == SQLITE_BLOB || col.type == kSqltBin) return Hex(cell.bytes);
  if (IsDateColumn(col)) {
    const auto d = ParseStoredDate(cell.bytes);
    // Date-column text that does not parse as a stored date falls through and is returned as
    // stored.
    if (d) return FormatDate(*d, nls.date_format);
  }
  return cell.bytes;
}

// Slot i of a define's array begins i * d.size bytes after d.value; d.size is both the per-row
// stride and the capacity of one slot.
template <typename T>
T* Slot(const DefineHandle& d, size_t slot) {
  return reinterpret_cast<T*>(static_cast<char*>(d.value) + slot * static_cast<size_t>(d.size));
}

// Fills whichever return-length arrays were supplied; the 16-bit one saturates, so a 70000-byte
// value reports 65535 there and 70000 in the 32-bit one.
void SetLength(const DefineHandle& d, size_t slot, size_t n) {
  if (d.rlen16) d.rlen16[slot] = static_cast<uint16_t>(std::min<size_t>(n, 65535));
  if (d.rlen32) d.rlen32[slot] = static_cast<uint32_t>(n);
}

// Converts a decimal string to a 1, 2, 4 or 8 byte integer, signed or unsigned, raising ORA-01455
// when the whole part is out of range and ORA-01460 for any other size.
void WriteInteger(const Decimal& dec, void* out, int64_t size, bool is_unsigned) {
  // Defining NUMBER as an integer drops the fraction.
  const size_t point = dec.find('.');
  // The fraction is cut, not rounded: "-3.7" becomes "-3" and "9.99" becomes "9".
  const std::string whole = point == std::string::npos ? dec : dec.substr(0, point);
  // errno is cleared so that an ERANGE afterwards can only come from the strtoll/strtoull call
  // below.
  errno = 0;
  char* end = nullptr;
  if (is_unsigned) {
    // strtoull would wrap a negative string, so negatives are refused first; "-0", as left by
    // "-0.4", is let through and reads as 0.
    if (!whole.empty() && whole[0] == '-' && whole != "-0") Fail(1455);
    const unsigned long long v = std::strtoull(whole.c_str(), &end, 10);
    if (errno) Fail(1455);
    switch (size) {
      case 1:
        if (v > 0xFF) Fail(1455);
        *static_cast<uint8_t*>(out) = static_cast<uint8_t>(v);
        return;
      case 2:
        if (v > 0xFFFF) Fail(1455);
        *static_cast<uint16_t*>(out) = static_cast<uint16_t>(v);
        return;
      case 4:
        if (v > 0xFFFFFFFFull) Fail(1455);
        *static_cast<uint32_t*>(out) = static_cast<uint32_t>(v);
        return;
      // The 8-byte case needs no check beyond strtoull's own ERANGE.
      case 8:
        *static_cast<uint64_t*>(out) = v;
        return;
    }
    Fail(1460, "unimplemented or unreasonable conversion requested");
  }
  const long long v = std::strtoll(whole.c_str(), &end, 10);
  if (errno) Fail(1455);
  switch (size) {
    case 1:
      // Each width is checked against its own limits before narrowing, so 300 into one signed byte
      // raises ORA-01455 instead of wrapping.
      if (v < INT8_MIN || v > INT8_MAX) Fail(1455);
      *static_cast<int8_t*>(out) = static_cast<int8_t>(v);
      return;
    case 2:
      if (v < INT16_MIN || v > INT16_MAX) Fail(1455);
      *static_cast<int16_t*>(out) = static_cast<int16_t>(v);
      return;
    case 4:
      if (v < INT32_MIN || v > INT32_MAX) Fail(1455);
      *static_cast<int32_t*>(out) = static_cast<int32_t>(v);
      return;
    case 8:
      *static_cast<int64_t*>(out) = v;
      return;
  }
  Fail(1460, "unimplemented or unreasonable conversion requested");
}

void WriteReal(const Decimal& dec, void* out, int64_t size) {
  // The decimal string is read by strtod; a 4-byte target then rounds that double to float
  // precision.
  const double v = std::strtod(dec.c_str(), nullptr);
  if (size == 4) {
    *static_cast<float*>(out) = static_cast<float>(v);
  } else if (size == 8) {
    *static_cast<double*>(out) = v;
  } else {
    Fail(1460, "unimplemented or unreasonable conversion requested");
  }
}

// Copies every field, nanos into fsec; a null descriptor raises ORA-01460.
void WriteDateTime(const DateParts& p, Timestamp* t) {
  if (!t) Fail(1460, "unimplemented or unreasonable conversion requested (no descriptor)");
  t->year = static_cast<int16_t>(p.year);
  t->month = static_cast<uint8_t>(p.month);
  t->day = static_cast<uint8_t>(p.day);
  t->hour = static_cast<uint8_t>(p.hour);
  t->minute = static_cast<uint8_t>(p.minute);
  t->second = static_cast<uint8_t>(p.second);
  t->fsec = p.nanos;
}

}  // namespace

// Accepts "YYYY-MM-DD" exactly, optionally followed by " HH:MM:SS" and a '.' fraction of up to
// nine digits, and returns nullopt for anything else or for a result ValidDate refuses.
std::optional<DateParts> ParseStoredDate(std::string_view text) {
  DateParts d;
  int n = 0;
  char frac[16] = {};
  const std::string s(text);
  // %n must land at 10, so a short form such as "2024-3-5" is refused even though sscanf reads
  // three numbers from it.
  const int got = std::sscanf(s.c_str(), "%4d-%2d-%2d%n", &d.year, &d.month, &d.day, &n);
  if (got != 3 || n != 10) return std::nullopt;
  if (s.size() > 10) {
    int m = 0;
    // Fields not given keep DateParts' defaults, so "2024-03-05" alone means midnight.
    if (std::sscanf(s.c_str() + 10, " %2d:%2d:%2d%n", &d.hour, &d.minute, &d.second, &m) != 3)
      return std::nullopt;
    size_t at = 10 + static_cast<size_t>(m);
    if (at < s.size()) {
      // Only a '.' may follow the seconds, and more than nine fraction digits is refused instead
      // of rounded.
      if (s[at] != '.' || s.size() - at - 1 > 9) return std::nullopt;
      std::snprintf(frac, sizeof frac, "%s", s.c_str() + at + 1);
      std::string digits = frac;
      for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
      // Right-padding to nine digits turns the fraction into nanoseconds: ".5" becomes 500000000
      // and ".000123" becomes 123000.
      digits.resize(9, '0');
      d.nanos = static_cast<uint32_t>(std::stoul(digits));
    }
  }
  if (!ValidDate(d)) return std::nullopt;
  return d;
}

// Writes the form ParseStoredDate reads back: always with a time, and with a fraction only when
// nanos is nonzero.
std::string StoredDateText(const DateParts& d) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour,
                d.minute, d.second);
  std::string out = buf;
  if (d.nanos) {
    std::snprintf(buf, sizeof buf, ".%09u", d.nanos);
    std::string f = buf;
    while (f.back() == '0') f.pop_back();
    out += f;
  }
  return out;
}

// Reads one bind by its external type. An indicator of -1 gives a NULL cell without touching the
// value buffer. Text and binary become TEXT and BLOB cells, integers and floats numeric cells,
// Oracle NUMBER bytes a decimal, and every date form StoredDateText text.
Cell ReadBind(const BindHandle& b, const Nls& nls) {
  Cell c;
  if (b.ind && *b.ind == -1) return c;
  // The actual length comes from the 32-bit length if given, else the 16-bit one, else the whole
  // buffer size.
  const size_t alen = b.alen32 ? *b.alen32 : b.alen16 ? *b.alen16 : static_cast<size_t>(b.size);
  const auto* bytes = static_cast<const char*>(b.value);
  switch (b.dty) {
    case kSqltChr:
    case kSqltAfc:
    case kSqltLng:
      if (alen == 0 || !bytes) return c;  // Oracle has no empty text
      c.type = SQLITE_TEXT;
      c.bytes.assign(bytes, alen);
      return c;
    case kSqltStr: {
      // A null-terminated string is measured only up to b.size, so the scan stops at the buffer's
      // end; an empty string binds NULL like the other text types.
      const size_t n = bytes ? strnlen(bytes, static_cast<size_t>(b.size)) : 0;
      if (n == 0) return c;
      c.type = SQLITE_TEXT;
      c.bytes.assign(bytes, n);
      return c;
    }
    case kSqltBin:
    case kSqltLbi:
      // Zero-length binary also binds NULL.
      if (alen == 0 || !bytes) return c;
      c.type = SQLITE_BLOB;
      c.bytes.assign(bytes, alen);
      return c;
    case kSqltInt:
    case kSqltUin: {
      const bool u = b.dty == kSqltUin;
      c.type = SQLITE_INTEGER;
      // The value is widened by the buffer's byte width, with signedness from the type: the byte
      // 0xFF reads 255 as unsigned and -1 as signed.
      switch (b.size) {
        case 1:
          c.integer = u ? *reinterpret_cast<const uint8_t*>(bytes)
                        : *reinterpret_cast<const int8_t*>(bytes);
          break;
        case 2:
          c.integer = u ? *reinterpret_cast<const uint16_t*>(bytes)
                        : *reinterpret_cast<const int16_t*>(bytes);
          break;
        case 4:
          c.integer = u ? *reinterpret_cast<const uint32_t*>(bytes)
                        : *reinterpret_cast<const int32_t*>(bytes);
          break;
        case 8: {
          // An unsigned 64-bit value above INT64_MAX would turn negative as int64, so it becomes a
          // decimal cell built from its text.
          if (u && *reinterpret_cast<const uint64_t*>(bytes) > static_cast<uint64_t>(INT64_MAX))
            return CellOfDecimal(std::to_string(*reinterpret_cast<const uint64_t*>(bytes)));
          c.integer = *reinterpret_cast<const int64_t*>(bytes);
          break;
        }
        default:
          Fail(1460, "unimplemented or unreasonable conversion requested");
      }
      return c;
    }
    case kSqltFlt:
    case kSqltBfloat:
    case kSqltBdouble: {
      double v = 0;
      if (b.size == 4)
        v = *reinterpret_cast<const float*>(bytes);
      else if (b.size == 8)
        v = *reinterpret_cast<const double*>(bytes);
      else
        Fail(1460, "unimplemented or unreasonable conversion requested");
      // NaN and infinities have no NUMBER form and raise ORA-01426.
      if (!std::isfinite(v)) Fail(1426, "numeric overflow");
      c.type = SQLITE_FLOAT;
      c.real = v;
      return c;
    }
    case kSqltVnu:
    case kSqltNum: {
      const auto* u = reinterpret_cast<const uint8_t*>(bytes);
      // VARNUM carries its length in the first byte ahead of the NUMBER bytes; plain NUMBER uses
      // the bind's actual length.
      const auto d = b.dty == kSqltVnu ? DecodeNumber(u + 1, u[0]) : DecodeNumber(u, alen);
      if (!d) Fail(1460, "unimplemented or unreasonable conversion requested");
      return CellOfDecimal(*d);
    }
    case kSqltOdt: {
      const auto* o = reinterpret_cast<const OciDate*>(bytes);
      const DateParts p{o->year, o->month, o->day, o->hour, o->minute, o->second, 0};
      if (!ValidDate(p))
        Fail(1858, "a non-numeric character was found where a numeric was expected");
      c.type = SQLITE_TEXT;
      c.bytes = StoredDateText(p);
      return c;
    }
    case kSqltDat: {
      const auto* u = reinterpret_cast<const uint8_t*>(bytes);
      // The 7-byte DATE keeps century and year in excess-100 and hour, minute and second in
      // excess-1: bytes 120,124,3,5,11,31,1 decode to 2024-03-05 10:30:00.
      const DateParts p{
          (u[0] - 100) * 100 + (u[1] - 100), u[2], u[3], u[4] - 1, u[5] - 1, u[6] - 1, 0};
      if (!ValidDate(p))
        Fail(1858, "a non-numeric character was found where a numeric was expected");
      c.type = SQLITE_TEXT;
      c.bytes = StoredDateText(p);
      return c;
    }
    case kSqltTimestamp:
    case kSqltTimestampTz:
    case kSqltTimestampLtz: {
      // For timestamps the bind buffer holds a pointer to the descriptor, not the descriptor
      // itself.
      const Timestamp* t = *reinterpret_cast<Timestamp* const*>(bytes);
      if (!t) Fail(1460, "unimplemented or unreasonable conversion requested (no descriptor)");
      const DateParts p{t->year, t->month, t->day, t->hour, t->minute, t->second, t->fsec};
      c.type = SQLITE_TEXT;
      c.bytes = StoredDateText(p);
      return c;
    }
    default:
      (void)nls;
      Fail(3115, "unsupported network datatype or representation");
  }
}

bool WriteDefine(const Cell& cell, const ColumnInfo& col, const DefineHandle& d, size_t slot,
                 const Nls& nls) {
  // Indicator and return-code arrays are per row, so slot picks this row's entries; rcode starts
  // at 0 so an earlier row's code does not linger.
  int16_t* ind = d.ind ? d.ind + slot : nullptr;
  uint16_t* rcode = d.rcode ? d.rcode + slot : nullptr;
  if (rcode) *rcode = 0;
  if (cell.type == SQLITE_NULL) {
    // A NULL needs an indicator to report it; with one, the slot gets indicator -1, return code
    // 1405 and length 0, and its value bytes are left as they were.
    if (!ind) Fail(1405);
    *ind = -1;
    if (rcode) *rcode = 1405;
    SetLength(d, slot, 0);
    return false;
  }
  if (ind) *ind = 0;
  const auto whole = [&](size_t n) { SetLength(d, slot, n); };
  switch (d.dty) {
    case kSqltChr:
    case kSqltAfc:
    case kSqltLng:
    case kSqltStr:
    case kSqltBin:
    case kSqltLbi: {
      std::string bytes;
      // A binary define takes a BLOB or RAW value as raw bytes; any other value is turned into its
      // text and read as hex, so non-hex text raises ORA-01465.
      if (d.dty == kSqltBin || d.dty == kSqltLbi) {
        bytes = cell.type == SQLITE_BLOB || col.type == kSqltBin ? cell.bytes
                                                                 : Unhex(TextOf(cell, col, nls));
      } else {
        bytes = TextOf(cell, col, nls);
      }
      // A null-terminated define keeps one byte of its size for the terminator, so a 5-byte buffer
      // holds 4 characters.
      const size_t room = d.dty == kSqltStr ? (d.size > 0 ? static_cast<size_t>(d.size) - 1 : 0)
                                            : static_cast<size_t>(d.size);
      char* out = Slot<char>(d, slot);
      const size_t n = std::min(room, bytes.size());
      std::memcpy(out, bytes.data(), n);
      if (d.dty == kSqltStr && d.size > 0) out[n] = 0;
      // Fixed CHAR defines are blank-padded to the whole buffer and report the whole buffer as
      // their length.
      if (d.dty == kSqltAfc && n < room) std::memset(out + n, ' ', room - n);
      SetLength(d, slot, d.dty == kSqltAfc ? std::max(n, room) : n);
      // On truncation the indicator gets the full length, or -2 above 32767, and the return code
      // 1406; without an indicator ORA-01406 is raised. "HELLO!" into a 5-byte null-terminated
      // define stores "HELL", indicator 6, and returns true.
      if (n < bytes.size()) {
        if (!ind) Fail(1406);
        *ind = bytes.size() > 32767 ? -2 : static_cast<int16_t>(bytes.size());
        if (rcode) *rcode = 1406;
        return true;
      }
      return false;
    }
    case kSqltInt:
    case kSqltUin:
      // Goes through NumberOf, so text columns are first parsed with the session's decimal
      // character.
      WriteInteger(NumberOf(cell, col, nls), Slot<char>(d, slot), d.size, d.dty == kSqltUin);
      whole(static_cast<size_t>(d.size));
      return false;
    case kSqltFlt:
    case kSqltBfloat:
    case kSqltBdouble:
      WriteReal(NumberOf(cell, col, nls), Slot<char>(d, slot), d.size);
      whole(static_cast<size_t>(d.size));
      return false;
    case kSqltVnu:
    case kSqltNum: {
      const std::string bytes = EncodeNumber(NumberOf(cell, col, nls));
      auto* out = Slot<uint8_t>(d, slot);
      if (d.dty == kSqltVnu) {
        // VARNUM always fills 22 bytes, zero-padded, with the length byte first; a smaller buffer
        // raises ORA-01460.
        if (d.size < 22) Fail(1460, "unimplemented or unreasonable conversion requested");
        std::memset(out, 0, 22);
        out[0] = static_cast<uint8_t>(bytes.size());
        std::memcpy(out + 1, bytes.data(), bytes.size());
        whole(22);
      } else {
        if (static_cast<size_t>(d.size) < bytes.size())
          Fail(1460, "unimplemented or unreasonable conversion requested");
        std::memcpy(out, bytes.data(), bytes.size());
        whole(bytes.size());
      }
      return false;
    }
    case kSqltOdt: {
      const DateParts p = DateOf(cell, col);
      if (d.size < static_cast<int64_t>(sizeof(OciDate)))
        Fail(1460, "unimplemented or unreasonable conversion requested");
      *Slot<OciDate>(d, slot) =
          OciDate{static_cast<int16_t>(p.year),   static_cast<uint8_t>(p.month),
                  static_cast<uint8_t>(p.day),    static_cast<uint8_t>(p.hour),
                  static_cast<uint8_t>(p.minute), static_cast<uint8_t>(p.second)};
      whole(sizeof(OciDate));
      return false;
    }
    case kSqltDat: {
      const DateParts p = DateOf(cell, col);
      if (d.size < 7) Fail(1460, "unimplemented or unreasonable conversion requested");
      auto* u = Slot<uint8_t>(d, slot);
      // Inverse of the 7-byte decoding in ReadBind: 2024 gives 120 and 124, and 10:30:00 gives 11,
      // 31 and 1.
      u[0] = static_cast<uint8_t>(p.year / 100 + 100);
      u[1] = static_cast<uint8_t>(p.year % 100 + 100);
      u[2] = static_cast<uint8_t>(p.month);
      u[3] = static_cast<uint8_t>(p.day);
      u[4] = static_cast<uint8_t>(p.hour + 1);
      u[5] = static_cast<uint8_t>(p.minute + 1);
      u[6] = static_cast<uint8_t>(p.second + 1);
      whole(7);
      return false;
    }
    case kSqltTimestamp:
    case kSqltTimestampTz:
    case kSqltTimestampLtz: {
      const DateParts p = DateOf(cell, col);
      // For timestamps the define's array holds one descriptor pointer per row; the expected
      // descriptor type follows the define's type, and the reported length is a pointer's size.
      auto* t = reinterpret_cast<Timestamp*>(static_cast<void**>(d.value)[slot]);
      const uint32_t want = d.dty == kSqltTimestamp     ? kDtypeTimestamp
                            : d.dty == kSqltTimestampTz ? kDtypeTimestampTz
                                                        : kDtypeTimestampLtz;
      WriteDateTime(p, As<Timestamp>(t, want));
      whole(sizeof(void*));
      return false;
    }
    case kSqltClob: {
      // Only CLOB, kSqltChr and LONG columns may be defined as CLOB; any other column raises
      // ORA-00932.
      if (col.type != kSqltClob && col.type != kSqltChr && col.type != kSqltLng)
        Fail(932, std::string("inconsistent datatypes: expected CLOB got ") + TypeName(col));
      Lob* lob = As<Lob>(static_cast<void**>(d.value)[slot], kDtypeLob);
      if (!lob) Fail(1460, "unimplemented or unreasonable conversion requested (no LOB locator)");
      // The whole text goes into the locator at once, and the locator is marked initialized and
      // not streaming.
      lob->data = TextOf(cell, col, nls);
      lob->initialized = true;
      lob->streaming = false;
      whole(sizeof(void*));
      return false;
    }
    default:
      Fail(3115, "unsupported network datatype or representation");
  }
}

// Treats the bind as slot 0 of a define sharing the bind's buffers, indicator and lengths, so an
// out value converts exactly as a fetch would.
void WriteBind(const Cell& cell, const BindHandle& b, const Nls& nls) {
  // A NULL out value needs an indicator (ORA-01405 otherwise) and sets both actual lengths to 0.
  if (cell.type == SQLITE_NULL) {
    if (!b.ind) Fail(1405);
    *b.ind = -1;
    if (b.alen16) *b.alen16 = 0;
    if (b.alen32) *b.alen32 = 0;
    return;
  }
  // The out value has no source column, so a default-constructed ColumnInfo is passed wherever a
  // column is expected.
  ColumnInfo as_text;
  DefineHandle d;
  d.value = b.value;
  d.size = b.size;
  d.dty = b.dty;
  d.ind = b.ind;
  d.rlen16 = b.alen16;
  d.rlen32 = b.alen32;
  d.rcode = b.rcode;
  // An out value larger than its buffer is PL/SQL's error, not a truncation.
  if (b.dty == kSqltChr || b.dty == kSqltAfc || b.dty == kSqltLng || b.dty == kSqltStr) {
    const std::string text = TextOf(cell, as_text, nls);
    const size_t room = b.dty == kSqltStr && b.size > 0 ? static_cast<size_t>(b.size) - 1
                                                        : static_cast<size_t>(b.size);
    // Room is counted as in WriteDefine, so a 10-byte null-terminated bind fits 9 characters; only
    // the text types are checked here, and other types fail inside WriteDefine.
    if (text.size() > room)
      Fail(6502, "PL/SQL: numeric or value error: character string buffer too small");
  }
  WriteDefine(cell, as_text, d, 0, nls);
}

}  // namespace oci_sqlite
