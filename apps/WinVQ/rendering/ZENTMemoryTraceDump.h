#pragma once

// The dump of the in-memory trace (ZENTMemoryTrace.h) to a file: the scan
// view calls it on request, the measuring arm's position map when it ends
// with its trace switch on.

class ZENTString;

// Appends the line "* End *" to the trace, then writes the whole trace
// buffer (memoryTraceSize bytes, the part not written yet included) to
// fileName as a new file, through a ZENTFile made by the class factory. The
// file's folder is made when missing (one level, as "c:\temp" needs). A file
// that cannot be written throws the file's ZENTExceptionFileError.
void saveMemoryTrace(const ZENTString& fileName);
