// Building blocks of the demo data: a reproducible random source and the
// Brazilian document, code and text formats the ERP stores.
#pragma once

#include <cstdint>
#include <ctime>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace qk::embedded_erp::demo {

// The same seed gives the same data on every platform (no standard
// distributions, whose output the library may choose).
class Random {
 public:
  explicit Random(uint32_t seed) : engine_(seed) {}

  // Uniform in [low, high]; the range must be below 2^32.
  int64_t Between(int64_t low, int64_t high) {
    return low + static_cast<int64_t>(engine_() % static_cast<uint64_t>(high - low + 1));
  }
  // True with the given probability.
  bool Chance(double probability) {
    return static_cast<double>(engine_()) < probability * 4294967296.0;
  }
  // Uniform in [low, high), rounded to cents.
  double Money(double low, double high) {
    const double value = low + (high - low) * (static_cast<double>(engine_()) / 4294967296.0);
    return static_cast<double>(static_cast<int64_t>(value * 100)) / 100;
  }
  template <typename T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[static_cast<size_t>(Between(0, N - 1))];
  }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<size_t>(Between(0, static_cast<int64_t>(items.size()) - 1))];
  }

 private:
  std::mt19937 engine_;
};

// 'YYYY-MM-DD HH:MM:SS' of a local time, the ERP's stored date form.
std::string FormatDate(std::time_t time);
// Midnight of the local day days_ago days before now, plus the given seconds.
std::time_t DayStart(std::time_t now, int days_ago, int seconds_into_day = 0);

// Documents with valid check digits, with punctuation unless bare is set.
std::string Cpf(Random& random, bool bare = false);
std::string Cnpj(int64_t root, int branch, bool bare = false);
// The digits of a text.
std::string Digits(std::string_view text);

// 8-digit CEP as "NNNNN-NNN".
std::string FormatCep(int64_t cep);

// A GTIN-13 barcode (Brazilian prefix 789) for a product code below 10^9,
// and the GTIN-14 of its box.
int64_t Ean13(int64_t product_code);
int64_t Dun14(int64_t ean13);

// Capitalises each word of an upper-case UTF-8 text ("FOGÃO DE PISO" →
// "Fogão de Piso"); short Portuguese particles stay lower case.
std::string TitleCase(std::string_view upper);

// The first `characters` characters of a UTF-8 text (all of it when shorter):
// texts are cut by characters, never inside one.
std::string FirstCharacters(std::string_view text, size_t characters);

// `text` cut to fit a column of `bytes` bytes (the ERP's columns count bytes),
// never inside a character, without trailing blanks.
std::string FitColumn(std::string_view text, size_t bytes);

// The 44-digit access key of an electronic invoice (model 55).
std::string NfeAccessKey(int uf_code, std::time_t issued, const std::string& cnpj_digits,
                         int series, int64_t number, int64_t random_code);

}  // namespace qk::embedded_erp::demo
