#include "ZENTMessageBoxMFC.h"

#include "ZENTMessageBoxMacroHook.h"
#include "ZENTString.h"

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

std::uint32_t ZENTMessageBoxMFC::show(std::uint32_t style, const ZENTString& text)
{
    ZENTMessageBoxMacroHook* macro = ZENTMessageBoxMacroHook::getHook();
    if (macro != nullptr && macro->isPlaying()) {
        return macro->getMessageBoxAnswer(style, text);
    }
    std::string bytes;
    text.toStdString(bytes);
    const std::uint32_t answer = answerForResult(win::messageBox(bytes, "ZENTWinVQ", flagsForStyle(style)));
    if (macro != nullptr) {
        macro->logMessageBox(style, text, answer);
    }
    return answer;
}
