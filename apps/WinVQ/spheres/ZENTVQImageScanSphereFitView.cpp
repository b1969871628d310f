// The image-scan sphere's services for its image views: fitting the image
// to the active view, and the name texts of the views' windows.
#include "ZENTVQImageScanSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTINIFile.h"
#include "ZENTImageScan.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQSystemINIFile.h"

#include <algorithm>

namespace {

constexpr int secondMonitorCount = 2;

// "Gate <n>", or the interface gate's text for gate 0.
ZENTString gateText(ZENTINIFile& ini, std::uint32_t section, std::uint32_t gate)
{
    if (gate == 0) {
        return ini.getString(section, ZENTString("InterfaceGate"));
    }
    ZENTString text;
    text.format(u"%s %d", ini.getString(section, ZENTString("Gate")), gate);
    return text;
}

} // namespace

// The setting's index picks the fit. For an image of 0.2 by 0.1 m in a view of 0.4 by 0.3 m, zoomU
// is 2 and zoomV is 3: the X fit takes 2, the Y fit 3, and the XY fit the smaller, 2. An index
// that matches none of these keeps zoom 3 and sets the aspect ratio to 3 / 2 = 1.5.
void ZENTVQImageScanSphere::fitView(const ZENTVQSetting& setting)
{
    // Held to the end, so pan, zoom and aspect ratio are all proposed under one lock.
    ZENTVQControlRR::Lock renderLock;
    const ZENTSize2 size = getViewImageScan(0).getSize();
    // Both extents become divisors below, so an empty image leaves the view as it is.
    if (size.getdX() == 0 || size.getdY() == 0) {
        return;
    }
    const std::int32_t index = setting.getSettingIndex();
    bool secondary = false;
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        const bool wantsSecond
            = info->getIsModifierKeyDown(ZENTSystemInfo::keyShift) || index == getFitViewXYSecSettingIndex();
        // The display count must be exactly two; otherwise the request is measured against the
        // first monitor's view size.
        secondary = wantsSecond && info->getNumberOfDisplays() == secondMonitorCount;
    }
    // Samples times pitch gives metres, the unit of the view size, so the quotients below are
    // plain factors.
    const double imageU = double(size.getdX()) * getCommittedIn(getPitchUSettingIndex(), unitMetres);
    const double imageV = double(size.getdY()) * getCommittedIn(getPitchVSettingIndex(), unitMetres);
    double viewU = 0.0;
    double viewV = 0.0;
    getViewSizeInMetres(getActiveViewIndex(), secondary ? 1u : 0u, viewU, viewV);
    const double zoomU = viewU / imageU;
    const double zoomV = viewV / imageV;

    double zoom = zoomV;
    double aspect = 1.0;
    if (index == getFitViewXSettingIndex()) {
        zoom = zoomU;
    } else if (index == getFitViewYSettingIndex() || index == getFitViewXYSecSettingIndex()) {
        zoom = zoomV;
    } else if (index == getFitViewXYSettingIndex()) {
        zoom = zoomU < zoomV ? zoomU : zoomV;
    } else {
        aspect = zoomV / zoomU;
    }

    proposeValue(getPanUSettingIndex(), unitMetres, 0.0);
    proposeValue(getPanVSettingIndex(), unitMetres, 0.0);
    zoom = std::min(zoom, getCommittedIn(getZoomMaximumSettingIndex(), unitFactor));
    proposeOwnZoom(zoom);
    // The ratio comes from the unlimited zooms, so capping the zoom above does not change it.
    aspect = std::min(aspect, getCommittedIn(getAspectRatioMaximumSettingIndex(), unitFactor));
    proposeValue(getAspectRatioSettingIndex(), unitFactor, aspect);
}

// The view counts from 0 but is shown from 1: view 0 with gate 2, metric 0 and no reference gate
// reads as the kind's text, "1:", the gate text with 2, then the amplitude text. Any nonzero
// metric selects the depth text.
void ZENTVQImageScanSphere::setViewWindowTitle(ZENTVQChildWindow* window, std::uint32_t view, std::uint32_t gate,
    std::uint32_t metric, std::uint32_t referenceGate, bool isCScan)
{
    ZENTINIFile& ini = *ZENTVQSystemINIFile::getInstance();
    const std::uint32_t section = ini.getTextSectionIndex(ZENTString("WindowNames"));
    const ZENTString gateName = gateText(ini, section, gate);
    const ZENTString metricName = ini.getString(section, ZENTString(metric != 0 ? "Depth" : "Amplitude"));
    const ZENTString kind = ini.getString(section, ZENTString(isCScan ? "CScan" : "TScan"));
    ZENTString title;
    if (referenceGate == noReferenceGate) {
        title.format(u"%s %d: %s %s", kind, view + 1, gateName, metricName);
    } else {
        const ZENTString relativeTo = ini.getString(section, ZENTString("RelativeTo"));
        title.format(u"%s %d: %s %s %s %s", kind, view + 1, gateName, metricName, relativeTo,
            gateText(ini, section, referenceGate));
    }
    window->setName(title);
}
