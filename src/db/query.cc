/*
 * Implements the backend-independent part of Query: SQL text built line by line, named binds kept
 * under upper-case keys, results held or streamed, and fields found by name. Open and Execute go
 * through the backend's Run. ForEachRow goes through RunEach, whose default fills a whole result
 * through Run and then feeds its rows one by one. Every run first calls Close, which drops the
 * previous result but keeps room for the next run: a one-row vector, bind map nodes and learned
 * column lookups. Field reads turn a name into a column through ColumnIndex, which remembers the
 * order in which fields were asked for.
 */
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

// ASCII-only upper case that ignores the C locale, unlike std::toupper in upper_ascii.
char upper_char(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

void upper_in_place(std::string& s) {
  for (char& c : s) c = upper_char(c);
}

// Equality without regard to ASCII case: "Qty" and "QTY" match, and names of different length fail
// at once.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && upper_char(a[i]) != upper_char(b[i])) return false;
  return true;
}

const Value& null_value() {
  static const Value kNull;
  return kNull;
}

constexpr int64_t kMsPerDay = 86400000;

}  // namespace

void Query::Clear() {
  text_.clear();
  lines_ = 0;
}

void Query::Add(std::string_view line) {
  // Room for a usual statement at once, instead of doubling line by line.
  constexpr size_t kUsualText = 512;
  if (text_.capacity() < kUsualText) text_.reserve(kUsualText);
  // The first line goes in as is and each later one is preceded by a newline, so Add("A") then
  // Add("B") gives "A\nB".
  if (lines_++ > 0) text_ += '\n';
  text_ += line;
}

void Query::SetBind(std::string_view name, Value v, BindDirection dir) {
  // The leading colon is dropped, so ":id" and "id" name the same bind, stored as "ID".
  if (!name.empty() && name.front() == ':') name.remove_prefix(1);
  // With no spare node the key is built fresh, and insert_or_assign replaces a bind already set
  // under the same name.
  if (spare_binds_.empty()) {
    std::string key(name);
    upper_in_place(key);
    binds_.insert_or_assign(std::move(key), Bind{std::move(v), dir});
    return;
  }
  // Otherwise the last spare node's key string is reused for the key. When the name is already
  // bound, only the value is replaced and the node stays spare.
  std::map<std::string, Bind>::node_type& node = spare_binds_.back();
  std::string& key = node.key();
  key.assign(name);
  upper_in_place(key);
  const auto it = binds_.lower_bound(key);
  if (it != binds_.end() && it->first == key) {
    it->second = Bind{std::move(v), dir};
    return;
  }
  node.mapped().value = std::move(v);
  node.mapped().direction = dir;
  // The lower_bound position serves as the hint, so the node goes in without a second search or a
  // new allocation.
  binds_.insert(it, std::move(node));
  spare_binds_.pop_back();
}

void Query::SetInteger(std::string_view name, int64_t v) { SetBind(name, v); }
void Query::SetDouble(std::string_view name, double v) { SetBind(name, v); }

void Query::SetString(std::string_view name, const std::string& v) {
  if (v.empty()) {
    SetBind(name, Value{});
  } else {
    SetBind(name, v);
  }
}

void Query::SetDate(std::string_view name, DateTime v) {
  // Floors to whole days: ms = -1 gives day 0 with remainder -1, so day becomes -1 and the bound
  // value is -86400000, the start of the day before the zero date.
  int64_t day = v.ms / kMsPerDay;
  if (v.ms % kMsPerDay < 0) --day;  // floor for dates before the zero date
  SetBind(name, DateTime{day * kMsPerDay});
}

void Query::SetDateTime(std::string_view name, DateTime v) { SetBind(name, v); }
void Query::SetNull(std::string_view name) { SetBind(name, Value{}); }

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
  // The result moves in only after Run returns, so a failing run leaves the query closed.
  Run(text_, binds_, &result, &affected);
  result_ = std::move(result);
  active_ = true;  // from here on Close has something to undo
  ColumnsRead(result_.columns, 0);
  rows_affected_ = affected;
  row_ = 0;
}

void Query::ColumnsRead(const std::vector<std::string>& names, uint64_t stamp) {
  columns_ = &names;
  next_lookup_ = 0;
  // A nonzero stamp equal to the kept one means the same statement ran again. Its learned lookups,
  // which Close set aside in kept_lookups_, come back.
  if (stamp != 0 && stamp == lookups_stamp_) {  // the columns of the last run
    lookups_.swap(kept_lookups_);
    return;
  }
  lookups_.clear();
  lookups_stamp_ = stamp;
  // Rows mostly read each column once, in the same order row after row.
  lookups_.reserve(names.size());
}

void Query::ForEachRow(FunctionRef<void()> row) {
  Close();
  struct Closer {
    Query& q;
    ~Closer() { q.Close(); }
  } closer{*this};
  // Called by the backend once before any row. It marks the query active so that the Closer undoes
  // it. It also moves spare_row_'s room into result_.rows[0], the only row ForEachRow ever holds.
  const auto columns = [this](const std::vector<std::string>& names, uint64_t stamp) {
    active_ = true;  // from here on Close has something to undo
    ColumnsRead(names, stamp);
    result_.rows.emplace_back().swap(spare_row_);
  };
  // Each row is swapped into that single slot and row_ is reset to 0 so the field accessors read
  // it. The backend's vector receives what the slot held before.
  const auto each = [this, &row](std::vector<Value>& values) {
    result_.rows[0].swap(values);
    row_ = 0;
    row();
  };
  RunEach(text_, binds_, columns, each);
}

void Query::RunEach(const std::string& sql, std::map<std::string, Bind>& binds,
                    const ColumnsSink& columns, const RowSink& row) {
  ResultSet result;
  int64_t affected = 0;
  Run(sql, binds, &result, &affected);
  columns(result.columns, 0);
  for (std::vector<Value>& values : result.rows) row(values);
}

void Query::Execute() {
  Close();
  int64_t affected = 0;
  Run(text_, binds_, nullptr, &affected);
  rows_affected_ = affected;
}

void Query::Describe() {
  Close();
  DescribeOnly(text_, binds_);
}

void Query::DescribeOnly(const std::string&, const std::map<std::string, Bind>&) {
  throw std::runtime_error("this database backend cannot check a statement without running it");
}

void Query::Reset() {
  Close();
  Clear();
  while (!binds_.empty()) spare_binds_.push_back(binds_.extract(binds_.begin()));
  rows_affected_ = 0;
}

void Query::Close() {
  // Only an open result leaves anything to undo (a query is closed again and
  // again as it is readied, run and handed back).
  if (!active_) return;
  // A result of one row (every result read row by row) keeps its room.
  result_.columns.clear();
  // A multi-row result gives its memory back. A single row's vector is kept as spare_row_ for
  // ForEachRow's next run.
  if (result_.rows.size() > 1) {
    result_.rows = {};
  } else {
    if (!result_.rows.empty()) spare_row_.swap(result_.rows[0]);
    result_.rows.clear();
  }
  result_.any_field = false;
  columns_ = &result_.columns;
  // The lookups of a statement the backend keeps serve its next run.
  if (lookups_stamp_ != 0) lookups_.swap(kept_lookups_);
  lookups_.clear();
  next_lookup_ = 0;
  if (!index_.empty()) index_.clear();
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
  // A miss inside the list overwrites that entry, so a changed reading order is relearned in
  // place. Past the end the list grows up to 256 entries; beyond that, names are searched each
  // time.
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
  const std::vector<std::string>& columns = *columns_;
  for (size_t i = 0; i < columns.size(); ++i)
    if (same_name(columns[i], field)) return i;
  // For a result flagged any_field, an unknown name reads the last column. An empty column list
  // still fails.
  if (result_.any_field && !columns.empty()) return columns.size() - 1;
  throw Exception("Field '" + std::string(field) + "' not found");
}

const Value& Query::FieldValue(std::string_view field) const {
  // The column is resolved before the Eof test, so an unknown field raises even past the last row.
  const size_t col = ColumnIndex(field);
  if (Eof()) return null_value();
  return result_.rows[row_][col];
}

const Value& Query::FirstFieldValue() const {
  if (Eof() || columns_->empty()) return null_value();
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
    // Each row is keyed by that field's value as text, and rows with equal keys are all kept.
    index_.emplace(value_as_string(result_.rows[r][col]), r);
  }
  index_field_ = upper_ascii(field);
}

bool Query::FindKey(const std::string& key) {
  if (index_field_.empty()) throw Exception("FindKey without an index");
  const auto [first, last] = index_.equal_range(key);
  if (first == last) return false;
  size_t found = first->second;
  // The order among equal keys in an unordered_multimap is unspecified, so the smallest row number
  // is taken: the first matching row in result order.
  for (auto it = first; it != last; ++it) found = std::min(found, it->second);
  row_ = found;
  return true;
}

}  // namespace qk::db
