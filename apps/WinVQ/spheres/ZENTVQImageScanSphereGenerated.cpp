// The image-scan sphere's primitives made without the mouse: the
// rectangles the defect detection hands out (GenRect) and the primitives of
// a preset size (GeneratePresetSize). Both run the steps a drawing with the
// mouse would run: create, drag the handles, commit.
#include "ZENTVQImageScanSphere.h"

#include "ZENTIntegerArithmetic.h"
#include "ZENTMutex.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQGeneratedDefectRectangle.h"

#include <cmath>
#include <cstdint>

namespace {

// A refusal that only limits what the operator gets.
constexpr std::uint32_t refusalLogLevel = 6;
constexpr int bits = ZENTVQDefectPrimitive::fractionBits;

} // namespace

ZENTSize2M ZENTVQImageScanSphere::toFixedPoint(double u, double v)
{
    const double wholeU = std::trunc(u);
    const double wholeV = std::trunc(v);
    const double scale = double(1 << bits);
    return ZENTSize2M(ZENTIntegerArithmetic::truncate(wholeU), ZENTIntegerArithmetic::truncate((u - wholeU) * scale),
        ZENTIntegerArithmetic::truncate(wholeV), ZENTIntegerArithmetic::truncate((v - wholeV) * scale), bits);
}

void ZENTVQImageScanSphere::generateDefectRectangle(const ZENTVQGeneratedDefectRectangle* rectangle)
{
    if (rectangle == nullptr) {
        return;
    }
    ZENTVQControlRR::Lock renderLock;
    ZENTMutexLock lock(m_primitiveListMutex, m_primitiveListTimeoutMs);
    if (!createDefectPrimitive(toolRectangle, rectangle->corners[0])) {
        return; // no room in the stored block, logged
    }
    const std::int32_t made = std::int32_t(m_numberOfPrimitives) - 1;
    const std::int32_t view = std::int32_t(m_pressViewIndex);
    selectPrimitive(made, view);
    setActiveValueIndices(4, 6);
    dragHandle(rectangle->corners[1]);
    setActiveValueIndices(8, 10);
    dragHandle(rectangle->corners[2]);
    setActiveValueIndices(12, 14);
    dragHandle(rectangle->corners[3]);
    setRotationPivot();
    turnSelectedPrimitive(rectangle->angle);

    // The label goes to the corner lying farthest towards increasing U and
    // V from the centre; the diagonal's length keeps the scores positive.
    ZENTVQDefectPrimitive& primitive = requireSelectedPrimitive();
    const double pu = primitive.getXPitch();
    const double pv = primitive.getYPitch();
    const ZENTPoint2M* points = primitive.getPoints();
    const double du = double(points[2].getX() - points[0].getX()) * pu;
    const double dv = double(points[2].getY() - points[0].getY()) * pv;
    const double diagonal = std::sqrt(du * du + dv * dv);
    const ZENTPoint2 centre = primitive.getCentre();
    std::uint32_t corner = 0;
    double best = 0.0;
    for (std::uint32_t k = 0; k < 4; ++k) {
        const double su = double(points[k].getX() - centre.getX()) * pu + diagonal;
        const double sv = double(points[k].getY() - centre.getY()) * pv + diagonal;
        const double score = su * su + sv * sv;
        if (k == 0 || score > best) {
            best = score;
            corner = k;
        }
    }
    const ZENTPoint2M labelPoint = points[corner];
    setActiveValueIndices(16, 18);
    dragHandle(labelPoint);

    // A label the stored characters cannot hold keeps the tool's name.
    const ZENTString& label = rectangle->label;
    if (label.getLength() + 1 > storableNameSize || countStoredCharacters(made, &label) > getCharacterCapacity()) {
        ZENTSysLogSingleton::getInstance()->log(
            refusalLogLevel, u"ZENTVQImageScanSphere::generateDefectRectangle: no room for the label %s\n", label);
    } else {
        primitive.setName(label);
    }
    storeAnnotationCharacters();
    if (!commitSelectedPrimitive(std::uint32_t(view))) {
        return; // the commit deleted it as invalid
    }
    pulseReference(getGenPresetDefectSettingIndex(), &primitive);
}

void ZENTVQImageScanSphere::generatePresetDefect()
{
    ZENTVQControlRR::Lock renderLock;
    // Every change of the list is made under its mutex, as the views'
    // render thread reads it.
    ZENTMutexLock lock(m_primitiveListMutex, m_primitiveListTimeoutMs);

    ZENTSize2 extent;
    getViewExtent(extent, 0);
    ZENTPoint2 origin;
    getViewOrigin(origin, 0);
    const ZENTPoint2M anchor
        = ZENTPoint2M(origin, bits) + ZENTSize2M(extent.getdX() / 8 + 1, extent.getdY() / 4 + 1, bits);

    const double w = getCommittedIn(getPresetSizeWSettingIndex(), unitMillimetres);
    const double h = getCommittedIn(getPresetSizeHSettingIndex(), unitMillimetres);
    const double pu = getCommittedIn(getPitchUSettingIndex(), unitMillimetres);
    const double pv = getCommittedIn(getPitchVSettingIndex(), unitMillimetres);
    const std::uint32_t tool = getToolTypeIndex();
    if (!(pu > 0.0) || !(pv > 0.0)) {
        ZENTSysLogSingleton::getInstance()->log(refusalLogLevel,
            u"ZENTVQImageScanSphere::generatePresetDefect: pitches %f and %f mm, no preset made\n", pu, pv);
        return;
    }

    // Lengths in samples: the width along U, the width along V (a circle's
    // diameter) and the height along V.
    const double widthU = w / pu;
    const double widthV = w / pv;
    const double heightV = h / pv;
    const std::int64_t wU = ZENTIntegerArithmetic::truncate(widthU);
    const std::int64_t wV = ZENTIntegerArithmetic::truncate(widthV);
    const std::int64_t hV = ZENTIntegerArithmetic::truncate(heightV);

    ZENTPoint2M start = anchor;
    if (tool == toolCircle) {
        start = anchor + toFixedPoint(double(wU) / 2.0, double(wV) / 2.0);
    } else if (tool == toolEllipse) {
        start = anchor + toFixedPoint(double(wU) / 2.0, double(hV) / 2.0);
    }

    ZENTSize2 imageSize;
    getViewImageSize(imageSize, 0);
    const bool fitsU = std::int64_t(anchor.getX()) + wU < imageSize.getdX();
    bool fitsV = true;
    if (tool == toolCircle) {
        fitsV = std::int64_t(anchor.getY()) + wV < imageSize.getdY();
    } else if (tool == toolRectangle || tool == toolPolygon || tool == toolEllipse) {
        fitsV = std::int64_t(anchor.getY()) + hV < imageSize.getdY();
    }
    if (!fitsU || !fitsV) {
        return;
    }

    if (!createDefectPrimitive(tool, start)) {
        return; // no room in the stored block, logged
    }
    const std::uint32_t made = m_numberOfPrimitives - 1;
    const std::int32_t view = std::int32_t(m_pressViewIndex);
    selectPrimitive(std::int32_t(made), view);

    const ZENTSize2M alongU = toFixedPoint(widthU, 0.0);
    const ZENTSize2M alongV = toFixedPoint(0.0, heightV);
    bool shaped = true;
    switch (tool) {
    case toolLine:
        setActiveValueIndices(4, 6);
        dragHandle(anchor + alongU);
        break;
    case toolCircle:
        setActiveValueIndices(4, 6);
        dragHandle(start + toFixedPoint(widthU / 2.0, widthV / 2.0));
        break;
    case toolEllipse:
        setActiveValueIndices(4, 6);
        dragHandle(start + toFixedPoint(widthU / 2.0, heightV / 2.0));
        break;
    case toolPolygon:
        shaped = setPrimitivePoint(made, 3, anchor) && setPrimitivePoint(made, 4, anchor);
        [[fallthrough]];
    case toolRectangle:
        if (shaped) {
            setActiveValueIndices(4, 6);
            dragHandle(anchor + alongU);
            setActiveValueIndices(8, 10);
            dragHandle(anchor + alongU + alongV);
            setActiveValueIndices(12, 14);
            dragHandle(anchor + alongV);
        }
        break;
    default:
        break; // free text: its first point is all
    }
    commitSelectedPrimitive(std::uint32_t(view));
    proposeValue(getDrawingEnabledSettingIndex(), unitPlain, false);
}
