#pragma once

// What the tests of the C-scan view's 3-D-mapped mode share: the 3-D
// edition with the software Direct3D stand-in, a scan configuration whose
// part is a flat plate, a view switched into the mapped mode, the shared
// scene put back to its start between tests, a frame drawn into a 3-D
// surface of the test's own, and where a part point lies in the world.

#include "CScanViewTestSupport.h"

#include "ZENTArrowIndexedTriangleRenderObject3DClassFactory.h"
#include "ZENTBitmapFont.h"
#include "ZENTGaussianAlphaLUT.h"
#include "ZENTIndexedTriangleRenderObjectD3D.h"
#include "ZENTRenderSurfaceD3D.h"
#include "ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory.h"
#include "ZENTTextureD3D.h"
#include "ZENTTriangleObjectConverters.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQLineDefectPrimitive.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQUserINIFile.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"
#include "ZENTWaitCursorInternalMFC.h"

#include "QuadValidityGenerator.h"
#include "RectMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

namespace WinVQViewsTest {

class CScan3DFixture : public CScanViewFixture {
protected:
    using Control = ::ZENTVQCScanControl;
    using Cell = Control::Cell;
    using Point3 = Control::Point3;
    using Vector3 = Control::Vector3;

    static constexpr const char* partFolder = "vq3d_settings/parts/01_plate/01_top";
    static constexpr const char* settingsRel = "vq3d_settings/parts/01_plate/01_top/01_probeA/probeA.vq2";

    // Without the row of the render objects when a test adds its own.
    explicit CScan3DFixture(bool withObjectRow = true)
    {
        m_registry.add<ZENTTexture3D, ZENTTextureD3D>();
        m_registry.add<ZENTRenderSurface3D, ZENTRenderSurfaceD3D>();
        if (withObjectRow) {
            m_registry.add<ZENTIndexedTriangleRenderObject3D, ZENTIndexedTriangleRenderObjectD3D>();
        }
        m_registry.add<ZENTMeshTriangleObject3D, ZENTMeshTriangleObject3D>();
        m_registry
            .add<ZENTMeshTriangleObjectCollection3DClassFactory, ZENTMeshTriangleObjectCollection3DClassFactory>();
        m_registry.add<ZENTMeshTriangleRenderObject3DCollectionClassFactory,
            ZENTMeshTriangleRenderObject3DCollectionClassFactory>();
        m_registry.add<ZENTArrowIndexedTriangleRenderObject3DClassFactory,
            ZENTArrowIndexedTriangleRenderObject3DClassFactory>();
        m_registry.add<ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory,
            ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory>();
        m_registry.add<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>();
    }

    void SetUp() override
    {
        CScanViewFixture::SetUp();
        m_systemType = ZENTVQSystemInfo::getSystemType();
        ZENTVQSystemInfo::setSystemType(1);
        // No measuring arm unless a test connects the simulated one.
        Control::setPositionDeviceState(2);
        setINI("Graphics", "EnableMappedScan3DRendering", "true");
        releaseUserINIFile();
        getUserINIFile()->setFileName(ZENTString(drivePath("WinVQUser.ini")));
        const char* tmp = std::getenv("TMPDIR");
        m_oldTmp = tmp != nullptr ? std::optional<std::string>(tmp) : std::nullopt;
        std::filesystem::create_directories(nativePath("tmp"));
        ::setenv("TMPDIR", nativePath("tmp").c_str(), 1);
        resetScene();
    }

    void TearDown() override
    {
        resetScene();
        CScanViewFixture::TearDown();
        ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();
        ZENTVQWizardSettingsHandlerSingleton::destroyInstance();
        releaseUserINIFile();
        ZENTVQSystemInfo::setSystemType(m_systemType);
        if (m_oldTmp) {
            ::setenv("TMPDIR", m_oldTmp->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

    // The scene as the program starts with it.
    static void resetScene()
    {
        ZENTVQCScanControlScene& scene = Control::getScene();
        scene.cameraFlight.reset();
        scene.cameraFlightMode = 0;
        scene.calibrationPointIndex = -1;
        scene.calibrationMarkerFrom = Cell(0, 0);
        scene.calibrationMarkerTo = Cell(0, 0);
        scene.lastCursorCell = Cell(0, 0);
        scene.sceneTransforms = ZENTRenderPipelineTransforms();
        scene.shapeSelection = ZENTVQCScanControlScene::ShapeSelection();
        scene.shapeRemovals.clear();
        for (ZENTIndexedTriangleRenderObject3DCollection* collection : scene.getObjectCollections()) {
            collection->deleteAllAndClear();
        }
        scene.partSurface.clear();
        scene.partSurface.setFlipFlags(false, false);
        scene.armToPartTransform = ZENTVQCScanControlScene::ArmToPartTransform();
        scene.partFileName = ZENTString();
        scene.toolFileName = ZENTString();
        scene.scanConfigurationFileName = ZENTString();
    }

    void writeText(const std::string& rel, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(nativePath(rel)).parent_path());
        writeFile(rel, text);
    }

    // A flat plate of sizeU x sizeV unit quads in z = 0; the quads for
    // which invalid(u, v) is true are left out.
    template <typename Invalid>
    void writePlane(const std::string& rel, int sizeU, int sizeV, Invalid invalid)
    {
        using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh;
        struct Generator : ZENT::Geometry::ThreeDimensional::QuadMesh::QuadValidityGenerator {
            explicit Generator(Invalid test)
                : m_test(test)
            {
            }
            bool getValidity(const ZENT::Geometry::TwoDimensional::Point<int>& quad) override
            {
                return !m_test(quad.getU(), quad.getV());
            }
            Invalid m_test;
        } generator(invalid);
        RectMesh mesh;
        ASSERT_TRUE(mesh.setAsPlane(ZENT::Geometry::TwoDimensional::Vector<std::uint32_t>(sizeU, sizeV), 1.0,
            Point3(0.0, 0.0, 0.0), Vector3(1.0, 0.0, 0.0), Vector3(0.0, 1.0, 0.0), generator));
        std::filesystem::create_directories(std::filesystem::path(nativePath(rel)).parent_path());
        mesh.save(nativePath(rel).c_str());
    }

    void writePlane(const std::string& rel, int sizeU, int sizeV)
    {
        writePlane(rel, sizeU, sizeV, [](int, int) { return false; });
    }

    // A scan configuration whose part is the plate (part file text extra);
    // the view's PersistArm names it.
    template <typename Invalid>
    void configurePart(int sizeU, int sizeV, const std::string& extra, Invalid invalid)
    {
        writePlane(std::string(partFolder) + "/plate.quads", sizeU, sizeV, invalid);
        writeText(std::string(partFolder) + "/top.qini", "[QuadFile1]\r\nName = plate.quads\r\n" + extra);
        writeText("vq3d_settings/tools/01_probeA/probeA.tini", "[PositionCapture]\r\nDevice = encoder\r\n");
        writeText(settingsRel, "");
        m_persistArm = std::make_unique<ZENTString>(drivePath(settingsRel));
        m_rig->store(ZENTVQSetting(instance, Control::persistArmSetting, 1, m_persistArm.get()));
    }

    void configurePart(int sizeU = 100, int sizeV = 40, const std::string& extra = "")
    {
        configurePart(sizeU, sizeV, extra, [](int, int) { return false; });
    }

    // A view of width x height in the 3-D-mapped mode on the configured part.
    template <typename View = Control> View* mappedView(std::int32_t width = 400, std::int32_t height = 300)
    {
        View* view = addCScanView<View>(width, height);
        view->tick();
        handleRebuildMessages();
        storeLong(Control::dimensionViewSetting + 5 * view->getCScanViewIndex(), 1);
        view->updateRenderMode();
        EXPECT_EQ(view->getRenderMode(), 1);
        posted();
        return view;
    }

    // A system-memory 3-D surface of the view's size.
    std::unique_ptr<ZENTRenderSurfaceD3D> makeSurface3D(const ZENTSize2& size)
    {
        std::unique_ptr<ZENTRenderSurface3D> made(createFromClassFactory<ZENTRenderSurface3D>(globalClassFactory));
        std::unique_ptr<ZENTRenderSurfaceD3D> surface(dynamic_cast<ZENTRenderSurfaceD3D*>(made.release()));
        surface->setSurfaceDomain(1);
        surface->setSize(size);
        surface->create();
        return surface;
    }

    // One 3-D-mapped frame of the view into a surface of the test's.
    void frame(Control& view)
    {
        if (!m_surface3D) {
            m_surface3D = makeSurface3D(view.getSize());
        }
        view.drawIntoSurface(ZENTRect2(ZENTPoint2(0, 0), view.getSize()), m_surface3D.get());
    }

    // Where a part point lies in the world under the scene's transform.
    static Point3 worldOf(const Point3& p)
    {
        const ZENTRenderPipelineTransforms& transforms = Control::getScene().sceneTransforms;
        ZENTRenderPipelineTransforms::WorldTransform world;
        transforms.getWorldTransform(world);
        const Vector3 turned = transforms.getRotation() * (p - Point3(0.0, 0.0, 0.0));
        return Point3(0.0, 0.0, 0.0) + turned + world.translation;
    }

    // The surface point of a cell.
    static Point3 surfacePoint(const Cell& cell)
    {
        Point3 p(0.0, 0.0, 0.0);
        Vector3 u(0.0, 0.0, 0.0);
        Vector3 v(0.0, 0.0, 0.0);
        Vector3 n(0.0, 0.0, 0.0);
        EXPECT_TRUE(Control::getScene().partSurface.getSurfacePointAndAxes(cell, p, u, v, n));
        return p;
    }

    static double distance(const Point3& a, const Point3& b) { return std::sqrt((a - b).lSqr()); }

    // The pixel of the view (W x H) where a part point is drawn: the
    // pipeline's closed form for the default camera (eye on the z axis,
    // projection height 1).
    static ZENTPoint2 screenOf(const Point3& p, double width, double height)
    {
        ZENTRenderPipelineTransforms::ViewTransform view;
        Control::getScene().sceneTransforms.getViewTransform(view);
        const Point3 w = worldOf(p);
        const double d = view.eye.getZ() - w.getZ();
        const double sx = (2.0 * height * w.getX() / (width * d) + 1.0) * width / 2.0;
        const double sy = (1.0 - 2.0 * w.getY() / d) * height / 2.0;
        return ZENTPoint2(static_cast<int>(std::lround(sx)), static_cast<int>(std::lround(sy)));
    }

    // The middle of a cell's quad.
    static Point3 cellCentre(const Cell& cell)
    {
        const Point3 a = surfacePoint(cell);
        const Point3 b = surfacePoint(Cell(cell.getU() + 1, cell.getV() + 1));
        return Point3((a.getX() + b.getX()) / 2.0, (a.getY() + b.getY()) / 2.0, (a.getZ() + b.getZ()) / 2.0);
    }

    // A texel lit as the rasteriser lights a surface facing the viewer:
    // emissive 0.3 + material ambient 0.2 x global ambient 0x20 / 255 +
    // material diffuse 0.5 x light 0.8 x N.L (0.624695).
    static std::uint32_t litTexel(std::uint32_t texel)
    {
        const double lit = 0.3 + 0.2 * (32.0 / 255.0) + 0.5 * 0.8 * 0.624695;
        std::uint32_t out = 0;
        for (int shift : { 16, 8, 0 }) {
            out |= static_cast<std::uint32_t>(std::lround(double((texel >> shift) & 0xFFu) * lit)) << shift;
        }
        return out;
    }

    static bool near(std::uint32_t a, std::uint32_t b, int tolerance)
    {
        for (int shift : { 16, 8, 0 }) {
            if (std::abs(int((a >> shift) & 0xFFu) - int((b >> shift) & 0xFFu)) > tolerance) {
                return false;
            }
        }
        return true;
    }

    // A frame of the view with the part facing the viewer (no turn, no
    // shift) saved from the screen as a bitmap file; its pixels.
    outside::bmp::Image drawFacingPicture(Control& view, const std::string& name)
    {
        frame(view); // the load's camera reset ends
        Control::getScene().sceneTransforms.setWorldTransform(ZENTRenderPipelineTransforms::WorldTransform());
        frame(view);
        const ZENTRect2 area(ZENTPoint2(0, 0), view.getSize());
        m_surface3D->saveFrontBufferToFile(ZENTString(drivePath(name)), area);
        std::optional<outside::bmp::Image> picture = outside::bmp::readFile(nativePath(name));
        EXPECT_TRUE(picture.has_value()) << name;
        return picture.value_or(outside::bmp::Image {});
    }

    int m_systemType = 0;
    std::optional<std::string> m_oldTmp;
    std::unique_ptr<ZENTString> m_persistArm;
    std::unique_ptr<ZENTRenderSurfaceD3D> m_surface3D;
};

// With measurement shapes in the fixture's sphere: the rows and INI keys
// the shapes need; the shapes added are the fixture's and go with it.
class CScan3DShapeFixture : public CScan3DFixture {
protected:
    explicit CScan3DShapeFixture(bool withObjectRow = true)
        : CScan3DFixture(withObjectRow)
    {
        m_registry.add<ZENTBitmapFont, ZENTBitmapFont>();
        m_registry.add<ZENTGaussianAlphaLUT, ZENTGaussianAlphaLUT>();
    }

    void SetUp() override
    {
        CScan3DFixture::SetUp();
        ZENTVQDefectPrimitive::releaseClassResources();
        setINI("Evaluation", "VerboseRenderInfoLevel", "10");
        setINI("Evaluation", "NonVerboseRenderInfoLevel", "0");
    }

    void TearDown() override
    {
        for (ZENTVQDefectPrimitive* shape : m_owned) {
            delete shape;
        }
        m_owned.clear();
        m_cScanSphere.m_shapes.setSize(0);
        ZENTVQDefectPrimitive::releaseClassResources();
        CScan3DFixture::TearDown();
    }

    // Appends the shape to the sphere's shapes (owned by the fixture).
    ZENTVQDefectPrimitive* addShape(ZENTVQDefectPrimitive* shape)
    {
        m_owned.push_back(shape);
        ZENTSequence<ZENTVQDefectPrimitive*>& shapes = m_cScanSphere.m_shapes;
        const std::uint32_t n = shapes.getSize();
        ZENTSequence<ZENTVQDefectPrimitive*> grown;
        grown.setSize(n + 1);
        for (std::uint32_t i = 0; i < n; ++i) {
            grown[i] = shapes[i];
        }
        grown[n] = shape;
        shapes = grown;
        return shape;
    }

    // A line shape from (u0, v) to (u1, v).
    ZENTVQDefectPrimitive* addLine(int u0, int u1, int v)
    {
        auto* line = new ZENTVQLineDefectPrimitive;
        line->allocatePoints();
        line->setValue(0, u0);
        line->setValue(2, v);
        line->setValue(4, u1);
        line->setValue(6, v);
        return addShape(line);
    }

    std::vector<ZENTVQDefectPrimitive*> m_owned;
};

} // namespace WinVQViewsTest
