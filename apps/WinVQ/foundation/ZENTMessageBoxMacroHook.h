#pragma once

// Where the message box meets the macro player: while a macro replays, a box
// is answered from the macro instead of being shown, and every box shown is
// handed to the recorder. The macro player installs its hook when it exists;
// until then there is none, nothing replays and nothing is recorded.
//
// The hook is installed once at start-up, before boxes are shown, and stays
// alive until it is removed (set to null).

#include <cstdint>

class ZENTString;

class ZENTMessageBoxMacroHook {
public:
    virtual ~ZENTMessageBoxMacroHook() = default;

    virtual bool isPlaying() = 0;
    // Whether the macro holds this box's answer where a box may wait for
    // it: the line offered now, or the line played next. A recorded macro
    // has a box's answer right after the line that brought the box. A hook
    // that cannot look ahead lets every box wait for its answer.
    virtual bool getIsAnswerAhead(std::uint32_t style, const ZENTString& text)
    {
        (void)style;
        (void)text;
        return true;
    }
    virtual std::uint32_t getMessageBoxAnswer(std::uint32_t style, const ZENTString& text) = 0;
    virtual void logMessageBox(std::uint32_t style, const ZENTString& text, std::uint32_t answer) = 0;

    static void setHook(ZENTMessageBoxMacroHook* hook);
    static ZENTMessageBoxMacroHook* getHook();
};
