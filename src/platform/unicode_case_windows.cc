#include "platform/unicode_case.h"

#include <windows.h>

namespace qk::platform {
namespace {

// std::ctype<wchar_t> answered from Windows' Unicode tables.
class SystemCtype final : public std::ctype<wchar_t> {
 public:
  SystemCtype() : std::ctype<wchar_t>(static_cast<size_t>(0)) {}

 protected:
  bool do_is(mask m, wchar_t c) const override { return (Classes(c) & m) != 0; }

  const wchar_t* do_is(const wchar_t* lo, const wchar_t* hi, mask* vec) const override {
    for (; lo < hi; ++lo, ++vec) *vec = Classes(*lo);
    return hi;
  }

  const wchar_t* do_scan_is(mask m, const wchar_t* lo, const wchar_t* hi) const override {
    while (lo < hi && !do_is(m, *lo)) ++lo;
    return lo;
  }

  const wchar_t* do_scan_not(mask m, const wchar_t* lo, const wchar_t* hi) const override {
    while (lo < hi && do_is(m, *lo)) ++lo;
    return lo;
  }

  wchar_t do_toupper(wchar_t c) const override { return Map(c, LCMAP_UPPERCASE); }
  wchar_t do_tolower(wchar_t c) const override { return Map(c, LCMAP_LOWERCASE); }

  const wchar_t* do_toupper(wchar_t* lo, const wchar_t* hi) const override {
    for (; lo < hi; ++lo) *lo = Map(*lo, LCMAP_UPPERCASE);
    return hi;
  }

  const wchar_t* do_tolower(wchar_t* lo, const wchar_t* hi) const override {
    for (; lo < hi; ++lo) *lo = Map(*lo, LCMAP_LOWERCASE);
    return hi;
  }

 private:
  static mask Classes(wchar_t c) {
    WORD type = 0;
    if (!GetStringTypeW(CT_CTYPE1, &c, 1, &type)) return 0;
    mask m = 0;
    if (type & C1_UPPER) m |= upper;
    if (type & C1_LOWER) m |= lower;
    if (type & C1_ALPHA) m |= alpha;
    if (type & C1_DIGIT) m |= digit;
    if (type & C1_SPACE) m |= space;
    if (type & C1_PUNCT) m |= punct;
    if (type & C1_CNTRL) m |= cntrl;
    if (type & C1_XDIGIT) m |= xdigit;
    if (type & C1_BLANK) m |= blank;
    // graph and alnum are unions of the classes above; print has a bit of its
    // own (or'ing a union in would give a digit the bit of alpha).
    if ((type & (C1_ALPHA | C1_DIGIT | C1_PUNCT)) || c == L' ') m |= print;
    return m;
  }

  // One character's case as the invariant locale maps it; a character that
  // does not map to exactly one stays as it is.
  static wchar_t Map(wchar_t c, DWORD how) {
    wchar_t out[4];
    const int n = LCMapStringEx(LOCALE_NAME_INVARIANT, how, &c, 1, out, 4, nullptr, nullptr, 0);
    return n == 1 ? out[0] : c;
  }
};

}  // namespace

const std::locale& UnicodeLocale() {
  static const std::locale loc(std::locale::classic(), new SystemCtype);
  return loc;
}

}  // namespace qk::platform
