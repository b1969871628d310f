#pragma once

// What the defect shape tests share: a fixture whose registry makes the
// real DirectDraw renderer, surfaces, bitmap fonts and the Gaussian alpha
// table, with a 200 x 150 surface of the headless display to draw on, the
// system INI keys the shapes read, and the class-wide values put back
// before and after each test; a two-vertex shape that lets the base's own
// operations be tried before the edge shapes exist; and pixel helpers.

#include "ZENTRendererDDTestSupport.h"

#include "ZENTBitmapFont.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTGaussianAlphaLUT.h"
#include "ZENTRenderMapping.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQSystemINIFile.h"

#include <memory>
#include <string>
#include <vector>

namespace WinVQShapeTest {

// Sets a key of the system INI file for its scope; the previous value (or
// an empty one) comes back afterwards.
class ScopedINIValue {
public:
    ScopedINIValue(const char* section, const char* key, const std::string& value)
        : m_section(section)
        , m_key(key)
    {
        ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
        if (ini->getIsKeyPresent(m_section, m_key)) {
            ini->getString(m_section, m_key, m_old);
        }
        ini->setString(m_section, m_key, ZENTString(value));
    }
    ~ScopedINIValue() { ZENTVQSystemINIFile::getInstance()->setString(m_section, m_key, m_old); }
    ScopedINIValue(const ScopedINIValue&) = delete;
    ScopedINIValue& operator=(const ScopedINIValue&) = delete;

private:
    ZENTString m_section;
    ZENTString m_key;
    ZENTString m_old;
};

// Two vertices and the name handle; inside is the closed box of the two
// vertices' cells, the outline draws nothing, so that only the base's
// drawing shows.
class TwoVertexShape : public ZENTVQDefectPrimitive {
public:
    using ZENTVQDefectPrimitive::mapCell;

    TwoVertexShape() { allocatePoints(); }

    void drawOutline(ZENTRenderer&, const ZENTPoint2*, const ZENTRect2&) override { }
    ZENTPoint2M* getReferencePoints() override { return m_points.data(); }
    ZENTPoint2M* getPoints() override { return m_points.data(); }
    std::uint32_t getNumberOfEdges() override { return 1; }
    bool getIsRotating() override { return false; }
    ZENTPoint2M& getRotationHandle() override { return m_points[0]; }
    bool getIsHandleSelected(std::uint32_t h) override { return m_selected.at(h); }
    ZENTPoint2M* getInfoAnchorPoint() override { return &m_points[2]; }
    std::uint32_t getInfoAnchorIndex() override { return 2; }
    double getGeometricArea() override { return m_geometricArea; }
    void setHandlePoint(std::uint32_t h, const ZENTPoint2M& p) override
    {
        m_points.at(h) = p;
        markChanged();
    }
    void setValue(std::uint32_t, std::int32_t) override { }
    void setValueSettingIndex(std::uint32_t, ZENTVQSettingIndex) override { }
    void moveBy(const ZENTSize2M& d) override
    {
        for (ZENTPoint2M& p : m_points) {
            p += d;
        }
        markChanged();
    }
    void setRotationHandle(const ZENTPoint2M&) override { }
    void rotateBy(std::int32_t) override { }
    void setIsRotating(bool) override { }
    std::uint32_t getNumberOfVertices() override { return 2; }
    std::uint32_t getNumberOfHandles() override { return 3; }
    ZENTVQSettingIndex getValueSettingIndex(std::uint32_t) override { return 0; }
    std::int32_t getValue(std::uint32_t) override { return 0; }
    std::uint32_t getNumberOfValues() override { return 12; }
    void setIsHandleSelected(std::uint32_t v, bool b) override { m_selected.at(v / 4) = b; }
    void setAreAllHandlesSelected(bool b) override { m_selected.assign(3, b); }
    std::uint32_t findNearestHandle(const ZENTPoint2&, std::uint32_t*, std::uint32_t*) override { return 0; }
    std::uint32_t getSquaredDistance(const ZENTPoint2&) override { return 0; }
    ZENTString getMeasurementText() override { return ZENTString(); }
    ZENTString getInfoText(std::int32_t) override { return ZENTString(); }
    std::uint32_t getKind() override { return kindLine; }
    bool getIsInside(const ZENTPoint2& c) override
    {
        const ZENTRect2 box = getBoundingRect();
        return box.getIsInside(c, false);
    }
    ZENTPoint2 getCentre() override { return m_points[0]; }
    std::int32_t getRotationAngle() override { return 0; }
    void getOutlineCells(std::vector<ZENTPoint2>&) override { }
    std::int32_t getPerimeterInCells() override { return 0; }

    std::vector<ZENTPoint2M> m_points { ZENTPoint2M(8), ZENTPoint2M(8), ZENTPoint2M(8) };
    std::vector<bool> m_selected = std::vector<bool>(3, false);
    double m_geometricArea = 0.0;
};

// A cell with its fractions, 8 bits.
inline ZENTPoint2M cell(int x, int y, int fractionX = 0, int fractionY = 0)
{
    return ZENTPoint2M(x, fractionX, y, fractionY, 8);
}

// Equal integer parts and fractions.
inline bool samePoint(const ZENTPoint2M& a, const ZENTPoint2M& b)
{
    return a.getX() == b.getX() && a.getFractionX() == b.getFractionX() && a.getY() == b.getY()
        && a.getFractionY() == b.getFractionY();
}

// A coordinate in cells with its fraction.
inline double xOf(const ZENTPoint2M& p)
{
    return p.getX() + p.getFractionX() / 256.0;
}
inline double yOf(const ZENTPoint2M& p)
{
    return p.getY() + p.getFractionY() / 256.0;
}

} // namespace WinVQShapeTest

class DefectShapeFixture : public WinVQRendererFixture {
protected:
    static constexpr std::uint32_t normalColour = 0xFF00FF00u;
    static constexpr std::uint32_t selectedColour = 0xFF0000FFu;
    static constexpr std::uint32_t labelRed = 0xFFC00000u; // label colour 1

    DefectShapeFixture()
    {
        m_registry.add<ZENTBitmapFont, ZENTBitmapFont>();
        m_registry.add<ZENTGaussianAlphaLUT, ZENTGaussianAlphaLUT>();
    }

    void SetUp() override
    {
        WinVQRendererFixture::SetUp();
        ZENTVQDefectPrimitive::releaseClassResources();
        setINI("Evaluation", "VerboseRenderInfoLevel", "10");
        setINI("Evaluation", "NonVerboseRenderInfoLevel", "0");
        setINI("EnglishEvaluationDialogText", "Note", "Note: ");
        setINI("EnglishEvaluationDialogText", "Point", "Point");
        m_canvas
            = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(200, 150), ZENTRenderSurface::placementSystem);
        m_canvas->clear(black);
        m_canvasTarget = std::make_unique<ZENTRenderTarget>();
        m_canvasTarget->setRenderSurface(m_canvas.get());
    }

    void TearDown() override
    {
        m_canvasTarget.reset();
        m_canvas.reset();
        ZENTVQDefectPrimitive::releaseClassResources();
        ZENTFastgraphFontFactorySingleton::destroyInstance();
        while (!m_values.empty()) {
            m_values.pop_back(); // the latest value of a key goes first
        }
        WinVQRendererFixture::TearDown();
    }

    void setINI(const char* section, const char* key, const std::string& value)
    {
        m_values.push_back(std::make_unique<WinVQShapeTest::ScopedINIValue>(section, key, value));
    }

    // The non-verbose level that setIsVerbose(false) chooses; read by the
    // next construction of a shape.
    void useNonVerboseLevel(int level)
    {
        ZENTVQDefectPrimitive::releaseClassResources();
        setINI("Evaluation", "NonVerboseRenderInfoLevel", std::to_string(level));
    }

    // Cells of the source rectangle onto the whole canvas: 10 pixels a cell.
    static ZENTRenderMapping tenPixelsACell()
    {
        const ZENTRect2 destination(ZENTPoint2(0, 0), ZENTSize2(200, 150));
        return ZENTRenderMapping(destination, ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(20, 15)), destination);
    }

    void render(ZENTVQDefectPrimitive& shape, const ZENTRenderMapping& mapping, std::int32_t viewId = 0)
    {
        ZENTRenderer* renderer = nullptr;
        ZENTRenderTarget::Drawing drawing(m_canvasTarget.get(), renderer);
        // Each drawing is one view's drawing of its shapes.
        ZENTVQDefectPrimitive::beginLabelPass();
        shape.render(*renderer, mapping, viewId);
    }

    // Several shapes in one drawing of a view, in order.
    void drawTogether(const std::vector<ZENTVQDefectPrimitive*>& shapes)
    {
        ZENTRenderer* renderer = nullptr;
        ZENTRenderTarget::Drawing drawing(m_canvasTarget.get(), renderer);
        ZENTVQDefectPrimitive::beginLabelPass();
        for (ZENTVQDefectPrimitive* shape : shapes) {
            shape->render(*renderer, tenPixelsACell(), 0);
        }
    }

    // The box a text of the class font covers at a point.
    ZENTRect2 measure(const ZENTString& text, const ZENTPoint2& at, std::uint32_t justification = 0)
    {
        ZENTRenderer* renderer = nullptr;
        ZENTRenderTarget::Drawing drawing(m_canvasTarget.get(), renderer);
        ZENTRect2 box;
        renderer->measureText(text, at, justification, ZENTVQDefectPrimitive::getFont(), box, 4);
        return box;
    }

    WinVQRenderTest::Picture canvas() { return WinVQRenderTest::readPixels(*m_canvas); }

    // Pixels not black in [x0, x1) x [y0, y1), cut to the canvas.
    int countLit(int x0, int y0, int x1, int y1)
    {
        const WinVQRenderTest::Picture p = canvas();
        int lit = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x) {
                lit += p.at(x, y) != black ? 1 : 0;
            }
        }
        return lit;
    }

    int countLitOnCanvas() { return countLit(0, 0, 200, 150); }

    // Pixels of exactly the colour, and the largest x and y among them (-1
    // when there are none).
    struct ColourSpread {
        int count = 0;
        int maxX = -1;
        int maxY = -1;
    };
    ColourSpread spreadOf(std::uint32_t colour)
    {
        const WinVQRenderTest::Picture p = canvas();
        ColourSpread s;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                if (p.at(x, y) == colour) {
                    ++s.count;
                    s.maxX = std::max(s.maxX, x);
                    s.maxY = std::max(s.maxY, y);
                }
            }
        }
        return s;
    }

    std::unique_ptr<ZENTRenderSurface> m_canvas;
    std::unique_ptr<ZENTRenderTarget> m_canvasTarget;
    std::vector<std::unique_ptr<WinVQShapeTest::ScopedINIValue>> m_values;
};
