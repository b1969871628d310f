// One geometry per shape: for every kind, with and without fractions,
// snapped or not, at pitches that are not 1 and with an origin offset, the
// corner and point labels, the Info figures (centre, width, height, dX, dY,
// diameter, area) and the cells inside all follow from the same positions:
// each label is its point's position to the decimals it shows, each Info
// figure agrees with the labels to its decimals, and a cell is inside when
// its middle lies inside the shape the labels describe.
#include "ZENTVQDefectPrimitiveTestSupport.h"

#include "ZENTVQCircleDefectPrimitive.h"
#include "ZENTVQEllipseDefectPrimitive.h"
#include "ZENTVQLineDefectPrimitive.h"
#include "ZENTVQPointDefectPrimitive.h"
#include "ZENTVQPolygonDefectPrimitive.h"
#include "ZENTVQRectangleDefectPrimitive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using WinVQShapeTest::cell;

namespace shapefigurestest {

enum class Kind { point, line, rectangle, ellipse, circle, polygon };

struct Case {
    const char* name;
    Kind kind;
    std::vector<ZENTPoint2M> points; // the handles the kind is built from
    double xPitch;
    double yPitch;
    bool snapped;
    ZENTPoint2 origin;
};

std::string narrow(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// The two numbers of a "x, y" text after `key` (or at the start).
bool readPair(const std::string& text, const std::string& key, double& x, double& y)
{
    const std::size_t at = key.empty() ? 0 : text.find(key);
    if (at == std::string::npos) {
        return false;
    }
    const char* from = text.c_str() + at + key.size();
    char* end = nullptr;
    x = std::strtod(from, &end);
    if (end == from || *end != ',') {
        return false;
    }
    const char* second = end + 1;
    y = std::strtod(second, &end);
    return end != second;
}

bool readNumber(const std::string& text, const std::string& key, double& value)
{
    const std::size_t at = text.find(key);
    if (at == std::string::npos) {
        return false;
    }
    const char* from = text.c_str() + at + key.size();
    char* end = nullptr;
    value = std::strtod(from, &end);
    return end != from;
}

class ZENTVQDefectPrimitiveFigures : public DefectShapeFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        DefectShapeFixture::SetUp();
        for (const char* word : { "Centre", "Width", "Height", "Diameter" }) {
            setINI("EnglishEvaluationDialogText", word, word);
        }
    }

    // The base's tear-down puts the snap flag, the area type and the origin
    // back as the class resources go; the shape goes first.
    void TearDown() override
    {
        m_shape.reset();
        DefectShapeFixture::TearDown();
    }

    ZENTVQDefectPrimitive& build(const Case& c)
    {
        switch (c.kind) {
        case Kind::point:
            m_shape = std::make_unique<::ZENTVQPointDefectPrimitive>();
            break;
        case Kind::line:
            m_shape = std::make_unique<::ZENTVQLineDefectPrimitive>();
            break;
        case Kind::rectangle:
            m_shape = std::make_unique<::ZENTVQRectangleDefectPrimitive>();
            break;
        case Kind::ellipse:
            m_shape = std::make_unique<::ZENTVQEllipseDefectPrimitive>();
            break;
        case Kind::circle:
            m_shape = std::make_unique<::ZENTVQCircleDefectPrimitive>();
            break;
        case Kind::polygon:
            m_shape = std::make_unique<::ZENTVQPolygonDefectPrimitive>();
            break;
        }
        m_shape->allocatePoints();
        m_shape->setPitch(c.xPitch, c.yPitch);
        m_shape->setUnitName(ZENTString(u"mm"));
        m_shape->setName(ZENTString(u"Flaw"));
        if (c.kind == Kind::polygon) {
            // Rebuilt from values as the sphere restores one, the name
            // anchor last.
            std::vector<ZENTPoint2M> handles = c.points;
            handles.push_back(cell(c.points[0].getX() + 2, c.points[0].getY()));
            for (std::uint32_t h = 0; h < handles.size(); ++h) {
                m_shape->setValue(4 * h, handles[h].getX());
                m_shape->setValue(4 * h + 1, handles[h].getFractionX());
                m_shape->setValue(4 * h + 2, handles[h].getY());
                m_shape->setValue(4 * h + 3, handles[h].getFractionY());
            }
        } else if (c.kind == Kind::rectangle) {
            m_shape->setHandlePoint(0, c.points[0]);
            m_shape->setHandlePoint(2, c.points[1]);
            m_shape->setHandlePoint(4, cell(c.points[0].getX() + 1, c.points[0].getY() - 2));
        } else {
            for (std::uint32_t h = 0; h < c.points.size(); ++h) {
                m_shape->setHandlePoint(h, c.points[h]);
            }
            m_shape->setHandlePoint(m_shape->getInfoAnchorIndex(), cell(c.points[0].getX() + 3, c.points[0].getY()));
        }
        ::ZENTVQDefectPrimitive::setIsSnapped(c.snapped);
        ::ZENTVQDefectPrimitive::setOriginOffset(c.origin);
        m_shape->updateArea();
        return *m_shape;
    }

    // The position of displayed vertex i, worked out here from the case:
    // the cell less the origin, plus the fraction unless snapped.
    static void position(const Case& c, const ZENTPoint2M& p, double& x, double& y)
    {
        x = (p.getX() - c.origin.getX() + (c.snapped ? 0.0 : p.getFractionX() / 256.0)) * c.xPitch;
        y = (p.getY() - c.origin.getY() + (c.snapped ? 0.0 : p.getFractionY() / 256.0)) * c.yPitch;
    }

    // One unit of the last decimal a figure shows, with room for the
    // rounding of the texts it is compared with.
    double unitOf(int decimals) const { return std::pow(10.0, -decimals); }

    std::unique_ptr<ZENTVQDefectPrimitive> m_shape;
};

TEST_P(ZENTVQDefectPrimitiveFigures, LabelsInfoAndCellsFollowOneGeometry)
{
    const Case& c = GetParam();
    ZENTVQDefectPrimitive& shape = build(c);
    const double ux = unitOf(shape.getXDecimals());
    const double uy = unitOf(shape.getYDecimals());
    const std::uint32_t vertices = shape.getNumberOfVertices();

    // Every label is its vertex's position to the label's decimals.
    std::vector<double> lx(vertices);
    std::vector<double> ly(vertices);
    std::vector<double> gx(vertices);
    std::vector<double> gy(vertices);
    for (std::uint32_t i = 0; i < vertices; ++i) {
        const std::string label = narrow(shape.getPointText(i));
        ASSERT_TRUE(readPair(label, "", lx[i], ly[i])) << label;
        position(c, shape.getPoints()[i], gx[i], gy[i]);
        EXPECT_NEAR(lx[i], gx[i], ux / 2 + 1e-9) << "vertex " << i << ": " << label;
        EXPECT_NEAR(ly[i], gy[i], uy / 2 + 1e-9) << "vertex " << i << ": " << label;
    }

    // The Info figures agree with the labels to the decimals they show.
    const std::string info = narrow(shape.getInfoText(0));
    double x = 0.0;
    double y = 0.0;
    double value = 0.0;
    switch (c.kind) {
    case Kind::point:
        EXPECT_NE(info.find(narrow(shape.getPointText(0))), std::string::npos) << info;
        EXPECT_NE(info.find("Flaw"), std::string::npos) << info;
        break;
    case Kind::line:
        ASSERT_TRUE(readNumber(info, "dX: ", value)) << info;
        EXPECT_NEAR(value, lx[1] - lx[0], ux + 1e-9) << info;
        ASSERT_TRUE(readNumber(info, "dY: ", value)) << info;
        EXPECT_NEAR(value, ly[1] - ly[0], uy + 1e-9) << info;
        ASSERT_TRUE(readNumber(info, "Length: ", value)) << info;
        EXPECT_NEAR(value, std::hypot(gx[1] - gx[0], gy[1] - gy[0]), std::max(ux, uy)) << info;
        break;
    case Kind::rectangle: {
        ASSERT_TRUE(readPair(info, "Centre: ", x, y)) << info;
        EXPECT_NEAR(x, (lx[0] + lx[2]) / 2, ux + 1e-9) << info;
        EXPECT_NEAR(y, (ly[0] + ly[2]) / 2, uy + 1e-9) << info;
        ASSERT_TRUE(readNumber(info, "Width: ", value)) << info;
        EXPECT_NEAR(value, std::fabs(lx[2] - lx[0]), ux + 1e-9) << info;
        ASSERT_TRUE(readNumber(info, "Height: ", value)) << info;
        EXPECT_NEAR(value, std::fabs(ly[2] - ly[0]), uy + 1e-9) << info;
        // The dimensions the defect list writes are the same figures.
        double dimensions[::ZENTVQRectangleDefectPrimitive::numberOfDimensions];
        static_cast<::ZENTVQRectangleDefectPrimitive&>(shape).getDimensions(dimensions);
        EXPECT_NEAR(dimensions[::ZENTVQRectangleDefectPrimitive::centreX], x, ux / 2 + 1e-9);
        EXPECT_NEAR(dimensions[::ZENTVQRectangleDefectPrimitive::centreY], y, uy / 2 + 1e-9);
        break;
    }
    case Kind::ellipse:
        ASSERT_TRUE(readPair(info, "Centre: ", x, y)) << info;
        EXPECT_NEAR(x, lx[0], 1e-9) << info;
        EXPECT_NEAR(y, ly[0], 1e-9) << info;
        ASSERT_TRUE(readNumber(info, "Width: ", value)) << info;
        EXPECT_NEAR(value, 2 * std::fabs(lx[1] - lx[0]), 2 * ux + 1e-9) << info;
        ASSERT_TRUE(readNumber(info, "Height: ", value)) << info;
        EXPECT_NEAR(value, 2 * std::fabs(ly[1] - ly[0]), 2 * uy + 1e-9) << info;
        break;
    case Kind::circle:
        ASSERT_TRUE(readPair(info, "Centre: ", x, y)) << info;
        EXPECT_NEAR(x, lx[0], 1e-9) << info;
        EXPECT_NEAR(y, ly[0], 1e-9) << info;
        ASSERT_TRUE(readNumber(info, "Diameter: ", value)) << info;
        EXPECT_NEAR(value, 2 * std::fabs(lx[1] - lx[0]), 2 * ux + 1e-9) << info;
        break;
    case Kind::polygon: {
        ASSERT_TRUE(readPair(info, "Centre: ", x, y)) << info;
        double sx = 0.0;
        double sy = 0.0;
        for (std::uint32_t i = 0; i < vertices; ++i) {
            sx += lx[i];
            sy += ly[i];
        }
        EXPECT_NEAR(x, sx / vertices, ux + 1e-9) << info;
        EXPECT_NEAR(y, sy / vertices, uy + 1e-9) << info;
        break;
    }
    }

    // The cells inside: those whose middle lies inside the shape the
    // positions describe, here in cells relative to the origin.
    std::function<bool(double, double)> holds;
    std::vector<double> cx(vertices);
    std::vector<double> cy(vertices);
    for (std::uint32_t i = 0; i < vertices; ++i) {
        cx[i] = gx[i] / c.xPitch + c.origin.getX();
        cy[i] = gy[i] / c.yPitch + c.origin.getY();
    }
    switch (c.kind) {
    case Kind::point:
        holds = [&](double mx, double my) {
            return std::floor(mx) == std::floor(cx[0]) && std::floor(my) == std::floor(cy[0]);
        };
        break;
    case Kind::line:
        holds = nullptr; // a line marks cells, it encloses none
        break;
    case Kind::rectangle:
    case Kind::polygon:
        holds = [&](double mx, double my) {
            bool in = false;
            for (std::uint32_t i = 0, j = vertices - 1; i < vertices; j = i++) {
                if ((cy[i] > my) != (cy[j] > my) && mx < cx[i] + (my - cy[i]) * (cx[j] - cx[i]) / (cy[j] - cy[i])) {
                    in = !in;
                }
            }
            return in;
        };
        break;
    case Kind::ellipse:
    case Kind::circle:
        holds = [&](double mx, double my) {
            const double a = std::fabs(cx[1] - cx[0]);
            const double b = std::fabs(cy[1] - cy[0]);
            const double dx = (mx - cx[0]) / a;
            const double dy = (my - cy[0]) / b;
            return dx * dx + dy * dy <= 1.0;
        };
        break;
    }
    if (holds) {
        std::int64_t inside = 0;
        const ZENTRect2 box = shape.getBoundingRect();
        for (int v = box.getPoint().getY() - 2; v < box.getPoint().getY() + box.getdY() + 2; ++v) {
            for (int u = box.getPoint().getX() - 2; u < box.getPoint().getX() + box.getdX() + 2; ++u) {
                const bool expected = holds(u + 0.5, v + 0.5);
                EXPECT_EQ(shape.getIsInside(ZENTPoint2(u, v)), expected) << "cell " << u << ", " << v;
                inside += expected ? 1 : 0;
            }
        }
        // The samples' area is those cells.
        EXPECT_EQ(shape.countCellsInside(), inside);
        EXPECT_DOUBLE_EQ(shape.getArea(), double(inside) * c.xPitch * c.yPitch);
        if (c.kind != Kind::point) {
            ASSERT_TRUE(readNumber(info, "Area: ", value)) << info;
            const double area = double(inside) * c.xPitch * c.yPitch;
            EXPECT_NEAR(value, area, unitOf((shape.getXDecimals() + shape.getYDecimals()) / 2) / 2 + 1e-9) << info;
        }
    }
}

// Fractions away from the half, so that no cell's middle lies on an edge.
const Case cases[] = {
    { "PointWithNote", Kind::point, { cell(25, 38, 64, 192) }, 0.8, 0.8, false, ZENTPoint2(0, 0) },
    { "LineWhole", Kind::line, { cell(12, 8), cell(25, 20) }, 0.8, 0.8, false, ZENTPoint2(0, 0) },
    { "LineFractions", Kind::line, { cell(12, 8, 160, 32), cell(25, 20, 0, 128) }, 0.8, 0.8, false, ZENTPoint2(0, 0) },
    { "LineFractionsSnapped", Kind::line, { cell(12, 8, 160, 32), cell(25, 20, 0, 128) }, 0.8, 0.8, true,
        ZENTPoint2(0, 0) },
    { "RectangleWhole", Kind::rectangle, { cell(12, 5), cell(39, 27) }, 0.8, 0.8, false, ZENTPoint2(0, 0) },
    { "RectangleFractions", Kind::rectangle, { cell(12, 5, 160, 80), cell(39, 27, 200, 20) }, 0.8, 0.8, false,
        ZENTPoint2(0, 0) },
    { "RectangleFractionsSnapped", Kind::rectangle, { cell(12, 5, 160, 80), cell(39, 27, 200, 20) }, 0.8, 0.8, true,
        ZENTPoint2(0, 0) },
    { "RectangleOtherPitchesAndOrigin", Kind::rectangle, { cell(45, 30, 40, 0), cell(84, 53, 0, 230) }, 0.5, 0.8, false,
        ZENTPoint2(5, -3) },
    { "EllipseWhole", Kind::ellipse, { cell(25, 38), cell(31, 42) }, 0.8, 0.8, false, ZENTPoint2(0, 0) },
    { "EllipseFractions", Kind::ellipse, { cell(25, 38, 192, 96), cell(19, 43, 40, 20) }, 0.8, 0.5, false,
        ZENTPoint2(0, 0) },
    { "EllipseFractionsSnapped", Kind::ellipse, { cell(25, 38, 192, 96), cell(19, 43, 40, 20) }, 0.8, 0.5, true,
        ZENTPoint2(0, 0) },
    { "CircleFractions", Kind::circle, { cell(20, 20, 64, 64), cell(26, 26, 64, 64) }, 0.5, 0.5, false,
        ZENTPoint2(2, 2) },
    { "PolygonWhole", Kind::polygon, { cell(71, 5), cell(90, 9), cell(80, 25), cell(66, 17) }, 0.8, 0.8, false,
        ZENTPoint2(0, 0) },
    { "PolygonFractions", Kind::polygon,
        { cell(71, 5, 60, 200), cell(90, 9, 10, 30), cell(80, 25, 220, 70), cell(66, 17, 100, 160) }, 0.8, 0.8, false,
        ZENTPoint2(0, 0) },
};

// A case is named by its name in test output.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ZENTVQDefectPrimitiveFigures, ::testing::ValuesIn(cases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace shapefigurestest
