/*
 * Exercises the state behind selecting a shape, a chain of part, scan, region and tool read from
 * the numbered folder tree. init() loads the lists and picks the first of each; after that,
 * setting a part makes the scan void, and moving to another scan makes the tool void and may
 * switch the region. The many file name getters derive their paths from the current choices.
 * Further tests cover the fallback between local and master settings, gains stored in an INI file,
 * the matching of tools to regions, and copying.
 */
#include "ZENTVQWizardShapeSelectState.h"
#include "IniFileSection.h"
#include "WizardTreeFixture.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

using State = ZENTVQWizardShapeSelectState;
using Names = std::vector<std::string>;

namespace {

// Storage the test owns, with the library's constructor and destructor run
// on it, as the main program does.
class AllocatedState {
public:
    AllocatedState()
        : m_storage(static_cast<unsigned char*>(::operator new (sizeof(State), std::align_val_t { alignof(State) })))
    {
        m_state = new (m_storage) State();
    }
    ~AllocatedState()
    {
        // The object must be destroyed before its storage goes, and the storage was obtained with
        // an alignment, so it has to be released with the same one.
        m_state->~State();
        ::operator delete (m_storage, std::align_val_t { alignof(State) });
    }
    // A copy would hold the same two pointers, and both would destroy the State and free its
    // storage.
    AllocatedState(const AllocatedState&) = delete;
    AllocatedState& operator=(const AllocatedState&) = delete;
    State* operator->() { return m_state; }
    State& operator*() { return *m_state; }

private:
    // Owns the raw bytes; m_state points to the object built inside them.
    unsigned char* m_storage;
    State* m_state;
};

} // namespace

class ZENTVQWizardShapeSelectStateTest : public WizardTreeFixture {
protected:
    void SetUp() override
    {
        // The base call creates m_root, which the sample tree is written into, so it has to come
        // first.
        WizardTreeFixture::SetUp();
        buildSampleTree();
    }
    std::string w(const std::string& rel) const { return wizard() + "\\" + rel; }
};

TEST_F(ZENTVQWizardShapeSelectStateTest, FirstInitSelectsTheFirstOfEverything)
{
    AllocatedState state;
    EXPECT_EQ(State::getVoidIndexID(), 0xFFFFFFFFu);
    EXPECT_EQ(State::voidIndex, 0xFFFFFFFFu);
    ASSERT_TRUE(state->init(base()));
    EXPECT_EQ(state->getWizardDirectory(), wizard());
    EXPECT_EQ(state->getParts().get(), (Names { "plate", "pipe" }));
    EXPECT_EQ(state->getPart(), "plate");
    EXPECT_EQ(state->getRegion(), "top");
    EXPECT_EQ(state->getTool(), "probeA");
    // Scans of all regions form one list: s1 and s2 lie in "top", s3 in "side". The scan index
    // therefore also decides the region.
    EXPECT_EQ(state->getPartScans().get(), (Names { "s1", "s2", "s3" }));
    // These are the tools set up below the region, while getTools() lists the whole tools folder.
    EXPECT_EQ(state->getRegionTools().get(), (Names { "probeA", "probeB" }));
    EXPECT_EQ(state->getTools().get(), (Names { "probeA", "probeB", "probeC", "probeD" }));
    EXPECT_EQ(state->getNumberOfParts(), 2u);
    EXPECT_EQ(state->getNumberOfPartScans(), 3u);
    EXPECT_EQ(state->getNumberOfRegionTools(), 2u);
    EXPECT_FALSE(state->getIsPartVoid());
    EXPECT_FALSE(state->getIsScanVoid());
    EXPECT_FALSE(state->getIsToolVoid());
    // The part folder holds an empty file named IsPermanent.
    EXPECT_TRUE(state->getIsPartPermanent());

    EXPECT_EQ(state->getFullPartDirectory(), w("parts\\01_plate"));
    EXPECT_EQ(state->getFullRegionDirectory(), w("parts\\01_plate\\01_top"));
    EXPECT_EQ(state->getFullToolDirectory(), w("tools\\01_probeA"));
    EXPECT_EQ(state->getLogicalLocalSettingsDirectoryName(), w("parts\\01_plate\\01_top\\01_probeA"));
    // A tool has two settings files: a local one below the region and a master in the tools
    // folder. The tree gives them different contents.
    EXPECT_EQ(state->getLocalSettingsFileName(), w("parts\\01_plate\\01_top\\01_probeA\\probeA.vq2"));
    EXPECT_EQ(state->getMasterSettingsFileName(), w("tools\\01_probeA\\probeA.vq2"));
    EXPECT_EQ(state->getSelectedToolINIFileName(), w("parts\\01_plate\\01_top\\01_probeA\\probeA.ini"));
    // The name is built whether or not the file exists; the sample tree has no top.qini and no
    // probeA.gini.
    EXPECT_EQ(state->getQuadsINIFileName(), w("parts\\01_plate\\01_top\\top.qini"));
    EXPECT_EQ(state->getGainConfigINIFileName(), w("tools\\01_probeA\\probeA.gini"));
    EXPECT_EQ(state->getPartImageFileName(), w("parts\\01_plate\\plate.bmp"));
    EXPECT_EQ(state->getScanImageFileName(), w("parts\\01_plate\\01_top\\01_s1.bmp"));
    EXPECT_EQ(state->getToolImageFileName(), w("tools\\01_probeA\\probeA.bmp"));
    EXPECT_EQ(state->getMissingImageFileName(), w("misc\\missing.bmp"));
}

TEST_F(ZENTVQWizardShapeSelectStateTest, InitFailsWithoutATree)
{
    AllocatedState state;
    EXPECT_FALSE(state->init(drive("nowhere")));
    AllocatedState voided;
    voided->setPartVoid();
    EXPECT_FALSE(voided->init(base())); // a void index selects nothing, and reads nothing outside the list
}

TEST_F(ZENTVQWizardShapeSelectStateTest, ChoosingAnotherPartMakesTheScanVoid)
{
    AllocatedState state;
    ASSERT_TRUE(state->init(base()));
    // 99 is no valid index here, so the check below shows that the setter really wrote the old
    // one.
    std::uint32_t old = 99;
    EXPECT_TRUE(state->setPartIndex(0, old));
    EXPECT_EQ(old, 0u);
    EXPECT_FALSE(state->getIsScanVoid()); // the same part keeps its scan

    EXPECT_TRUE(state->setPartIndex(1, old));
    EXPECT_EQ(old, 0u);
    EXPECT_EQ(state->getPart(), "pipe");
    EXPECT_TRUE(state->getIsScanVoid());
    // The scan list already belongs to the new part, although no scan has been chosen from it yet.
    EXPECT_EQ(state->getPartScans().get(), (Names { "s4" }));
    // Two parts make 1 the last index; a refused index keeps the current part.
    EXPECT_FALSE(state->setPartIndex(2, old));
    EXPECT_EQ(state->getPart(), "pipe");
}

TEST_F(ZENTVQWizardShapeSelectStateTest, ChoosingAScanOfAnotherRegion)
{
    AllocatedState state;
    ASSERT_TRUE(state->init(base()));
    std::uint32_t old = 99;
    EXPECT_TRUE(state->setScanIndex(1, old)); // s2, still in "top"
    EXPECT_EQ(old, 0u);
    EXPECT_EQ(state->getRegion(), "top");
    EXPECT_EQ(state->getScanImageFileName(), w("parts\\01_plate\\01_top\\02_s2.bmp"));
    // A change of scan drops the tool even when the region stays the same.
    EXPECT_TRUE(state->getIsToolVoid());

    EXPECT_TRUE(state->setScanIndex(2, old)); // s3 in "side"
    EXPECT_EQ(old, 1u);
    EXPECT_EQ(state->getRegion(), "side");
    // File numbers start again in each region, so index 2 of the part's list is 01_s3 in "side".
    EXPECT_EQ(state->getScanImageFileName(), w("parts\\01_plate\\02_side\\01_s3.bmp"));
    EXPECT_FALSE(state->setScanIndex(3, old));

    EXPECT_TRUE(state->setToolIndex(0, old));
    // The index counts within the region's own tools. probeB is number 01 below "side" but 02 in
    // the tools folder, and each path uses its own number.
    EXPECT_EQ(state->getTool(), "probeB");
    EXPECT_EQ(state->getFullToolDirectory(), w("tools\\02_probeB"));
    EXPECT_EQ(state->getRegionTools().get(), (Names { "probeB" }));
    // An index equal to the number of region tools changes nothing.
    EXPECT_FALSE(state->setToolIndex(1, old));
    EXPECT_EQ(state->getTool(), "probeB");
    state->setToolVoid();
    EXPECT_TRUE(state->getIsToolVoid());
    // A void choice yields an empty name instead of failing.
    EXPECT_EQ(state->getTool(), "");
    state->setScanVoid();
    EXPECT_TRUE(state->getIsScanVoid());
    state->setPartVoid();
    EXPECT_TRUE(state->getIsPartVoid());
    EXPECT_EQ(state->getPart(), "");
}

TEST_F(ZENTVQWizardShapeSelectStateTest, SettingsFileFallsBackToTheMaster)
{
    AllocatedState state;
    ASSERT_TRUE(state->init(base()));
    bool isMaster = true;
    // While the local file exists it wins, and the flag reports that the master was not used.
    EXPECT_EQ(state->getSettingsFileName(&isMaster), state->getLocalSettingsFileName());
    EXPECT_FALSE(isMaster);
    std::remove(native("vq3d_settings/parts/01_plate/01_top/01_probeA/probeA.vq2").c_str());
    EXPECT_EQ(state->getSettingsFileName(&isMaster), state->getMasterSettingsFileName());
    EXPECT_TRUE(isMaster);
    std::remove(native("vq3d_settings/tools/01_probeA/probeA.vq2").c_str());
    // With neither file present the local name comes back and the flag is false, so a returned
    // name does not prove that the file exists.
    EXPECT_EQ(state->getSettingsFileName(&isMaster), state->getLocalSettingsFileName());
    EXPECT_FALSE(isMaster);
    // The flag is optional; null is accepted.
    EXPECT_EQ(state->getSettingsFileName(nullptr), state->getLocalSettingsFileName());
}

TEST_F(ZENTVQWizardShapeSelectStateTest, GainsRoundTripForApertures0To127)
{
    AllocatedState state;
    ASSERT_TRUE(state->init(base()));
    State::GainState gains;
    EXPECT_FALSE(state->getGainState(gains)); // no gain INI yet

    gains.globalGain = 12.25;
    // This makes 129 entries, with gains from -20 to 44 in steps of one half. A float holds these
    // exactly, so the comparisons below can be exact even though reading goes through single
    // precision.
    for (std::uint32_t n = 0; n <= 128; ++n) {
        gains.apertureNumbers.push_back(n);
        gains.apertureGains.push_back(0.5 * n - 20.0);
    }
    state->setGainState(gains);
    EXPECT_NE(
        readFile("vq3d_settings/tools/01_probeA/probeA.gini").find("dB128=44.0000000000000000"), std::string::npos);

    State::GainState back;
    // Old contents must be replaced: after the read, aperture 0 comes first and the 7 set here is
    // gone.
    back.apertureGains = { 1.0 };
    back.apertureNumbers = { 7 };
    ASSERT_TRUE(state->getGainState(back));
    EXPECT_EQ(back.globalGain, 12.25);
    ASSERT_EQ(back.apertureNumbers.size(), 128u); // 128 is written but not read back
    for (std::uint32_t n = 0; n < 128; ++n) {
        EXPECT_EQ(back.apertureNumbers[n], n);
        EXPECT_EQ(back.apertureGains[n], 0.5 * n - 20.0);
    }

    // Keys of apertures no longer listed stay in the file; a sparse set reads back sparse.
    State::GainState sparse;
    sparse.globalGain = 0.1;
    sparse.apertureNumbers = { 3 };
    sparse.apertureGains = { 1.5 };
    state->setGainState(sparse);
    ASSERT_TRUE(state->getGainState(back));
    // 0.1 has no exact float form, so it returns as the widened float, unlike 12.25 above.
    EXPECT_EQ(back.globalGain, static_cast<double>(0.1f));
    // Writing aperture 3 alone changes its gain from -18.5 to 1.5 and leaves the other keys, so
    // the full 128 are still read.
    EXPECT_EQ(back.apertureNumbers.size(), 128u);
    EXPECT_EQ(back.apertureGains[3], 1.5);
}

TEST_F(ZENTVQWizardShapeSelectStateTest, CompatibleAndAvailableTools)
{
    AllocatedState state;
    ASSERT_TRUE(state->init(base()));
    // "top" has no part quad INI: encoder tools, in any case.
    EXPECT_EQ(state->getRegionCompatibleTools().get(), (Names { "probeA", "probeC" }));
    // Available means compatible but not yet set up in the region: "top" already has probeA, which
    // leaves probeC.
    EXPECT_EQ(state->getRegionAvailableTools().get(), (Names { "probeC" }));

    std::uint32_t old = 0;
    ASSERT_TRUE(state->setScanIndex(2, old)); // region "side" has side.qini
    ASSERT_TRUE(state->setToolIndex(0, old));
    // The .qini file switches the region to arm tools, and probeB is the one with that device.
    EXPECT_EQ(state->getRegionCompatibleTools().get(), (Names { "probeB" }));
    EXPECT_TRUE(state->getRegionAvailableTools().strings.empty());

    // A Device key that is present but empty is reported to the caller.
    writeFile("vq3d_settings/tools/03_probeC/probeC.tini", "[PositionCapture]\r\nDevice=\r\n");
    // probeD, which has no Device key at all, is passed over quietly above, whereas an empty value
    // ends the whole listing with an exception.
    try {
        state->getRegionCompatibleTools();
        ADD_FAILURE() << "no exception";
    } catch (IniFileSection::IniFileException* raw) {
        // The exception was thrown as a pointer and has to be freed here.
        std::unique_ptr<IniFileSection::IniFileException> e(raw);
        EXPECT_EQ(e->getKind(), IniFileSection::IniFileException::KeyNotFound);
    }
}

TEST_F(ZENTVQWizardShapeSelectStateTest, NamedToolFilesAndParts)
{
    AllocatedState state;
    ASSERT_TRUE(state->init(base()));
    // The text set here must be overwritten on success, and failed calls below leave an empty
    // string.
    std::string result = "x";
    EXPECT_TRUE(state->getFullToolFilename("plate", "side", "probeB", result));
    EXPECT_EQ(result, w("parts\\01_plate\\02_side\\01_probeB\\probeB.ini"));
    // A tool not set up for the region gets the next number.
    EXPECT_TRUE(state->getFullToolFilename("plate", "top", "tool", result));
    // "top" holds tools 01 and 02, so the next is 03. The path is returned although nothing has
    // been created there.
    EXPECT_EQ(result, w("parts\\01_plate\\01_top\\03_tool\\tool.ini"));
    // A region that is not there has no tools to list.
    EXPECT_FALSE(state->getFullToolFilename("plate", "nowhere", "tool", result));
    EXPECT_EQ(result, "");
    EXPECT_FALSE(state->getFullToolFilename("missing", "top", "probeA", result));
    EXPECT_EQ(result, "");
    // Names that would leave the tree are refused.
    EXPECT_FALSE(state->getFullToolFilename("plate", "..\\..\\..", "probeA", result));
    EXPECT_FALSE(state->getFullToolFilename("plate", "top", "a/b", result));
    EXPECT_FALSE(state->getFullToolFilename("plate", "..", "probeA", result));
    EXPECT_EQ(result, "");

    EXPECT_TRUE(state->getDoesPartExist("pipe", false));
    // With true the call changes the state: it answers false for a part that is listed, and the
    // count falls from 2 to 1.
    EXPECT_FALSE(state->getDoesPartExist("pipe", true));
    EXPECT_EQ(state->getNumberOfParts(), 1u);
    EXPECT_FALSE(state->getDoesPartExist("plate", true));
    EXPECT_FALSE(state->getDoesPartExist("plate", true)); // nothing left to drop
}

TEST_F(ZENTVQWizardShapeSelectStateTest, CopiesAreIndependent)
{
    AllocatedState state;
    ASSERT_TRUE(state->init(base()));
    State copy(*state);
    std::uint32_t old = 0;
    // Moving the copy to another part must not move the original.
    ASSERT_TRUE(copy.setPartIndex(1, old));
    EXPECT_EQ(state->getPart(), "plate");
    EXPECT_EQ(copy.getPart(), "pipe");
    State assigned;
    assigned = copy;
    EXPECT_EQ(assigned.getPart(), "pipe");
    // Assignment also brings over the loaded lists, so the target needs no init() of its own.
    EXPECT_EQ(assigned.getPartScans().get(), (Names { "s4" }));
}
