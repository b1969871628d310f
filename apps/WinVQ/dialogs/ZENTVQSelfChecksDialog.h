#pragma once

// The dialog that lists the acquisition board's self-check steps while the
// first new C-scan sets the board up: each report (the step's text and its
// state, 0, 1 or 2) is kept in order. The application sphere makes it
// through the class factory, adds it to the main window (which owns it)
// and removes it again. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTDialog.h"
#include "ZENTString.h"

#include <vector>

class ZENTVQSelfChecksDialog : public ZENTDialog {
public:
    struct Report {
        ZENTString check;
        int state = 0;
    };

    ZENTVQSelfChecksDialog();
    ~ZENTVQSelfChecksDialog() override;

    // Centred in the upper part of the screen, then the dialog's window.
    void create() override;
    void reportProgress(const ZENTString& check, int state);
    const std::vector<Report>& getReports() const { return m_reports; }

private:
    std::vector<Report> m_reports;
};
ZENT_CLASS_KEY(ZENTVQSelfChecksDialog)
