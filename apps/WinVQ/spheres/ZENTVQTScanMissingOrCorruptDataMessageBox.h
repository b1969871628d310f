#pragma once

// The notice shown when a file loaded into a T-scan lacks data or is
// corrupt: the language text "MissingOrCorruptData" of the "MessageBox"
// text section in a warning box with one button, shown by the constructor
// (a missing text throws the INI file's exception). User-interface thread.

class ZENTVQTScanMissingOrCorruptDataMessageBox {
public:
    ZENTVQTScanMissingOrCorruptDataMessageBox();
};
