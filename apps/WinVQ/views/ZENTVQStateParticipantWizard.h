#pragma once

// The wizard sphere's rule over Wizard.PartNumber, ScanNumber, ToolNumber,
// WizardImport, WizardDeletePart and StateButton: deleting a part of the
// scan-setup wizard needs the user's consent. With one part left (or no
// wizard selection to count them in) the deletion is refused with a
// warning; otherwise a Yes/No question decides. The boxes are modal and
// shown under the render lock; the mediation waits for the answer. The
// other settings pass. Its suggester part is connected by the wizard
// sphere, though no rule of it suggests anything.
//
// Made through the class factory and owned by the wizard sphere;
// user-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTSequence.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQStateSuggester.h"

class ZENTVQStateParticipantWizard : public ZENTObject, public ZENTVQStateParticipant, public ZENTVQStateSuggester {
public:
    ZENTVQStateParticipantWizard();
    ~ZENTVQStateParticipantWizard() override = default;

    bool participate(const ZENTVQSetting& setting) override;
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }

    // Asks whether the selected part may go; false when it is the last one.
    static bool confirmDeletePart();

private:
    ZENTSequence<ZENTVQSettingIndex> m_indices;
};
ZENT_CLASS_KEY(ZENTVQStateParticipantWizard)
