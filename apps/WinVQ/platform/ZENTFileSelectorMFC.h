#pragma once

// The platform front of a file selector: derives from the portable half T
// (a ZENTFileSelector that supplies init, finish and
// logSelection(std::uint32_t filterPosition)) and implements every other
// operation over the platform's file dialog (ZENTFileSelectorMFCCore).
//
// - init checks the dialog type (0 or 1, else
//   ZENTExceptionFileSelectorInvalidType before anything else), runs T's
//   preparation, then builds the dialog from the filters, names, folder,
//   title and the remembered filter index of the dialog type.
// - run shows the dialog modally and hands the answer to the macro player
//   for recording; after OK it calls logSelection with the active filter
//   counted from 0. While a macro plays, the answer comes from the macro
//   and no dialog is shown, recorded or logged.
// - finish remembers the dialog's active filter for the dialog type, runs
//   T's finishing step and frees the dialog. The destructor runs it.
//
// Owns its dialog; user-interface thread only.

#include "ZENTFileSelector.h"
#include "ZENTFileSelectorMFCCore.h"

#include <cstdint>
#include <type_traits>

template <typename T> class ZENTFileSelectorMFC : public T {
    static_assert(std::is_base_of_v<ZENTFileSelector, T>, "the portable half is a ZENTFileSelector");

public:
    ZENTFileSelectorMFC() = default;
    ZENTFileSelectorMFC(const ZENTFileSelectorMFC&) = delete;
    ZENTFileSelectorMFC& operator=(const ZENTFileSelectorMFC&) = delete;

    ~ZENTFileSelectorMFC() override
    {
        // A destructor never throws. What the finishing step throws has
        // written its text to the system log when it was made.
        try {
            ZENTFileSelectorMFC::finish();
        } catch (ZENTException* e) {
            delete e;
        }
    }

    std::uint32_t getDialogType() const override { return m_front.getDialogType(); }
    std::uint32_t getFilterIndex(std::uint32_t dialogType) const override
    {
        return ZENTFileSelectorMFCCore::getFilterIndex(dialogType);
    }
    void setFilterIndex(std::uint32_t dialogType, std::uint32_t filterIndex) override
    {
        ZENTFileSelectorMFCCore::setFilterIndex(dialogType, filterIndex);
    }

    void init() override
    {
        m_front.checkDialogType();
        T::init();
        m_front.createDialog();
    }

    void run() override
    {
        std::uint32_t filterPosition = 0;
        if (m_front.run(filterPosition)) {
            this->logSelection(filterPosition);
        }
    }

    void finish() override
    {
        if (m_front.getHasDialog()) {
            ZENTFileSelectorMFC::setFilterIndex(m_front.getDialogType(), m_front.getDialogFilterIndex());
        }
        try {
            T::finish();
        } catch (...) {
            m_front.releaseDialog();
            throw;
        }
        m_front.releaseDialog();
    }

    void setDialogType(std::uint32_t dialogType) override { m_front.setDialogType(dialogType); }
    void setTitle(const ZENTString& title) override { m_front.setTitle(title); }
    void setInitialFileName(const ZENTString& fileName) override { m_front.setInitialFileName(fileName); }
    void setDefaultExtension(const ZENTString& extension) override { m_front.setDefaultExtension(extension); }
    void setInitialDirectory(const ZENTString& folder) override { m_front.setInitialDirectory(folder); }
    void setFilters(const ZENTSequence<ZENTString>& masks, const ZENTSequence<ZENTString>& descriptions) override
    {
        m_front.setFilters(masks, descriptions);
    }
    void setAllowMultipleSelection(bool allow) override { m_front.setAllowMultipleSelection(allow); }
    void setAsksBeforeReplacing(bool ask) override { m_front.setAsksBeforeReplacing(ask); }
    bool getIsOK() const override { return m_front.getIsOK(); }
    ZENTString getFileName() const override { return m_front.getFileName(); }
    ZENTString getPathName() const override { return m_front.getPathName(); }
    ZENTString getFolder() const override { return m_front.getFolder(); }
    ZENTString getInitialFileName() const override { return m_front.getInitialFileName(); }
    ZENTString getInitialDirectory() const override { return m_front.getInitialDirectory(); }
    bool getNextPathName(ZENTString& path) override { return m_front.getNextPathName(path); }

private:
    ZENTFileSelectorMFCCore m_front;
};
