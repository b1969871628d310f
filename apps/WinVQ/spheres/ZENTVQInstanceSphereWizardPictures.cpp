// The scan-setup wizard's pictures in the instance's scan views: the part,
// scan and tool of the wizard's selection, or the device, object and tool
// of the shape creation, each in one of the three views, and the stepping
// of the choice by a double click on its picture.
#include "ZENTVQInstanceSphere.h"

#include "ZENTVQAScanControl.h"
#include "ZENTVQAScanSphere.h"
#include "ZENTVQBScanControl.h"
#include "ZENTVQBScanSphere.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQWizardShapeCreateState.h"
#include "ZENTVQWizardShapeSelectState.h"

#include <string>

namespace {

// What a picture kind (1 to 6) steps: its setting and the distance to the
// setting's maximum in its block (Wizard 108, ThreeD 68).
struct WizardPictureTarget {
    std::int32_t index;
    std::int32_t maximumOffset;
};
constexpr WizardPictureTarget wizardPictureTargets[] = {
    { 70169, 108 }, // PartNumber
    { 70170, 108 }, // ScanNumber
    { 70171, 108 }, // ToolNumber
    { 70332, 68 }, // WizardPosDevice
    { 70333, 68 }, // WizardShapeTypes
    { 70334, 68 }, // WizardShapeTools
};
constexpr std::int32_t firstWizardPictureKind = 1;
constexpr std::int32_t lastWizardPictureKind = 6;

constexpr std::uint32_t wizardButtonLeft = 1;
constexpr std::uint32_t wizardButtonMiddle = 2;
constexpr std::uint32_t wizardButtonRight = 4;

// The picture modes: the wizard selection and the shape creation.
constexpr std::int32_t wizardPictureModeSelect = 0;
constexpr std::int32_t wizardPictureModeCreate = 1;

// The scan view that shows a picture kind: the first A-scan view (kinds 1
// and 4), the first B-scan view (2 and 5), the C-scan sphere's current
// view (3 and 6); null when there is none.
ZENTVQScanControl* findWizardPictureView(const ZENTVQInstanceSphere& instance, std::uint32_t viewKind)
{
    switch (viewKind) {
    case ZENTVQInstanceSphere::kindAScan:
        if (auto* sphere = dynamic_cast<ZENTVQAScanSphere*>(instance.getSphere(viewKind, 0))) {
            return sphere->getAScanControl();
        }
        break;
    case ZENTVQInstanceSphere::kindBScan:
        if (auto* sphere = dynamic_cast<ZENTVQBScanSphere*>(instance.getSphere(viewKind, 0))) {
            return sphere->getBScanControl();
        }
        break;
    case ZENTVQInstanceSphere::kindCScan:
        if (auto* sphere = dynamic_cast<ZENTVQCScanSphere*>(instance.getSphere(viewKind, 0))) {
            return sphere->getCScanControl();
        }
        break;
    default:
        break;
    }
    return nullptr;
}

// Shows the picture of a kind (1 to 6) in its view while the instance is in
// the kind's picture mode (0 for the selection's part, scan and tool, 1 for
// the shape creation's device, object and tool): the missing picture, the
// file, then the kind told to the view's listener.
void showWizardPictureOf(ZENTVQInstanceSphere& instance, std::int32_t kind)
{
    const bool creation = kind > 3;
    const ZENTVQWizardShapeSelectState* select = instance.getWizardSelectState();
    const ZENTVQWizardShapeCreateState* create = instance.getWizardCreateState();
    if (instance.getWizardPictureMode() != (creation ? wizardPictureModeCreate : wizardPictureModeSelect)
        || select == nullptr || (creation && create == nullptr)) {
        return;
    }
    std::string file;
    switch (kind) {
    case 1:
        file = select->getPartImageFileName();
        break;
    case 2:
        file = select->getScanImageFileName();
        break;
    case 3:
        file = select->getToolImageFileName();
        break;
    case 4:
        file = create->getDeviceImageFileName();
        break;
    case 5:
        file = create->getObjectImageFileName();
        break;
    default:
        file = create->getToolImageFileName();
        break;
    }
    // A-scan for kinds 1 and 4, B-scan for 2 and 5, C-scan for 3 and 6.
    const auto viewKind = std::uint32_t((kind - 1) % 3);
    ZENTVQControlRR::Lock renderLock;
    if (ZENTVQScanControl* view = findWizardPictureView(instance, viewKind)) {
        view->setMissingImageFileName(ZENTString(select->getMissingImageFileName()));
        try {
            view->setImageFileName(ZENTString(file));
        } catch (ZENTException* e) {
            // Neither the picture nor the missing picture could be read (the
            // tree's files are the operator's): the view shows none, and the
            // choice can still be stepped.
            delete e;
        }
    }
    instance.getMouseListener(viewKind).setPictureKind(kind);
}

} // namespace

void ZENTVQInstanceSphere::showWizardPart(std::uint32_t number)
{
    (void)number;
    showWizardPictureOf(*this, 1);
}

void ZENTVQInstanceSphere::showWizardScan(std::uint32_t number)
{
    (void)number;
    showWizardPictureOf(*this, 2);
}

void ZENTVQInstanceSphere::showWizardTool(std::uint32_t number)
{
    (void)number;
    showWizardPictureOf(*this, 3);
}

void ZENTVQInstanceSphere::showWizardDevice(std::uint32_t number)
{
    (void)number;
    showWizardPictureOf(*this, 4);
}

void ZENTVQInstanceSphere::showWizardShapeType(std::uint32_t number)
{
    (void)number;
    showWizardPictureOf(*this, 5);
}

void ZENTVQInstanceSphere::showWizardShapeTool(std::uint32_t number)
{
    (void)number;
    showWizardPictureOf(*this, 6);
}

void ZENTVQInstanceSphere::showWizardPictures(std::int32_t mode)
{
    const ZENTVQSetting instance(getInstanceSphereIndex());
    const auto current
        = [&instance](std::int32_t index) { return std::uint32_t(instance.getCurrentSetting(index).getAsLong()); };
    if (mode == wizardPictureModeSelect) {
        showWizardPart(current(indexWizardPartNumber));
        showWizardScan(current(indexWizardScanNumber));
        showWizardTool(current(indexWizardToolNumber));
    } else if (mode == wizardPictureModeCreate) {
        showWizardDevice(current(indexWizardPosDevice));
        showWizardShapeType(current(indexWizardShapeTypes));
        showWizardShapeTool(current(indexWizardShapeTools));
    }
}

void ZENTVQInstanceSphere::stepWizardPicture(std::int32_t kind, std::uint32_t button)
{
    const std::int32_t mode = getWizardPictureMode();
    if ((mode != wizardPictureModeSelect && mode != wizardPictureModeCreate) || kind < firstWizardPictureKind
        || kind > lastWizardPictureKind) {
        return;
    }
    const WizardPictureTarget& target = wizardPictureTargets[kind - firstWizardPictureKind];
    const ZENTVQSetting instance(getInstanceSphereIndex());
    if (!instance.hasState(target.index)) {
        return; // the sphere of that block is not there
    }
    std::uint32_t value = std::uint32_t(instance.getCurrentSetting(target.index).getAsLong());
    const auto maximum = std::uint32_t(instance.getCurrentSetting(target.index + target.maximumOffset).getAsLong());
    switch (button) {
    case wizardButtonLeft:
        value = value < maximum ? value + 1 : 0;
        break;
    case wizardButtonRight:
        value = value == 0 ? maximum : value - 1;
        break;
    case wizardButtonMiddle:
        value = 0;
        break;
    default:
        break;
    }
    // Posted: this runs inside a mouse event of a view, and the setting is
    // negotiated on a later turn of the message loop.
    m_poster.post(ZENTVQSetting(getInstanceSphereIndex(), target.index, unitPlain, value));
}
