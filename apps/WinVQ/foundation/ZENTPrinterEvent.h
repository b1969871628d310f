#pragma once

// What the scan views fill in when the user asks for a printout and read
// back when printing: four flags, whose meaning belongs to the views, and a
// text.

#include "ZENTString.h"

class ZENTPrinterEvent {
public:
    ZENTPrinterEvent(bool f1, bool f2, bool f3, bool f4, const ZENTString& text)
        : m_flags { f1, f2, f3, f4 }
        , m_text(text)
    {
    }
    virtual ~ZENTPrinterEvent() = default;

    bool getFirstFlag() const { return m_flags[0]; }
    bool getSecondFlag() const { return m_flags[1]; }
    bool getThirdFlag() const { return m_flags[2]; }
    bool getFourthFlag() const { return m_flags[3]; }
    ZENTString& getText() { return m_text; }

private:
    bool m_flags[4];
    ZENTString m_text;
};
