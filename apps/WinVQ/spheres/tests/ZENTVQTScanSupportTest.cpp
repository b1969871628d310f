// The small pieces around the T-scan sphere's loading and saving: the
// pre-save re-gate question, the missing-data notice, the memory reserve,
// the scope that hides a window under the render lock, the per-set record,
// the state-update record and the exceptions.
#include "RenderLockProbe.h"
#include "ZENTFrameTestSupport.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"
#include "ZENTTestTimers.h"

#include "ZENTDummyBuffer.h"
#include "ZENTGizmo.h"
#include "ZENTINIFile.h"
#include "ZENTSequence.h"
#include "ZENTSize2.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQHiddenGizmoScope.h"
#include "ZENTVQStateUpdateParameters.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQTScanAScanState.h"
#include "ZENTVQTScanMissingOrCorruptDataMessageBox.h"
#include "ZENTVQTScanPreSaveRegateMessageBox.h"
#include "ZENTVQTScanSphere.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

namespace win = outside::win;
namespace headless = outside::win::headless;
using Record = ZENTVQTScanSphere::ZENTTSSStatePointers;

// The notices' texts in the test's system INI file, put back afterwards.
class NoticeTexts {
public:
    NoticeTexts()
    {
        for (int line = 0; line <= 6; ++line) {
            set("TScanPreSaveRegateLine" + std::to_string(line), "L" + std::to_string(line));
        }
        set("MissingOrCorruptData", "Data missing.");
    }
    // Writes every remembered value back. A key that was absent before is remembered as an empty
    // string, so it stays in the file with an empty value instead of disappearing.
    ~NoticeTexts()
    {
        for (const auto& [key, old] : m_old) {
            ZENTVQSystemINIFile::getInstance()->setString(ZENTString(section), ZENTString(key), old);
        }
    }
    NoticeTexts(const NoticeTexts&) = delete;
    NoticeTexts& operator=(const NoticeTexts&) = delete;

    // The notices look in a section named after the Language key plus "MessageBoxText", so the
    // texts written here reach them only while that key says English.
    static constexpr const char* section = "EnglishMessageBoxText";

private:
    // Remembers the current value before overwriting it. The constructor sets each key once;
    // setting one twice would remember the test's own text as the second old value, and the
    // forward loop in the destructor would leave that text behind.
    void set(const std::string& key, const std::string& value)
    {
        ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
        ZENTString old;
        // The presence check keeps an absent key from being read at all; old then stays empty.
        if (ini->getIsKeyPresent(ZENTString(section), ZENTString(key))) {
            ini->getString(ZENTString(section), ZENTString(key), old);
        }
        m_old.emplace_back(key, old);
        ini->setString(ZENTString(section), ZENTString(key), ZENTString(value));
    }
    std::vector<std::pair<std::string, ZENTString>> m_old;
};

class ZENTVQTScanSupport : public ::testing::Test {
protected:
    // Clears boxes, scripted answers and recorded sleeps that an earlier test in the same process
    // may have left, so that each test counts only its own.
    void SetUp() override
    {
        headless::resetMessageBoxes();
        headless::setMessageBoxRecording(true);
        WinVQTest::resetTestTimers();
    }
    void TearDown() override { headless::resetMessageBoxes(); }

    // As a fixture member it is built before SetUp and destroyed after TearDown, so the texts are
    // in place for the whole of each test and are restored even when an assertion ends it early.
    NoticeTexts m_texts;
};

TEST_F(ZENTVQTScanSupport, ThePreSaveQuestionHasItsModesButtonsAndLines)
{
    struct Case {
        bool gateMode;
        const char* text;
        std::uint32_t buttons;
    };
    // The first line stands alone, followed by an empty line; the remaining lines are each
    // indented by a tab. Only the gate mode question offers Cancel.
    const Case cases[] = {
        { true, "L0\n\n\tL1\n\tL2\n\tL3", win::mbYesNoCancel },
        { false, "L4\n\n\tL5\n\tL6", win::mbYesNo },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gateMode);
        // The answer has to be scripted before the notice is built, because the constructor itself
        // shows the box and keeps the result.
        headless::scriptMessageBoxAnswer(win::idYes);
        const ZENTVQTScanPreSaveRegateMessageBox notice(c.gateMode);
        EXPECT_EQ(ZENTVQTScanPreSaveRegateMessageBox::answerYes, notice.getAnswer());
        const auto boxes = headless::takeMessageBoxRecords();
        // An assertion that stops the test, since boxes[0] must not be read from an empty list.
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(c.text, boxes[0].text);
        // The low four bits of the message box flags hold the button set; icon and other options
        // lie above them and are masked off.
        EXPECT_EQ(c.buttons, boxes[0].flags & 0xF);
    }
}

TEST_F(ZENTVQTScanSupport, ThePreSaveQuestionKeepsTheBoxsAnswer)
{
    struct Case {
        int platformAnswer;
        std::int32_t answer;
    };
    // The answers are 1, 2 and 4, not a running count. OK is not among the question's buttons and
    // stands for any unexpected platform result, which must give 0.
    const Case cases[] = {
        { win::idYes, 1 },
        { win::idNo, 2 },
        { win::idCancel, 4 },
        { win::idOk, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platformAnswer);
        headless::scriptMessageBoxAnswer(c.platformAnswer);
        EXPECT_EQ(c.answer, ZENTVQTScanPreSaveRegateMessageBox(true).getAnswer());
    }
}

TEST_F(ZENTVQTScanSupport, TheMissingDataNoticeIsAWarningWithOneButton)
{
    const ZENTVQTScanMissingOrCorruptDataMessageBox notice;
    const auto boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Data missing.", boxes[0].text);
    EXPECT_EQ(win::mbOk, boxes[0].flags & 0xF);
    // The second group of four bits holds the icon.
    EXPECT_EQ(win::mbIconExclamation, boxes[0].flags & 0xF0);
}

TEST_F(ZENTVQTScanSupport, ANoticeWithoutItsTextThrowsAndShowsNothing)
{
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    // An INI file cannot lose a key here; a section of another language
    // without the texts stands for the missing key.
    const ZENTString language("Language");
    ZENTString oldLanguage;
    ini->getString(language, language, oldLanguage);
    ini->setString(language, language, ZENTString("Klingon"));
    ini->setString(ZENTString("KlingonMessageBoxText"), ZENTString("TScanPreSaveRegateLine0"), ZENTString("Q"));
    EXPECT_ZENT_THROW(ZENTVQTScanPreSaveRegateMessageBox notice(true), ZENTExceptionINIFileMissingKey);
    // Put back before the last check, as the Language key is shared by every test in the process.
    ini->setString(language, language, oldLanguage);
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

// The reserve's blocks are counted by the heap itself: the sanitizer's leak
// check fails the run when one is not returned.
TEST_F(ZENTVQTScanSupport, TheMemoryReserveHoldsItsBlocksThenWaitsTwoSeconds)
{
    ZENTTestRegistry registry;
    WinVQTest::addTestTimerRows(registry);
    // Must outlive the reserve: its destructor does the waiting, and through these rows the wait
    // is recorded as a sleep that the test can read.
    WinVQTest::ScopedRegistry installed(&registry);
    {
        const unsigned megabytes = 100;
        ZENTDummyBuffer reserve(megabytes);
        EXPECT_EQ(100u, reserve.getNumberOfBlocks());
        EXPECT_TRUE(reserve.getIsHeld());
        EXPECT_TRUE(WinVQTest::getSleeps().empty());
    }
    // Exactly one sleep of 2000 milliseconds, and it appears only once the inner block has ended;
    // the check inside that block showed none while the reserve was held.
    EXPECT_EQ(std::vector<std::uint32_t> { 2000 }, WinVQTest::getSleeps());
}

TEST_F(ZENTVQTScanSupport, TheHiddenGizmoScopeHidesAndLocksForExactlyItsLifetime)
{
    RenderLockProbe probe;
    // A gizmo asks the registry for its size record.
    ZENTTestRegistry registry;
    WinVQFrameTest::addFrameRows(registry);
    WinVQTest::ScopedRegistry installed(&registry);
    ZENTGizmo gizmo;
    gizmo.setIsShown(true);
    // Were the lock already held here, the checks inside the scope would pass without proving
    // anything.
    ASSERT_FALSE(RenderLockProbe::getIsLockedNow());
    {
        ZENTVQHiddenGizmoScope scope(&gizmo);
        EXPECT_FALSE(gizmo.getIsShown());
        EXPECT_TRUE(RenderLockProbe::getIsLockedNow());
        {
            // A lock taken inside counts; the scope's still holds after it.
            ZENTVQControlRR::Lock inner;
        }
        // The lock nests: the scope takes it once, inner makes it two, and the end of inner brings
        // it back to one, not to free.
        EXPECT_TRUE(RenderLockProbe::getIsLockedNow());
    }
    EXPECT_TRUE(gizmo.getIsShown());
    EXPECT_FALSE(RenderLockProbe::getIsLockedNow());
}

// Copies are shallow. The record, its element in the sequence and the copied element all hold the
// same pointers while the unique_ptrs own the memory, so destroying a record must not free
// anything; only release does.
TEST_F(ZENTVQTScanSupport, ARecordStartsEmptyAndItsCopiesShareTheSavedStates)
{
    const Record empty;
    for (std::uint32_t i = 0; i < Record::numberOfSubStates; ++i) {
        EXPECT_EQ(nullptr, empty.getSubState(i));
        EXPECT_EQ(nullptr, empty.getPresent(i));
    }
    Record record;
    auto state = std::make_unique<ZENTVQTScanAScanState>();
    auto present = std::make_unique<bool[]>(Record::aScanValues);
    record.aScanState = state.get();
    record.aScanPresent = present.get();
    // Points into the same array as aScanPresent, just to have a distinct non-null value to
    // compare. Such a record must never be released, since this is not the start of an allocation.
    record.gatesPresent = present.get() + 1;

    ZENTSequence<Record> records(4);
    records[2] = record;
    ZENTSequence<Record> copied(records);
    const Record& copy = copied[2];
    EXPECT_EQ(state.get(), copy.aScanState);
    EXPECT_EQ(present.get(), copy.aScanPresent);
    EXPECT_EQ(nullptr, copy.bScanState);
    EXPECT_EQ(nullptr, copy.bScanPresent);
    EXPECT_EQ(present.get() + 1, copy.gatesPresent);
    EXPECT_EQ(nullptr, copy.gatesState);
    EXPECT_EQ(nullptr, copy.sharedState);
    EXPECT_EQ(nullptr, copy.sharedPresent);
    EXPECT_EQ(state.get(), copy.getSubState(0));
}

// Valid indices run from 0 to 3. The first one past the end and the largest unsigned value, which
// is what -1 turns into, must both be refused.
TEST_F(ZENTVQTScanSupport, ASubStateIndexBeyondThreeThrows)
{
    const Record record;
    EXPECT_ZENT_THROW(record.getSubState(4), ZENTExceptionVQTScanInvalidSubStateIndex);
    EXPECT_ZENT_THROW(record.getPresent(0xFFFFFFFFu), ZENTExceptionVQTScanInvalidSubStateIndex);
    EXPECT_ZENT_THROW(Record::getNumberOfValues(4), ZENTExceptionVQTScanInvalidSubStateIndex);
    EXPECT_EQ(810u, Record::getNumberOfValues(3));
}

// Only some of the pointers are set, so release has to cope with the null ones too. It takes over
// what it frees, hence plain new and new[] here instead of smart pointers.
TEST_F(ZENTVQTScanSupport, AReleasedRecordIsEmptyAgain)
{
    Record record;
    record.aScanState = new ZENTVQTScanAScanState;
    record.aScanPresent = new bool[Record::aScanValues]();
    record.sharedPresent = new bool[Record::sharedValues]();
    record.release();
    for (std::uint32_t i = 0; i < Record::numberOfSubStates; ++i) {
        EXPECT_EQ(nullptr, record.getSubState(i));
        EXPECT_EQ(nullptr, record.getPresent(i));
    }
    record.release(); // nothing left to free
}

TEST_F(ZENTVQTScanSupport, TheStateUpdateRecordStartsWithoutStateOrKind)
{
    const ZENTVQStateUpdateParameters parameters;
    EXPECT_EQ(nullptr, parameters.state);
    EXPECT_EQ(nullptr, parameters.presentFlags);
    EXPECT_EQ(-1, parameters.updateKind);
}

TEST_F(ZENTVQTScanSupport, EachExceptionCarriesItsClassName)
{
    // The exceptions are made on the heap and handled by pointer, as the program throws them, so
    // whoever receives one deletes it.
    const std::vector<std::pair<ZENTException*, std::string>> cases = {
        { new ZENTExceptionVQTScanSphereMissingDataStore, "ZENTExceptionVQTScanSphereMissingDataStore" },
        { new ZENTExceptionVQTScanUnsupportedGateMetric, "ZENTExceptionVQTScanUnsupportedGateMetric" },
        { new ZENTExceptionVQTScanSphereFileDoesNotContainCScan, "ZENTExceptionVQTScanSphereFileDoesNotContainCScan" },
        { new ZENTExceptionVQTScanSphereNoValidIndex, "ZENTExceptionVQTScanSphereNoValidIndex" },
        { new ZENTExceptionVQTScanSphereInvalidCScanGroupIndex, "ZENTExceptionVQTScanSphereInvalidCScanGroupIndex" },
        { new ZENTExceptionVQTScanSphereInvalidCScanSetIndex, "ZENTExceptionVQTScanSphereInvalidCScanSetIndex" },
        { new ZENTExceptionVQTScanSphereMissingCScanSetGroup, "ZENTExceptionVQTScanSphereMissingCScanSetGroup" },
        { new ZENTExceptionVQTScanInvalidSubStateIndex, "ZENTExceptionVQTScanInvalidSubStateIndex" },
    };
    for (const auto& [exception, name] : cases) {
        std::string text;
        ZENTString(exception->getText()).toStdString(text);
        // A non-fatal check, so that a wrong name still lets the loop go on to delete this
        // exception and test the others.
        EXPECT_EQ(name, text);
        delete exception;
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
