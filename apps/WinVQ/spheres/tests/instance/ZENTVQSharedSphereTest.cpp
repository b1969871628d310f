// The shared settings sphere in a started program: how it wires the data
// source's roles into the shared block (at init, when the source changes,
// at teardown), its triggers, the unit domain, its dialog, its report
// section and normalisation table; and its builder in a new T-scan
// instance (built first, the instance's settings tied to it both ways, a
// setting posted from a worker committed in it).
//
// The sphere-level tests make the sphere themselves, for instance 3 over a
// master state of its own, as the builder does; the boards are stand-ins
// for the vendor's card in the roles a live board takes.
#include "SharedSphereTestSupport.h"

#include "ZENTStringPrinterMFC.h"
#include "ZENTTestThrow.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQSharedDialog.h"
#include "ZENTVQSharedSphere.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQStateProposer.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQSystemInfo.h"

#include "PrintRecords.h"
#include "WinThreadMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
using namespace SharedSphereTest;
namespace headless = outside::win::headless;

using ZENTVQSharedSphere = SharedSphereFixture;

TEST_F(ZENTVQSharedSphere, BoardTakesItsRolesAtInitLeavesThemForNullAndTakesThemAgainWhenSetAfterInit)
{
    start();
    MediatingBoard& board = m_board;
    TriggerSpySphere& sphere = makeSphere(&board);

    // From init on the board votes, is told and proposes.
    ASSERT_TRUE(negotiateGain(20.0));
    EXPECT_TRUE(board.votedOn(indexGain));
    EXPECT_TRUE(board.wasTold(indexGain));
    board.propose(ZENTVQSetting(sphereInstance, indexGain, unitDecibels, 30.0));
    EXPECT_EQ(30.0, stored(sphereInstance, indexGain));
    board.veto = indexGain;
    EXPECT_FALSE(negotiateGain(40.0));
    EXPECT_EQ(30.0, stored(sphereInstance, indexGain));

    // Null: the old board takes no part any more, and nothing new does.
    sphere.setDataSource(nullptr);
    EXPECT_EQ(nullptr, sphere.getDataSource());
    board.forget();
    EXPECT_TRUE(negotiateGain(25.0));
    EXPECT_EQ(25.0, stored(sphereInstance, indexGain));
    EXPECT_TRUE(board.voted.empty());
    EXPECT_TRUE(board.told.empty());
    EXPECT_TRUE(board.getMediatorSignal().getIsEmpty());
    board.propose(ZENTVQSetting(sphereInstance, indexGain, unitDecibels, 35.0));
    EXPECT_EQ(25.0, stored(sphereInstance, indexGain));

    // A board set after init is wired in all its roles.
    sphere.setDataSource(&board);
    board.veto = -1;
    ASSERT_TRUE(negotiateGain(26.0));
    EXPECT_TRUE(board.votedOn(indexGain));
    EXPECT_TRUE(board.wasTold(indexGain));
    board.propose(ZENTVQSetting(sphereInstance, indexGain, unitDecibels, 36.0));
    EXPECT_EQ(36.0, stored(sphereInstance, indexGain));
}

TEST_F(ZENTVQSharedSphere, SourceThatOnlyListensIsToldOfCommitsAndTakesNoOtherRole)
{
    start();
    ListeningBoard& board = m_listener;
    TriggerSpySphere& sphere = makeSphere(&board);
    // The suggest-all of init was committed to it already.
    EXPECT_FALSE(board.told.empty());
    board.told.clear();
    ASSERT_TRUE(negotiateGain(12.5));
    ASSERT_EQ(1u, board.told.size());
    EXPECT_EQ(indexGain, board.told.front());
    sphere.setDataSource(nullptr);
    ASSERT_TRUE(negotiateGain(13.5));
    EXPECT_EQ(1u, board.told.size());
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQSharedSphere, TeardownTakesTheBoardsProposerPartOffTheNegotiatorThatGoes)
{
    start();
    MediatingBoard& board = m_board;
    makeSphere(&board);
    EXPECT_FALSE(board.getMediatorSignal().getIsEmpty());
    m_sphere.reset();
    EXPECT_TRUE(board.getMediatorSignal().getIsEmpty());
    // Proposing reaches no mediator that is gone.
    board.propose(ZENTVQSetting(sphereInstance, indexGain, unitDecibels, 10.0));
}

TEST_F(ZENTVQSharedSphere, TriggersRunWhateverValueTheyCarry)
{
    struct Case {
        std::int32_t index;
        bool value;
        const char* call;
    };
    const Case cases[] = {
        { ::ZENTVQSharedSphere::indexQuickNorm, false, "quickNormalise" },
        { ::ZENTVQSharedSphere::indexQuickNorm, true, "quickNormalise" },
        { ::ZENTVQSharedSphere::indexMerge, false, "importFile merge flag" },
        { ::ZENTVQSharedSphere::indexImportNew, true, "importFile whole" },
        { ::ZENTVQSharedSphere::indexExport, false, "saveFile settings" },
    };
    start();
    TriggerSpySphere& sphere = makeSphere(nullptr);
    // Nothing ran during the suggest-all of init: the triggers are messages.
    EXPECT_TRUE(sphere.calls.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        sphere.calls.clear();
        ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, c.index, unitMessage, c.value)));
        ASSERT_EQ(1u, sphere.calls.size());
        EXPECT_EQ(c.call, sphere.calls.front());
    }
    // Other settings trigger nothing.
    sphere.calls.clear();
    ASSERT_TRUE(negotiateGain(22.0));
    EXPECT_TRUE(sphere.calls.empty());
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQSharedSphere, FileTriggerFailureIsShownOnceAndThrownOnQuickNormalisationFailureOnlyThrownOn)
{
    start();
    TriggerSpySphere& sphere = makeSphere(nullptr);
    sphere.importFails = true;
    EXPECT_ZENT_THROW(negotiate(ZENTVQSetting(sphereInstance, ::ZENTVQSharedSphere::indexMerge, unitMessage, true)),
        ZENTExceptionVQSphereMissingControlDialog);
    auto boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].text.find("ZENTExceptionVQSphereMissingControlDialog"));

    sphere.quickNormaliseFails = true;
    EXPECT_ZENT_THROW(negotiate(ZENTVQSetting(sphereInstance, ::ZENTVQSharedSphere::indexQuickNorm, unitMessage, true)),
        ZENTExceptionVQSphereMissingControl);
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());

    // The mediation was cleaned up after both: the block negotiates again.
    EXPECT_TRUE(negotiateGain(18.0));
    EXPECT_EQ(18.0, stored(sphereInstance, indexGain));
}

TEST_F(ZENTVQSharedSphere, UnitDomainIsTheCommittedOneUnlessADeferredOneWaitsInATScanLayout)
{
    struct Case {
        const char* layout;
        std::int32_t deferred;
        std::uint32_t committed;
        std::int32_t applied;
    };
    const Case cases[] = {
        { "TScanLayout", 1, 0, 1 },
        { "ABTLayout", 0, 1, 0 },
        { "TScanLayout", -1, 1, 1 },
        { "Layout", 1, 0, 0 },
        { "Layout", -1, 1, 1 },
    };
    start();
    makeSphere(nullptr);
    const ZENTString layout = ZENTVQSystemInfo::getLayoutName();
    const std::int32_t domain = ZENTVQSetting::getUnitDomain();
    const std::int32_t deferred = ZENTVQSetting::getDeferredUnitDomain();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.deferred) + " " + std::to_string(c.committed));
        ZENTVQSystemInfo::setLayoutName(ZENTString(c.layout));
        ZENTVQSetting::setDeferredUnitDomain(c.deferred);
        ZENTVQSetting::setUnitDomain(1 - c.applied);
        ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, ::ZENTVQSharedSphere::indexUnitDomain, 1, c.committed)));
        EXPECT_EQ(c.applied, ZENTVQSetting::getUnitDomain());
    }
    ZENTVQSystemInfo::setLayoutName(layout);
    ZENTVQSetting::setUnitDomain(domain);
    ZENTVQSetting::setDeferredUnitDomain(deferred);
}

TEST_F(ZENTVQSharedSphere, DialogIsTheSharedDialogOverTheStateAndSuggestsThroughItsOwnPart)
{
    start();
    TriggerSpySphere& sphere = makeSphere(nullptr);
    sphere.buildDialogs();
    auto* dialog = dynamic_cast<ZENTVQSharedDialog*>(sphere.getControlDialog());
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(sphere.getState(), dialog->getState());
    EXPECT_EQ(sphere.getNegotiator(), dialog->getNegotiator());
    EXPECT_EQ(ZENTString("SharedDialog"), dialog->getDialogName());
    EXPECT_EQ(m_application->getMainWindow(), dialog->getParent());
    // Its suggester part reaches the shared negotiator.
    ZENTVQSetting result;
    ASSERT_TRUE(static_cast<ZENTVQStateSuggester*>(dialog)->suggest(
        ZENTVQSetting(sphereInstance, indexGain, unitDecibels, 44.0), result));
    EXPECT_EQ(44.0, stored(sphereInstance, indexGain));
    // Taken down, the dialog follows nothing any more.
    sphere.removeControlDialog();
    EXPECT_EQ(nullptr, sphere.getControlDialog());
    EXPECT_TRUE(negotiateGain(45.0));
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

// Each listed setting as the screen shows it: its unit, the decimals of its
// control, and the aperture by the texts of its option buttons.
TEST_F(ZENTVQSharedSphere, ReportSectionListsTenSettingsInTheirPrintedUnits)
{
    struct Item {
        std::int32_t index;
        const char* key;
        std::int32_t unit;
        std::int32_t decimals;
    };
    const Item expected[] = { { 1, "PDelay", 19, 1 }, { 4, "SFreq", 4, 1 }, { 5, "EncCal", 24, 1 },
        { 12, "EncPol", 1, 1 }, { 2, "CFreq", 4, 1 }, { 9, "NoElts", 34, 1 }, { 10, "ElPitch", 8, 2 },
        { 788, "Aperture", 33, 1 }, { 16, "PingPong", 1, 1 }, { 17, "WPButton", 1, 1 } };
    start();
    const ZENTVQSphereReportSection section = makeSphere(nullptr).getReportSection();
    EXPECT_EQ(ZENTString("PrintSectionHeading"), section.headingKey);
    EXPECT_EQ(ZENTString("SharedDialog"), section.textSection);
    EXPECT_EQ(0, section.tableCount);
    ASSERT_EQ(10, section.itemCount);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(expected[i].index, section.items[i].settingIndex);
        EXPECT_EQ(ZENTString(expected[i].key), section.items[i].labelKey);
        EXPECT_EQ(expected[i].unit, section.items[i].unit);
        EXPECT_EQ(expected[i].decimals, section.items[i].decimals);
        if (expected[i].index != 788) {
            EXPECT_TRUE(section.items[i].optionKeys.empty());
        }
    }
    EXPECT_EQ((std::vector<ZENTString> {
                  ZENTString("8Elts"), ZENTString("16Elts"), ZENTString("24Elts"), ZENTString("32Elts") }),
        section.items[7].optionKeys);
}

// The normalisation table as printed: every text between the document's
// title and its footer, with its font height.
class NormalisationTableFixture : public SharedSphereFixture {
protected:
    struct Line {
        std::string text;
        int height;
    };
    std::vector<Line> printTable()
    {
        ZENTStringPrinterMFC printer;
        ZENTPrintLayout layout;
        layout.title = ZENTString("Machine settings");
        EXPECT_TRUE(printer.beginDocument(layout));
        printer.beginPage(ZENTPrintPageOptions());
        printer.beginColumn(400);
        m_sphere->printReportTables(printer);
        printer.endColumn();
        printer.endPage();
        printer.endDocument();
        std::vector<outside::print::headless::JobRecord> jobs = outside::print::headless::takeJobRecords();
        std::vector<Line> lines;
        EXPECT_EQ(1u, jobs.size());
        if (jobs.size() != 1 || jobs[0].pages.size() != 1) {
            return lines;
        }
        const auto& texts = jobs[0].pages[0].texts;
        for (std::size_t i = 1; i + 1 < texts.size(); ++i) {
            lines.push_back(Line { texts[i].text, texts[i].font.height });
        }
        return lines;
    }
    void storeElements(std::uint32_t elements)
    {
        m_sphere->getState()->setSetting(
            ZENTVQSetting(sphereInstance, ::ZENTVQSharedSphere::indexNumberArrayElementsAbsolute, 34, elements));
    }
};

using ZENTVQSharedSphereTable = NormalisationTableFixture;

TEST_F(ZENTVQSharedSphereTable, WithoutElementsIsTheHeadingAndTheBlankLineOnly)
{
    start();
    makeSphere(nullptr);
    storeElements(0);
    const std::vector<Line> lines = printTable();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("Array normalisation", lines[0].text);
    EXPECT_EQ(12, lines[0].height);
    EXPECT_EQ("", lines[1].text);
    EXPECT_EQ(8, lines[1].height);
}

TEST_F(ZENTVQSharedSphereTable, HasOneLinePerElementWithItsLevelInDecibelsToOneDecimal)
{
    start();
    makeSphere(nullptr);
    storeElements(4);
    ASSERT_TRUE(negotiate(
        ZENTVQSetting(sphereInstance, ::ZENTVQSharedSphere::indexFirstNormalisationValue + 3, unitDecibels, 1.5)));
    ASSERT_TRUE(negotiate(
        ZENTVQSetting(sphereInstance, ::ZENTVQSharedSphere::indexFirstNormalisationValue + 1, unitDecibels, -2.26)));
    const std::vector<Line> lines = printTable();
    ASSERT_EQ(6u, lines.size());
    EXPECT_EQ("Array normalisation", lines[0].text);
    EXPECT_EQ("", lines[1].text);
    EXPECT_EQ("      Element 0: Level = 0.0", lines[2].text);
    EXPECT_EQ("      Element 1: Level = -2.3", lines[3].text);
    EXPECT_EQ("      Element 2: Level = 0.0", lines[4].text);
    EXPECT_EQ("      Element 3: Level = 1.5", lines[5].text);
    for (std::size_t i = 2; i < lines.size(); ++i) {
        EXPECT_EQ(12, lines[i].height);
    }
}

// The builder in a new T-scan instance.
class SharedBuilderFixture : public Fixture {
protected:
    static double stored(std::int32_t index) { return storedIn(2, index); }
    static bool negotiateIn(ZENTVQSphere& sphere, const ZENTVQSetting& setting)
    {
        ZENTVQSetting result;
        return sphere.getNegotiator()->negotiate(setting, result);
    }
    // What the application does with a setting posted to an instance: the
    // first such message waiting on this thread's queue (up to the limit)
    // is negotiated by the instance. False when none came.
    bool deliverPostedSetting(ZENTVQInstanceSphere& instance, std::int32_t limitMs)
    {
        const auto postedSetting = [](const outside::win::ThreadMessage& message) {
            if (message.message != ZENTApplicationMessage::threadMessageNumber || message.window != nullptr) {
                return false;
            }
            auto* posted
                = dynamic_cast<ZENTVQApplicationMessage*>(reinterpret_cast<ZENTApplicationMessage*>(message.lParam));
            return posted != nullptr && posted->getPayloadKind() == ZENTVQApplicationMessage::payloadSetting;
        };
        if (!outside::win::waitSelectedMessage(limitMs, postedSetting)) {
            return false;
        }
        outside::win::ThreadMessage message;
        if (!outside::win::peekSelectedMessage(message, true, postedSetting)) {
            return false;
        }
        std::unique_ptr<ZENTVQApplicationMessage> posted(
            dynamic_cast<ZENTVQApplicationMessage*>(reinterpret_cast<ZENTApplicationMessage*>(message.lParam)));
        instance.handlePostedSetting(posted->getSetting());
        return true;
    }
};

using ZENTVQSharedSphereBuilder = SharedBuilderFixture;

TEST_F(ZENTVQSharedSphereBuilder, NewTScanInstanceBuildsTheSharedSphereFirstAndTiesItsOwnSettingsToIt)
{
    start();
    SpyInstance& instance = make();
    initOrFail(instance);
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    ASSERT_EQ(1u, instance.getNumberOfSpheres(Kind::kindShared));
    auto* shared = dynamic_cast<::ZENTVQSharedSphere*>(instance.getSphere(Kind::kindShared, 0));
    ASSERT_NE(nullptr, shared);
    // Built first: its init and its negotiator come before every other.
    ASSERT_FALSE(journal.order.empty());
    EXPECT_EQ(std::uint32_t(Kind::kindShared), journal.order.front());
    ASSERT_GT(instance.getNegotiatorSequence().getSize(), 0u);
    EXPECT_EQ(shared->getNegotiator(), instance.getNegotiatorSequence()[0]);
    EXPECT_EQ(&instance, shared->getInstanceSphere());
    EXPECT_EQ(nullptr, shared->getDataSource());
    EXPECT_EQ(2, shared->getInstanceSphereIndex());
    EXPECT_EQ(instance.getMasterState(), shared->getMasterState());

    // The instance's settings hold the shared values.
    const std::pair<std::int32_t, std::int32_t> tied[]
        = { { instanceGain, indexGain }, { 69971, 4 }, { 69972, 41 }, { 69985, 15 }, { 69984, 29 } };
    for (const auto& [own, partner] : tied) {
        EXPECT_EQ(stored(partner), stored(own)) << own;
    }
    // And keep them, both ways.
    ASSERT_TRUE(negotiateIn(*shared, ZENTVQSetting(2, indexGain, unitDecibels, 61.5)));
    EXPECT_EQ(61.5, stored(instanceGain));
    ASSERT_TRUE(negotiateIn(instance, ZENTVQSetting(2, instanceGain, unitDecibels, 12.0)));
    EXPECT_EQ(12.0, stored(indexGain));
    EXPECT_EQ(12.0, stored(instanceGain));
    ASSERT_TRUE(negotiateIn(instance, ZENTVQSetting(2, 69985, 1, true)));
    EXPECT_EQ(1.0, stored(15));
}

TEST_F(ZENTVQSharedSphereBuilder, SharedSettingPostedFromAWorkerIsCommittedInTheSharedSphereAndMirrored)
{
    start();
    SpyInstance& instance = make();
    initOrFail(instance);
    std::thread worker([] { ZENTVQSettingPoster().post(ZENTVQSetting(2, indexGain, unitDecibels, 33.5)); });
    worker.join();
    // Nothing is applied on the posting thread.
    EXPECT_NE(33.5, stored(indexGain));
    ASSERT_TRUE(deliverPostedSetting(instance, 5000));
    EXPECT_EQ(33.5, stored(indexGain));
    EXPECT_EQ(33.5, stored(instanceGain));
}

} // namespace

} // namespace WINVQ_TEST_FILE
