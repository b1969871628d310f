#pragma once

// The dialog that lists the acquisition board's self checks while the first
// live scan instance after the start brings its board up: one line per
// status report (the check text, ": ", the state text, ".\n") in a titled
// text box, the newest lines shown, the oldest scrolling away once the box
// is full. Centred horizontally, its middle a third of the way down the
// screen. The texts come from the language text section of
// "InitStatusDialog"; a missing one throws the INI file's exception out of
// create, addCheckLine or reportProgress.
//
// Made through the class factory; the application sphere gives it the main
// window as parent, creates it, adds it to the main window (which owns it)
// and feeds it the board's reports. The reports come synchronously from the
// board's initialisation on the user-interface thread, which is the only
// thread that may call it.

#include "ZENTClassKey.h"
#include "ZENTDialog.h"
#include "ZENTSequence.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTTitledEditBox;

class ZENTVQSelfChecksDialog : public ZENTDialog {
public:
    static constexpr std::int32_t heightInDesignUnits = 33000;
    // The states of a report: the check runs, passed or failed.
    static constexpr int stateChecking = 0;
    static constexpr int statePassed = 1;
    static constexpr int stateFailed = 2;

    ZENTVQSelfChecksDialog();
    ~ZENTVQSelfChecksDialog() override;

    // Sizes and places the dialog for monitor 0, makes its window and the
    // text box, and counts the lines the box can show (at least one).
    void create() override;
    void destroy() override;

    // Appends the line of one report and shows the newest lines, oldest
    // first; a state other than 0, 1 and 2 adds no state text.
    void addCheckLine(const ZENTString& checkText, int state);
    // A report by the driver's step number (0 start to 8 end): the step's
    // check text, then addCheckLine. An unknown step gives an empty check
    // text, as the board reports it.
    void reportProgress(std::uint32_t check, std::uint32_t state);

    ZENTTitledEditBox* getBox() const { return m_box; }
    std::uint32_t getCapacity() const { return m_capacity; }
    std::uint32_t getNumberOfLines() const { return m_lineCount; }

private:
    ZENTTitledEditBox* m_box = nullptr; // child
    std::uint32_t m_capacity = 0;
    std::uint32_t m_writeIndex = 0;
    std::uint32_t m_lineCount = 0;
    ZENTSequence<ZENTString> m_lines { ZENTString(), 1 }; // ring of the last lines
};

ZENT_CLASS_KEY(ZENTVQSelfChecksDialog)
