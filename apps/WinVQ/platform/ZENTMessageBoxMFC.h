#pragma once

// The message box behind "ZENTMessageBox", over the stand-in's system
// message box (headless until a windowed form is installed). See
// ZENTMessageBox.h for styles and answers.

#include "ZENTMessageBox.h"

#include <cstdint>

class ZENTMessageBoxMFC : public ZENTMessageBox {
public:
    std::uint32_t show(std::uint32_t style, const ZENTString& text) override;

    // The platform flags for the style bits (task-modal added).
    static std::uint32_t flagsForStyle(std::uint32_t style);
    // The answer for the platform's result.
    static std::uint32_t answerForResult(int result);
};
