#pragma once

// The program's way of asking the user for files: an Open (dialog type 0)
// or Save As (dialog type 1) dialog over a list of filters. This class holds
// nothing; the portable half that knows the program's file types derives
// from it and supplies init and finish, and the platform front
// ZENTFileSelectorMFC<that half> implements every other operation over the
// platform's file dialog.
//
// A caller configures the selector, calls init, then run, reads getIsOK and
// the chosen path (or walks getNextPathName), and destroys the selector,
// which runs finish.
//
// Filter indices count the offered filters from 1; 0xFFFFFFFF means none.
// User-interface thread only.

#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTFileSelector : public ZENTObject {
public:
    static constexpr std::uint32_t dialogTypeLoad = 0;
    static constexpr std::uint32_t dialogTypeSave = 1;
    static constexpr std::uint32_t noFilterIndex = 0xFFFFFFFFu;

    // 0 load, 1 save.
    virtual std::uint32_t getDialogType() const = 0;
    // The filter index remembered process-wide for a dialog type (0 or 1;
    // another throws ZENTExceptionFileSelectorUnsupportedType).
    virtual std::uint32_t getFilterIndex(std::uint32_t dialogType) const = 0;
    virtual void setFilterIndex(std::uint32_t dialogType, std::uint32_t filterIndex) = 0;
    // Prepares the dialog.
    virtual void init() = 0;
    // Shows the dialog modally, or takes the answer from the macro player.
    virtual void run() = 0;
    // Ends the choice; runs at the latest when the selector is destroyed.
    virtual void finish() = 0;
    virtual void setDialogType(std::uint32_t dialogType) = 0;
    virtual void setTitle(const ZENTString& title) = 0;
    virtual void setInitialFileName(const ZENTString& fileName) = 0;
    virtual void setDefaultExtension(const ZENTString& extension) = 0;
    virtual void setInitialDirectory(const ZENTString& folder) = 0;
    // Element i of both lists forms filter i; lists of different lengths
    // throw ZENTExceptionFileSelectorInvalidNumberOfExtensionFilterDescriptions.
    virtual void setFilters(const ZENTSequence<ZENTString>& masks, const ZENTSequence<ZENTString>& descriptions) = 0;
    virtual void setAllowMultipleSelection(bool allow) = 0;
    // A save dialog asks before it replaces a chosen file that exists
    // (true, from the start). A caller that asks itself, in one question
    // about that file and the others it writes with it, turns it off.
    virtual void setAsksBeforeReplacing(bool ask) = 0;
    // True when the user confirmed a choice, false on cancel.
    virtual bool getIsOK() const = 0;
    // The chosen file's name without its folder.
    virtual ZENTString getFileName() const = 0;
    // The chosen file's full path.
    virtual ZENTString getPathName() const = 0;
    // The chosen file's folder, with the backslash before the file name.
    virtual ZENTString getFolder() const = 0;
    virtual ZENTString getInitialFileName() const = 0;
    virtual ZENTString getInitialDirectory() const = 0;
    // The next path of the selection, in ascending order; false after the
    // last, and the walk starts again at the next call.
    virtual bool getNextPathName(ZENTString& path) = 0;
};

ZENT_DECLARE_EXCEPTION(ZENTExceptionFileSelectorInvalidType, ZENTException, "ZENTExceptionFileSelectorInvalidType")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionFileSelectorUnsupportedType, ZENTException, "ZENTExceptionFileSelectorUnsupportedType")
ZENT_DECLARE_EXCEPTION(ZENTExceptionFileSelectorInvalidNumberOfExtensionFilterDescriptions, ZENTException,
    "ZENTExceptionFileSelectorInvalidNumberOfExtensionFilterDescriptions")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionFileSelectorInitMustBeCalled, ZENTException, "ZENTExceptionFileSelectorInitMustBeCalled")
