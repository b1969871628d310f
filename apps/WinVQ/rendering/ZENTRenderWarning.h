#pragma once

// Writes an exception's text to the system log as a warning and deletes the
// exception; throws nothing, so destructors and the surfaces' logged
// failures may call it. When the log cannot be had, the exception is only
// deleted.

class ZENTException;

void zentLogWarningAndDelete(ZENTException* exception) noexcept;
