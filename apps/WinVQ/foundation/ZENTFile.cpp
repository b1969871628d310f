/*
 * Composes the text of a file mode and the message of a failed file operation, which the base
 * class extends with the code and logs.
 */
#include "ZENTFile.h"

ZENTFileMode::ZENTFileMode(bool write, bool append)
    : m_write(write)
    , m_append(append)
    , m_text(write ? "Write" : "Read")
{
    if (append) {
        m_text += ZENTString(":append");
    }
}

namespace {

ZENTString fileErrorText(const ZENTString& path, const ZENTFileMode& mode, const ZENTString& cause)
{
    return ZENTString("File='") + path + ZENTString("' Mode=") + mode.getText() + ZENTString(" Cause='") + cause
        + ZENTString("' (ZENTExceptionFileError)");
}

} // namespace

// The temporary message lives until the base constructor returns, long enough for its text to be
// copied.
ZENTExceptionFileError::ZENTExceptionFileError(
    const ZENTString& path, const ZENTFileMode& mode, const ZENTString& cause, int code)
    : ZENTException(fileErrorText(path, mode, cause).getWideString(), code)
    , m_path(path)
    , m_mode(mode)
    , m_cause(cause)
    , m_code(code)
{
}
