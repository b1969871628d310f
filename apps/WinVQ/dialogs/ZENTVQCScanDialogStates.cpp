// The C-scan dialog's reactions to committed settings: the per-view
// controls following the current view, the reference-gate control following
// the view's metric, and the enabling of the controls.

#include "ZENTVQCScanDialog.h"

#include "ZENTVQState.h"
#include "ZENTVQStateGUISuggester.h"
#include "ZENTVQSystemInfo.h"

namespace {

constexpr std::int32_t unitPlain = 1;
constexpr int systemTypeVQ3D = 1;

} // namespace

void ZENTVQCScanDialog::accept(const ZENTVQSetting& setting)
{
    ZENTVQControlDialog::accept(setting);
    const std::int32_t index = setting.getSettingIndex();
    // Four views of five settings: 9939 up to and including 9958. The remainder by viewStride then
    // gives the setting's place in its view, so 9949 is view 2's metric.
    const bool isViewSetting = index >= firstViewSettingIndex
        && index < firstViewSettingIndex + viewStride * static_cast<std::int32_t>(numberOfViews);
    // The metric of a view that is not current also lands here; rebindRelativeIndexControl then
    // finds its target unchanged and does nothing.
    if (index == scanCurrentViewSettingIndex
        || (isViewSetting && (index - firstViewSettingIndex) % viewStride == metricOffset)) {
        rebindRelativeIndexControl();
    }
    if (index == viewSetting(getCurrentView(), dimensionOffset)) {
        refreshControlStates();
    }
    switch (index) {
    // The limits of a pan are settings of their own, 9998 and 16992 for the pan across; the dial
    // reads its range again when one of them changes.
    case panUSettingIndex + minimumOffset:
    case panUSettingIndex + maximumOffset:
        if (ZENTVQStateGUISuggester* pan = findSuggester(panUSettingIndex)) {
            pan->refreshRange();
        }
        break;
    case panVSettingIndex + minimumOffset:
    case panVSettingIndex + maximumOffset:
        if (ZENTVQStateGUISuggester* pan = findSuggester(panVSettingIndex)) {
            pan->refreshRange();
        }
        break;
    case scanCurrentViewSettingIndex:
        // The per-view controls move to the new view before the enabling rules run, because those
        // address the controls by the current view's indexes.
        setCurrentItem(setting.getUnsignedLong(), firstViewSettingIndex, viewStride);
        refreshControlStates();
        break;
    case cScanStateSettingIndex:
    case stateButtonSettingIndex:
    case pauseButtonSettingIndex:
    case applicationStateSettingIndex:
    case loadIniSettingIndex:
        refreshControlStates();
        break;
    default:
        // A change of the device alone waits for one of the settings above.
        break;
    }
}

void ZENTVQCScanDialog::rebindRelativeIndexControl()
{
    const std::int32_t view = getCurrentView();
    // Metric 0 takes the amplitude reference, any other the time of flight: for view 2 the targets
    // are 9951 and 9952.
    const std::int32_t offset
        = stored(viewSetting(view, metricOffset)).getUnsignedLong() == 0 ? relativeAmpOffset : relativeTofOffset;
    const std::int32_t target = viewSetting(view, offset);
    if (target == m_relativeIndexSetting) {
        return;
    }
    // With menu 1 shown there is no such control; the member still moves on, and
    // createMenu0Controls sets it back when it makes the control.
    if (ZENTVQStateGUISuggester* control = findSuggester(m_relativeIndexSetting)) {
        // Range before value, so that the value is shown within its own setting's limits. The
        // control index is renewed last, since the control now answers to another setting.
        control->bind(control->getUnit(), target, false);
        control->refreshRange();
        control->refreshValue();
        refreshControlIndex();
    }
    m_relativeIndexSetting = target;
}

void ZENTVQCScanDialog::refreshControlStates()
{
    const std::int32_t application = stored(applicationStateSettingIndex).getLong();
    const std::int32_t scanState = stored(cScanStateSettingIndex).getLong();
    const std::int32_t device = stored(deviceSettingIndex).getLong();
    const bool loadIni = stored(loadIniSettingIndex).getBool();
    const std::uint32_t shapes = stored(numberOfDefectPrimitivesSettingIndex).getUnsignedLong();
    const std::int32_t view = getCurrentView();
    const bool threeD = stored(viewSetting(view, dimensionOffset)).getUnsignedLong() == 1;
    const bool defectFile = ZENTVQSystemInfo::getIsDefectFile();

    const bool online = application == 0;
    const bool offline = application == 1;
    const bool scanning = application == 2;
    const bool setUp = online && (device == 0 || device == 4);
    setControlsEnabled(setUp, lengthSettingIndex, -1);
    setControlsEnabled(setUp, pitchUSettingIndex, -1);
    if (!loadIni) {
        setControlsEnabled(online, elementPitchSettingIndex, -1);
    }
    // Go stays enabled during a scan because the same button stops it.
    setControlsEnabled(!offline, stateButtonSettingIndex, -1);
    setControlsEnabled(scanning, pauseButtonSettingIndex, -1);
    setControlsEnabled(!threeD, zoomSettingIndex, -1);
    setControlsEnabled(!threeD, aspectRatioSettingIndex, -1);
    // State 5 is the one that shows Pause pressed, so the image can be panned in a paused scan as
    // well as offline.
    setControlsEnabled((offline || scanState == 5) && !threeD, panUSettingIndex, panVSettingIndex);
    const bool fit = offline && !threeD;
    setControlsEnabled(fit, fitViewXYFreeAspectSettingIndex, fitViewXYSettingIndex);
    setControlsEnabled(fit, fitViewXSettingIndex, fitViewYSettingIndex);
    setControlsEnabled(fit && shapes == 0, flipUSettingIndex, rotate180SettingIndex);
    setControlsEnabled(!scanning, scanCurrentViewSettingIndex, -1);
    // The range covers both reference settings, so RelTo is reached whichever it is bound to; the
    // dimension, next after them, has its own rule.
    setControlsEnabled(!scanning, viewSetting(view, metricOffset), viewSetting(view, relativeTofOffset));
    setControlsEnabled(ZENTVQSystemInfo::getSystemType() == systemTypeVQ3D && device == 1 && !defectFile,
        viewSetting(view, dimensionOffset), -1);

    // Once the proposed 0 is committed, accept comes back here with threeD false, so the proposal
    // is not repeated.
    if (defectFile && threeD) {
        // A defect file has no 3-D part to show the view on.
        ZENTVQStateProposer::propose(ZENTVQSetting(
            getState()->getInstanceSphereIndex(), viewSetting(view, dimensionOffset), unitPlain, std::uint32_t(0)));
    }
}
