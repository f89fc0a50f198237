// Notes about the request being served on this thread (a warning from the
// database at logon, say), written at the end of that request's log line.
#pragma once

#include <string>

namespace qk {

// Adds a note for the current thread's request. Line breaks and other
// control characters become blanks, so the log line stays one line.
void AddLogNote(const std::string& note);

// The notes added on this thread since the last call, joined by "; "; empty
// when there are none.
std::string TakeLogNotes();

}  // namespace qk
