/*
 * Collects notes for the current thread in a thread_local string, which TakeLogNotes empties by
 * swapping it out.
 */
#include "base/log_notes.h"

namespace qk {
namespace {

thread_local std::string t_notes;

}  // namespace

void AddLogNote(const std::string& note) {
  constexpr size_t kMaxNotes = 1000;
  // The cap is checked before appending, so the last note accepted may carry the string past 1000
  // characters. Later notes are dropped until TakeLogNotes runs.
  if (t_notes.size() >= kMaxNotes) return;
  if (!t_notes.empty()) t_notes += "; ";
  for (const char c : note) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Bytes 0x80 and above pass through unchanged.
    t_notes += (u < 0x20 || u == 0x7f) ? ' ' : c;
  }
}

std::string TakeLogNotes() {
  std::string notes;
  notes.swap(t_notes);
  return notes;
}

}  // namespace qk
