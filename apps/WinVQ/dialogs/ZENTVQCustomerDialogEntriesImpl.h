#pragma once

// The entry list that the class factory makes for
// ZENTVQCustomerDialogEntries: the deny values come from the logon
// singleton, the texts from the system INI file's language text section of
// the dialog (the file is not owned).

#include "ZENTSequence.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQLogonSingleton.h"

class ZENTINIFile;

class ZENTVQCustomerDialogEntriesImpl : public ZENTVQCustomerDialogEntries {
public:
    static constexpr const char* noTextName = "Does not have associated name";

    ZENTVQCustomerDialogEntriesImpl();
    ~ZENTVQCustomerDialogEntriesImpl() override;

    void setDialogName(const ZENTString& dialogName, bool useTexts) override;
    void loadAccess() override;
    ZENTVQCustomerDialogEntry getEntry(const ZENTString& key) override;
    ZENTString getText(const ZENTString& key) override;
    bool hasText(const ZENTString& key) override;
    std::uint32_t getAccess(const ZENTString& key) override;

private:
    ZENTString m_dialogName;
    ZENTSequence<ZENTVQLogonSingleton::DenyValue> m_denyValues { 0u };
    ZENTINIFile* m_systemINI = nullptr; // not owned
    std::uint32_t m_textSectionIndex = 0;
    bool m_useTexts = false;
};
ZENT_CLASS_KEY(ZENTVQCustomerDialogEntriesImpl)
