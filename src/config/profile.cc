/*
 * Reads and edits INI text held in memory, with no file access. SplitLines cuts the text into
 * classified lines that view it, and FindSection and FindValue pick the first matching section and
 * key without regard to case. ReadProfileString caps what it returns at kProfileValueMax, and
 * WriteProfileString rebuilds the whole text with CRLF endings.
 */
#include "config/profile.h"

#include <vector>

namespace qk::config {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// ASCII only: bytes outside A-Z compare exactly, and no locale is consulted.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Its views point into the text given to SplitLines, so they are valid only while that text lives.
struct Line {
  std::string_view raw;
  enum { kOther, kSection, kKey } kind = kOther;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed
};

// A line ends at CR, LF or CRLF, so "a\r\nb" gives two lines, and a final newline adds no empty
// line after them.
std::vector<Line> SplitLines(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    Line line;
    line.raw = text.substr(pos, end - pos);
    const std::string_view body = Trim(line.raw);
    if (body.starts_with('[')) {
      const size_t close = body.find(']');
      line.kind = Line::kSection;
      // "[ BANCO ] x" names BANCO and ignores what follows ']'; without a ']', the rest of the
      // line is the name.
      line.name = Trim(body.substr(1, close == std::string_view::npos ? body.npos : close - 1));
    } else if (const size_t eq = body.find('='); eq != std::string_view::npos) {
      line.kind = Line::kKey;
      line.name = Trim(body.substr(0, eq));
      line.value = Trim(body.substr(eq + 1));
    }
    lines.push_back(line);
    pos = end;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}

// Index of the first line of the first section named `section`, or npos.
size_t FindSection(const std::vector<Line>& lines, std::string_view section) {
  // Only the first match counts, so keys under a later section of the same name are neither read
  // nor replaced.
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].kind == Line::kSection && SameName(lines[i].name, section)) return i;
  return std::string_view::npos;
}

// The whole value of `key` in `section` (a view into `text`), or `def`.
std::string_view FindValue(std::string_view text, std::string_view section, std::string_view key,
                           std::string_view def) {
  const std::vector<Line> lines = SplitLines(text);
  const size_t start = FindSection(lines, Trim(section));
  std::string_view found = def;
  if (start != std::string_view::npos) {
    for (size_t i = start + 1; i < lines.size() && lines[i].kind != Line::kSection; ++i) {
      if (lines[i].kind == Line::kKey && SameName(lines[i].name, Trim(key))) {
        found = lines[i].value;
        // Only one matching pair is stripped: "'x'" gives x, "\"x'" stays as it is, and a lone
        // quote (size 1) stays.
        if (found.size() >= 2 && (found.front() == '"' || found.front() == '\'') &&
            found.back() == found.front())
          found = found.substr(1, found.size() - 2);
        break;
      }
    }
  }
  return found;
}

}  // namespace

std::string ReadProfileString(std::string_view text, std::string_view section,
                              std::string_view key, std::string_view def) {
  return std::string(FindValue(text, section, key, def).substr(0, kProfileValueMax));
}

bool ProfileValueTooLong(std::string_view text, std::string_view section, std::string_view key) {
  // Measures the uncut value; a missing key or section gives "" and so false.
  return FindValue(text, section, key, "").size() > kProfileValueMax;
}

std::string WriteProfileString(std::string_view text, std::string_view section,
                               std::string_view key, std::string_view value) {
  const std::vector<Line> lines = SplitLines(text);
  const std::string entry = std::string(key) + "=" + std::string(value);
  std::vector<std::string> out;
  for (const Line& l : lines) out.emplace_back(l.raw);
  const size_t start = FindSection(lines, Trim(section));
  if (start == std::string_view::npos) {
    // A blank line separates the new section unless the text already ends in one.
    if (!out.empty() && !out.back().empty()) out.emplace_back();
    out.push_back("[" + std::string(section) + "]");
    out.push_back(entry);
  } else {
    size_t end = start + 1;
    bool done = false;
    for (; end < lines.size() && lines[end].kind != Line::kSection; ++end) {
      if (lines[end].kind == Line::kKey && SameName(lines[end].name, Trim(key))) {
        // The whole line is replaced, so its spacing and any quotes are lost.
        out[end] = entry;
        done = true;
        break;
      }
    }
    if (!done) {
      // After the section's last non-empty line.
      size_t at = end;
      while (at > start + 1 && Trim(out[at - 1]).empty()) --at;
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), entry);
    }
  }
  // The byte order mark stays: without it, whatever followed it (another
  // mark, a section) would read differently.
  std::string result(text.starts_with(kByteOrderMark) ? kByteOrderMark : "");
  // Every line gets CRLF, so a file with LF endings comes back with CRLF, and a file without a
  // final newline gains one.
  for (const std::string& l : out) result += l + "\r\n";
  return result;
}

}  // namespace qk::config
