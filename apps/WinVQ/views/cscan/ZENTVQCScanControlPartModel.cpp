// The 3-D edition's switch between the flat C-scan and the C-scan mapped
// onto the part: the render-mode update that each drawing runs, the loading
// of the part model (the configured part or one .quads file the user picks
// with Ctrl held), the arm-to-part and tool transforms, the surface texture
// and the two file dialogs.
//
// The render thread never shows a dialog: a load that needs one leaves the
// view flat and posts requestChoosePartFile; the user-interface thread runs
// the dialog, keeps its answer and asks for the view to be drawn again,
// and that drawing loads again with it. After a failed load the view stays flat for failedLoadFlatMs, timed by
// a stop-watch rather than by sleeping inside the locks.

#include "ZENTVQCScanControl.h"

#include "OutsidePath.h"
#include "ZENTBeeper.h"
#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderSurfaceLock.h"
#include "ZENTRenderWarning.h"
#include "ZENTSystemInfo.h"
#include "ZENTTexture3D.h"
#include "ZENTTimer.h"
#include "ZENTTriangleObjectConverters.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQExportFileChooser.h"
#include "ZENTVQScopedSettingFlag.h"
#include "ZENTVQState.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

// File types and the default folder of the file selector.
constexpr std::uint32_t partModelFileTypeINI = 0x800;
constexpr std::uint32_t partModelFileTypeQuads = 0x4000;
constexpr std::uint32_t partModelDirectoryINIFile = 1;

// A folder of the calling process's own for one texture bitmap: made with a
// unique name and owner-only access under the user's temporary folder, and
// removed with what it holds when the holder ends. Nobody else can place or
// swap a file in it between its writing and its loading.
class PartModelTextureFolder {
public:
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the six trailing X characters
    // in place, so on success the pattern itself has become the folder's path.
    PartModelTextureFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/winvq-texture-XXXXXX";
        // On failure m_folder stays empty, which getIsMade reports as no folder and the destructor
        // takes as nothing to remove.
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_folder = pattern;
        }
    }
    ~PartModelTextureFolder()
    {
        if (!m_folder.empty()) {
            std::error_code error;
            // The overload with an error code reports a failed removal there instead of throwing,
            // since an exception leaving a destructor would end the program.
            std::filesystem::remove_all(m_folder, error);
        }
    }
    // A copy would remove the same folder when it ends, while the other holder may still be using
    // it.
    PartModelTextureFolder(const PartModelTextureFolder&) = delete;
    PartModelTextureFolder& operator=(const PartModelTextureFolder&) = delete;

    bool getIsMade() const { return !m_folder.empty(); }
    // The bitmap's path in the program's form.
    ZENTString getFileName() const { return ZENTString(outside::path::toDriveForm(m_folder + "/temp_image.bmp")); }

private:
    std::string m_folder;
};

std::string partModelUTF8(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

} // namespace

// One scene serves the whole process, made at the first call. All C-scan views share its part,
// file names and transforms, so a load or a clear run by one view changes what the others draw.
ZENTVQCScanControlScene& ZENTVQCScanControl::getScene()
{
    static ZENTVQCScanControlScene scene;
    return scene;
}

// The render-mode update -------------------------------------------------------------------

bool ZENTVQCScanControl::updateRenderMode()
{
    if (!m_isMappedRenderingEnabled || ZENTVQSystemInfo::getIsDefectFile() || getState() == nullptr) {
        return false;
    }
    ZENTVQCScanControlScene& scene = getScene();
    const std::int64_t applicationState = readLong(applicationStateSetting);
    const ZENTVQSetting context(getInstance());
    const bool isLiveIdle = applicationState == 0;
    const bool isDimension3D = readLong(perViewSetting(dimensionViewSetting)) == 1;
    const bool isDevice1 = readLong(deviceSetting) == 1;
    bool partFileChanged = false;
    {
        const ZENTVQConfigIniFile config;
        // The comparison is by name, so a part file edited under the same name does not count as
        // changed. The scene's name is stored once meshes have been read, so after a failed load
        // the difference is still there at the next update.
        partFileChanged = config.getQiniFileName() != scene.partFileName;
    }
    const std::int32_t oldMode = m_renderMode.load();

    // The change of one state since the previous update: at most one of the two flags is set, and
    // neither when the state stayed as it was.
    struct Edge {
        bool rose = false;
        bool fell = false;
        bool any() const { return rose || fell; }
    };
    // Compares with the stored state and overwrites it in one step, so it may run just once per
    // state and update. Stored false and current true gives rose; a second call would find true
    // and true and give no edge. An edge that is not acted on in this update is therefore lost.
    const auto follow = [](bool current, bool& stored) {
        Edge edge;
        edge.rose = current && !stored;
        edge.fell = !current && stored;
        stored = current;
        return edge;
    };
    const Edge liveIdle = follow(isLiveIdle, m_recorded.isLiveIdle);
    follow(applicationState == 1, m_recorded.isReviewing);
    const Edge scanning = follow(applicationState == 2, m_recorded.isScanning);
    // hasState is asked first, so a setting without a state counts as false and is not read.
    const Edge wizardCalibrating
        = follow(context.hasState(wizardIsCalibMirrorSetting) && readBool(wizardIsCalibMirrorSetting),
            m_recorded.isWizardCalibrating);
    const Edge testPart
        = follow(context.hasState(testPartMirrorSetting) && readBool(testPartMirrorSetting), m_recorded.isTestPart);
    const Edge dimension = follow(isDimension3D, m_recorded.isDimension3D);
    const Edge image = follow(m_image.getNumberOfUSamples() > 1, m_recorded.hasImage);
    const Edge frozen = follow(getIsFrozen(), m_previousIsFrozen);
    const Edge device = follow(isDevice1, m_recorded.isDevice1);

    // These changes make the loaded part obsolete and have it cleared first. Apart from the start
    // of a calibration or a new part file on device 1, they lead to a load only while the view is
    // in 3-D.
    const bool reload = liveIdle.any() || wizardCalibrating.any() || (isLiveIdle && partFileChanged);
    // createSurfaceTexture stores the count, so a changed count stays noticed until a texture has
    // been made from it. The end of a freeze is an edge and is seen in one update only.
    const bool regated = readLong(regateCountSetting) != m_lastRegateCount || frozen.fell;
    // The last term, 3-D wanted while the mode is still 0, needs no edge. It brings back a load
    // that was deferred or held: with the dimension at 3-D and the mode at 0, each update tries
    // again.
    bool load = dimension.rose || wizardCalibrating.rose || (isLiveIdle && partFileChanged && isDevice1)
        || (isDimension3D && (reload || regated || image.rose || scanning.rose || oldMode == 0));
    // Looked at only when load is false, so a reason to load outweighs a reason to leave in the
    // same update.
    const bool leave = dimension.fell || device.fell || (!isDimension3D && oldMode == 1);
    const bool resetView = scanning.any() || testPart.any() || reload;

    // A dialog still open holds the load back; its answer asks for the load
    // again, once, even while the view is held flat.
    bool isLoadHeld = getIsPartFileDialogPending() || (m_flatTimer && !m_flatTimer->hasElapsed(failedLoadFlatMs - 1));
    {
        // The guard covers just this look at the request. It must be free again before the load,
        // because takeOrAskPartFile locks the same non-recursive mutex on this thread.
        std::lock_guard<std::mutex> guard(m_partFileRequestGuard);
        if (m_partFileRequest.isAnswered) {
            if (isDimension3D) {
                load = true;
                isLoadHeld = false;
            } else {
                // The view went back to flat while the dialog was open. The answer is dropped, or
                // a much later load would take that file without asking.
                m_partFileRequest = PartFileRequest();
            }
        }
    }

    bool failed = false;
    if (load) {
        // Cleared even when the load is held back. The load that follows then finds no meshes and
        // reads the part configuration afresh instead of keeping the old surface.
        if (reload) {
            clearPartModel();
        }
        if (!isLoadHeld) {
            // Mode 0 puts the C-scan image on the part. With at most one U sample there is no
            // image to show, and mode 2 gives the chequerboard.
            const std::int32_t textureMode = m_recorded.hasImage ? 0 : 2;
            std::int32_t display = 0;
            const PartLoad outcome = loadPartModelOrAsk(textureMode, display);
            if (outcome == PartLoad::loaded) {
                if (m_has3DDeviceOnSecondDisplay) {
                    display = 1;
                    loadPartModel(textureMode, display);
                }
                m_renderMode.store(1);
            }
            // A deferred load must not count as failed: that would post the dimension back to 0,
            // and the dialog's answer is dropped when the view is no longer in 3-D.
            failed = outcome == PartLoad::failed;
        }
    } else if (leave) {
        m_renderMode.store(0);
    }
    if (resetView) {
        resetCamera(true);
    }
    const std::int32_t mode = m_renderMode.load();
    const bool changed = mode != oldMode;
    const std::int32_t dimensionSetting = perViewSetting(dimensionViewSetting);
    // The view's dimension is an unsigned setting: a value of another kind
    // would be refused by the bounds check as an invalid type.
    if (changed) {
        post(ZENTVQSetting(getInstance(), dimensionSetting, 1, static_cast<std::uint32_t>(mode)));
    }
    if (failed) {
        // Needed apart from the post above: when a first load fails, the mode goes from 0 to 0,
        // changed is false, and the setting would go on asking for 3-D.
        post(ZENTVQSetting(getInstance(), dimensionSetting, 1, std::uint32_t { 0 }));
        // The timer is made at the first failure; until then a null timer means that no load is
        // held for time. Each failure restarts it.
        if (!m_flatTimer) {
            m_flatTimer.reset(createFromClassFactory<ZENTTimer>(globalClassFactory));
            m_flatTimer->unit = 0;
        }
        m_flatTimer->reset();
    }
    // Tells of a change of mode alone: new meshes or a new texture under the same mode give false.
    return changed;
}

// Loading the part model ----------------------------------------------------------------------

bool ZENTVQCScanControl::loadPartModel(std::int32_t textureMode, std::int32_t& display)
{
    // Deferred and failed both become false here, so a caller that must tell them apart uses
    // loadPartModelOrAsk.
    return loadPartModelOrAsk(textureMode, display) == PartLoad::loaded;
}

ZENTVQCScanControl::PartLoad ZENTVQCScanControl::loadPartModelOrAsk(std::int32_t textureMode, std::int32_t& display)
{
    // Taken in the order render lock, then view lock, as in clearPartModel and
    // createSurfaceTexture. The latter is called below with both held, so both locks have to let
    // the same thread in again.
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    ZENTVQCScanControlScene& scene = getScene();
    if (!m_systemInfo) {
        // Made at the first load if it is not there yet; checkMemory reports enough memory as long
        // as this is null.
        m_systemInfo.reset(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    }
    // A .quads file chosen for an earlier load with Ctrl counts as Ctrl held.
    const bool ctrl
        = m_systemInfo->getIsModifierKeyDown(ZENTSystemInfo::keyCtrl) || getIsPartFileAnswered(PartFileKind::quadMesh);
    // Noted before anything is cleared, because it also decides at the end whether the camera is
    // reset.
    const bool wasLoaded = scene.partSurface.getNumberOfMeshes() > 0;
    ZENTVQConfigIniFile config;
    if (wasLoaded) {
        // Renews the placement of a part whose meshes may be kept below.
        readArmToPartTransform(config, false);
    }
    // Meshes are read when there are none, when a user's mesh has to give way to the configured
    // part, or when Ctrl asks for a file. Otherwise the load renews just the texture.
    if (!wasLoaded || scene.meshesFromUserFile || ctrl) {
        ZENTVQScopedSettingFlag waitCursor(waitCursorStateSetting, getInstance());
        if (!ctrl) {
            PartLoad outcome = PartLoad::loaded;
            if (!readScanConfiguration(config, outcome)) {
                return outcome;
            }
        } else {
            ZENTString fileName;
            const PartLoad outcome = takeOrAskPartFile(PartFileKind::quadMesh, fileName);
            // Returning before the clear keeps the present meshes while the dialog is open or
            // after it was cancelled.
            if (outcome != PartLoad::loaded) {
                return outcome;
            }
            scene.partSurface.clear();
            ZENTQuadMeshCollection::MeshFileInfo info;
            info.path = partModelUTF8(fileName);
            info.flipV = true;
            scene.partSurface.addMeshFile(info);
            scene.meshesFromUserFile = true;
        }
        // From here the set of meshes is complete. The transform takes its centre and scale from
        // this surface and the render objects are built from it, so no mesh file may be added
        // after this step.
        scene.partSurface.finalise();
        readArmToPartTransform(config, scene.meshesFromUserFile);
        makePartMeshObjects();
        // Stored for a user's mesh too, so that updateRenderMode does not take the configured file
        // for a new one and clear that mesh.
        scene.partFileName = config.getQiniFileName();
    }
    // The camera is placed for a first configured part; a replaced part or a file chosen with Ctrl
    // keeps the present view.
    if (!wasLoaded && !ctrl) {
        resetCamera(false);
    }
    createSurfaceTexture(textureMode, display);
    m_textureMode = textureMode;
    return PartLoad::loaded;
}

// Looks for the part's .ini file through the arm setting, then the region setting, then the
// dialog, and adds its meshes to the shared surface. On false, outcome is deferred or failed and
// the surface is unchanged, since it is cleared only after the file has been read.
bool ZENTVQCScanControl::readScanConfiguration(ZENTVQConfigIniFile& config, PartLoad& outcome)
{
    ZENTVQCScanControlScene& scene = getScene();
    const ZENTVQSetting persistArm = readSetting(persistArmSetting);
    const ZENTVQSetting region = readSetting(partRegionStringSetting);
    // A setting of another kind, or one without text, counts as empty and passes the choice on to
    // the next source.
    const auto textOf = [](const ZENTVQSetting& setting) {
        return setting.getKind() == ZENTVQValue::kindText && setting.getText() != nullptr
            ? partModelUTF8(*setting.getText())
            : std::string();
    };
    bool found = false;
    if (const std::string name = textOf(persistArm); !name.empty()) {
        ZENTVQWizardSettingsHandlerSingleton holder;
        scene.scanConfigurationFileName = ZENTString(holder.getInstance()->getFullIniFilePath(name));
        found = true;
    } else if (const std::string spec = textOf(region); !spec.empty()) {
        ZENTVQWizardSettingsHandlerSingleton holder;
        std::string fileName;
        found = holder.getInstance()->getFullToolFileName(spec, fileName);
        scene.scanConfigurationFileName = found ? ZENTString(fileName) : ZENTString();
    } else {
        scene.scanConfigurationFileName = ZENTString();
    }
    std::unique_ptr<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    // A name that the settings gave but whose file does not exist leads to the dialog as well.
    if (scene.scanConfigurationFileName.getLength() == 0 || !file->exists(scene.scanConfigurationFileName)) {
        ZENTString chosen;
        outcome = takeOrAskPartFile(PartFileKind::scanConfiguration, chosen);
        if (outcome == PartLoad::deferred) {
            return false;
        }
        // Overwrites the earlier result: a file named by the settings but missing on disk must not
        // count as found once the user cancels.
        found = outcome == PartLoad::loaded;
        if (found) {
            scene.scanConfigurationFileName = chosen;
        }
    }
    if (found) {
        try {
            config.load(scene.scanConfigurationFileName);
        } catch (ZENTException* e) {
            logOncePerKind(e);
            found = false;
        }
    }
    const std::uint32_t count = found ? config.getNumberOfQuadFiles() : 0;
    // A part file that lists no meshes is not a failure. It beeps, and the load goes on with an
    // empty surface and ends as loaded.
    if (found && count == 0) {
        std::unique_ptr<ZENTBeeper> beeper(createFromClassFactory<ZENTBeeper>(globalClassFactory));
        beeper->beep(emptyPartBeepFrequency, emptyPartBeepDuration);
    }
    if (!found) {
        outcome = PartLoad::failed;
        return false;
    }
    // The configured part replaces whatever was loaded (a user's mesh too).
    scene.partSurface.clear();
    // A part file without [TwoD] or its flip keys flips nothing.
    const auto flagOf = [](const auto& read) {
        try {
            return read();
        } catch (ZENTException* e) {
            // The exception comes as a pointer and is deleted here. A missing key is an ordinary
            // case, so nothing is logged.
            delete e;
            return false;
        }
    };
    scene.partSurface.setFlipFlags(
        flagOf([&config] { return config.getFlipUAxis(); }), flagOf([&config] { return config.getFlipVAxis(); }));
    for (std::uint32_t i = 0; i < count; ++i) {
        ZENTQuadMeshCollection::MeshFileInfo info;
        ZENTString path;
        config.getQuadFileName(i, path);
        info.path = partModelUTF8(path);
        config.getQuadFileFlipNormals(i, info.flipNormals);
        config.getQuadFileFlipUAxis(i, info.flipU);
        config.getQuadFileFlipVAxis(i, info.flipV);
        try {
            ZENTRect2 cells;
            if (config.getQuadFileRect(i, cells)) {
                // The cell rectangle becomes a corner and an extent: cells from (10, 20) with size
                // 100 by 50 give the corner (10, 20) and the vector (100, 50). When
                // getQuadFileRect returns false, the box keeps its default.
                info.uvBox = ZENTQuadMeshCollection::UVBox(
                    ZENTQuadMeshCollection::UV(cells.getPoint().getX(), cells.getPoint().getY()),
                    ZENT::Geometry::TwoDimensional::Vector<int>(cells.getSize().getdX(), cells.getSize().getdY()));
            }
        } catch (ZENTException* e) {
            // The mesh then covers its own quads from the first cell.
            logOncePerKind(e);
        }
        scene.partSurface.addMeshFile(info);
    }
    // Lets the next load keep these meshes; while the flag is set, each load reads the
    // configuration again.
    scene.meshesFromUserFile = false;
    outcome = PartLoad::loaded;
    return true;
}

// The map from arm to part comes from the configuration, or is the identity for a user's file.
// Centre and scale come from the surface in both cases, so this has to run again after the meshes
// change.
void ZENTVQCScanControl::readArmToPartTransform(ZENTVQConfigIniFile& config, bool fromUserFile)
{
    using namespace ZENT::Geometry::ThreeDimensional;
    ZENTVQCScanControlScene& scene = getScene();
    ZENTVQCScanControlScene::ArmToPartTransform& transform = scene.armToPartTransform;
    LinearMap identity;
    identity.setAsIdentity();
    if (!fromUserFile) {
        // A part file without the placement leaves the part where the arm is.
        AffineMap placement(identity, Vector(0.0, 0.0, 0.0));
        Point origin(0.0, 0.0, 0.0);
        try {
            config.getPartLocalToArmGlobal(0, 0, 0, placement, origin);
        } catch (ZENTException* e) {
            logOncePerKind(e);
        }
        // The configuration places the part in the arm's space, and the scene needs the way back.
        // A placement that shifts by (100, 0, 0) is stored as a shift by (-100, 0, 0).
        transform.armToPartMap = placement.inverse();
        transform.rotationOrigin = origin;
    } else {
        transform.armToPartMap = AffineMap(identity, Vector(0.0, 0.0, 0.0));
    }
    transform.surfaceOrigin = scene.partSurface.getCentre();
    transform.surfaceScale = scene.partSurface.getScale();
}

// Converts in two stages, from quads to triangles and from triangles to render objects; the
// triangles are dropped at the end.
void ZENTVQCScanControl::makePartMeshObjects()
{
    ZENTVQCScanControlScene& scene = getScene();
    std::unique_ptr<ZENTMeshTriangleObjectCollection3DClassFactory> builder(
        createFromClassFactory<ZENTMeshTriangleObjectCollection3DClassFactory>(globalClassFactory));
    ZENTMeshTriangleObject3DCollection triangles;
    builder->build(scene.partSurface, triangles);
    scene.partMeshObjects.setVertexFormat(ZENTRenderObject3D::formatTextured);
    std::unique_ptr<ZENTMeshTriangleRenderObject3DCollectionClassFactory> converter(
        createFromClassFactory<ZENTMeshTriangleRenderObject3DCollectionClassFactory>(globalClassFactory));
    converter->create(triangles, scene.partMeshObjects);
}

// The surface texture --------------------------------------------------------------------------

void ZENTVQCScanControl::createSurfaceTexture(std::int32_t textureMode, std::int32_t& display)
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    ZENTVQCScanControlScene& scene = getScene();
    // Releases the old texture first. The reset below alone would create the new one while the old
    // one still existed.
    m_surfaceTexture.reset();
    m_surfaceTexture.reset(createFromClassFactory<ZENTTexture3D>(globalClassFactory));
    {
        // The folder and its bitmap are removed at the end of this block, so the texture has to be
        // loaded inside it.
        const PartModelTextureFolder folder;
        if (folder.getIsMade()) {
            const ZENTString file = folder.getFileName();
            ZENTSize2 size(0, 0);
            if (textureMode == 0 || textureMode == 1) {
                bool flipU = false;
                bool flipV = false;
                scene.partSurface.getFlipFlags(flipU, flipV);
                exportFlatImage(file, flipU, flipV);
                size = ZENTSize2(static_cast<std::int32_t>(m_image.getNumberOfUSamples()),
                    static_cast<std::int32_t>(m_image.getNumberOfVSamples()));
            } else {
                const UVExtent extent = scene.partSurface.getSubsampledUVExtent();
                writeChequerboardImage(extent, file);
                size = ZENTSize2(static_cast<std::int32_t>(extent.getdU()), static_cast<std::int32_t>(extent.getdV()));
            }
            m_surfaceTexture->setFileName(file);
            m_surfaceTexture->setAdapterIndex(static_cast<std::uint32_t>(display));
            m_surfaceTexture->setSize(size);
            try {
                // A failure is logged and goes no further: the part still counts as loaded, even
                // though its texture did not load.
                m_surfaceTexture->load();
            } catch (ZENTException* e) {
                logOncePerKind(e);
            }
        } else {
            logOncePerKind(new ZENTException(u"No private folder for the surface texture"));
        }
    }
    // Stored after a failed texture too; otherwise updateRenderMode would see a changed count and
    // load again at each update.
    m_lastRegateCount = static_cast<std::int32_t>(readLong(regateCountSetting));
}

void ZENTVQCScanControl::writeChequerboardImage(const UVExtent& extent, const ZENTString& fileName)
{
    const std::uint32_t width = extent.getdU();
    const std::uint32_t height = extent.getdV();
    if (width == 0 || height == 0) {
        return; // no surface of no pixels: the texture finds no file
    }
    std::unique_ptr<ZENTRenderSurface> surface(createFromClassFactory<ZENTRenderSurface>(globalClassFactory));
    surface->setSurfaceDomain(ZENTRenderSurface::domainOffscreen);
    surface->setSize(ZENTSize2(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)));
    surface->create();
    {
        // The inner block releases the lock before saveBitmap uses the surface.
        ZENTRenderSurfaceLock lock(surface.get());
        std::uint32_t* pixels = surface->getPixels();
        // The pitch is in bytes and a pixel takes four. Rows may be padded, so the step between
        // them is the stride and not the width: a pitch of 1024 gives 256 pixels, even for a width
        // of 250.
        const std::uint32_t stride = static_cast<std::uint32_t>(surface->getPitch()) / 4;
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint32_t* row = pixels + static_cast<std::size_t>(y) * stride;
            // With squares of 8 pixels, rows 0 to 7 give true, rows 8 to 15 false, and row 16
            // starts over. A pixel is green where its row and column flags differ, which makes
            // neighbouring squares alternate.
            const bool lowerY = (y % (2 * chequerSquare)) < chequerSquare;
            for (std::uint32_t x = 0; x < width; ++x) {
                const bool lowerX = (x % (2 * chequerSquare)) < chequerSquare;
                row[x] = lowerX != lowerY ? chequerGreen : chequerGrey;
            }
        }
    }
    surface->saveBitmap(fileName);
}

// The tool transform and clearing ---------------------------------------------------------------

void ZENTVQCScanControl::updateToolTransform()
{
    using namespace ZENT::Geometry::ThreeDimensional;
    ZENTVQCScanControlScene& scene = getScene();
    const ZENTVQConfigIniFile config;
    const ZENTString path = config.getTiniFileName();
    // The tool is read once for each change of file name; new contents under the same name are not
    // noticed.
    if (path == scene.toolFileName) {
        return;
    }
    LinearMap rotation;
    Vector offset(0.0, 0.0, 0.0);
    bool found = false;
    try {
        found = config.getArmLocalTipToActiveLocalCentre(0, rotation, offset);
    } catch (ZENTException* e) {
        logOncePerKind(e);
    }
    // Also discards whatever a call that threw had already written into the rotation and the
    // offset.
    if (!found) {
        rotation.setAsIdentity();
        offset = Vector(0.0, 0.0, 0.0);
    }
    scene.toolRotation = rotation;
    scene.toolOffset = offset;
    // Stored even when no transform was found, so that an unusable file is tried and logged once
    // and not at each call.
    scene.toolFileName = path;
}

// Empties the shared surface and its render objects, so the next load finds no meshes and reads
// the configuration again. The scene's file names and transforms and the view's texture stay.
void ZENTVQCScanControl::clearPartModel()
{
    ZENTControlRR::Lock renderLock(this);
    ViewLock viewLock;
    ZENTVQCScanControlScene& scene = getScene();
    scene.partSurface.clear();
    for (ZENTIndexedTriangleRenderObject3DCollection* collection : scene.getObjectCollections()) {
        collection->deleteAllAndClear();
    }
    m_partParameters = PartParameters();
}

// The file dialogs ------------------------------------------------------------------------------

bool ZENTVQCScanControl::chooseScanConfigurationFile(ZENTString& fileName)
{
    std::unique_ptr<ZENTVQExportFileChooser> chooser(
        createFromClassFactory<ZENTVQExportFileChooser>(globalClassFactory));
    return chooser->chooseOpenFile(
        *this, ZENTString("Choose .ini filename..."), partModelFileTypeINI, partModelDirectoryINIFile, fileName);
}

bool ZENTVQCScanControl::chooseQuadMeshFile(ZENTString& fileName)
{
    std::unique_ptr<ZENTVQExportFileChooser> chooser(
        createFromClassFactory<ZENTVQExportFileChooser>(globalClassFactory));
    return chooser->chooseOpenFile(
        *this, ZENTString("Choose .quads filename..."), partModelFileTypeQuads, partModelDirectoryINIFile, fileName);
}

bool ZENTVQCScanControl::getIsPartFileDialogPending() const
{
    std::lock_guard<std::mutex> guard(m_partFileRequestGuard);
    // isPending stays set after the answer has come, so an open dialog shows as pending and not
    // answered.
    return m_partFileRequest.isPending && !m_partFileRequest.isAnswered;
}

// Only looks: the answer stays in place until takeOrAskPartFile takes it.
bool ZENTVQCScanControl::getIsPartFileAnswered(PartFileKind kind) const
{
    std::lock_guard<std::mutex> guard(m_partFileRequestGuard);
    return m_partFileRequest.isAnswered && m_partFileRequest.kind == kind;
}

// Does not wait for the user. It gives loaded with the file name, failed after a cancelled dialog
// or a request that could not be posted, and deferred while an answer is due. fileName is written
// only with loaded.
ZENTVQCScanControl::PartLoad ZENTVQCScanControl::takeOrAskPartFile(PartFileKind kind, ZENTString& fileName)
{
    {
        std::lock_guard<std::mutex> guard(m_partFileRequestGuard);
        if (m_partFileRequest.isAnswered && m_partFileRequest.kind == kind) {
            // Copied and reset under one lock, so an answer serves a single load. After a
            // cancelled dialog this load fails, and the next one asks again.
            const PartFileRequest answer = m_partFileRequest;
            m_partFileRequest = PartFileRequest();
            if (!answer.isOK) {
                return PartLoad::failed;
            }
            fileName = answer.fileName;
            return PartLoad::loaded;
        }
        // A request of either kind that is still open is left alone, so a second one cannot
        // replace it under the running dialog.
        if (m_partFileRequest.isPending && !m_partFileRequest.isAnswered) {
            return PartLoad::deferred;
        }
        // Also discards an answer meant for the other kind of file.
        m_partFileRequest = PartFileRequest();
        m_partFileRequest.isPending = true;
        m_partFileRequest.kind = kind;
    }
    try {
        // Posted with the guard released, because runRequestedPartFileDialog locks the same mutex.
        postRequest(requestChoosePartFile);
    } catch (ZENTException* e) {
        logOncePerKind(e);
        std::lock_guard<std::mutex> guard(m_partFileRequestGuard);
        // Without this the request would stay pending with no dialog to answer it, and hold back
        // each later load.
        m_partFileRequest = PartFileRequest();
        return PartLoad::failed;
    }
    return PartLoad::deferred;
}

// Runs on the user-interface thread and turns a pending request into an answered one. The kind is
// copied out under the guard, so the dialog itself needs no lock.
void ZENTVQCScanControl::runRequestedPartFileDialog()
{
    PartFileKind kind = PartFileKind::scanConfiguration;
    {
        std::lock_guard<std::mutex> guard(m_partFileRequestGuard);
        // A request already answered or no longer wanted opens no dialog.
        if (!m_partFileRequest.isPending || m_partFileRequest.isAnswered) {
            return;
        }
        kind = m_partFileRequest.kind;
    }
    // No lock is held while the dialog runs: the render thread goes on
    // drawing the flat view.
    ZENTString fileName;
    bool ok = false;
    try {
        ok = kind == PartFileKind::scanConfiguration ? chooseScanConfigurationFile(fileName)
                                                     : chooseQuadMeshFile(fileName);
    } catch (ZENTException* e) {
        zentLogWarningAndDelete(e);
        // A dialog that fails counts as cancelled. It still has to be stored as an answer, or the
        // request would stay pending.
        ok = false;
    }
    {
        // The request is still the one the dialog was opened for: takeOrAskPartFile defers while
        // it is pending, and updateRenderMode drops only an answered one.
        std::lock_guard<std::mutex> guard(m_partFileRequestGuard);
        m_partFileRequest.isAnswered = true;
        m_partFileRequest.isOK = ok;
        m_partFileRequest.fileName = fileName;
    }
    // The answer is taken by the view's next drawing: asked for now, since
    // the repaint of the screen the dialog uncovered may already have been
    // drawn before the answer was kept, and nothing else may ask again.
    requestRender();
}
