#include "db/query.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "status/exceptions.h"

namespace qk::db {
namespace {

std::string upper_ascii(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

const Value& null_value() {
  static const Value kNull;
  return kNull;
}

constexpr int64_t kMsPerDay = 86400000;

}  // namespace

void Query::Clear() { lines_.clear(); }

void Query::Add(const std::string& line) { lines_.push_back(line); }

std::string Query::Text() const {
  std::string text;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i) text += '\n';
    text += lines_[i];
  }
  return text;
}

void Query::SetBind(const std::string& name, Value v, BindDirection dir) {
  std::string key = upper_ascii(name);
  if (!key.empty() && key.front() == ':') key.erase(0, 1);
  binds_[key] = Bind{std::move(v), dir};
}

void Query::SetInteger(const std::string& name, int64_t v) { SetBind(name, v); }
void Query::SetDouble(const std::string& name, double v) { SetBind(name, v); }

void Query::SetString(const std::string& name, const std::string& v) {
  if (v.empty()) {
    SetBind(name, Value{});
  } else {
    SetBind(name, v);
  }
}

void Query::SetDate(const std::string& name, DateTime v) {
  int64_t day = v.ms / kMsPerDay;
  if (v.ms % kMsPerDay < 0) --day;  // floor for dates before the zero date
  SetBind(name, DateTime{day * kMsPerDay});
}

void Query::SetDateTime(const std::string& name, DateTime v) { SetBind(name, v); }
void Query::SetNull(const std::string& name) { SetBind(name, Value{}); }

void Query::SetOutString(const std::string& name, const std::string& in_value,
                         BindDirection dir) {
  SetBind(name, in_value.empty() ? Value{} : Value{in_value}, dir);
}

std::string Query::ParamAsString(const std::string& name) const {
  const auto it = binds_.find(upper_ascii(name));
  return it == binds_.end() ? std::string() : value_as_string(it->second.value);
}

bool Query::ParamIsNull(const std::string& name) const {
  const auto it = binds_.find(upper_ascii(name));
  return it == binds_.end() || is_null(it->second.value);
}

void Query::Open() {
  Close();
  ResultSet result;
  int64_t affected = 0;
  Run(Text(), binds_, &result, &affected);
  result_ = std::move(result);
  for (size_t i = 0; i < result_.columns.size(); ++i) {
    column_index_.emplace(upper_ascii(result_.columns[i]), i);  // first of a name wins
  }
  rows_affected_ = affected;
  row_ = 0;
  active_ = true;
}

void Query::ForEachRow(const std::function<void()>& row) {
  Close();
  struct Closer {
    Query& q;
    ~Closer() { q.Close(); }
  } closer{*this};
  RunEach(
      Text(), binds_,
      [this](std::vector<std::string>&& columns) {
        result_.columns = std::move(columns);
        for (size_t i = 0; i < result_.columns.size(); ++i) {
          column_index_.emplace(upper_ascii(result_.columns[i]), i);  // first of a name wins
        }
        result_.rows.resize(1);
        active_ = true;
      },
      [this, &row](std::vector<Value>& values) {
        result_.rows[0].swap(values);
        row_ = 0;
        row();
      });
}

void Query::RunEach(const std::string& sql, std::map<std::string, Bind>& binds,
                    const ColumnsSink& columns, const RowSink& row) {
  ResultSet result;
  int64_t affected = 0;
  Run(sql, binds, &result, &affected);
  columns(std::move(result.columns));
  for (std::vector<Value>& values : result.rows) row(values);
}

void Query::Execute() {
  Close();
  int64_t affected = 0;
  Run(Text(), binds_, nullptr, &affected);
  rows_affected_ = affected;
}

void Query::Describe() {
  Close();
  DescribeOnly(Text(), binds_);
}

void Query::DescribeOnly(const std::string&, const std::map<std::string, Bind>&) {
  throw std::runtime_error("this database backend cannot check a statement without running it");
}

void Query::Close() {
  result_ = ResultSet{};
  column_index_.clear();
  lookups_.clear();
  next_lookup_ = 0;
  index_.clear();
  index_field_.clear();
  row_ = 0;
  active_ = false;
}

size_t Query::ColumnIndex(std::string_view field) const {
  constexpr size_t kMaxLookups = 256;
  size_t i = next_lookup_;
  // The first field of the next row.
  if (i == lookups_.size() && i > 0 && lookups_[0].field == field) i = 0;
  if (i < lookups_.size() && lookups_[i].field == field) {
    next_lookup_ = i + 1;
    return lookups_[i].column;
  }
  const size_t column = LookUpColumn(field);
  if (i < lookups_.size()) {  // this row reads other fields: learn them
    lookups_[i].field.assign(field);
    lookups_[i].column = column;
    next_lookup_ = i + 1;
  } else if (i < kMaxLookups) {
    lookups_.push_back({std::string(field), column});
    next_lookup_ = i + 1;
  }
  return column;
}

size_t Query::LookUpColumn(std::string_view field) const {
  auto it = column_index_.find(field);
  if (it == column_index_.end()) it = column_index_.find(upper_ascii(std::string(field)));
  if (it == column_index_.end()) {
    if (result_.any_field && !result_.columns.empty()) return result_.columns.size() - 1;
    throw Exception("Field '" + std::string(field) + "' not found");
  }
  return it->second;
}

const Value& Query::FieldValue(std::string_view field) const {
  const size_t col = ColumnIndex(field);
  if (Eof()) return null_value();
  return result_.rows[row_][col];
}

const Value& Query::FirstFieldValue() const {
  if (Eof() || result_.columns.empty()) return null_value();
  return result_.rows[row_][0];
}

bool Query::IsNull(std::string_view field) const { return is_null(FieldValue(field)); }
int64_t Query::AsInteger(std::string_view field) const {
  return value_as_integer(FieldValue(field));
}
double Query::AsFloat(std::string_view field) const { return value_as_double(FieldValue(field)); }
std::string Query::AsString(std::string_view field) const {
  return value_as_string(FieldValue(field));
}
DateTime Query::AsDateTime(std::string_view field) const {
  return value_as_datetime(FieldValue(field));
}

void Query::IndexOn(const std::string& field) {
  const size_t col = ColumnIndex(field);
  index_.clear();
  index_.reserve(result_.rows.size());
  for (size_t r = 0; r < result_.rows.size(); ++r) {
    index_.emplace(value_as_string(result_.rows[r][col]), r);
  }
  index_field_ = upper_ascii(field);
}

bool Query::FindKey(const std::string& key) {
  if (index_field_.empty()) throw Exception("FindKey without an index");
  const auto [first, last] = index_.equal_range(key);
  if (first == last) return false;
  size_t found = first->second;
  for (auto it = first; it != last; ++it) found = std::min(found, it->second);
  row_ = found;
  return true;
}

}  // namespace qk::db
