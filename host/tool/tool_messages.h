// What the tool says besides its results: warnings and notes on standard
// error, which --quiet silences (errors are always said), and the standard
// streams themselves, whose write errors are failures.
#pragma once

#include <string>

namespace vsthost::tool {

// Main thread, before the command runs.
void setQuiet(bool on);
bool isQuiet();

// Any thread: "vexmora-host: warning: TEXT" and "vexmora-host: TEXT".
void warn(const std::string& text);
void note(const std::string& text);

// At start: a standard stream that is closed would be taken by the next file
// opened, so that a temporary file became standard output. Output closed
// gets a pipe nobody reads, whose writes fail; input and errors /dev/null.
// Writes that fail are then errors to report rather than signals that end
// the process: a broken pipe, a file over the size limit.
void guardStandardStreams();

// After the command: false with error set when standard output did not
// take everything written to it.
bool standardOutputComplete(std::string& error);

}  // namespace vsthost::tool
