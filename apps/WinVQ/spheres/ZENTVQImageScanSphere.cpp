// The image-scan sphere: its life, proposing and the dispatch of committed
// settings. Zoom and pan are in ZENTVQImageScanSphereZoomPan.cpp, view
// fitting and window titles in ZENTVQImageScanSphereFitView.cpp, the stored
// defect block in ZENTVQImageScanSphereStoredDefects.cpp.
#include "ZENTVQImageScanSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTMessageBox.h"
#include "ZENTMutex.h"
#include "ZENTRaisedFlag.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQDefectPrimitive.h"

namespace {

// The evaluation dialog's entry that offers the annotation editor.
constexpr const char* annotationMenuEntry = "Menu3";
// An entry with this access value counts as absent, so init leaves the annotation-menu flag false
// for it.
constexpr std::uint32_t entryInvisible = 2;

} // namespace

ZENTVQImageScanSphere::ZENTVQImageScanSphere()
    : m_dragReferencePoint(0, 0, 8)
    , m_labelOffset(8, 8, 8)
{
}

ZENTVQImageScanSphere::~ZENTVQImageScanSphere()
{
    // A sphere destroyed without its teardown still frees its primitives.
    for (std::uint32_t i = 0; i < m_primitives.getSize(); ++i) {
        delete m_primitives[i];
        m_primitives[i] = nullptr;
    }
    // Teardown sets the pointer to null, which makes this delete do nothing after an orderly end.
    delete m_primitiveListMutex;
}

void ZENTVQImageScanSphere::init()
{
    ZENTVQColourMappedScanSphere::init();
    // A repeated init keeps the existing mutex instead of replacing one that may be in use.
    if (m_primitiveListMutex == nullptr) {
        m_primitiveListMutex = createFromClassFactory<ZENTMutex>(globalClassFactory);
    }
    ZENTSmartPointer2<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    entries->setDialogName(ZENTString("EvaluationDialog"), true);
    entries->loadAccess();
    const ZENTString key(annotationMenuEntry);
    m_hasAnnotationMenu = entries->hasText(key) && entries->getAccess(key) != entryInvisible;
}

void ZENTVQImageScanSphere::teardown()
{
    // The base goes first, while the primitives and their mutex still exist. The null check lets
    // teardown run twice, or without an init, and the mutex is deleted after the primitives it
    // guards.
    ZENTVQColourMappedScanSphere::teardown();
    if (m_primitiveListMutex != nullptr) {
        deletePrimitiveObjects();
        delete m_primitiveListMutex;
        m_primitiveListMutex = nullptr;
    }
}

bool ZENTVQImageScanSphere::proposeSetting(const ZENTVQSetting& setting)
{
    ZENTRaisedFlag scope(m_proposing);
    return propose(setting);
}

ZENTVQColourMappedScanControl* ZENTVQImageScanSphere::findColourMappedScanControl(
    const ZENTCScanParameter& parameter, std::uint32_t& position)
{
    return findViewForScanParameter(parameter, position);
}

ZENTVQSetting ZENTVQImageScanSphere::getCommitted(std::int32_t index) const
{
    // The temporary setting just carries the instance index, which selects the state the current
    // value is read from.
    return ZENTVQSetting(getInstanceSphereIndex()).getCurrentSetting(index);
}

double ZENTVQImageScanSphere::getCommittedIn(std::int32_t index, std::int32_t unit) const
{
    return getCommitted(index).convert(unit, false).getDouble();
}

void ZENTVQImageScanSphere::setSelectedPrimitive(std::int32_t primitive, std::int32_t view)
{
    m_selectedPrimitive = primitive;
    m_selectedPrimitiveView = view;
}

void ZENTVQImageScanSphere::setShownPrimitive(std::int32_t primitive, std::int32_t view)
{
    m_shownPrimitive = primitive;
    m_shownPrimitiveView = view;
}

void ZENTVQImageScanSphere::startMovingAllPrimitives()
{
    m_dragState = dragMove;
    m_movingAllPrimitives = true;
}

std::int32_t ZENTVQImageScanSphere::getAnnotatedPrimitive() const
{
    // An index of -1 means none, so the result is -1 when neither primitive exists.
    return m_selectedPrimitive != -1 ? m_selectedPrimitive : m_shownPrimitive;
}

bool ZENTVQImageScanSphere::isFitSetting(std::int32_t index)
{
    return index == getFitViewXYFreeAspectSettingIndex() || index == getFitViewXYSettingIndex()
        || index == getFitViewXSettingIndex() || index == getFitViewYSettingIndex()
        || index == getFitViewXYSecSettingIndex();
}

// Works in stages: the base's reaction, the delete-all request, the reactions that depend on who
// proposed the setting, then those that run for the sphere's own proposals too. A zoom passes two
// of them: the pick tolerance for a foreign proposal, then the re-centring and the kept zoom
// factor.
void ZENTVQImageScanSphere::accept(const ZENTVQSetting& setting)
{
    ZENTVQColourMappedScanSphere::accept(setting);
    const std::int32_t index = setting.getSettingIndex();

    // The count is checked first so that an empty list raises no question.
    if (index == getDeleteAllPrimitivesSettingIndex() && setting.getBool()
        && getCommitted(getNumberOfDefectPrimitivesSettingIndex()).getUnsignedLong() > 0) {
        confirmAndDeleteAllPrimitives();
    }

    // What the sphere proposed itself is already in its primitives; only
    // the number of primitives sizes the list either way.
    if (!m_proposing) {
        if (index == getSelectedAnnotationStringSettingIndex()) {
            applyAnnotationText(setting);
        } else if (index >= getFirstStoredDefectSettingIndex() && index <= getLastStoredDefectSettingIndex()) {
            applyStoredDefectSetting(setting);
        } else if (index == getZoomSettingIndex()) {
            applyZoomToPickTolerance(setting);
        }
    } else if (index == getNumberOfDefectPrimitivesSettingIndex()) {
        applyStoredDefectSetting(setting);
    }

    if (isFitSetting(index)) {
        fitView(setting);
    } else if (index == getUpdateDefectStatsSettingIndex()) {
        updateDefectStatistics();
    } else if (index == getGenRectSettingIndex()) {
        generateDefectRectangle(setting.getKind13());
    } else if (index == getGeneratePresetSizeSettingIndex()) {
        generatePresetDefect();
    } else if (index == getSaveDefPsSettingIndex()) {
        savePrimitivePoints();
    } else if (index == getZoomSettingIndex()) {
        {
            // The lock's block ends before the zoom is read back. A wheel step raises the flag
            // because zoomByWheel handles the pan about the cursor itself; re-centring on the view
            // would work against it.
            ZENTVQControlRR::Lock renderLock;
            if (!m_zoomingByWheel) {
                applyZoomKeepingCentre(setting);
            }
        }
        // The committed zoom, which is the setting unless the re-centring
        // had to put the previous zoom back.
        m_zoomFactor = getCommittedIn(index, unitFactor);
    } else if (index == getEnsurePointIntegSettingIndex()) {
        // A committed false, such as the reset of the switch, rewrites nothing.
        if (setting.getBool()) {
            rewritePointValues();
        }
    } else if (index == getUnitDomainSettingIndex()) {
        applyUnitDomain();
    }
}

void ZENTVQImageScanSphere::confirmAndDeleteAllPrimitives()
{
    // Taken before the question and held through the deletion, which keeps the lock order: the
    // render lock, then the primitive-list mutex. With confirmation switched off the deletion
    // follows at once; an answer other than yes leaves all primitives in place.
    ZENTVQControlRR::Lock renderLock;
    if (m_confirmDeleteAll) {
        ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
        const std::uint32_t answer = box->show(
            ZENTMessageBox::styleYesNo, ZENTString("Are you sure you want to delete ALL defect primitives?"));
        if (answer != ZENTMessageBox::answerYes) {
            return;
        }
    }
    deleteAllPrimitives();
}

void ZENTVQImageScanSphere::applyAnnotationText(const ZENTVQSetting& setting)
{
    const ZENTString* text = setting.getText();
    if (text == nullptr) {
        return;
    }
    const ZENTString annotation(*text);
    {
        // The target is looked up and changed under one lock, so the render thread cannot read a
        // half-changed name. The block ends before the characters are stored; the early returns
        // skip that step and leave the stored block as it was.
        ZENTMutexLock lock(m_primitiveListMutex, m_primitiveListTimeoutMs);
        const std::int32_t target = getAnnotatedPrimitive();
        if (target < 0 || std::uint32_t(target) >= m_numberOfPrimitives
            || m_primitives[std::uint32_t(target)] == nullptr) {
            return;
        }
        // A name the stored characters cannot hold would be cut on reload
        // (positions from 127 on) or overrun the character list.
        const std::uint32_t size = annotation.getLength() + 1;
        // The size includes the terminating zero: 126 characters give 127 and pass, 127 give 128
        // and are refused. The capacity check counts the new name in place of the target's old
        // one, so a shorter name can fit even in a full list.
        if (size > storableNameSize || countStoredCharacters(target, &annotation) > getCharacterCapacity()) {
            ZENTSysLogSingleton::getInstance()->log(
                6, u"ZENTVQImageScanSphere::accept: no room for the annotation %s\n", annotation);
            return;
        }
        setAnnotation(annotation);
    }
    storeAnnotationCharacters();
}

void ZENTVQImageScanSphere::applyZoomToPickTolerance(const ZENTVQSetting& zoom)
{
    // Reads the committed value rather than the one passed in, in 1/65536 units as the scale
    // expects.
    const std::uint64_t committed = getCommitted(zoom.getSettingIndex()).convert(unitZoom, false).getUnsignedInt64();
    // The registered minimum keeps the zoom above 0; a zero from elsewhere
    // leaves the tolerance as it is.
    if (committed == 0) {
        return;
    }
    // Keeps the tolerance smaller the further the image is zoomed in: factor 1.0 gives 524288 /
    // 65536 + 1 = 9, factor 2.0 gives 5, factor 0.5 gives 17. The division truncates, and the
    // added 1 keeps the result above 0 at very high zooms.
    m_pickTolerance = std::uint32_t(pickToleranceScale / committed + 1);
}
