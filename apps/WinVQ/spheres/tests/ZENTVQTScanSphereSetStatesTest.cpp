// A T-scan's per-set settings at work: what is published for a set (and in
// which order), the regating pass over every set, the gates offered as
// focus gate, the window title of the focus gate, the gate comparison
// over sets with and without saved settings, and the gate list's refresh
// after every accepted setting, which paints and proposes only changes.
#include "TScanSetsTestSupport.h"

#include "ZENTCScanParameter.h"
#include "ZENTPaintCountingEditBox.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQStateUpdateParameters.h"
#include "ZENTVQTScanDialog.h"
#include "ZENTVQTextDialArrowsSuggester.h"

#include <gtest/gtest.h>

#include <cmath>

namespace WINVQ_TEST_FILE {

namespace {

using namespace TScanSetsTest;

// What the receiving spheres see: every publication (its kind, or -1 for
// the closing null) and every Regate value, in order, with the Range a
// published shared state carries when it flags it.
class PublicationRecorder : public ZENTVQStateRecipient {
public:
    void accept(const ZENTVQSetting& setting) override
    {

        if (setting.getSettingIndex() == stateUpdateParameters) {
            // The record as the state holds it once committed.
            const ZENTVQStateUpdateParameters* record
                = ZENTVQSetting(setting.getInstanceIndex()).getCurrentSetting(stateUpdateParameters).getKind7();
            if (record == nullptr) {
                events.push_back("end");
                return;
            }
            events.push_back("publish " + std::to_string(record->updateKind));
            if (record->updateKind == 5 && record->presentFlags[173 - 1]) {
                // In points: a count as the shared block keeps it, a length
                // as a file gives it.
                const ZENTVQSetting range = record->state->getSetting(173).convert(6, false);
                ranges.push_back(range.getType() == ZENTValue::typeUnsigned
                        ? range.getUnsignedLong()
                        : std::uint32_t(std::lround(range.getDouble())));
            }
        } else if (setting.getSettingIndex() == regate) {
            events.push_back("regate " + std::to_string(setting.getUnsignedLong()));
        }
    }
    std::vector<std::string> events;
    std::vector<std::uint32_t> ranges;
};

class ZENTVQTScanSphereSetStates : public SetsFixture {
protected:
    void SetUp() override
    {
        SetsFixture::SetUp();
        m_sphere->getNegotiator()->addRecipient(&m_publications);
    }
    void TearDown() override
    {
        if (m_sphere && m_sphere->getNegotiator() != nullptr) {
            m_sphere->getNegotiator()->removeRecipient(&m_publications);
        }
        SetsFixture::TearDown();
    }
    void addTwoSets()
    {
        write({ "a.cscan.tif" });
        write({ "b.cscan.tif" });
        addSets({ "a.cscan.tif", "b.cscan.tif" });
        ASSERT_EQ(sets(), 2u);
        m_publications.events.clear();
    }

    PublicationRecorder m_publications;
};

TEST_F(ZENTVQTScanSphereSetStates, SoftwareGateNowRegatesEverySetPublishingAllButItsGates)
{
    addTwoSets();
    propose(softwareGateNow, 28, true);
    const std::vector<std::string> expected { "regate 1025", "publish 0", "publish 1", "publish 5", "end", "regate 1",
        "publish 0", "publish 1", "publish 5", "end", "regate 2", "regate 0" };
    EXPECT_EQ(m_publications.events, expected);
    EXPECT_FALSE(m_sphere->getSetNeedsRegate()[0]);
    EXPECT_FALSE(m_sphere->getSetNeedsRegate()[1]);
}

TEST_F(ZENTVQTScanSphereSetStates, ASetStillToBeRegatedPublishesItsGatesToo)
{
    addTwoSets();
    ASSERT_TRUE(m_sphere->getSetNeedsRegate()[1]);
    m_sphere->publishSetStates(1);
    EXPECT_EQ(m_publications.events,
        (std::vector<std::string> { "publish 0", "publish 1", "publish 3", "publish 5", "end" }));
    m_sphere->publishSetStates(ZENTVQTScanSphere::noIndex);
    EXPECT_EQ(m_publications.events.size(), 5u);
}

TEST_F(ZENTVQTScanSphereSetStates, UseGatesPublishesTheFocusSetsGatesThenRegatesAll)
{
    addTwoSets();
    propose(focusCScanSet, 1, 1u);
    m_publications.events.clear();
    propose(useGates, 28, true);
    ASSERT_GE(m_publications.events.size(), 3u);
    EXPECT_EQ(m_publications.events[0], "publish 3");
    EXPECT_EQ(m_publications.events[1], "regate 1025");
    EXPECT_EQ(m_publications.events.back(), "end");
    EXPECT_EQ(m_publications.events[m_publications.events.size() - 2], "regate 0");
}

TEST_F(ZENTVQTScanSphereSetStates, AFocusSetWithoutGateSettingsIsNotRegated)
{
    // A set as a loaded T-scan file brings it: no saved settings.
    addStore("Loaded", 0);
    propose(useGates, 28, true);
    EXPECT_TRUE(m_publications.events.empty());
    // An empty T-scan is not regated either.
    m_store->removeLastGenericDataStore();
    propose(useGates, 28, true);
    EXPECT_TRUE(m_publications.events.empty());
}

TEST_F(ZENTVQTScanSphereSetStates, TheStoresOwnRangeAndHeightArePublishedForASetWithoutSettings)
{
    ZENTVQGenericDataStore& store = addStore("Loaded", 3);
    store.setNumberOfSamplesPerAScan(64);
    m_sphere->publishStoreStates(0);
    EXPECT_EQ(m_publications.events, (std::vector<std::string> { "publish 5", "publish 1", "end" }));
    EXPECT_EQ(m_publications.ranges, std::vector<std::uint32_t> { 64 });
}

TEST_F(ZENTVQTScanSphereSetStates, WithNoGateHoldingACScanOneGateIsOffered)
{
    m_sphere->refreshFocusGateList();
    ASSERT_EQ(m_sphere->getNumberOfFocusGates(), 1u);
    EXPECT_EQ(m_sphere->getFocusGates().getAt(0), 0u);
    EXPECT_TRUE(m_sphere->getFocusGateNames().getAt(0) == ZENTCScanParameter::getGateNames().getAt(0));
    EXPECT_EQ(ZENTVQSetting(sphereInstance).getMaximumSetting(focusGateIndex).getUnsignedLong(), 0u);
    EXPECT_EQ(ZENTVQSetting(sphereInstance).getMaximumSetting(focusGateRelativeIndex).getUnsignedLong(), 1u);
}

TEST_F(ZENTVQTScanSphereSetStates, TheGatesOfTheComposedCScansAreOffered)
{
    addTwoSets();
    // Gates 1 (amplitude and time of flight) and 2.
    ASSERT_EQ(m_sphere->getNumberOfFocusGates(), 2u);
    EXPECT_EQ(m_sphere->getFocusGates().getAt(0), 1u);
    EXPECT_EQ(m_sphere->getFocusGates().getAt(1), 2u);
    EXPECT_EQ(ZENTVQSetting(sphereInstance).getMaximumSetting(focusGateIndex).getUnsignedLong(), 1u);
    EXPECT_EQ(ZENTVQSetting(sphereInstance).getMaximumSetting(focusGateRelativeIndex).getUnsignedLong(), 2u);
}

// The T-scan dialog's gate dial as the operator reads it.
class ZENTVQTScanSphereFocusGateDial : public ZENTVQTScanSphereSetStates {
protected:
    static constexpr std::int32_t viewIndex = 24091;

    ZENTVQTextDialArrowsSuggester* gateDial() const
    {
        auto* dialog = dynamic_cast<ZENTVQTScanDialog*>(m_sphere->getControlDialog());
        EXPECT_NE(dialog, nullptr);
        return dialog == nullptr ? nullptr
                                 : dynamic_cast<ZENTVQTextDialArrowsSuggester*>(dialog->findSuggester(focusGateIndex));
    }
    // The text the dial shows at each of its places, from 0 to its maximum,
    // turned to as the operator turns it; the place it showed is put back.
    std::vector<std::string> gateDialTexts()
    {
        std::vector<std::string> texts;
        ZENTVQTextDialArrowsSuggester* dial = gateDial();
        if (dial == nullptr || dial->getEditBox() == nullptr) {
            ADD_FAILURE() << "no gate dial";
            return texts;
        }
        const std::uint32_t before = stored(focusGateIndex).getUnsignedLong();
        const std::uint32_t maximum = dial->getMaximum().getUnsignedLong();
        for (std::uint32_t place = 0; place <= maximum; ++place) {
            EXPECT_TRUE(propose(focusGateIndex, 1, place)) << place;
            texts.push_back(toStd(dial->getEditBox()->getText()));
        }
        propose(focusGateIndex, 1, before);
        return texts;
    }
    static std::string gateName(std::uint32_t gate) { return toStd(ZENTCScanParameter::getGateNames().getAt(gate)); }

    // A T-scan of one set whose C-scans are of gates 1 and 3 only.
    void addSetOfGates1And3()
    {
        ScanFile file { "gates13.cscan.tif" };
        file.cScans = { { 1, 0 }, { 3, 0 }, { 3, 1 } };
        file.activeGates = { 1, 3 };
        write(file);
        addSets({ file.name });
        ASSERT_EQ(sets(), 1u);
        ASSERT_EQ(m_sphere->getNumberOfFocusGates(), 2u);
    }
};

TEST_F(ZENTVQTScanSphereFocusGateDial, TheGateDialNamesTheGatesTheCScansHold)
{
    addSetOfGates1And3();
    const std::vector<std::string> expected { gateName(1), gateName(3) };
    // Not the first two of the eight names, which name other gates.
    ASSERT_NE(expected, (std::vector<std::string> { gateName(0), gateName(1) }));
    EXPECT_EQ(gateDialTexts(), expected);
    EXPECT_EQ(gateDial()->getMaximum().getUnsignedLong(), 1u);
    // The dial's place 1 is gate 3.
    ASSERT_TRUE(propose(focusGateIndex, 1, 1u));
    EXPECT_EQ(m_sphere->getOfferedGate(1), 3u);
    EXPECT_EQ(toStd(gateDial()->getEditBox()->getText()), gateName(3));
}

TEST_F(ZENTVQTScanSphereFocusGateDial, AGateMenuMadeAgainKeepsTheOfferedNames)
{
    addSetOfGates1And3();
    ASSERT_TRUE(propose(viewIndex, 1, 1u));
    EXPECT_EQ(gateDial(), nullptr) << "menu 1 has no gate dial";
    ASSERT_TRUE(propose(viewIndex, 1, 0u));
    EXPECT_EQ(gateDialTexts(), (std::vector<std::string> { gateName(1), gateName(3) }));
}

TEST_F(ZENTVQTScanSphereFocusGateDial, TheLastSetGoneTheDialNamesWhatTheSphereOffersFromPlace0)
{
    addSetOfGates1And3();
    // The dial at gate 3, a place the shorter list no longer has.
    ASSERT_TRUE(propose(focusGateIndex, 1, 1u));
    m_sphere->removeCScanSet();
    ASSERT_EQ(sets(), 0u);
    EXPECT_EQ(stored(focusGateIndex).getUnsignedLong(), 0u);
    // The dial names what the sphere offers, whatever the store still holds.
    std::vector<std::string> offered;
    for (std::uint32_t i = 0; i < m_sphere->getFocusGateNames().getSize(); ++i) {
        offered.push_back(toStd(m_sphere->getFocusGateNames().getAt(i)));
    }
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(gateDialTexts(), offered);
    EXPECT_EQ(toStd(gateDial()->getEditBox()->getText()), offered.front());
}

TEST_F(ZENTVQTScanSphereSetStates, TheRelativeFocusGateNamesTheTitlesReferenceGate)
{
    // Three gates with C-scans offer relative gates up to 3; the settings
    // name places in the offered list, so the title shows the gates there:
    // the same numbers when the list starts at the interface gate, others
    // when it starts at gate 1.
    struct Case {
        std::uint32_t relative;
        std::uint32_t referenceGate;
    };
    struct File {
        const char* name;
        std::int32_t firstGate;
        std::vector<Case> cases;
    };
    const std::vector<File> files {
        { "from0.cscan.tif", 0, { { 0, 8 }, { 3, 2 }, { 1, 0 } } },
        { "from1.cscan.tif", 1, { { 0, 8 }, { 3, 3 }, { 1, 1 } } },
    };
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        ScanFile file { f.name };
        file.cScans = { { f.firstGate, 0 }, { f.firstGate + 1, 0 }, { f.firstGate + 2, 0 } };
        file.activeGates = { f.firstGate, f.firstGate + 1, f.firstGate + 2 };
        write(file);
        addSets({ file.name });
        ASSERT_EQ(m_sphere->getNumberOfFocusGates(), 3u);
        ZENTVQChildWindow* window = m_sphere->getViewWindow(0);
        ASSERT_NE(window, nullptr);
        for (const Case& c : f.cases) {
            ASSERT_TRUE(propose(focusGateRelativeIndex, 1, c.relative));
            const std::string shown = toStd(window->getName());
            const std::uint32_t gate = m_sphere->getOfferedGate(stored(focusGateIndex).getUnsignedLong());
            EXPECT_EQ(gate, 1u) << "the first amplitude gate 1-7";
            m_sphere->setViewWindowTitle(
                window, 0, gate, stored(focusGateMetric).getUnsignedLong(), c.referenceGate, false);
            EXPECT_EQ(shown, toStd(window->getName())) << c.relative;
        }
        m_sphere->removeCScanSet();
        ASSERT_EQ(m_store->getNumberOfGenericDataStores(), 0u);
    }
}

TEST_F(ZENTVQTScanSphereSetStates, GateComparisonOfOneSetOrOfALoadedTScansSetsHoldsTrue)
{
    addStore("Only", 2);
    EXPECT_TRUE(m_sphere->haveEqualGateSettings());
    // Sets of a loaded T-scan file carry no saved settings.
    addStore("Loaded", 2);
    addStore("Loaded too", 2);
    EXPECT_TRUE(m_sphere->haveEqualGateSettings());
}

TEST_F(ZENTVQTScanSphereSetStates, ASetsSettingsReachTheMasterStateWhenPublished)
{
    ScanFile file { "gate2.cscan.tif" };
    file.activeGates = { 2 };
    write(file);
    addSets({ file.name });
    ASSERT_EQ(sets(), 1u);
    m_master->setSetting(ZENTVQSetting(sphereInstance, 2613 + 26, 28, false));
    m_sphere->publishSetStates(0);
    EXPECT_TRUE(m_master->getSetting(2613 + 26).getBool());
}

// The gate list is refreshed after every accepted setting of the block,
// thousands of times as a T-scan opens: with the dialog's edit boxes
// counting their paints.
class ZENTVQTScanSphereGateListRefresh : public ZENTVQTScanSphereFocusGateDial {
protected:
    ZENTVQTScanSphereGateListRefresh() { WinVQToolkitTest::usePaintCountingEditBoxes(m_registry); }
};

TEST_F(ZENTVQTScanSphereGateListRefresh, AcceptedSettingsRepaintTheGateBoxAndProposeItsMaximaOnlyWhenTheOfferChanges)
{
    using WinVQToolkitTest::PaintCountingEditBox;
    constexpr std::int32_t maximumOffset = 2 * 14641;
    ZENTVQTextDialArrowsSuggester* dial = gateDial();
    ASSERT_NE(dial, nullptr);
    const ZENTEditBox* box = dial->getEditBox();
    ASSERT_NE(dynamic_cast<const PaintCountingEditBox*>(box), nullptr);

    const std::size_t paints = PaintCountingEditBox::paintsOf(box);
    m_recorder.commits.clear();
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(propose(incrementU, millimetres, double(i % 7)));
    }
    EXPECT_EQ(m_recorder.countOf(incrementU), 100u);
    EXPECT_EQ(PaintCountingEditBox::paintsOf(box), paints);
    EXPECT_EQ(m_recorder.countOf(focusGateIndex + maximumOffset), 0u);
    EXPECT_EQ(m_recorder.countOf(focusGateRelativeIndex + maximumOffset), 0u);

    // Two sets offer gates 1 and 2: the maxima follow, once each, and the
    // box shows the first offered gate's name.
    addTwoSets();
    EXPECT_EQ(m_recorder.countOf(focusGateIndex + maximumOffset), 1u);
    EXPECT_EQ(m_recorder.countOf(focusGateRelativeIndex + maximumOffset), 1u);
    EXPECT_EQ(ZENTVQSetting(sphereInstance).getMaximumSetting(focusGateIndex).getUnsignedLong(), 1u);
    EXPECT_TRUE(box->getText() == ZENTCScanParameter::getGateNames().getAt(1));
    EXPECT_GT(PaintCountingEditBox::paintsOf(box), paints);
}

} // namespace

} // namespace WINVQ_TEST_FILE
