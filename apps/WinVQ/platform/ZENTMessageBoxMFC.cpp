#include "ZENTMessageBoxMFC.h"

#include "ZENTMessageBoxMacroHook.h"
#include "ZENTString.h"
#include "ZENTSysLogSingleton.h"

#include "Display.h"
#include "WinMessageBox.h"

#include <string>

namespace win = outside::win;

std::uint32_t ZENTMessageBoxMFC::flagsForStyle(std::uint32_t style)
{
    std::uint32_t flags = win::mbTaskModal;
    if (style & styleExclamation) {
        flags |= win::mbIconExclamation;
    }
    if (style & styleWarning) {
        flags |= win::mbIconWarning;
    }
    if (style & styleInformation) {
        flags |= win::mbIconInformation;
    }
    if (style & styleYesNo) {
        flags |= win::mbYesNo;
    }
    if (style & styleYesNoCancel) {
        flags |= win::mbYesNoCancel;
    }
    return flags;
}

std::uint32_t ZENTMessageBoxMFC::answerForResult(int result)
{
    switch (result) {
    case win::idYes:
        return answerYes;
    case win::idNo:
        return answerNo;
    case win::idCancel:
        return answerCancel;
    default:
        return answerOther;
    }
}

namespace {

const char16_t* answerName(int result)
{
    switch (result) {
    case win::idYes:
        return u"Yes";
    case win::idNo:
        return u"No";
    case win::idCancel:
        return u"Cancel";
    default:
        return u"OK";
    }
}

} // namespace

std::uint32_t ZENTMessageBoxMFC::show(std::uint32_t style, const ZENTString& text)
{
    ZENTMessageBoxMacroHook* macro = ZENTMessageBoxMacroHook::getHook();
    const bool playing = macro != nullptr && macro->isPlaying();
    // Without a screen nobody but the macro can answer: a box the macro has
    // no answer for would wait for ever, and the macro's later lines, posted
    // to this thread, would never be handled. Such a box takes the headless
    // box's answer at once instead. With a screen the operator is there.
    if (playing && (outside::display::getBackEndName() != "headless" || macro->getIsAnswerAhead(style, text))) {
        return macro->getMessageBoxAnswer(style, text);
    }
    std::string bytes;
    text.toStdString(bytes);
    const int result = win::messageBox(bytes, "ZENTWinVQ", flagsForStyle(style));
    const std::uint32_t answer = answerForResult(result);
    if (playing) {
        ZENTSysLogSingleton::getInstance()->log(ZENTSysLogSingleton::levelWarning,
            u"Macro Player has no answer for the box \"%s\": with no screen it takes the answer %s at once\n", text,
            answerName(result));
    } else if (macro != nullptr) {
        macro->logMessageBox(style, text, answer);
    }
    return answer;
}
