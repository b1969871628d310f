/*
 * Answers, key by key, what the logged-on user may do with an entry of one dialog and which text
 * it carries. setDialogName comes first, since it stores the name and INI file that the other
 * calls work with. loadAccess then fills the deny values that getAccess searches, and getEntry
 * joins access kind and text into one value.
 */
#include "ZENTVQCustomerDialogEntriesImpl.h"

#include "ZENTINIFile.h"
#include "ZENTVQSystemINIFile.h"

ZENTVQCustomerDialogEntriesImpl::ZENTVQCustomerDialogEntriesImpl() = default;

ZENTVQCustomerDialogEntriesImpl::~ZENTVQCustomerDialogEntriesImpl() = default;

void ZENTVQCustomerDialogEntriesImpl::setDialogName(const ZENTString& dialogName, bool useTexts)
{
    m_dialogName = dialogName;
    m_useTexts = useTexts;
    m_systemINI = ZENTVQSystemINIFile::getInstance();
    // Without texts no section is looked up, so a dialog that has none can still be asked for
    // access kinds.
    if (useTexts) {
        m_textSectionIndex = m_systemINI->getTextSectionIndex(dialogName);
    }
}

void ZENTVQCustomerDialogEntriesImpl::loadAccess()
{
    ZENTVQLogonSingleton::getInstance()->getDenyValues(ZENTString(m_dialogName), m_denyValues);
}

ZENTVQCustomerDialogEntry ZENTVQCustomerDialogEntriesImpl::getEntry(const ZENTString& key)
{
    ZENTVQCustomerDialogEntry entry;
    if (!m_useTexts) {
        entry.access = getAccess(key);
        entry.text = ZENTString(noTextName);
    } else if (!hasText(key)) {
        // An entry without a title cannot be shown.
        entry.access = ZENTVQLogonSingleton::accessInvisible;
    } else {
        entry.access = getAccess(key);
        entry.text = getText(key);
    }
    return entry;
}

ZENTString ZENTVQCustomerDialogEntriesImpl::getText(const ZENTString& key)
{
    return m_systemINI->getString(m_textSectionIndex, key);
}

bool ZENTVQCustomerDialogEntriesImpl::hasText(const ZENTString& key)
{
    return m_systemINI->getIsKeyPresent(m_textSectionIndex, key);
}

std::uint32_t ZENTVQCustomerDialogEntriesImpl::getAccess(const ZENTString& key)
{
    return ZENTVQLogonSingleton::findAccess(m_denyValues, key);
}
