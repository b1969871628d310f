// The evaluation sphere: its wiring, mediation and the reactions to
// committed Evaluation settings.
#include "ZENTVQEvaluationSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTMonochromeImage.h"
#include "ZENTRaisedFlag.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQEvaluationDialog.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQStateNegotiator.h"

namespace {

constexpr std::int32_t unitPlain = 1;

} // namespace

ZENTVQEvaluationSphere::ZENTVQEvaluationSphere() = default;

ZENTVQEvaluationSphere::~ZENTVQEvaluationSphere()
{
    // Runs while the mask, records and other members still exist. A teardown override in a derived
    // class is not reached from a destructor.
    teardown();
}

void ZENTVQEvaluationSphere::init()
{
    ZENTVQSphere::init();
    const std::int32_t instance = getInstanceSphereIndex();

    // The unique_ptr frees the state if one of the steps up to its init throws; setState takes it
    // over only once it is ready.
    std::unique_ptr<ZENTVQEvaluationState> made(createFromClassFactory<ZENTVQEvaluationState>(globalClassFactory));
    made->setInstanceSphereIndex(instance);
    made->setMasterState(getMasterState());
    made->init();
    ZENTVQEvaluationState* state = made.release();
    setState(state);

    auto* negotiator = addOwnedObject(createFromClassFactory<ZENTVQStateNegotiator>(globalClassFactory));
    negotiator->setSphereInstanceIndex(instance);
    negotiator->checkReady();
    negotiator->setRange(firstIndex, lastIndex);
    negotiator->addSuggester(state);
    negotiator->addSuggester(static_cast<ZENTVQStateSuggester*>(this));
    addBoundsChecks(negotiator, firstIndex, lastIndex);
    // The state comes before the sphere, so accept can read values from the state that are already
    // committed.
    negotiator->setAnteRecipient(state);
    negotiator->addRecipient(static_cast<ZENTVQStateRecipient*>(this));
    setMediator(negotiator);

    // Comes last, so that the first round of values finds the state and the sphere already
    // connected.
    state->suggestAll();
}

void ZENTVQEvaluationSphere::buildDialogs()
{
    // Needs init to have run, as the state and negotiator are used without a null check. The
    // dialog is held here until create has succeeded, so a throw on the way does not leak it.
    std::unique_ptr<ZENTVQEvaluationDialog> dialog(createFromClassFactory<ZENTVQEvaluationDialog>(globalClassFactory));
    dialog->setParent(getMainWindow());
    dialog->setState(getState());
    dialog->setEvaluationSphere(this);
    dialog->create();
    ZENTVQEvaluationDialog* made = dialog.release();
    setControlDialog(made);
    getNegotiator()->addProposer(made);
    bindControlDialog(made, getNegotiator());
    // Repeats the values already sent in init, because the dialog was not yet bound then.
    getState()->suggestAll();
}

ZENTVQSphere* ZENTVQEvaluationSphere::removeControlDialog()
{
    // Detaching happens before the base's operation, while getControlDialog still returns the
    // dialog, and is skipped when there is no dialog or negotiator.
    if (ZENTVQControlDialog* dialog = getControlDialog(); dialog != nullptr && getNegotiator() != nullptr) {
        getNegotiator()->removeRecipient(dialog);
        // The proposer's signal holds a slot that calls the negotiator.
        if (auto* proposer = dynamic_cast<ZENTVQStateProposer*>(dialog)) {
            getNegotiator()->removeProposer(proposer);
        }
    }
    return ZENTVQSphere::removeControlDialog();
}

void ZENTVQEvaluationSphere::teardown()
{
    ZENTVQSphere::teardown();
}

void ZENTVQEvaluationSphere::accept(const ZENTVQSetting& setting)
{
    switch (setting.getSettingIndex()) {
    case indexReferenceAmplitude:
    case indexDeltaAmplitude:
    case indexReferenceTimeOfFlight:
    case indexDeltaTimeOfFlight:
    case indexSNRMultipier:
        // UpdateDefectStats has no case in this switch, so the suggestion cannot loop back into
        // another one.
        suggestOwn(ZENTVQSetting(getInstanceSphereIndex(), indexUpdateDefectStats, unitPlain, true));
        break;
    case indexActiveImageScan:
        // A null image is ignored and the previous one stays active.
        if (ZENTImageScan* image = setting.getKind11()) {
            m_activeImageScan = image;
        }
        break;
    case indexGenerateMinDefectRects:
        // The false that may follow a true must not start a second run.
        if (setting.getBool()) {
            generateDefectRectangles();
        }
        break;
    case indexActiveDefectDrop:
        // A null shape is passed on as well, so the callee has to cope with it.
        updateDefectStatistics(setting.getKind14());
        break;
    case indexSnap:
        ZENTVQDefectPrimitive::setIsSnapped(setting.getBool());
        break;
    case indexGenPresetDefect:
        paintPresetDefect(setting.getKind14());
        break;
    case indexAreaCalcType:
        ZENTVQDefectPrimitive::setAreaCalcType(setting.getUnsignedLong());
        break;
    case indexDefectPrimitiveColourIndex:
        if (!m_suggestingOwnColour) {
            m_userColourIndex = setting.getUnsignedLong();
        }
        break;
    case indexSaveCSV:
        if (setting.getBool()) {
            saveDefectRecords();
        }
        break;
    case indexAnnotationString:
        // The text is checked for null first, since an annotation may be committed without one.
        if (const ZENTString* text = setting.getText();
            text != nullptr && !getIsSuggestAllInProgress() && text->getHasNonAscii() && getMainWindow() != nullptr) {
            getMainWindow()->repaint(ZENTPaintEvent(true, true, false));
        }
        break;
    default:
        break;
    }
}

bool ZENTVQEvaluationSphere::getIsSuggestAllInProgress() const
{
    ZENTVQState* state = getState();
    // Before init there is no state, which counts as no suggest-all running.
    return state != nullptr && state->getSetting(indexSuggestAllInProgress).getBool();
}

void ZENTVQEvaluationSphere::suggestOwn(const ZENTVQSetting& setting)
{
    // The result is dropped, so callers do not learn whether the value was limited.
    ZENTVQSetting result;
    suggest(setting, result);
}

void ZENTVQEvaluationSphere::pulseStatisticsText(const ZENTString& text)
{
    // Set before the pulse, so that anything reacting to it already sees the new answer. Any other
    // text clears the flag.
    m_saidIndicationsMissing = text == ZENTString(missingIndicationsText);
    const std::int32_t instance = getInstanceSphereIndex();
    suggestOwn(ZENTVQSetting(instance, indexActiveAreaStatsString, unitPlain, &text));
    // Withdraws the pointer to the caller's string before this method returns. The cast gives the
    // null its text type, which a bare nullptr would not.
    suggestOwn(ZENTVQSetting(instance, indexActiveAreaStatsString, unitPlain, static_cast<const ZENTString*>(nullptr)));
}

void ZENTVQEvaluationSphere::suggestOwnColour(std::uint32_t colour)
{
    // The flag has to stay raised for the whole suggestion: accept checks it when the colour is
    // committed and then leaves m_userColourIndex alone.
    ZENTRaisedFlag raised(m_suggestingOwnColour);
    suggestOwn(ZENTVQSetting(getInstanceSphereIndex(), indexDefectPrimitiveColourIndex, unitPlain, colour));
}
