#pragma once

// The program's half of every file choice: which file types the dialog
// offers (from a bit mask the caller sets, the C-scan type only to users
// allowed the "CScan" entry of the "FileSelector" dialog), which filter is
// preselected (the one confirmed last time for the same mask and dialog
// type), where the dialog opens and which name it proposes (the default
// folders of the user INI file), the title, and the log line of a confirmed
// choice. After a confirmed choice it stores the folder back into the user
// INI file (and saves it), keeps a saved file's name once the file is
// there and remembers the filter.
//
// A caller asks the class factory for a ZENTVQFileSelector (the registry
// makes the platform front ZENTFileSelectorMFC<ZENTVQFileSelector>), holds
// it for one choice: setDialogType, setFileTypes, setDefaultDirectoryType,
// optional presets, init, run, getIsOK and the path; destroying it runs
// finish.
//
// The C-scan right is a convenience, not a restriction: a denied user still
// finds C-scan files in the combined TIFF filter and may type any name.
//
// The remembered filters and the last saved name are process-wide and used
// on the user-interface thread only, without a lock. Code on other threads
// (the disk-space check, automatic saving) only calls the folder getters.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTFileSelector.h"
#include "ZENTSequence.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTVQFileSelector : public ZENTFileSelector {
public:
    // File-type bits of setFileTypes.
    static constexpr std::uint32_t typeCScan = 0x1;
    static constexpr std::uint32_t typeABCScan = 0x2; // also offers the waveform file
    static constexpr std::uint32_t typeTScan = 0x4;
    static constexpr std::uint32_t typeGate = 0x8;
    static constexpr std::uint32_t typeColourMap = 0x10;
    static constexpr std::uint32_t typeSettings = 0x20;
    static constexpr std::uint32_t typeBMP = 0x40;
    static constexpr std::uint32_t typeTCG = 0x80;
    static constexpr std::uint32_t typeProbe = 0x200;
    static constexpr std::uint32_t typeINI = 0x800;
    static constexpr std::uint32_t typeCSV = 0x1000;
    static constexpr std::uint32_t typeText = 0x2000;
    static constexpr std::uint32_t typeQuads = 0x4000;
    static constexpr std::uint32_t typeDefectABCScan = 0x8000;
    static constexpr std::uint32_t typeDefectCScan = 0x10000;

    // Default-directory kinds; any other value acts as the scan folder.
    static constexpr std::uint32_t directoryScan = 0;
    static constexpr std::uint32_t directoryINIFile = 1;
    static constexpr std::uint32_t directorySettingsFile = 2;

    // The lists of remembered (mask, filter) pairs start with this many slots.
    static constexpr std::uint32_t initialRememberedPairs = 4;

    ZENTVQFileSelector();
    ~ZENTVQFileSelector() override;

    // Both only store; they take effect at init.
    void setFileTypes(std::uint32_t typeMask);
    void setDefaultDirectoryType(std::uint32_t kind);

    // Fills the filters, preselects the remembered filter, proposes the
    // folder and name and sets the title. A type mask of 0 throws
    // ZENTExceptionFileSelectorNoMask. A missing title text or a failure of
    // the entry list leaves as their exceptions.
    void init() override;
    // After a confirmed choice: stores the folder and saves the user INI
    // file, keeps a saved file's name, remembers the filter. Else nothing.
    void finish() override;
    // Writes the log line of a confirmed choice; filterPosition counts the
    // offered filters from 0.
    virtual void logSelection(std::uint32_t filterPosition);

    // The default folders of the user INI file's [WinVQUserDefaults]. The
    // scan folder is taken when it begins with a drive letter and a colon
    // or with two backslashes; otherwise (or when missing) it is the
    // all-users documents folder of the program (ZENTSystemInfo). The INI-file folder falls back to
    // "C:\quads", the settings folder to "C:\". A fallback is also stored in
    // the user INI file (in memory; the next confirmed choice saves it).
    ZENTString getDefaultScanDirectory();
    ZENTString getDefaultIniFileDirectory();
    ZENTString getDefaultSettingsFileDirectory();

    // The name, without folder, of the file last confirmed in a save dialog
    // and then written (the file is there when asked, or when the next save
    // dialog is confirmed); empty until then.
    static ZENTString getLastSavedFileName();
    // Forgets the last saved name and the remembered filters, as a new
    // process starts without them: for test suites sharing one process.
    static void resetForTests();

    // The filter index remembered for the mask in dialog type 0 or 1, or
    // 0xFFFFFFFF when none (position then receives the count minus one).
    // Another dialog type throws ZENTExceptionFileSelectorUnsupportedType.
    static std::uint32_t findRememberedFilterIndex(
        std::uint32_t dialogType, std::uint32_t typeMask, std::uint32_t* position);
    static void addRememberedFilterIndex(std::uint32_t dialogType, std::uint32_t typeMask, std::uint32_t filterIndex);
    // A position beyond the list throws ZENTExceptionSequenceInvalidIndex.
    static void setRememberedFilterIndex(std::uint32_t dialogType, std::uint32_t position, std::uint32_t filterIndex);

    // The lists init filled (for the front and for tests).
    const ZENTSequence<ZENTString>& getMasks() const { return m_masks; }
    const ZENTSequence<ZENTString>& getDescriptions() const { return m_descriptions; }

private:
    void appendFilters(bool cscanUsable);
    bool isCScanUsable() const;

    std::uint32_t m_typeMask = 0;
    ZENTSequence<ZENTString> m_masks;
    ZENTSequence<ZENTString> m_descriptions;
    std::uint32_t m_directoryKind = directoryScan;
};
ZENT_CLASS_KEY(ZENTVQFileSelector)

ZENT_DECLARE_EXCEPTION(ZENTExceptionFileSelectorNoMask, ZENTException, "ZENTExceptionFileSelectorNoMask")
