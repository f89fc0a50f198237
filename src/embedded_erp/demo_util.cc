/*
 * Produces the values the demo data stores: local dates, CPF and CNPJ numbers with check digits,
 * CEPs, GTIN barcodes, invoice access keys and UTF-8 text cut or recased for the ERP's columns.
 * Mod11 computes the check digits of Cpf, Cnpj and NfeAccessKey, and GtinCheck those of Ean13 and
 * Dun14. Dates pass through base/date_time's local conversions, so results follow the machine's
 * time zone. Cpf draws from the caller's Random; every other function depends only on its
 * arguments and the time zone.
 */
#include "embedded_erp/demo_util.h"

#include <algorithm>
#include <cstdio>

#include "base/date_time.h"

namespace qk::embedded_erp::demo {
namespace {

// Modulo-11 check digit with weights 2..max_weight from the right, as CPF,
// CNPJ and the invoice access key use it.
int Mod11(std::string_view digits, int max_weight) {
  // Weights run 2, 3, … from the rightmost digit and restart at 2 after max_weight. For
  // "112223330001" with max_weight 9 the sum is 102 and 102 % 11 = 3, giving check digit 8.
  int sum = 0;
  int weight = 2;
  for (size_t i = digits.size(); i-- > 0;) {
    sum += (digits[i] - '0') * weight;
    weight = weight == max_weight ? 2 : weight + 1;
  }
  const int rest = sum % 11;
  // A remainder of 0 or 1 would give 11 or 10, which are not digits, so both map to 0.
  return rest < 2 ? 0 : 11 - rest;
}

int GtinCheck(std::string_view digits) {
  int sum = 0;
  bool triple = true;  // the rightmost digit before the check digit weighs 3
  for (size_t i = digits.size(); i-- > 0;) {
    sum += (digits[i] - '0') * (triple ? 3 : 1);
    triple = !triple;
  }
  // The outer % 10 turns a sum that already ends in 0 into 0 rather than 10.
  return (10 - sum % 10) % 10;
}

}  // namespace

std::string FormatDate(std::time_t time) { return format_sql_datetime(local_from_unix(time)); }

std::time_t DayStart(std::time_t now, int days_ago, int seconds_into_day) {
  const CivilTime today = local_from_unix(now).civil();
  DateTime day = DateTime::from_civil({today.year, today.month, today.day});
  // 86400LL keeps the product in 64 bits. With days_ago 2 and seconds_into_day 3600, the result is
  // 01:00 local time two days before today.
  day.ms += (seconds_into_day - days_ago * 86400LL) * 1000;
  return static_cast<std::time_t>(unix_from_local(day));
}

std::string Cpf(Random& random, bool bare) {
  std::string digits;
  for (int i = 0; i < 9; ++i) digits += static_cast<char>('0' + random.Between(0, 9));
  // Nine equal digits, such as "111111111", get their last digit changed, so a CPF is never one
  // repeated digit.
  if (digits == std::string(9, digits[0])) digits[8] = digits[0] == '9' ? '1' : '9';
  // With max_weight 11 the weights never wrap: 2 to 10 for the first check digit and 2 to 11 for
  // the second.
  digits += static_cast<char>('0' + Mod11(digits, 11));
  digits += static_cast<char>('0' + Mod11(digits, 11));
  if (bare) return digits;
  return digits.substr(0, 3) + "." + digits.substr(3, 3) + "." + digits.substr(6, 3) + "-" +
         digits.substr(9, 2);
}

std::string Cnpj(int64_t root, int branch, bool bare) {
  char base[16];
  // The modulos keep the root to 8 digits and the branch to 4, both zero-padded, so the 12 digits
  // are 8 + 4. Root 11222333 with branch 1 becomes "112223330001", and its check digits are 81.
  std::snprintf(base, sizeof base, "%08lld%04d", static_cast<long long>(root % 100000000),
                branch % 10000);
  std::string digits = base;
  digits += static_cast<char>('0' + Mod11(digits, 9));
  digits += static_cast<char>('0' + Mod11(digits, 9));
  if (bare) return digits;
  return digits.substr(0, 2) + "." + digits.substr(2, 3) + "." + digits.substr(5, 3) + "/" +
         digits.substr(8, 4) + "-" + digits.substr(12, 2);
}

std::string Digits(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

std::string FormatCep(int64_t cep) {
  char text[48];
  // 1310100 splits into 1310 and 100, which print as "01310-100".
  std::snprintf(text, sizeof text, "%05lld-%03lld", static_cast<long long>(cep / 1000),
                static_cast<long long>(cep % 1000));
  return text;
}

int64_t Ean13(int64_t product_code) {
  char base[16];
  // Product 1 gives "789000000001", whose weighted sum is 43, so the check digit is 7 and the
  // barcode 7890000000017.
  std::snprintf(base, sizeof base, "789%09lld", static_cast<long long>(product_code % 1000000000));
  return std::stoll(base) * 10 + GtinCheck(base);
}

int64_t Dun14(int64_t ean13) {
  // This drops the EAN's check digit, prefixes 1 and computes a new one: 7890000000017 becomes
  // 17890000000014.
  const std::string base = "1" + std::to_string(ean13 / 10);
  return std::stoll(base) * 10 + GtinCheck(base);
}

std::string TitleCase(std::string_view upper) {
  static constexpr std::string_view kParticles[] = {"DE",  "DA",   "DO", "DAS", "DOS", "E",
                                                    "COM", "PARA", "EM", "A",   "O"};
  std::string out;
  out.reserve(upper.size());
  size_t word_start = 0;
  bool first_word = true;
  while (word_start < upper.size()) {
    size_t word_end = upper.find(' ', word_start);
    if (word_end == std::string_view::npos) word_end = upper.size();
    const std::string_view word = upper.substr(word_start, word_end - word_start);
    bool particle = false;
    for (const auto p : kParticles) particle = particle || word == p;
    // Words are split only at blanks, so "GUARDA-ROUPA" is one word and becomes "Guarda-roupa".
    if (word.find_first_of("0123456789") != std::string_view::npos) {
      out += word;  // model names and sizes keep their case ("220V")
      if (word_end < upper.size()) out += ' ';
      word_start = word_end + 1;
      first_word = false;
      continue;
    }
    // A particle after the first word lowers even its first letter ("DE" becomes "de"); a leading
    // particle keeps its capital ("A CASA" becomes "A Casa").
    bool keep_next = !particle || first_word;
    for (size_t i = 0; i < word.size(); ++i) {
      const auto c = static_cast<unsigned char>(word[i]);
      if (keep_next) {
        out += word[i];
        // Keep both bytes of a two-byte UTF-8 letter at the start of a word.
        if (c == 0xC3 && i + 1 < word.size()) out += word[++i];
        keep_next = false;
      } else if (c >= 'A' && c <= 'Z') {
        out += static_cast<char>(c + 32);
      } else if (c == 0xC3 && i + 1 < word.size()) {
        const auto next = static_cast<unsigned char>(word[i + 1]);
        out += word[i];
        // Latin-1 capitals U+00C0..U+00DE (but ×) are their small letter - 0x20.
        out += static_cast<char>(next >= 0x80 && next <= 0x9E && next != 0x97 ? next + 0x20 : next);
        ++i;
      } else {
        out += word[i];
      }
    }
    if (word_end < upper.size()) out += ' ';
    word_start = word_end + 1;
    first_word = false;
  }
  return out;
}

std::string NfeAccessKey(int uf_code, std::time_t issued, const std::string& cnpj_digits,
                         int series, int64_t number, int64_t random_code) {
  const CivilTime local = local_from_unix(issued).civil();
  char key[48];
  // The fields are 2 (UF) + 2 + 2 + 14 + 2 + 3 + 9 + 1 + 8 = 43 digits, and the check digit makes
  // 44. That length needs a 14-digit CNPJ and a number below 10^9.
  std::snprintf(key, sizeof key, "%02d%02d%02d%s55%03d%09lld1%08lld", uf_code, local.year % 100,
                local.month, cnpj_digits.c_str(), series, static_cast<long long>(number),
                static_cast<long long>(random_code % 100000000));
  std::string digits = key;
  return digits + static_cast<char>('0' + Mod11(digits, 9));
}

std::string FirstCharacters(std::string_view text, size_t characters) {
  size_t end = 0;
  for (size_t n = 0; end < text.size(); ++end) {
    // Continuation bytes (10xxxxxx) are skipped. The loop stops at the lead byte of the character
    // after the last one kept, so for "ÓTIMA" with 1 it stops at byte 2 ('T').
    const bool starts_character = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
    if (starts_character && n++ == characters) break;
  }
  return std::string(text.substr(0, end));
}

std::string FitColumn(std::string_view text, size_t bytes) {
  // For "SÃO PAULO" with 2 bytes, byte 2 is inside the Ã, so the cut moves back to 1 and gives
  // "S". With 5 bytes, the blank at byte 4 is then trimmed, giving "SÃO".
  size_t end = std::min(bytes, text.size());
  // Back to the start of the character the cut falls in.
  if (end < text.size())
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

}  // namespace qk::embedded_erp::demo
