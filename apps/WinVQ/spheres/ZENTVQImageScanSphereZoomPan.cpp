// The image-scan sphere's zoom and pan: dragging the image, zooming with the
// wheel about the mouse position, and keeping the view's centre in place
// when the zoom is changed elsewhere. The views draw from the committed
// Zoom, PanU and PanV.
#include "ZENTVQImageScanSphere.h"

#include "ZENTMouseEvent.h"
#include "ZENTRaisedFlag.h"
#include "ZENTVQScanViewport.h"

namespace {

// One wheel step changes the zoom factor by this much.
constexpr double zoomPerWheelStep = 0.1;

} // namespace

bool ZENTVQImageScanSphere::panByDrag(
    const ZENTMouseEvent& event, ZENTPoint2& anchor, double panU, double panV, const ZENTVQScanViewport& mapping)
{
    const std::int64_t windowU = mapping.screenSize.getdX() == 0 ? 1 : mapping.screenSize.getdX();
    const std::int64_t windowV = mapping.screenSize.getdY() == 0 ? 1 : mapping.screenSize.getdY();
    const std::int64_t dU = std::int64_t(mapping.dataSize.getdX()) * (anchor.getX() - event.getX()) / windowU;
    const std::int64_t dV = std::int64_t(mapping.dataSize.getdY()) * (anchor.getY() - event.getY()) / windowV;
    const double pitchU = getCommittedIn(getPitchUSettingIndex(), unitMetres);
    const double pitchV = getCommittedIn(getPitchVSettingIndex(), unitMetres);
    proposeValue(
        getPanUSettingIndex(), unitMetres, withinRange(getPanUSettingIndex(), panU / 1000.0 + pitchU * double(dU)));
    proposeValue(
        getPanVSettingIndex(), unitMetres, withinRange(getPanVSettingIndex(), panV / 1000.0 + pitchV * double(dV)));
    anchor = event.getPosition();
    return true;
}

double ZENTVQImageScanSphere::withinRange(std::int32_t index, double metres) const
{
    // A drag past the image's edge stops at the edge: a pan outside the
    // setting's range would be refused whole, leaving the image where the
    // last accepted step put it, short of the edge.
    const ZENTVQSetting committed(getInstanceSphereIndex());
    const double lowest = committed.getMinimumSetting(index).convert(unitMetres, false).getDouble();
    const double highest = committed.getMaximumSetting(index).convert(unitMetres, false).getDouble();
    return metres < lowest ? lowest : metres > highest ? highest : metres;
}

bool ZENTVQImageScanSphere::zoomByWheel(const ZENTMouseEvent& event, const ZENTPoint2& cursor, const ZENTPoint2& origin)
{
    const double z0 = getCommittedIn(getZoomSettingIndex(), unitFactor);
    const double z1 = z0 + zoomPerWheelStep * double(event.getWheelSteps());
    if (!(z1 > 0.0)) {
        return true;
    }
    const double r = z0 / z1;
    const double dU
        = double(cursor.getX() - origin.getX()) * (1.0 - r) * getCommittedIn(getPitchUSettingIndex(), unitMetres);
    const double dV
        = double(cursor.getY() - origin.getY()) * (1.0 - r) * getCommittedIn(getPitchVSettingIndex(), unitMetres);
    if (getCommittedIn(getPanUSettingIndex(), unitMetres) + dU < 0.0
        || getCommittedIn(getPanVSettingIndex(), unitMetres) + dV < 0.0) {
        return true;
    }
    proposeOwnZoom(z1);
    // Read again: the zoom's own reactions may have moved the pan.
    proposeValue(getPanUSettingIndex(), unitMetres, getCommittedIn(getPanUSettingIndex(), unitMetres) + dU);
    proposeValue(getPanVSettingIndex(), unitMetres, getCommittedIn(getPanVSettingIndex(), unitMetres) + dV);
    return true;
}

void ZENTVQImageScanSphere::applyZoomKeepingCentre(const ZENTVQSetting& zoom)
{
    ZENTPoint2 centre(0, 0);
    ZENTPoint2 origin(0, 0);
    getViewCentre(centre, 0);
    getViewOrigin(origin, 0);
    const double z0 = m_zoomFactor;
    const double z1 = zoom.convert(unitFactor, false).getDouble();
    if (!(z1 > 0.0)) {
        return;
    }
    const double r = z0 / z1;
    const double dU
        = double(centre.getX() - origin.getX()) * (1.0 - r) * getCommittedIn(getPitchUSettingIndex(), unitMetres);
    const double dV
        = double(centre.getY() - origin.getY()) * (1.0 - r) * getCommittedIn(getPitchVSettingIndex(), unitMetres);
    const double panU = getCommittedIn(getPanUSettingIndex(), unitMetres) + dU;
    const double panV = getCommittedIn(getPanVSettingIndex(), unitMetres) + dV;
    if (panU < 0.0 || panV < 0.0) {
        proposeValue(getZoomSettingIndex(), unitFactor, z0);
        return;
    }
    proposeValue(getPanUSettingIndex(), unitMetres, panU);
    proposeValue(getPanVSettingIndex(), unitMetres, panV);
}

void ZENTVQImageScanSphere::proposeOwnZoom(double factor)
{
    ZENTRaisedFlag raised(m_zoomingByWheel);
    proposeValue(getZoomSettingIndex(), unitFactor, factor);
}
