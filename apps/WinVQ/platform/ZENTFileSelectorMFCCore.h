#pragma once

// What the platform front of the file selector does, compiled once for
// every portable half it is put on (ZENTFileSelectorMFC.h): it keeps the
// dialog's description, builds the platform's file dialog from it, runs it
// or takes the answer from the macro player, and reads the choice back.
//
// The remembered filter index of each dialog type is process-wide, shared
// by every selector, and lives here so that every front shares it. Like the
// rest it is used on the user-interface thread only and has no lock.

#include "ZENTSequence.h"
#include "ZENTString.h"

#include <cstdint>
#include <memory>

namespace outside::win {
class FileDialog;
}

class ZENTFileSelectorMFCCore {
public:
    // The file buffer of a multi-selection dialog, in characters.
    static constexpr std::size_t multiSelectionBufferSize = 65535;
    // The file buffer of a one-file dialog: any path the file system can
    // hold (4095 bytes) fits, so that a name too long for the file system
    // reaches the program, which says so, rather than a dialog that fails
    // without a word.
    static constexpr std::size_t singleSelectionBufferSize = 4096;

    ZENTFileSelectorMFCCore();
    ~ZENTFileSelectorMFCCore();
    ZENTFileSelectorMFCCore(const ZENTFileSelectorMFCCore&) = delete;
    ZENTFileSelectorMFCCore& operator=(const ZENTFileSelectorMFCCore&) = delete;

    // The remembered filter index of dialog type 0 or 1; another type throws
    // ZENTExceptionFileSelectorUnsupportedType.
    static std::uint32_t getFilterIndex(std::uint32_t dialogType);
    static void setFilterIndex(std::uint32_t dialogType, std::uint32_t filterIndex);

    // "description|mask|" for each filter, then one more "|".
    static ZENTString buildFilterText(
        const ZENTSequence<ZENTString>& masks, const ZENTSequence<ZENTString>& descriptions);

    std::uint32_t getDialogType() const { return m_dialogType; }
    void setDialogType(std::uint32_t dialogType) { m_dialogType = dialogType; }
    const ZENTString& getTitle() const { return m_title; }
    void setTitle(const ZENTString& title) { m_title = title; }
    ZENTString getInitialFileName() const { return m_initialFileName; }
    void setInitialFileName(const ZENTString& fileName) { m_initialFileName = fileName; }
    void setDefaultExtension(const ZENTString& extension) { m_defaultExtension = extension; }
    ZENTString getInitialDirectory() const { return m_initialDirectory; }
    void setInitialDirectory(const ZENTString& folder) { m_initialDirectory = folder; }
    // Copies both lists; lists of different lengths throw
    // ZENTExceptionFileSelectorInvalidNumberOfExtensionFilterDescriptions
    // and leave the previous lists.
    void setFilters(const ZENTSequence<ZENTString>& masks, const ZENTSequence<ZENTString>& descriptions);
    void setAllowMultipleSelection(bool allow) { m_multiSelect = allow; }
    void setAsksBeforeReplacing(bool ask) { m_asksBeforeReplacing = ask; }
    bool getIsOK() const { return m_confirmed; }
    bool getHasDialog() const { return m_dialog != nullptr; }

    // Throws ZENTExceptionFileSelectorInvalidType unless the dialog type is 0 or 1.
    void checkDialogType() const;
    // Makes the dialog from the description (a dialog made before is freed).
    void createDialog();
    // Runs the dialog, or takes the answer from the macro player while it
    // plays. True when the user confirmed a choice in a dialog shown; then
    // filterPosition is the active filter counted from 0.
    bool run(std::uint32_t& filterPosition);
    // The dialog's active filter, from 1; none when it has none (or there
    // is no dialog).
    std::uint32_t getDialogFilterIndex() const;
    void releaseDialog();

    ZENTString getFileName() const;
    ZENTString getPathName() const;
    ZENTString getFolder() const;
    bool getNextPathName(ZENTString& path);

private:
    void collectSelectedPaths();

    std::uint32_t m_dialogType = 0;
    ZENTString m_title;
    ZENTSequence<ZENTString> m_masks { std::uint32_t(0) };
    ZENTSequence<ZENTString> m_descriptions { std::uint32_t(0) };
    ZENTString m_defaultExtension;
    ZENTString m_initialFileName;
    ZENTString m_initialDirectory;
    std::unique_ptr<outside::win::FileDialog> m_dialog; // null outside init..finish
    bool m_confirmed = false;
    bool m_multiSelect = false;
    bool m_asksBeforeReplacing = true;
    bool m_iterating = false;
    ZENTSequence<ZENTString> m_selectedPaths { std::uint32_t(0) };
    std::uint32_t m_selectedCount = 0;
    std::uint32_t m_nextIndex = 0;
    bool m_fromMacro = false;
    ZENTSequence<ZENTString> m_macroPaths { std::uint32_t(0) };
    std::uint32_t m_macroCount = 0;
};
