// The C-scan view's part model and render mode in the 3-D edition, on the
// software Direct3D stand-in: the view's dimension setting loads the
// configured part and switches the mode, the file dialogs run on the
// user-interface thread while drawing goes on, a failed load keeps the view
// flat for a second of test time, and the texture comes from a private
// bitmap file (the C-scan image or a chequerboard).

#include "CScanViewTestSupport.h"

#include "ZENTFileSelectorMFC.h"
#include "ZENTIndexedTriangleRenderObjectD3D.h"
#include "ZENTRenderSurfaceD3D.h"
#include "ZENTTextureD3D.h"
#include "ZENTTriangleObjectConverters.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQExportFileChooserImpl.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQUserINIFile.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"
#include "ZENTWaitCursorInternalMFC.h"

#include "OutsidePath.h"
#include "RectMesh.h"
#include "ThreeDimensionalAffineMap.h"
#include "WinFileDialog.h"
#include "WinKeyState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQViewsTest;
namespace win = outside::win;
namespace fs = std::filesystem;

using Control = ::ZENTVQCScanControl;

// A view that counts the camera resets it is asked for.
class CameraCountingView : public ::ZENTVQCScanControl {
public:
    // Only counts the request and does not call the base class, so the camera stays where it is.
    // Plain and animated resets are counted apart because the tests tell the reset of a first load
    // from the reset on leaving review.
    void resetCamera(bool animate) override { (animate ? m_animatedResets : m_plainResets) += 1; }
    int m_animatedResets = 0;
    int m_plainResets = 0;
};

// What a texture saw of its bitmap file while it loaded.
struct TextureFileSight {
    // Empty when the texture's name could not be turned into a native path; stat() then fails,
    // existed stays false and the modes stay 0.
    std::string nativeFile;
    bool existed = false;
    unsigned folderMode = 0;
    unsigned fileMode = 0;
    bool folderOwned = false;
};

// The Direct3D texture, noting its file at each load.
class NotingTexture : public ZENTTextureD3D {
public:
    // Looks at the file before handing on to the real load, because the tests expect the file and
    // its folder to be gone once the update has returned. The sight is recorded whether or not the
    // load succeeds.
    bool load() override
    {
        TextureFileSight sight;
        const std::optional<std::string> native = outside::path::toNative(utf8(getFileName()));
        sight.nativeFile = native.value_or("");
        struct stat file { };
        struct stat folder { };
        sight.existed = ::stat(sight.nativeFile.c_str(), &file) == 0;
        // The folder is examined only when the file was there, so a missing file leaves both modes
        // at 0 and folderOwned false.
        if (sight.existed && ::stat(fs::path(sight.nativeFile).parent_path().c_str(), &folder) == 0) {
            // The mask drops the file type and keeps the nine permission bits, so a folder's
            // 040700 becomes 0700.
            sight.fileMode = file.st_mode & 0777u;
            sight.folderMode = folder.st_mode & 0777u;
            sight.folderOwned = folder.st_uid == ::geteuid();
        }
        sights().push_back(sight);
        return ZENTTextureD3D::load();
    }
    // One list for the whole process, shared by the textures of all views. It outlives a test, so
    // SetUp empties it; within a test, compare sizes before and after a step to count its loads.
    static std::vector<TextureFileSight>& sights()
    {
        static std::vector<TextureFileSight> list;
        return list;
    }
    static std::string utf8(const ZENTString& text)
    {
        std::string out;
        text.toStdString(out);
        return out;
    }
};

// Sets up a view that can draw in 3-D, with a part configuration written below the test's drive
// folder. Several settings it changes are global to the process (system type, TMPDIR, key and
// dialog state, singletons), so what SetUp changes, TearDown has to put back or reset.
class ZENTVQCScanControlPartModel : public CScanViewFixture {
protected:
    static constexpr const char* partFolder = "vq3d_settings/parts/01_plate/01_top";
    static constexpr const char* settingsRel = "vq3d_settings/parts/01_plate/01_top/01_probeA/probeA.vq2";

    ZENTVQCScanControlPartModel()
    {
        // Registering the noting class for the texture interface is what fills sights(): the
        // view's textures are made through the registry, without the view knowing of the test
        // class.
        m_registry.add<ZENTTexture3D, NotingTexture>();
        m_registry.add<ZENTRenderSurface3D, ZENTRenderSurfaceD3D>();
        m_registry.add<ZENTIndexedTriangleRenderObject3D, ZENTIndexedTriangleRenderObjectD3D>();
        m_registry.add<ZENTMeshTriangleObject3D, ZENTMeshTriangleObject3D>();
        m_registry
            .add<ZENTMeshTriangleObjectCollection3DClassFactory, ZENTMeshTriangleObjectCollection3DClassFactory>();
        m_registry.add<ZENTMeshTriangleRenderObject3DCollectionClassFactory,
            ZENTMeshTriangleRenderObject3DCollectionClassFactory>();
        m_registry.add<ZENTVQExportFileChooser, ZENTVQExportFileChooserImpl>();
        m_registry.add<ZENTVQFileSelector, ZENTFileSelectorMFC<ZENTVQFileSelector>>();
        m_registry.add<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>();
    }

    void SetUp() override
    {
        CScanViewFixture::SetUp();
        // The system type is a process-wide value, so the old one is kept here and put back in
        // TearDown.
        m_systemType = ZENTVQSystemInfo::getSystemType();
        ZENTVQSystemInfo::setSystemType(1);
        // No measuring arm here: the views skip its connection.
        Control::setPositionDeviceState(2);
        setINI("Graphics", "EnableMappedScan3DRendering", "true");
        setINI("EnglishWindowNamesText", "FileToLoad", "Load title");
        // The user INI object is released before it is fetched and pointed at the test's own file,
        // so nothing read for an earlier test is carried over.
        releaseUserINIFile();
        getUserINIFile()->setFileName(ZENTString(drivePath("WinVQUser.ini")));
        win::headless::resetFileDialogs();
        win::headless::releaseAllKeys();
        NotingTexture::sights().clear();
        const char* tmp = std::getenv("TMPDIR");
        // Copied into a string before setenv() below, which may invalidate the pointer that
        // getenv() returned.
        m_oldTmp = tmp != nullptr ? std::optional<std::string>(tmp) : std::nullopt;
        // The private bitmap folder is made inside this one, so it has to exist before the first
        // texture is loaded. It starts empty, which lets a test check for leftovers.
        fs::create_directories(nativePath("tmp"));
        ::setenv("TMPDIR", nativePath("tmp").c_str(), 1);
        // Gives the 200 cells the distinct values 1 to 200: cell (19, 0) is 20 and cell (0, 1) is
        // 21. A mirrored or shifted texture therefore reads other samples.
        m_source.fill(20, 10, 11, [](std::uint32_t u, std::uint32_t v) { return std::int32_t(1 + u + 20 * v); });
    }

    void TearDown() override
    {
        // The handlers set by the tests capture locals of the test body by reference. Those are
        // gone by now, so the handler is dropped before anything else is torn down.
        win::setFileDialogHandler({});
        win::headless::resetFileDialogs();
        win::headless::releaseAllKeys();
        CScanViewFixture::TearDown();
        // These singletons hold what was read from this test's files; without destroying them the
        // next test could see the old part configuration.
        ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();
        ZENTVQWizardSettingsHandlerSingleton::destroyInstance();
        releaseUserINIFile();
        ZENTVQSystemInfo::setSystemType(m_systemType);
        // A variable that was not set before is removed again rather than left as an empty string,
        // which other code could read as a path.
        if (m_oldTmp) {
            ::setenv("TMPDIR", m_oldTmp->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }

    // Makes the parent folders first, so rel may name a file in a nested folder that does not
    // exist yet.
    void writeText(const std::string& rel, const std::string& text)
    {
        fs::create_directories(fs::path(nativePath(rel)).parent_path());
        writeFile(rel, text);
    }

    // A flat mesh of sizeU x sizeV unit quads.
    void writePlane(const std::string& rel, int sizeU, int sizeV)
    {
        using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh;
        RectMesh mesh;
        ZENT::Geometry::TwoDimensional::Vector<double> size;
        size.setdU(sizeU);
        size.setdV(sizeV);
        // A failed assertion leaves only this helper: no file is written and the calling test goes
        // on, so look at this message first when a later check on the meshes fails too.
        ASSERT_TRUE(mesh.setAsPlane(size, 1.0, false, 1024));
        fs::create_directories(fs::path(nativePath(rel)).parent_path());
        mesh.save(nativePath(rel).c_str());
    }

    // A scan configuration whose part is one plate of sizeU x sizeV quads,
    // with the part file's extra text; the view's PersistArm names it.
    void configurePart(int sizeU = 100, int sizeV = 40, const std::string& extra = "")
    {
        writePlane(std::string(partFolder) + "/plate.quads", sizeU, sizeV);
        writeText(std::string(partFolder) + "/top.qini", "[QuadFile1]\r\nName = plate.quads\r\n" + extra);
        writeText("vq3d_settings/tools/01_probeA/probeA.tini", "[PositionCapture]\r\nDevice = encoder\r\n");
        writeText(settingsRel, "");
        // The setting is given a raw pointer, so the fixture owns the string beyond this call.
        // Calling configurePart again replaces the string, and the store that follows moves the
        // setting on to the new one.
        m_persistArm = std::make_unique<ZENTString>(drivePath(settingsRel));
        m_rig->store(ZENTVQSetting(instance, Control::persistArmSetting, 1, m_persistArm.get()));
    }

    // Returns a view that has had one tick and its rebuild messages handled, so the test's first
    // updateRenderMode starts from a settled view. Tests that want another source image fill
    // m_source before calling this.
    template <typename View = CameraCountingView> View* mappedView()
    {
        View* view = addCScanView<View>(400, 300);
        view->tick();
        handleRebuildMessages();
        return view;
    }

    void setDimension(const Control& view, std::int32_t value)
    {
        // The settings of neighbouring views lie five indices apart: view 0 uses the base index
        // and view 1 the base plus 5.
        storeLong(Control::dimensionViewSetting + 5 * view.getCScanViewIndex(), value);
    }

    // The values of the view's dimension setting posted since the last call.
    std::vector<double> postedDimensions(const Control& view)
    {
        std::vector<double> values;
        // Reading posted() uses it up, so messages for other settings are dropped here and cannot
        // be checked afterwards.
        for (const auto& [index, value] : posted()) {
            if (index == Control::dimensionViewSetting + 5 * view.getCScanViewIndex()) {
                values.push_back(value);
            }
        }
        return values;
    }

    // Hands the one request the view posted to it on this (the
    // user-interface) thread, as its window would; the headless screen has
    // no platform window to post to.
    void deliverPostedRequest(Control& view)
    {
        auto* window = dynamic_cast<WindowlessControlRRMessageHandler*>(view.getMessageHandler());
        ASSERT_NE(window, nullptr);
        // Exactly one request is expected: none would mean the drawing did not ask for the dialog,
        // and two would open it twice.
        ASSERT_EQ(window->m_posted, 1);
        // Reset before the request is handled, so a request posted while handling it would be
        // counted afresh.
        window->m_posted = 0;
        view.handleRequest(Control::requestChoosePartFile);
    }

    // The scene is reached through a static function and shared by the views, so this counts the
    // meshes of the scene, not those of one view.
    static std::uint32_t meshCount() { return Control::getScene().partSurface.getNumberOfMeshes(); }

    int m_systemType = 0;
    // Empty when TMPDIR was not set at all, which TearDown treats differently from a set value.
    std::optional<std::string> m_oldTmp;
    std::unique_ptr<ZENTString> m_persistArm;
};

TEST_F(ZENTVQCScanControlPartModel, TheDimensionSettingLoadsThePartOnceAndLeavesWithoutUnloading)
{
    configurePart();
    CameraCountingView* view = mappedView();
    ASSERT_TRUE(view->getIsMappedRenderingEnabled());
    // With the dimension setting not yet at 1 the update reports no change of mode. This is the
    // starting point the later true results are measured against.
    EXPECT_FALSE(view->updateRenderMode());
    EXPECT_EQ(view->getRenderMode(), 0);
    // Throws away what was posted while the view was set up, so that the next look finds only what
    // the load posts.
    posted();

    setDimension(*view, 1);
    EXPECT_TRUE(view->updateRenderMode());
    EXPECT_EQ(view->getRenderMode(), 1);
    EXPECT_EQ(meshCount(), 1u);
    EXPECT_EQ(postedDimensions(*view), (std::vector<double> { 1.0 }));
    EXPECT_EQ(view->m_plainResets, 1); // the first load puts the camera on the part
    const ZENTVQCScanControlScene& scene = Control::getScene();
    // The extent follows from the plate itself: 100 x 40 unit quads give a UV extent of 100 by 40.
    EXPECT_EQ(scene.partSurface.getUVExtent().getdU(), 100u);
    EXPECT_EQ(scene.partSurface.getUVExtent().getdV(), 40u);
    EXPECT_FALSE(scene.meshesFromUserFile);
    EXPECT_FALSE(scene.partMeshObjects.empty());
    EXPECT_EQ(scene.partMeshObjects.getVertexFormat(), ZENTRenderObject3D::formatTextured);
    ASSERT_NE(view->getSurfaceTexture(), nullptr);
    EXPECT_EQ(view->getTextureMode(), 0); // the view has an image
    // The number of loads so far is taken as a baseline instead of being fixed, so the check below
    // depends only on whether the second update adds one.
    const std::size_t loads = NotingTexture::sights().size();

    // Nothing changed: nothing is loaded again.
    EXPECT_FALSE(view->updateRenderMode());
    EXPECT_EQ(NotingTexture::sights().size(), loads);

    setDimension(*view, 0);
    EXPECT_TRUE(view->updateRenderMode());
    EXPECT_EQ(view->getRenderMode(), 0);
    // Going back to flat changes the mode only; the mesh stays in the shared scene, ready for the
    // next switch.
    EXPECT_EQ(meshCount(), 1u);
    EXPECT_EQ(postedDimensions(*view), (std::vector<double> { 0.0 }));
}

TEST_F(ZENTVQCScanControlPartModel, LeavingReviewForLiveIdleReloadsThePartAndResetsTheCamera)
{
    configurePart();
    CameraCountingView* mapped = mappedView();
    CameraCountingView* flat = addCScanView<CameraCountingView>(400, 300, true, 1);
    setDimension(*mapped, 1);
    mapped->updateRenderMode();
    flat->updateRenderMode();
    ASSERT_EQ(mapped->getRenderMode(), 1);
    // A smaller plate on disk shows whether the meshes are read again.
    writePlane(std::string(partFolder) + "/plate.quads", 50, 20);
    // Both counters are zeroed so that the checks below see only the resets caused by the change
    // of application state.
    mapped->m_animatedResets = 0;
    flat->m_animatedResets = 0;

    storeLong(Control::applicationStateSetting, 0);
    mapped->updateRenderMode();
    EXPECT_EQ(mapped->getRenderMode(), 1);
    EXPECT_EQ(mapped->m_animatedResets, 1);
    ASSERT_EQ(meshCount(), 1u);
    // Cleared and read again.
    EXPECT_EQ(Control::getScene().partSurface.getUVExtent().getdU(), 50u);
    EXPECT_EQ(Control::getScene().partSurface.getUVExtent().getdV(), 20u);

    // The flat view notices the change of state on its own update. It stays at mode 0 but still
    // asks for one animated reset, independently of the mapped view's.
    flat->updateRenderMode();
    EXPECT_EQ(flat->getRenderMode(), 0);
    EXPECT_EQ(flat->m_animatedResets, 1);
}

TEST_F(ZENTVQCScanControlPartModel, ARegateRemakesTheTextureWithoutReadingTheMeshesAgain)
{
    configurePart();
    CameraCountingView* view = mappedView();
    setDimension(*view, 1);
    ASSERT_TRUE(view->updateRenderMode());
    // The smaller plate serves as a marker: if the meshes were read again, the extent checked
    // below would be 50 instead of 100.
    writePlane(std::string(partFolder) + "/plate.quads", 50, 20);
    const std::size_t loads = NotingTexture::sights().size();

    storeUnsigned(Control::regateCountSetting, 5);
    // The result tells only whether the mode changed. It is false here although the texture is
    // remade, so it must not be read as "nothing was done".
    EXPECT_FALSE(view->updateRenderMode());
    EXPECT_EQ(NotingTexture::sights().size(), loads + 1);
    EXPECT_EQ(view->getLastRegateCount(), 5);
    EXPECT_EQ(view->getTextureMode(), 0);
    EXPECT_EQ(Control::getScene().partSurface.getUVExtent().getdU(), 100u);
    EXPECT_EQ(view->getRenderMode(), 1);
}

TEST_F(ZENTVQCScanControlPartModel, TheTextureBitmapIsPrivateToTheUserAndGoneAfterTheLoad)
{
    configurePart();
    CameraCountingView* view = mappedView();
    setDimension(*view, 1);
    ASSERT_TRUE(view->updateRenderMode());
    ASSERT_FALSE(NotingTexture::sights().empty());
    // The first sight, from the first texture load, is copied out of the shared list. It describes
    // the file during the load, while the fs::exists checks below look at the disk afterwards.
    const TextureFileSight sight = NotingTexture::sights().front();
    EXPECT_TRUE(sight.existed);
    // Going up twice is needed because the bitmap lies in a folder of its own inside TMPDIR: tmp,
    // then the private folder, then the file.
    EXPECT_EQ(fs::path(sight.nativeFile).parent_path().parent_path(), fs::path(nativePath("tmp")));
    // Owner-only access to the folder keeps other users from reaching the bitmap, whatever the
    // mode of the file itself.
    EXPECT_EQ(sight.folderMode, 0700u);
    EXPECT_TRUE(sight.folderOwned);
    EXPECT_FALSE(fs::exists(sight.nativeFile));
    EXPECT_FALSE(fs::exists(fs::path(sight.nativeFile).parent_path()));
    EXPECT_TRUE(fs::is_empty(nativePath("tmp")));
}

TEST_F(ZENTVQCScanControlPartModel, TheChequerboardHasEightPixelSquaresGreyAtTheOrigin)
{
    Control::writeChequerboardImage(Control::UVExtent(100, 40), ZENTString(drivePath("chequer.bmp")));
    const std::optional<outside::bmp::Image> image = outside::bmp::readFile(nativePath("chequer.bmp"));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 100);
    EXPECT_EQ(image->height, 40);
    const std::uint32_t grey = 0x00C0C0C0u;
    const std::uint32_t green = 0x0000C000u;
    // A square is grey when x / 8 + y / 8, in whole numbers, is even. (7, 7) gives 0 and is grey,
    // (15, 0) gives 1 and is green, (16, 0) gives 2 and is grey again, and (99, 39) gives 12 + 4 =
    // 16, grey. The points on both sides of 8 and 16 pin the size of the squares.
    for (const auto& [x, y, colour] : { std::tuple { 0, 0, grey }, std::tuple { 8, 0, green },
             std::tuple { 8, 8, grey }, std::tuple { 0, 8, green }, std::tuple { 7, 7, grey },
             std::tuple { 15, 0, green }, std::tuple { 16, 0, grey }, std::tuple { 99, 39, grey } }) {
        // The top byte of a pixel is not part of the colour and is masked off before comparing.
        EXPECT_EQ(image->at(x, y) & 0x00FFFFFFu, colour) << x << ", " << y;
    }
}

TEST_F(ZENTVQCScanControlPartModel, WithoutAConfigurationTheDialogRunsOnTheInterfaceThreadAndACancelKeepsTheViewFlat)
{
    CameraCountingView* view = mappedView();
    ZENTVQMainWindow window;
    // The window starts out shown, so finding it hidden during the dialog and shown afterwards
    // proves that it was hidden and restored.
    window.setIsShown(true);
    view->setParent(&window);
    setDimension(*view, 1);

    // The drawing asks for the dialog and goes on flat.
    EXPECT_FALSE(view->updateRenderMode());
    EXPECT_EQ(view->getRenderMode(), 0);
    EXPECT_TRUE(view->getIsPartFileDialogPending());
    // The drawing only posted a request; no dialog may have been opened from within
    // updateRenderMode.
    EXPECT_TRUE(win::headless::takeFileDialogRecords().empty());
    EXPECT_TRUE(postedDimensions(*view).empty());

    int dialogs = 0;
    // Both flags start with the opposite of the expected value, so the test fails if the handler
    // is not run.
    bool shownDuringDialog = true;
    bool drawnDuringDialog = false;
    win::FileDialogRequest asked;
    win::setFileDialogHandler([&](const win::FileDialogRequest& request) {
        ++dialogs;
        asked = request;
        shownDuringDialog = window.getIsShown();
        // A render pass on another thread completes while the dialog is open.
        std::future<void> pass = std::async(std::launch::async, [view] {
            ZENTRenderSurface* surface = view->getRenderSurface();
            view->drawContent(ZENTRect2(ZENTPoint2(0, 0), surface->getSize()), surface);
        });
        // The wait is limited so that a pass blocked by the open dialog shows up as a failed check
        // on this flag.
        drawnDuringDialog = pass.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        if (drawnDuringDialog) {
            // get() brings an exception thrown in the pass over to this thread. It is called only
            // once the result is ready, as it would otherwise wait without a limit.
            pass.get();
        }
        return win::FileDialogAnswer { win::idCancel, drivePath("vq3d_settings"), {}, 0 };
    });
    // Clears a drawing request left from before, so the one found after the dialog must have been
    // made by the dialog's end.
    view->takeRenderRequest();
    deliverPostedRequest(*view);
    // The cancel is taken by a drawing asked for at once: the repaint of the
    // uncovered screen may have come before it.
    EXPECT_TRUE(view->getIsRenderRequested());
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(asked.open);
    EXPECT_EQ(asked.title, "Load title"); // the selector's own title for opening
    EXPECT_NE(asked.filterText.find("*.ini"), std::string::npos) << asked.filterText;
    EXPECT_FALSE(shownDuringDialog);
    EXPECT_TRUE(drawnDuringDialog);
    EXPECT_TRUE(window.getIsShown());
    EXPECT_FALSE(view->getIsPartFileDialogPending());

    // The next drawing takes the cancel as a failed load.
    EXPECT_FALSE(view->updateRenderMode());
    EXPECT_EQ(view->getRenderMode(), 0);
    EXPECT_EQ(postedDimensions(*view), (std::vector<double> { 0.0 }));
    for (std::uint32_t sleep : WinVQTest::getSleeps()) {
        EXPECT_LT(sleep, 1000u); // held flat by a time stamp, not by sleeping
    }

    // Until a second has passed no load is tried, even with the setting
    // still at 1.
    setDimension(*view, 1);
    // At 999 ms after the failure the view is still held flat and asks for nothing; one
    // millisecond more makes the full 1000 and the next update asks for the dialog again.
    WinVQTest::moveTestTime(999);
    EXPECT_FALSE(view->updateRenderMode());
    EXPECT_FALSE(view->getIsPartFileDialogPending());
    WinVQTest::moveTestTime(1);
    EXPECT_FALSE(view->updateRenderMode());
    EXPECT_TRUE(view->getIsPartFileDialogPending());
    EXPECT_EQ(view->getRenderMode(), 0);
    // The window is a local of this test and the view lives on in the fixture, so the view gets
    // its old parent back before the window is destroyed.
    view->setParent(m_root.get());
}

TEST_F(ZENTVQCScanControlPartModel, CtrlLoadsTheUsersMeshWithTheIdentityTransformUntilTheNextPlainLoad)
{
    configurePart(100, 40,
        "[PartLocalToArmGlobal111]\r\nRotationOriginX = 0\r\nRotationOriginY = 0\r\nRotationOriginZ = 0\r\n"
        "RotationAngleX = 0\r\nRotationAngleY = 0\r\nRotationAngleZ = 0\r\n"
        "TranslationX = 5\r\nTranslationY = 6\r\nTranslationZ = 7\r\n");
    writePlane("user/user.quads", 30, 12);
    // A view without an image (one column) is textured with the chequerboard.
    m_source.fill(1, 10, 11, [](std::uint32_t, std::uint32_t v) { return std::int32_t(v + 1); });
    CameraCountingView* view = mappedView();
    setDimension(*view, 1);

    // Ctrl is held only while the drawing asks for the dialog. The choice of a user's mesh has to
    // be remembered from then on, since the key is up again when the dialog opens and when the
    // mesh is loaded.
    win::headless::setKeyDown(win::vkControl, true);
    EXPECT_FALSE(view->updateRenderMode());
    win::headless::setKeyDown(win::vkControl, false);
    EXPECT_TRUE(view->getIsPartFileDialogPending());
    EXPECT_EQ(meshCount(), 0u);

    win::FileDialogRequest asked;
    win::setFileDialogHandler([&](const win::FileDialogRequest& request) {
        asked = request;
        return win::FileDialogAnswer { win::idOk, drivePath("user"), { "user.quads" }, 0 };
    });
    view->takeRenderRequest();
    deliverPostedRequest(*view);
    EXPECT_TRUE(asked.open);
    // The filter shows which dialog was opened: mesh files here, against *.ini when a
    // configuration is missing.
    EXPECT_NE(asked.filterText.find("*.quads"), std::string::npos) << asked.filterText;
    // The view is drawn again at once, and that drawing loads the chosen
    // mesh: the 3-D view does not wait for something else to be repainted.
    EXPECT_TRUE(view->getIsRenderRequested());

    EXPECT_TRUE(view->updateRenderMode());
    EXPECT_EQ(view->getRenderMode(), 1);
    const ZENTVQCScanControlScene& scene = Control::getScene();
    ASSERT_EQ(meshCount(), 1u);
    EXPECT_TRUE(scene.meshesFromUserFile);
    const ZENTQuadMeshCollection::Entry& entry = **scene.partSurface.getMeshesBegin();
    EXPECT_FALSE(entry.flipNormals);
    EXPECT_FALSE(entry.flipU);
    EXPECT_TRUE(entry.flipV);
    EXPECT_EQ(scene.partSurface.getUVExtent().getdU(), 30u);
    EXPECT_EQ(scene.partSurface.getUVExtent().getdV(), 12u);
    // The part file asks for a translation of 5, 6, 7. Zeros and a unit matrix here show that its
    // placement is not applied to a user's mesh.
    const auto& map = scene.armToPartTransform.armToPartMap;
    EXPECT_DOUBLE_EQ(map.getTranslation().getdX(), 0.0);
    EXPECT_DOUBLE_EQ(map.getTranslation().getdZ(), 0.0);
    EXPECT_DOUBLE_EQ(map.getLinearMap().get(0, 0), 1.0);
    EXPECT_DOUBLE_EQ(map.getLinearMap().get(1, 1), 1.0);
    EXPECT_DOUBLE_EQ(map.getLinearMap().get(0, 1), 0.0);
    EXPECT_EQ(view->getTextureMode(), 2);
    ASSERT_NE(view->getSurfaceTexture(), nullptr);
    // The chequerboard takes its size from the loaded mesh, 30 x 12, and not from the configured
    // plate of 100 x 40.
    EXPECT_EQ(view->getSurfaceTexture()->getSize(), ZENTSize2(30, 12));
    EXPECT_EQ(view->m_plainResets, 0); // a user's mesh keeps the camera

    // Without Ctrl the configured part comes back, placed by the part file.
    std::int32_t display = 0;
    EXPECT_TRUE(view->loadPartModel(2, display));
    EXPECT_FALSE(scene.meshesFromUserFile);
    EXPECT_EQ(scene.partSurface.getUVExtent().getdU(), 100u);
    // The file places the part in the arm's space, while the map leads from arm to part and is the
    // inverse. With zero rotation that only negates the translation: 5, 6, 7 becomes -5, -6, -7.
    EXPECT_DOUBLE_EQ(scene.armToPartTransform.armToPartMap.getTranslation().getdX(), -5.0);
    EXPECT_DOUBLE_EQ(scene.armToPartTransform.armToPartMap.getTranslation().getdY(), -6.0);
    EXPECT_DOUBLE_EQ(scene.armToPartTransform.armToPartMap.getTranslation().getdZ(), -7.0);
}

TEST_F(ZENTVQCScanControlPartModel, TheChequerboardTextureIsThePartsExtentThinnedByTheSubsampling)
{
    struct Case {
        int sizeU, sizeV;
        std::int32_t textureU, textureV;
    };
    // One column gives the view no image, so the chequerboard is used and the texture size depends
    // on the part alone.
    m_source.fill(1, 10, 11, [](std::uint32_t, std::uint32_t v) { return std::int32_t(v + 1); });
    CameraCountingView* view = mappedView();
    // The small plate keeps its extent of 100 x 40. The large one is thinned by two in both
    // directions, from 600 x 440 to 300 x 220.
    for (const Case& c : { Case { 100, 40, 100, 40 }, Case { 600, 440, 300, 220 } }) {
        SCOPED_TRACE(std::to_string(c.sizeU) + " x " + std::to_string(c.sizeV));
        view->clearPartModel();
        configurePart(c.sizeU, c.sizeV);
        // The configuration is held in a singleton, so it is destroyed after the files are
        // rewritten; otherwise the second case could still work with the first plate.
        ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();
        std::int32_t display = 0;
        ASSERT_TRUE(view->loadPartModel(2, display));
        ASSERT_NE(view->getSurfaceTexture(), nullptr);
        EXPECT_EQ(view->getSurfaceTexture()->getSize(), ZENTSize2(c.textureU, c.textureV));
        EXPECT_EQ(view->getSurfaceTexture()->getTextureSize(), ZENTSize2(c.textureU, c.textureV));
    }
}

TEST_F(ZENTVQCScanControlPartModel, TheTextureShowsEachCellInTheTablesColourMirroredAsThePartAsks)
{
    // The plate has as many quads as the source image has cells, 20 x 10, so one texel stands for
    // one cell. Only U is flipped, so a mix-up of the two axes shows as well.
    configurePart(20, 10, "[TwoD]\r\nFlipUAxis = true\r\nFlipVAxis = false\r\n");
    CameraCountingView* view = mappedView();
    ASSERT_NE(view->getColourLUT(), nullptr);
    setDimension(*view, 1);
    ASSERT_TRUE(view->updateRenderMode());
    ZENTTexture3D* texture = view->getSurfaceTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->getTextureSize(), ZENTSize2(20, 10));

    // The texels as a picture file of the test's own.
    outside::bmp::Image texels;
    {
        // The inner block ends the lock's life as soon as the texels are copied, before the
        // picture is written and compared.
        Control::TextureLock lock(texture);
        void* bits = nullptr;
        std::int32_t pitch = 0;
        ASSERT_TRUE(lock.get(bits, pitch));
        texels.width = 20;
        texels.height = 10;
        texels.pixels = std::vector<std::uint32_t>(200);
        for (std::int32_t y = 0; y < 10; ++y) {
            // The pitch is in bytes and may be larger than the 20 * 4 = 80 bytes of texels in a
            // row, so the row is found through a byte pointer and only 20 texels are copied from
            // it.
            const auto* row
                = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(bits) + y * pitch);
            std::copy(row, row + 20, texels.pixels.begin() + y * 20);
        }
    }
    ASSERT_TRUE(outside::bmp::writeFile(nativePath("texture.bmp"), outside::bmp::encode(texels, 24)));
    const std::optional<outside::bmp::Image> picture = outside::bmp::readFile(nativePath("texture.bmp"));
    ASSERT_TRUE(picture.has_value());
    int wrong = 0;
    for (std::int32_t v = 0; v < 10; ++v) {
        for (std::int32_t u = 0; u < 20; ++u) {
            const std::uint32_t expected = view->getColourLUT()->getColourForValue(
                m_source.m_image.getSample(static_cast<std::uint32_t>(u), static_cast<std::uint32_t>(v)));
            // U is mirrored and V is not: cell (0, v) is looked for at x = 19 and cell (19, v) at
            // x = 0. Mismatches are counted, so a wrong texture gives one failure instead of up to
            // 200.
            wrong += (picture->at(19 - u, v) & 0x00FFFFFFu) != (expected & 0x00FFFFFFu);
        }
    }
    EXPECT_EQ(wrong, 0);
    // Two neighbours differ, so a texture that is not mirrored would fail.
    EXPECT_NE(view->getColourLUT()->getColourForValue(m_source.m_image.getSample(0, 0)),
        view->getColourLUT()->getColourForValue(m_source.m_image.getSample(19, 0)));
}

TEST_F(ZENTVQCScanControlPartModel, APartFileWithoutMeshesBeepsAndLoadsNothing)
{
    configurePart();
    // Overwrites the part file made by configurePart with one that has no QuadFile section. The
    // plate is still on disk, but nothing names it.
    writeText(std::string(partFolder) + "/top.qini", "[TwoD]\r\nFlipUAxis = false\r\n");
    CameraCountingView* view = mappedView();
    setDimension(*view, 1);
    // The view still switches to mode 1 although the scene stays empty, so the mode alone does not
    // prove that a part is loaded.
    EXPECT_TRUE(view->updateRenderMode());
    EXPECT_EQ(view->getRenderMode(), 1);
    EXPECT_EQ(meshCount(), 0u);
    EXPECT_EQ(RecordingBeeper::beeps(), (std::vector<std::pair<std::uint32_t, std::uint32_t>> { { 128u, 200u } }));
}

TEST_F(ZENTVQCScanControlPartModel, TheToolTransformIsReadOncePerProbeFile)
{
    configurePart();
    writeText("vq3d_settings/tools/01_probeA/probeA.tini",
        "[PositionCapture]\r\nDevice = encoder\r\n[ArmLocalTipToActiveLocalCentre]\r\n"
        "RotationAngleX = 0\r\nRotationAngleY = 0\r\nRotationAngleZ = 0\r\n"
        "TranslationX = 1\r\nTranslationY = 2\r\nTranslationZ = 3\r\n");
    CameraCountingView* view = mappedView();
    setDimension(*view, 1);
    ASSERT_TRUE(view->updateRenderMode());
    ZENTVQCScanControlScene& scene = Control::getScene();
    view->updateToolTransform();
    EXPECT_DOUBLE_EQ(scene.toolOffset.getdX(), 1.0);
    EXPECT_DOUBLE_EQ(scene.toolOffset.getdZ(), 3.0);
    // Three zero angles give the identity rotation, whose first element is 1.
    EXPECT_DOUBLE_EQ(scene.toolRotation.get(0, 0), 1.0);

    // The same path is not read again.
    scene.toolOffset = ZENT::Geometry::ThreeDimensional::Vector(9.0, 9.0, 9.0);
    // The nines planted above survive only if the file is not read again; a second read would put
    // 1, 2, 3 back.
    view->updateToolTransform();
    EXPECT_DOUBLE_EQ(scene.toolOffset.getdX(), 9.0);
    // The scene remembers which probe file it read. Emptying that name makes the next update see a
    // different file and read the transform again.
    scene.toolFileName = ZENTString();
    view->updateToolTransform();
    EXPECT_DOUBLE_EQ(scene.toolOffset.getdX(), 1.0);
}

TEST_F(ZENTVQCScanControlPartModel, ClearingEmptiesTheSceneAndKeepsTheTransformsAndNames)
{
    configurePart(100, 40, "[TwoD]\r\nFlipUAxis = true\r\nFlipVAxis = true\r\n");
    CameraCountingView* view = mappedView();
    setDimension(*view, 1);
    ASSERT_TRUE(view->updateRenderMode());
    ZENTVQCScanControlScene& scene = Control::getScene();
    // These values differ from what clearing leaves behind, so the checks below can tell a real
    // reset from fields that were not touched: 9 has to become 4 and 0.5 has to become 0.
    view->getPartParameters().hasTilt = true;
    view->getPartParameters().searchDivideByNTimes = 9;
    view->getPartParameters().tiltQuaternion[0] = 0.5;
    const double scale = scene.armToPartTransform.surfaceScale;
    // Makes sure the load has set a scale; otherwise the comparison after clearing could pass with
    // 0 on both sides.
    ASSERT_GT(scale, 0.0);

    view->clearPartModel();
    EXPECT_EQ(meshCount(), 0u);
    for (ZENTIndexedTriangleRenderObject3DCollection* collection : scene.getObjectCollections()) {
        EXPECT_TRUE(collection->empty());
    }
    EXPECT_FALSE(view->getPartParameters().hasTilt);
    EXPECT_EQ(view->getPartParameters().searchDivideByNTimes, 4u);
    EXPECT_EQ(view->getPartParameters().tiltQuaternion[0], 0.0);
    bool flipU = false;
    bool flipV = false;
    // Both flags start false here and are true in the part file, so true after clearing means the
    // scene has kept the part's flips although its meshes are gone.
    scene.partSurface.getFlipFlags(flipU, flipV);
    EXPECT_TRUE(flipU);
    EXPECT_TRUE(flipV);
    EXPECT_EQ(scene.armToPartTransform.surfaceScale, scale);
    EXPECT_NE(scene.partFileName.getLength(), 0u);
}

} // namespace

} // namespace WINVQ_TEST_FILE
