// The TCG sphere: its wiring, mediation, dialog, reactions and report. The
// custom points and the curve on the view are in ZENTVQTCGSpherePoints.cpp.
#include "ZENTVQTCGSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTGenericDataSource.h"
#include "ZENTStringPrinter.h"
#include "ZENTVQAScanControl.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQStateParticipantTCG.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQTCGDialog.h"
#include "ZENTVQTCGState.h"

#include <memory>

namespace {

// Unit codes for ZENTVQSetting's convert and the report items. ZENTVQTCGSpherePoints.cpp has its
// own constants for plain, metres and decibels, so a changed code has to be changed there too.
constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMetres = 7;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitDecibels = 10;
constexpr std::int32_t unitDecibelsPerMillimetre = 11;
constexpr std::uint32_t opaqueBlack = 0xFF000000u;

// The roles are found at run time, because a data source may be a participant, a recipient, both
// or neither. A null source gives null, so callers need no check of their own.
ZENTVQStateParticipant* participantOf(ZENTGenericDataSource* source)
{
    return dynamic_cast<ZENTVQStateParticipant*>(source);
}

ZENTVQStateRecipient* recipientOf(ZENTGenericDataSource* source)
{
    return dynamic_cast<ZENTVQStateRecipient*>(source);
}

} // namespace

ZENTVQTCGSphere::ZENTVQTCGSphere() = default;

// A virtual call from a destructor resolves to this class's version, so this runs the teardown
// below while the members still exist.
ZENTVQTCGSphere::~ZENTVQTCGSphere()
{
    teardown();
}

// The old source leaves before the pointer is overwritten, since nothing else here remembers it.
// Before init there is no negotiator, so the source is only stored and init connects it.
void ZENTVQTCGSphere::setDataSource(ZENTGenericDataSource* source)
{
    if (m_dataSource != nullptr) {
        disconnectDataSource(m_dataSource);
    }
    m_dataSource = source;
    connectDataSource(source);
}

void ZENTVQTCGSphere::connectDataSource(ZENTGenericDataSource* source)
{
    if (getNegotiator() == nullptr || source == nullptr) {
        return;
    }
    if (ZENTVQStateParticipant* participant = participantOf(source)) {
        getNegotiator()->addParticipant(participant);
    }
    if (ZENTVQStateRecipient* recipient = recipientOf(source)) {
        getNegotiator()->addRecipient(recipient);
    }
}

void ZENTVQTCGSphere::disconnectDataSource(ZENTGenericDataSource* source)
{
    if (getNegotiator() == nullptr) {
        return;
    }
    if (ZENTVQStateParticipant* participant = participantOf(source)) {
        getNegotiator()->removeParticipant(participant);
    }
    if (ZENTVQStateRecipient* recipient = recipientOf(source)) {
        getNegotiator()->removeRecipient(recipient);
    }
}

// The order matters. The state comes first because the view and the negotiator are given it; the
// negotiator is complete and set as mediator before the curve is built, because the segments are
// bound to it and the last three calls make suggestions.
void ZENTVQTCGSphere::init()
{
    ZENTVQSphere::init();
    const std::int32_t instance = getInstanceSphereIndex();

    // The unique_ptr deletes the state if a setter or its init throws; it is released only to be
    // handed to setState.
    std::unique_ptr<ZENTVQTCGState> made(createFromClassFactory<ZENTVQTCGState>(globalClassFactory));
    made->setInstanceSphereIndex(instance);
    made->setMasterState(getMasterState());
    made->init();
    ZENTVQTCGState* state = made.release();
    setState(state);
    m_tcgState = state;

    // The curve is drawn over the A-scan view of the sphere the view is
    // shared with, or over one of the sphere's own.
    if (getSharesFirstView()) {
        m_aScanControl = dynamic_cast<ZENTVQAScanControl*>(getFirstViewOwner()->getSharedControl());
        m_viewOwner = dynamic_cast<ZENTVQAScanSphere*>(getFirstViewOwner());
        // Being listed as a view user is what brings the aScanViewGone call when the view goes
        // first. An owner of another type leaves m_viewOwner null and nothing to unregister later.
        if (m_viewOwner != nullptr) {
            m_viewOwner->addViewUser(this);
        }
    } else {
        ZENTVQAScanSphere::buildView(*this, ZENTPoint2(ownViewX, ownViewY), ZENTSize2(ownViewWidth, ownViewHeight),
            m_dataSource, state, m_ownWindow, m_aScanControl);
    }
    if (m_aScanControl != nullptr) {
        m_aScanControl->setTCGSphere(this, state);
    }

    auto* negotiator = addOwnedObject(createFromClassFactory<ZENTVQStateNegotiator>(globalClassFactory));
    negotiator->setSphereInstanceIndex(instance);
    negotiator->checkReady();
    negotiator->setRange(firstIndex, lastIndex);
    negotiator->addSuggester(state);
    // The sphere takes two roles, each registered through its own base: suggester here, for the
    // point commands, and recipient further down, which is how commits reach accept.
    negotiator->addSuggester(static_cast<ZENTVQStateSuggester*>(this));

    if (ZENTVQStateParticipant* participant = participantOf(m_dataSource)) {
        negotiator->addParticipant(participant);
    }
    addBoundsChecks(negotiator, firstIndex, lastIndex);
    auto* tcgParticipant = addOwnedObject(createFromClassFactory<ZENTVQStateParticipantTCG>(globalClassFactory));
    tcgParticipant->setState(state);
    negotiator->addParticipant(tcgParticipant);
    negotiator->addSuggester(static_cast<ZENTVQStateSuggester*>(tcgParticipant));
    if (ZENTVQStateRecipient* recipient = recipientOf(m_dataSource)) {
        negotiator->addRecipient(recipient);
    }
    negotiator->setAnteRecipient(state);
    negotiator->addRecipient(static_cast<ZENTVQStateRecipient*>(this));
    setMediator(negotiator);

    rebuildCustomTCGCurve(m_aScanControl);
    state->suggestAll();
    // With one point in use, this adds a second at half the range with 6 dB: a range of 1000
    // samples puts it at 500. With sixteen points it does nothing.
    addCustomPoint();
}

void ZENTVQTCGSphere::buildDialogs()
{
    std::unique_ptr<ZENTVQTCGDialog> dialog(createFromClassFactory<ZENTVQTCGDialog>(globalClassFactory));
    dialog->setParent(getMainWindow());
    dialog->setState(getState());
    dialog->create();
    // Released only after create has succeeded, so a throw before this deletes the dialog. Binding
    // comes before the suggestions, or the dialog would miss the values.
    ZENTVQTCGDialog* made = dialog.release();
    setControlDialog(made);
    bindControlDialog(made, getNegotiator());
    suggestAllSettings();
}

// The curve is cleared first because clearCurve needs m_aScanControl. Dropping both pointers keeps
// a later teardown from touching the view or its owner.
void ZENTVQTCGSphere::aScanViewGone()
{
    clearCurve();
    m_aScanControl = nullptr;
    m_viewOwner = nullptr;
}

void ZENTVQTCGSphere::teardown()
{
    clearCurve();
    // The view may by now point to another TCG sphere, whose link has to stay.
    if (m_aScanControl != nullptr && m_aScanControl->getTCGSphere() == this) {
        m_aScanControl->setTCGSphere(nullptr, nullptr);
    }
    if (m_viewOwner != nullptr) {
        m_viewOwner->removeViewUser(this);
        m_viewOwner = nullptr;
    }
    m_aScanControl = nullptr;
    m_ownWindow = nullptr;
    // This has to come before the base's teardown, as disconnecting needs the negotiator.
    // m_dataSource keeps its value, and on a repeated run disconnectDataSource returns early when
    // there is no negotiator.
    if (m_dataSource != nullptr) {
        disconnectDataSource(m_dataSource);
    }
    ZENTVQSphere::teardown();
    m_tcgState = nullptr;
}

// Reads through the state, so it can be used only while the sphere has one, from init until the
// base's teardown.
ZENTVQSetting ZENTVQTCGSphere::current(std::int32_t index) const
{
    return getState()->getSetting(index);
}

// Suggestions made here can lead to further commits. The depth maxima end in the default case, and
// adding or removing a point ends by suggesting indexNumberOfPoints, whose commit rebuilds the
// curve. The rebuild does not suggest that index itself, so the chain ends.
void ZENTVQTCGSphere::accept(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getSettingIndex();
    switch (index) {
    case indexRange: {
        // No point in use may lie beyond the range.
        const double range = current(indexRange).convert(unitMetres, false).getDouble();
        const std::uint32_t n = current(indexNumberOfPoints).getUnsignedLong();
        // Point 15 has its maximum at 23993 + 96 = 24089, inside the block; a sixteenth step would
        // give 24091, past lastIndex, hence the second limit. A refused maximum does not stop the
        // others.
        for (std::uint32_t k = 0; k < n && k < maximumPoints; ++k) {
            suggestIgnoringResult(
                ZENTVQSetting(getInstanceSphereIndex(), depthIndex(k) + maximumOffset, unitMetres, range));
        }
        break;
    }
    case indexAddPoint:
        addCustomPoint();
        break;
    case indexRemovePoint:
        removeCustomPoint();
        break;
    case indexConvertLogToPoints:
        convertLogToPoints();
        break;
    case indexNumberOfPoints:
        rebuildCustomTCGCurve(m_aScanControl);
        break;
    default:
        break;
    }
}

ZENTVQSphereReportSection ZENTVQTCGSphere::getReportSection()
{
    ZENTVQSphereReportSection section;
    section.headingKey = ZENTString("PrintSectionHeading");
    section.textSection = ZENTString(textSection);
    section.itemCount = 1;
    // The item is filled in place, so it keeps the defaults of one decimal and no option texts and
    // prints as a number.
    section.items[0].settingIndex = indexTriggerPoint;
    section.items[0].labelKey = ZENTString("Interface");
    section.items[0].unit = unitPlain;
    section.tableCount = 0;
    return section;
}

void ZENTVQTCGSphere::printReportTables(ZENTStringPrinter& printer)
{
    // Mode 0 prints the gradient and mode 1 the custom points; the mode is read when the report is
    // printed, not when the section is made.
    const std::uint32_t mode = current(indexActiveState).getUnsignedLong();
    if (mode > 1) {
        return;
    }
    ZENTVQSystemINIFile& ini = *getSystemINIFile();
    const std::uint32_t texts = ini.getTextSectionIndex(ZENTString(textSection));
    auto text = [&](const char* key) { return ini.getString(texts, ZENTString(key)); };
    const ZENTTextStyle lineStyle(0, 12, false, false, false, opaqueBlack, 0);
    const ZENTTextStyle blankStyle(0, 8, false, false, false, opaqueBlack, 0);

    if (mode == 0) {
        printer.printLine(ZENTString("Log. TCG"), lineStyle);
        printer.printLine(ZENTString(), blankStyle);
        ZENTString gradient;
        current(indexLogGradient).convert(unitDecibelsPerMillimetre, false).toString(gradient, 1);
        ZENTString line;
        line.format(u"      %s = %s", text("Gradient"), gradient);
        printer.printLine(line, lineStyle);
        printer.printLine(ZENTString(), lineStyle);
        return;
    }
    printer.printLine(ZENTString("Custom TCG Points"), lineStyle);
    printer.printLine(ZENTString(), blankStyle);
    const std::uint32_t n = current(indexNumberOfPoints).getUnsignedLong();
    // Points are numbered from 0, as in the settings. The limit of sixteen keeps a larger stored
    // count from reading past the last gain at 23994 into settings that are not points.
    for (std::uint32_t k = 0; k < n && k < maximumPoints; ++k) {
        ZENTString depth;
        current(depthIndex(k)).convert(unitMillimetres, false).toString(depth, 1);
        ZENTString level;
        current(deltaGainIndex(k)).convert(unitDecibels, false).toString(level, 1);
        ZENTString line;
        line.format(u"      %s %d: %s = %s  %s = %s", text("Point"), std::int32_t(k), text("Depth"), depth,
            text("Level"), level);
        printer.printLine(line, lineStyle);
    }
}
