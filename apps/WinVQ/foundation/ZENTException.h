#pragma once

// Root of the main program's exception family.
//
// Errors are reported by throwing a pointer to a newly allocated exception:
//     throw new ZENTExceptionSequenceInvalidIndex;
// The catcher owns the object and deletes it, or throws the same pointer on.
// Every exception carries a wide text and a report count (how often the
// generic error box was asked to report it). Constructing one with a
// non-empty text writes the text and a line feed as one entry at level 4
// ("err") to the system log, through ZENTLogHook; the text is never read as
// a format.
//
// An exception belongs to one thread at a time. Exceptions are never copied:
// a copy would share, and then free twice, the text.

#include <cstdint>

class ZENTString;

class ZENTException {
public:
    // An 8-bit UTF-8 text; an empty text is not logged.
    explicit ZENTException(const char* text);
    // A wide text; an empty text is not logged.
    explicit ZENTException(const char16_t* text);
    // "<text> : error code <code>"; always logged.
    ZENTException(const char16_t* text, int code);
    virtual ~ZENTException();

    ZENTException(const ZENTException&) = delete;
    ZENTException& operator=(const ZENTException&) = delete;

    const char16_t* getText() const { return m_text; }
    // Replaces the text and logs the new one.
    void setText(ZENTString text);

    std::uint32_t getReportCount() const { return m_reportCount; }
    void incrementReportCount() { ++m_reportCount; }

    // Shows the internal-error box (style 1) with this exception's text; the
    // exception is not deleted.
    void showInternalErrorBox() const;
    // Hands this exception to the user-interface thread (an application
    // message of kind 0), which shows the internal-error box and aborts.
    // The exception belongs to that thread from then on.
    void postToApplication();

private:
    void log() const;

    std::uint32_t m_reportCount = 0;
    char16_t* m_text = nullptr; // owned array
};

// One member-less subclass per error condition; its text is fixed.
#define ZENT_DECLARE_EXCEPTION(Name, Base, Text)                                                                       \
    class Name : public Base {                                                                                         \
    public:                                                                                                            \
        Name()                                                                                                         \
            : Base(Text)                                                                                               \
        {                                                                                                              \
        }                                                                                                              \
    };

ZENT_DECLARE_EXCEPTION(ZENTExceptionSequenceInvalidIndex, ZENTException, "ZENTExceptionSequenceInvalidIndex")
ZENT_DECLARE_EXCEPTION(ZENTExceptionClassFactoryInvalidClass, ZENTException, "ZENTExceptionClassFactoryInvalidClass")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionCriticalSectionLockUnlockFail, ZENTException, "ZENTExceptionCriticalSectionLockUnlockFail")
ZENT_DECLARE_EXCEPTION(ZENTExceptionClientHandlerBadHandle, ZENTException, "ZENTExceptionClientHandlerBadHandle")
ZENT_DECLARE_EXCEPTION(ZENTExceptionStringOperationNotPermittedWithSelfAsParameter, ZENTException,
    "ZENTExceptionStringOperationNotPermittedWithSelfAsParameter")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionStringInvalidCharacterIndex, ZENTException, "ZENTExceptionStringInvalidCharacterIndex")
ZENT_DECLARE_EXCEPTION(ZENTExceptionStringDefenestrateFailed, ZENTException, "Defenestrate failed - missed window")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionValueSetFailUnsupportedType, ZENTException, "ZENTExceptionValueSetFailUnsupportedType")
ZENT_DECLARE_EXCEPTION(ZENTExceptionValueInvalidType, ZENTException, "ZENTExceptionValueInvalidType")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionValueUnsupportedLinearInterpolant, ZENTException, "ZENTExceptionValueUnsupportedLinearInterpolant")
ZENT_DECLARE_EXCEPTION(ZENTExceptionValueStringConversionFailUnsupportedType, ZENTException,
    "ZENTExceptionValueStringConversionFailUnsupportedType")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionValueMultiplyFailUnsupportedType, ZENTException, "ZENTExceptionValueMultiplyFailUnsupportedType")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionValueDivideFailUnsupportedType, ZENTException, "ZENTExceptionValueDivideFailUnsupportedType")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionBasicMathsInvalidLog10Input, ZENTException, "ZENTExceptionBasicMathsInvalidLog10Input")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionBasicMathsInvalidLog2Input, ZENTException, "ZENTExceptionBasicMathsInvalidLog2Input")
ZENT_DECLARE_EXCEPTION(ZENTExceptionBasicMathsTicksInvalidTicksSequenceLength, ZENTException,
    "ZENTExceptionBasicMathsTicksInvalidTicksSequenceLength")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionBasicMathsTicksInvalidDataRange, ZENTException, "ZENTExceptionBasicMathsTicksInvalidDataRange")
