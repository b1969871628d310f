/*
 * Exercises the state behind creating a shape: a device is chosen first, and that choice
 * determines the lists of objects and tools from which the next two are picked. Tools come from
 * the sample tree below the base folder given to init(), while the arm's objects come from
 * template files in the program folder. The setters return whether the choice succeeded and hand
 * back the previous index through their second argument. The file name getters build on the
 * current choices.
 */
#include "ZENTVQWizardShapeCreateState.h"
#include "OutsidePath.h"
#include "WinShellFolders.h"
#include "WizardTreeFixture.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using CreateState = ZENTVQWizardShapeCreateState;
using Names = std::vector<std::string>;

using ZENTVQWizardShapeCreateStateTest = WizardTreeFixture;

TEST_F(ZENTVQWizardShapeCreateStateTest, DevicesObjectsAndTools)
{
    buildSampleTree();
    // Allocated by the caller, constructed and destroyed through the library.
    void* storage = ::operator new(sizeof(CreateState));
    auto* state = new (storage) CreateState(false);
    // Constructed with false, the state leaves out "arm"; constructed with true it lists four
    // devices.
    EXPECT_EQ(state->getDevices().get(), (Names { "encoder", "2dencoder", "1dTest" }));
    EXPECT_EQ(state->getNumberOfDevices(), 3u);
    EXPECT_TRUE(state->getObjects().strings.empty());
    ASSERT_TRUE(state->init(base()));
    std::uint32_t old = 99;
    EXPECT_FALSE(state->setDeviceIndex(3, old));
    // An index past the end leaves the output argument untouched.
    EXPECT_EQ(old, 99u);

    EXPECT_TRUE(state->setDeviceIndex(0, old));
    // Nothing had been chosen yet, so the previous index reads as 0, not as a special value.
    EXPECT_EQ(old, 0u);
    EXPECT_EQ(state->getObjects().get(), (Names { "stripe", "radius" }));
    // Device names match in any case: probeA has ENCODER and probeC has Encoder. probeB is an arm
    // tool and probeD names no device, so both are left out.
    EXPECT_EQ(state->getTools().get(), (Names { "probeA", "probeC" }));
    EXPECT_EQ(state->getNumberOfDeviceObjects(), 2u);
    EXPECT_EQ(state->getNumberOfDeviceTools(), 2u);
    EXPECT_TRUE(state->setObjectIndex(1, old));
    EXPECT_FALSE(state->setObjectIndex(2, old));
    EXPECT_EQ(state->getObject(), "radius");
    EXPECT_TRUE(state->setToolIndex(1, old));
    EXPECT_EQ(state->getTool(), "probeC");
    EXPECT_EQ(state->getDevice(), "encoder");
    // Index 1 counts within the filtered list, but the path uses the tool's own folder number, 03.
    EXPECT_EQ(state->getToolImageFileName(), wizard() + "\\tools\\03_probeC\\probeC.bmp");
    EXPECT_EQ(state->getObjectImageFileName(),
        ZENTVQWizardUtilities::getArmStockObjectsTemplateDirectory() + "\\radius_part.bmp");
    // The number in the image name is the device index plus one: index 0 gives 01, and the arm at
    // index 3 gives 04.
    EXPECT_EQ(state->getDeviceImageFileName(),
        ZENTVQWizardUtilities::getArmStockObjectsDevicesDirectory() + "\\01_encoder.bmp");
    std::string name;
    EXPECT_TRUE(state->getObjectTemplatePartImageFileName(name));
    EXPECT_EQ(name, "radius_part.bmp");
    EXPECT_TRUE(state->getObjectTemplateScanImageFileName(name));
    EXPECT_EQ(name, "radius_scan.bmp");

    // Objects exist for the 2D encoder but no tool: false, with the device changed.
    EXPECT_FALSE(state->setDeviceIndex(1, old));
    EXPECT_EQ(old, 0u);
    EXPECT_EQ(state->getDevice(), "2dencoder");
    EXPECT_EQ(state->getObjects().get(), (Names { "plane" }));
    EXPECT_TRUE(state->getTools().strings.empty());
    EXPECT_EQ(state->getTool(), ""); // the old tool index lies outside the new list

    // Placement new needs an explicit destructor call, and it has to come before the raw storage
    // is released.
    state->~CreateState();
    ::operator delete(storage);
}

TEST_F(ZENTVQWizardShapeCreateStateTest, ObjectNamesThatCouldLeaveThePartsFolderAreRefused)
{
    CreateState state(true);
    EXPECT_TRUE(state.setObjectName("New plate"));
    // Separators, ".." and a drive colon are each refused, and a refused name leaves the earlier
    // one in place.
    EXPECT_FALSE(state.setObjectName("..\\..\\etc"));
    EXPECT_FALSE(state.setObjectName("a/b"));
    EXPECT_FALSE(state.setObjectName(".."));
    EXPECT_FALSE(state.setObjectName("C:x"));
    EXPECT_EQ(state.getObjectName(), "New plate");
    CreateState copy(state);
    EXPECT_EQ(copy.getObjectName(), "New plate");
    // The copy keeps the constructor's choice as well as the name, so "arm" is still listed.
    EXPECT_EQ(copy.getNumberOfDevices(), 4u);
}

// The stock objects live in the program folder, shared by every test of this
// program; this is the one test that touches them, and it leaves the folder
// as it found it.
TEST_F(ZENTVQWizardShapeCreateStateTest, ArmObjectsComeFromTheTemplatesFolder)
{
    buildSampleTree();
    const std::string objects3d = outside::win::getProgramFolderNative() + "/objects3d";
    if (fs::exists(objects3d))
        GTEST_SKIP() << "the program folder already holds stock objects: " << objects3d;
    // The destructor removes the folder even when an ASSERT leaves the test early. It is declared
    // after the skip above, so stock objects that were already there are not deleted.
    struct Cleanup {
        std::string path;
        ~Cleanup() { fs::remove_all(path); }
    } cleanup { objects3d };

    CreateState state(true);
    ASSERT_TRUE(state.init(base()));
    std::uint32_t old = 0;
    EXPECT_FALSE(state.setDeviceIndex(3, old)); // no templates: no object
    EXPECT_TRUE(state.getObjects().strings.empty());
    // With no objects at all the device stays as it was, unlike the 2D encoder, which has an
    // object but no tool and does become the current device.
    EXPECT_EQ(state.getDevice(), "encoder");

    fs::create_directories(objects3d + "/templates");
    fs::create_directories(objects3d + "/calibration");
    // Empty files are enough, because the lists and names checked below come from the file names.
    for (const char* file : { "templates/01_dome.qini", "templates/02_cylinder.qini", "templates/dome_part.bmp",
             "calibration/01_cylinder.ini", "calibration/01_cylinder.quads" })
        std::ofstream(objects3d + "/" + file) << "";
    string_vector upper;
    string_vector lower;
    EXPECT_TRUE(ZENTVQWizardUtilities::getCompatibleObjects("ARM", upper));
    EXPECT_TRUE(ZENTVQWizardUtilities::getCompatibleObjects("arm", lower));
    EXPECT_EQ(upper.get(), lower.get());

    EXPECT_TRUE(state.setDeviceIndex(3, old));
    // The list follows the number prefixes, not the alphabet, and leaves out dome_part.bmp.
    EXPECT_EQ(state.getObjects().get(), (Names { "dome", "cylinder" }));
    EXPECT_EQ(state.getTools().get(), (Names { "probeB" }));
    std::string name;
    EXPECT_TRUE(state.getObjectTemplateQINIFileName(name));
    EXPECT_EQ(name, "01_dome.qini");
    // Choosing the arm left object 0, "dome", selected, and it has no calibration file.
    EXPECT_FALSE(state.getObjectCalibrationINIFileName(name));
    ASSERT_TRUE(state.setObjectIndex(1, old));
    EXPECT_TRUE(state.getObjectCalibrationINIFileName(name));
    // The cylinder is 02 among the templates but 01 in the calibration folder, so the file is
    // matched by name, not by number.
    EXPECT_EQ(name, "01_cylinder.ini");
    EXPECT_TRUE(state.getObjectCalibrationQuadsFileName(name));
    EXPECT_EQ(name, "01_cylinder.quads");
    EXPECT_EQ(
        state.getDeviceImageFileName(), ZENTVQWizardUtilities::getArmStockObjectsDevicesDirectory() + "\\04_arm.bmp");
}
