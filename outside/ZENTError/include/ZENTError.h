#pragma once

// The error service shared by the board support libraries and the
// arm-to-surface mapping library.
//
// Error codes are 32-bit: the component number in the upper 16 bits, the
// error number in the lower 16 (0 is success). Each library registers a
// code-string function for its component; the service uses it to put texts
// into the lines it logs for handled errors.
//
// Threads: every function may be called from any thread. The last error is
// kept per thread, like the platform's own last-error value: a failure
// recorded on a collection thread never replaces the code that a caller's
// failed call has just recorded on the caller's thread.
//
// Log levels follow the system log's scale (0 none, 1 emerg ... 8 debug, 9
// and above finer tracing). A line is written to each output whose level is
// not below the line's level.

#include <stdint.h>

#include "ZENTErrorExport.h"

#ifdef __cplusplus
extern "C" {
#endif

// Turns a code of one component into a constant 8-bit text.
typedef const char* (*ZENTGetCodeStringFunction)(int32_t code);

// Readies the service. Idempotent and never drops registrations; the service
// also readies itself when the library is loaded.
ZENT_ERROR_API void ZENT_InitErrorService(void);

// Makes function answer for the codes of component (0 to 0xFFFF); a second
// registration of the same component replaces the first. Returns 1, or 0 for
// a component outside that range.
ZENT_ERROR_API int32_t ZENT_RegisterGetCodeStringFunction(int32_t component, ZENTGetCodeStringFunction function);

// Records code as the calling thread's last error and logs one line, at level
// 4 (err), "Error 0x%08X: <text of the code>". Returns 0 (the failure that
// the caller is about to return).
ZENT_ERROR_API int32_t ZENT_HandleError(int32_t code);

// The code most recently recorded by ZENT_HandleError on the calling thread,
// 0 when none.
ZENT_ERROR_API int32_t ZENT_GetLastError(void);

// Logs one printf-formatted line at level.
ZENT_ERROR_API void ZENT_LogLine(int32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The three output levels: standard error, the error log, and the debugger
// output (written to standard error only while a debugger is attached to the
// process). Defaults: 0, 4, 0.
ZENT_ERROR_API void ZENT_SetLogLevel(int32_t consoleLevel, int32_t errorLogLevel, int32_t debuggerLevel);
ZENT_ERROR_API void ZENT_GetLogLevel(int32_t* consoleLevel, int32_t* errorLogLevel, int32_t* debuggerLevel);

// The error log keeps the newest 1000 lines, each "<level> <text>" without a
// line end.
ZENT_ERROR_API int32_t ZENT_ReturnNumberOfErrorLogLines(void);
// Copies line index (0 the oldest) into buffer, cut to bufferSize - 1 bytes
// and always terminated. Returns 1, or 0 when index or buffer is bad.
ZENT_ERROR_API int32_t ZENT_GetErrorLogLine(int32_t index, char* buffer, int32_t bufferSize);
ZENT_ERROR_API void ZENT_ClearErrorLog(void);

#ifdef __cplusplus
}
#endif
