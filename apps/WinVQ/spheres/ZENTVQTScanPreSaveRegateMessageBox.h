#pragma once

// The question asked before a T-scan is saved while its C-scan sets were
// gated differently: re-gate them in software first? The constructor shows
// the box (made through the class factory) and keeps its answer; the caller
// makes the object on the stack and reads the answer.
//
// In gate mode (the T-scan's A-scan and B-scan views are shown) the text is
// the language texts "TScanPreSaveRegateLine0" to "...Line3" of the
// "MessageBox" text section, with yes, no and cancel; otherwise lines 4 to
// 6 with yes and no. A missing text throws the INI file's exception. While
// a macro plays, the box takes its answer from the macro.
// User-interface thread.

#include "ZENTString.h"

#include <cstdint>

class ZENTVQTScanPreSaveRegateMessageBox {
public:
    // The box's answers.
    static constexpr std::int32_t answerYes = 1;
    static constexpr std::int32_t answerNo = 2;
    static constexpr std::int32_t answerCancel = 4;

    explicit ZENTVQTScanPreSaveRegateMessageBox(bool gateModeActive);

    // 1 yes, 2 no, 4 cancel, 0 any other.
    std::int32_t getAnswer() const { return m_answer; }

    // The text and box kind shown for the mode (exposed for the tests).
    static ZENTString composeText(bool gateModeActive);
    static std::uint32_t getStyle(bool gateModeActive);

private:
    std::int32_t m_answer = 0;
};
