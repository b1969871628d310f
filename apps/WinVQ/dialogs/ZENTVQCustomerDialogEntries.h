#pragma once

// The entry list of one dialog: which of its entries (menu pages, controls,
// side tabs, file types) the logged-on user may use, and their display
// texts. A dialog makes one through the class factory for one operation
// (createFromClassFactory<ZENTVQCustomerDialogEntries>, held in a
// ZENTSmartPointer2), then calls setDialogName, loadAccess, and asks entry
// by entry. The rights are those of the user logged on when loadAccess is
// called. The registry makes ZENTVQCustomerDialogEntriesImpl.
//
// Rights are applied by whoever asks (a dialog hides or locks a control);
// a setting reached by another way (a macro, a settings file, a posted or
// mirrored setting) is not checked here.
//
// User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTString.h"
#include "ZENTVQCustomerDialogEntry.h"

#include <cstdint>

class ZENTVQCustomerDialogEntries : public ZENTObject {
public:
    // The dialog names that ask for their entries; the logon file has a
    // "Deny<name>" section for each.
    static constexpr const char* dialogNames[]
        = { "AppDialog", "AScanDialog", "BScanDialog", "ThreeDDialog", "ColourMapDialog", "CScanDialog", "GateDialog",
              "TCGDialog", "SharedDialog", "EvaluationDialog", "WizardDialog", "TScanDialog", "InstanceDialog",
              "FileSelector", "VQ2InstanceViewDialog", "VQ3DInstanceViewDialog", "TinvelInstanceViewDialog" };

    ~ZENTVQCustomerDialogEntries() override = default;

    // The dialog's name, and whether its display texts are used (dialogs:
    // true; the file selector: false). With texts, a dialog without its
    // language text section in the system INI file throws
    // ZENTExceptionINIFileMissingSection.
    virtual void setDialogName(const ZENTString& dialogName, bool useTexts) = 0;
    // Reads the dialog's deny values for the logged-on user; a logon file
    // without the dialog's "Deny" section throws
    // ZENTExceptionINIFileMissingSection.
    virtual void loadAccess() = 0;
    virtual void noOperation() { }
    // Access kind and text of a key. With texts, a key that the text
    // section lacks is invisible with an empty text; without texts, the
    // text is "Does not have associated name". Never throws for a key.
    virtual ZENTVQCustomerDialogEntry getEntry(const ZENTString& key) = 0;
    // The key's display text; a key that the text section lacks throws
    // ZENTExceptionINIFileMissingKey. For lists made with texts.
    virtual ZENTString getText(const ZENTString& key) = 0;
    virtual bool hasText(const ZENTString& key) = 0;
    // The key's access kind from the deny values; 0 when not listed.
    virtual std::uint32_t getAccess(const ZENTString& key) = 0;
};
ZENT_CLASS_KEY(ZENTVQCustomerDialogEntries)
