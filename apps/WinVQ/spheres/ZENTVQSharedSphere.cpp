// The shared settings sphere: its wiring, initialisation, dialog, teardown
// and triggers. Its report is in ZENTVQSharedSphereReport.cpp, quick
// normalisation in ZENTVQSharedSphereQuickNorm.cpp, the loading of files in
// ZENTVQSharedSphereFiles.cpp.
#include "ZENTVQSharedSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTGenericDataSource.h"
#include "ZENTGenericErrorMessageBox.h"
#include "ZENTVQDataSourceRoles.h"
#include "ZENTVQFileWriteFailure.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQSharedDialog.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQStateArbitratorShared.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQStateParticipantShared.h"
#include "ZENTVQStateProposer.h"
#include "ZENTVQStateRecipientShared.h"
#include "ZENTVQSystemInfo.h"

#include <memory>

ZENTVQSharedSphere::ZENTVQSharedSphere() = default;

ZENTVQSharedSphere::~ZENTVQSharedSphere()
{
    teardown();
}

void ZENTVQSharedSphere::setDataSource(ZENTGenericDataSource* source)
{
    if (m_dataSource != nullptr) {
        disconnectDataSource(m_dataSource);
    }
    m_dataSource = source;
    connectDataSource(source);
}

void ZENTVQSharedSphere::connectDataSource(ZENTGenericDataSource* source)
{
    if (source != nullptr) {
        setDataSourceRoles(getNegotiator(), ZENTVQDataSourceRoles::of(source, true), true);
    }
}

void ZENTVQSharedSphere::disconnectDataSource(ZENTGenericDataSource* source)
{
    setDataSourceRoles(getNegotiator(), ZENTVQDataSourceRoles::of(source, true), false);
}

void ZENTVQSharedSphere::init()
{
    ZENTVQSphere::init();
    const std::int32_t instance = getInstanceSphereIndex();

    std::unique_ptr<ZENTVQSharedState> made(createFromClassFactory<ZENTVQSharedState>(globalClassFactory));
    made->setInstanceSphereIndex(instance);
    made->setDataSource(m_dataSource);
    made->setMasterState(getMasterState());
    made->init();
    ZENTVQSharedState* state = made.release();
    setState(state);

    auto* negotiator = addOwnedObject(createFromClassFactory<ZENTVQStateNegotiator>(globalClassFactory));
    negotiator->setSphereInstanceIndex(instance);
    negotiator->checkReady();
    negotiator->setRange(firstIndex, lastIndex);
    // Held from here on, so that a failure further down still takes the
    // data source's proposer part off it in the teardown.
    setMediator(negotiator);
    negotiator->addSuggester(state);
    negotiator->addSuggester(static_cast<ZENTVQStateSuggester*>(this));
    if (ZENTVQStateProposer* proposer = ZENTVQDataSourceRoles::of(m_dataSource, true).proposer) {
        negotiator->addProposer(proposer);
    }

    addBoundsChecks(negotiator, firstIndex, lastIndex);
    if (ZENTVQStateParticipant* participant = ZENTVQDataSourceRoles::of(m_dataSource).participant) {
        negotiator->addParticipant(participant);
    }

    auto* participant = addOwnedObject(createFromClassFactory<ZENTVQStateParticipantShared>(globalClassFactory));
    negotiator->addParticipant(participant);
    negotiator->addProposer(static_cast<ZENTVQStateProposer*>(participant));
    auto* arbitrator = addOwnedObject(createFromClassFactory<ZENTVQStateArbitratorShared>(globalClassFactory));
    arbitrator->addIndexRange(firstIndex, lastIndex);
    negotiator->addArbitrator(arbitrator);
    auto* recipient = addOwnedObject(createFromClassFactory<ZENTVQStateRecipientShared>(globalClassFactory));
    recipient->setState(state);
    negotiator->addRecipient(recipient);
    negotiator->addSuggester(static_cast<ZENTVQStateSuggester*>(recipient));
    if (ZENTVQStateRecipient* sourceRecipient = ZENTVQDataSourceRoles::of(m_dataSource).recipient) {
        negotiator->addRecipient(sourceRecipient);
    }

    negotiator->setAnteRecipient(state);
    negotiator->addRecipient(static_cast<ZENTVQStateRecipient*>(this));

    // No configuration file is named until one is loaded; stored, not
    // suggested, so that nothing loads one now.
    state->setSetting(ZENTVQSetting(instance, indexConfigIniFile, 1, static_cast<const ZENTString*>(nullptr)));
    state->suggestAll();
}

void ZENTVQSharedSphere::buildDialogs()
{
    std::unique_ptr<ZENTVQSharedDialog> dialog(createFromClassFactory<ZENTVQSharedDialog>(globalClassFactory));
    dialog->setParent(getMainWindow());
    dialog->setState(getState());
    getNegotiator()->addSuggester(static_cast<ZENTVQStateSuggester*>(dialog.get()));
    dialog->create();
    ZENTVQSharedDialog* made = dialog.release();
    setControlDialog(made);
    bindControlDialog(made, getNegotiator());
    suggestAllSettings();
}

void ZENTVQSharedSphere::teardown()
{
    // The proposer's signal holds a slot that calls the negotiator, which
    // goes with the owned objects.
    if (ZENTVQStateProposer* proposer = ZENTVQDataSourceRoles::of(m_dataSource, true).proposer;
        proposer != nullptr && getNegotiator() != nullptr) {
        getNegotiator()->removeProposer(proposer);
    }
    ZENTVQSphere::teardown();
}

void ZENTVQSharedSphere::accept(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getSettingIndex();
    // Quick normalisation checks its own conditions; whatever it throws is
    // the committer's.
    if (index == indexQuickNorm) {
        quickNormalise();
    }
    try {
        switch (index) {
        case indexUnitDomain:
            applyUnitDomain(setting.getUnsignedLong());
            break;
        case indexMerge:
            importFile(true, true);
            break;
        case indexImportNew:
            importFile(false, false);
            break;
        case indexExport:
            // A file that could not be written has been reported; the
            // settings stay as they were.
            writeNamedFile([&] { saveFile(false); });
            break;
        default:
            break;
        }
    } catch (ZENTException* e) {
        ZENTGenericErrorMessageBox box(e);
        throw;
    }
}

void ZENTVQSharedSphere::applyUnitDomain(std::uint32_t committed)
{
    // While a T-scan layout is in use, a unit domain deferred until it is
    // left takes the place of the committed one.
    const ZENTString& layout = ZENTVQSystemInfo::getLayoutName();
    const std::int32_t deferred = ZENTVQSetting::getDeferredUnitDomain();
    if ((layout == ZENTString("TScanLayout") || layout == ZENTString("ABTLayout")) && deferred != -1) {
        ZENTVQSetting::setUnitDomain(deferred);
        return;
    }
    ZENTVQSetting::setUnitDomain(std::int32_t(committed));
}
