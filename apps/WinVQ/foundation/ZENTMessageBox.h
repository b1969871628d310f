#pragma once

// The program's one modal message box, made through the class factory
// ("ZENTMessageBox"): titled "ZENTWinVQ", task-modal, shown on the calling
// thread (the user-interface thread).
//
// Style bits: 1 and 2 the exclamation icon, 4 the information icon, 8 Yes
// and No buttons, 16 Yes, No and Cancel buttons; otherwise one OK button.
// Answers: 1 Yes, 2 No, 4 Cancel (also a box closed without a choice), 0 OK
// or anything else. While the macro player replays, the recorded answer is
// returned without a box; otherwise the answer is handed to its recorder
// (ZENTMessageBoxMacroHook.h).

#include "ZENTClassKey.h"
#include "ZENTObject.h"

#include <cstdint>

class ZENTString;

class ZENTMessageBox : public ZENTObject {
public:
    static constexpr std::uint32_t styleExclamation = 1;
    static constexpr std::uint32_t styleWarning = 2;
    static constexpr std::uint32_t styleInformation = 4;
    static constexpr std::uint32_t styleYesNo = 8;
    static constexpr std::uint32_t styleYesNoCancel = 16;

    static constexpr std::uint32_t answerOther = 0;
    static constexpr std::uint32_t answerYes = 1;
    static constexpr std::uint32_t answerNo = 2;
    static constexpr std::uint32_t answerCancel = 4;

    virtual std::uint32_t show(std::uint32_t style, const ZENTString& text) = 0;
};
ZENT_CLASS_KEY(ZENTMessageBox)
