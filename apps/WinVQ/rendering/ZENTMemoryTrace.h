#pragma once

// A process-wide diagnostic trace kept in memory, for code that must not
// slow down by writing files: it appends short lines to one fixed buffer of
// 5,242,880 bytes, which a scan view later writes whole to a file. The
// buffer never grows; a line that does not fit turns the rest of the buffer
// into spaces, is dropped, and the buffer starts again from offset 0 (the
// older text stays behind the new).
//
// The buffer is made on first use, filled with CR LF pairs so that parts
// not written yet read as empty lines, and kept for the rest of the run.
// The byte at the write position is always 0, so the text before it is one
// zero-terminated string.
//
// Threads: any thread may append; one process-wide lock serialises appends,
// resets and copies, so lines never interleave.

#include "ZENTString.h"

#include <cstdint>
#include <vector>

constexpr std::uint32_t memoryTraceSize = 5242880;
// A line is converted to UTF-8 into this many bytes, its terminating zero
// included; a longer line is appended as an empty one.
constexpr std::uint32_t memoryTraceLineLimit = 512;

// Appends the line's UTF-8 bytes (callers put in their own line ends).
void appendToMemoryTrace(const ZENTString& line);
// Makes and fills the buffer if there is none yet, then sets the write
// position to 0 and writes a 0 there; the rest of the buffer is kept.
void resetMemoryTrace();
// A copy of all memoryTraceSize bytes (the buffer is made first when
// missing), taken under the lock: what the trace dump writes.
std::vector<char> copyMemoryTrace();
