// The message box, the file access grant, the system time and sleeping.
#include "WinFileAccess.h"
#include "WinMessageBox.h"
#include "WinShellFolders.h"
#include "WinSleep.h"
#include "WinTestFolder.h"
#include "WinTime.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace outside::win;

namespace {

// Runs each test with recording on and with no records or scripted answers left over. These
// settings live outside the fixture and outlast it, so TearDown clears them and gives recording
// back the state it had before.
class WinMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_wasRecording = headless::setMessageBoxRecording(true);
        headless::resetMessageBoxes();
    }
    void TearDown() override
    {
        headless::resetMessageBoxes();
        headless::setMessageBoxRecording(m_wasRecording);
    }

    // What the recording switch was before SetUp, for TearDown to restore.
    bool m_wasRecording = false;
};

TEST_F(WinMessageBoxTest, RecordingSaysWhatItWasSoThatItCanBeGivenBack)
{
    // The switch returns its previous state, here the true set by SetUp.
    EXPECT_TRUE(headless::setMessageBoxRecording(false));
    EXPECT_EQ(messageBox("written out", "T", mbOk), idOk);
    EXPECT_FALSE(headless::setMessageBoxRecording(true));
    // The box shown while recording was off still got its answer but left no record.
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    EXPECT_EQ(messageBox("kept", "T", mbOk), idOk);
    EXPECT_TRUE(headless::setMessageBoxRecording(true));
    EXPECT_EQ(headless::takeMessageBoxRecords().size(), 1u);
}

TEST_F(WinMessageBoxTest, TheHeadlessBoxAnswersFromItsScriptThenWithTheDefaultButton)
{
    // Scripted answers are used in the order they were added, one for each box.
    headless::scriptMessageBoxAnswer(idNo);
    headless::scriptMessageBoxAnswer(idCancel);
    EXPECT_EQ(headless::getScriptedAnswersLeft(), 2u);
    EXPECT_EQ(messageBox("first", "T", mbYesNo), idNo);
    EXPECT_EQ(messageBox("second", "T", mbYesNoCancel), idCancel);
    // The script is used up, so the default button answers: Yes for a Yes/No/Cancel box, OK for a
    // plain one. Icon and modality flags do not change that, but the record keeps them.
    EXPECT_EQ(messageBox("third", "T", mbYesNoCancel | mbIconExclamation), idYes);
    EXPECT_EQ(messageBox("fourth", "T", mbOk | mbTaskModal), idOk);

    const std::vector<MessageBoxRecord> records = headless::takeMessageBoxRecords();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].text, "first");
    EXPECT_EQ(records[0].answer, idNo);
    EXPECT_EQ(records[2].flags, mbYesNoCancel | mbIconExclamation);
    EXPECT_EQ(records[3].answer, idOk);
    // Taking the records also empties the list.
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

TEST_F(WinMessageBoxTest, AnInstalledFormTakesOverUntilItIsRemoved)
{
    std::vector<std::string> shown;
    MessageBoxHandler previous
        = setMessageBoxHandler([&shown](const std::string& text, const std::string& caption, std::uint32_t) {
              shown.push_back(caption + ":" + text);
              return idNo;
          });
    // An empty previous handler means that no form was installed before.
    EXPECT_FALSE(previous);
    EXPECT_EQ(messageBox("hello", "C", mbYesNo), idNo);
    // The handler refers to the local vector, so it has to be removed before the test returns.
    // From here on the headless box answers again.
    setMessageBoxHandler(nullptr);
    EXPECT_EQ(messageBox("again", "C", mbYesNo), idYes);
    EXPECT_EQ(shown, (std::vector<std::string> { "C:hello" }));
    // Only "again" was recorded; a box shown by the installed handler leaves no record.
    EXPECT_EQ(headless::takeMessageBoxRecords().size(), 1u);
}

TEST_F(WinMessageBoxTest, BoxesFromSeveralThreadsEachTakeOneAnswer)
{
    // There is one answer for each of the 4 * 10 boxes. A Yes/No box without a scripted answer
    // would say Yes, so an answer taken twice or skipped shows up as a wrong answer or a wrong
    // number left.
    for (int i = 0; i < 40; ++i) {
        headless::scriptMessageBoxAnswer(idNo);
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 10; ++i) {
                messageBox("x", "T", mbYesNo);
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    const auto records = headless::takeMessageBoxRecords();
    EXPECT_EQ(records.size(), 40u);
    for (const auto& r : records) {
        EXPECT_EQ(r.answer, idNo);
    }
    EXPECT_EQ(headless::getScriptedAnswersLeft(), 0u);
}

// Points the common application data folder into the test's own folder through an environment
// variable, so that paths inside and outside the shared folder can be compared. The variable
// belongs to the whole process, hence the save and restore.
class WinFileAccessTest : public WinTestFolder {
protected:
    void SetUp() override
    {
        WinTestFolder::SetUp();
        const char* old = std::getenv("WINVQ_COMMON_APPDATA");
        // Kept apart from the text because a variable that was unset must be unset again, not set
        // to an empty string.
        m_hadOld = old != nullptr;
        if (m_hadOld) {
            m_old = old;
        }
        ::setenv("WINVQ_COMMON_APPDATA", native("shared").c_str(), 1);
        // Asked for only after the variable is set, so that the answer lies inside the test's
        // folder.
        m_shared = getShellFolderNative(ShellFolder::CommonAppData);
    }
    void TearDown() override
    {
        if (m_hadOld) {
            ::setenv("WINVQ_COMMON_APPDATA", m_old.c_str(), 1);
        } else {
            ::unsetenv("WINVQ_COMMON_APPDATA");
        }
        WinTestFolder::TearDown();
    }
    // Returns the permission bits, with the file type masked off. If stat fails the test is marked
    // as failed and the result is 0, since the structure starts zeroed.
    unsigned modeOf(const std::string& path) const
    {
        struct stat st { };
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return st.st_mode & 07777;
    }

    std::string m_shared;
    bool m_hadOld = false;
    std::string m_old;
};

TEST_F(WinFileAccessTest, ASharedFileGetsGroupReadWriteAndNothingForOthers)
{
    struct Case {
        unsigned before;
        unsigned after;
    };
    // The group gains read and write, others lose everything, and the remaining bits stay. For
    // 0755, adding 0060 gives 0775, and clearing the last digit gives 0770.
    const std::vector<Case> cases = {
        { 0600, 0660 },
        { 0666, 0660 }, // writable by everyone: narrowed
        { 0644, 0660 },
        { 0640, 0660 },
        { 0755, 0770 },
    };
    const std::string file = m_shared + "/file.bin";
    // This names the same file as the path above. Writing creates no folders, so the shared folder
    // has to exist once SetUp has run.
    writeFile("shared/file.bin", "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        ::chmod(file.c_str(), c.before);
        EXPECT_EQ(grantGroupAccess(file), 0u);
        EXPECT_EQ(modeOf(file), c.after);
    }
}

TEST_F(WinFileAccessTest, AFileElsewhereKeepsItsPermissions)
{
    writeFile("private.bin", "x");
    ::chmod(native("private.bin").c_str(), 0600);
    // Outside the shared folder the call reports success, 0, but changes nothing.
    EXPECT_EQ(grantGroupAccess(drive("PRIVATE.bin")), 0u);
    EXPECT_EQ(modeOf(native("private.bin")), 0600u);
}

TEST_F(WinFileAccessTest, BadPathsAreReported)
{
    // Each kind of failure has its own code: an empty path gives 87, a missing file 2 and a path
    // on drive Q 3.
    EXPECT_EQ(grantGroupAccess(""), 87u);
    EXPECT_EQ(grantGroupAccess(drive("missing.bin")), 2u);
    EXPECT_EQ(grantGroupAccess("Q:\\x"), 3u);
}

TEST(WinTime, BreaksAnInstantDownInUtc)
{
    using namespace std::chrono;
    // 14:02:09.017 UTC on 5 March 2007.
    const sys_days day = year(2007) / March / 5;
    const SystemTime t = toSystemTime(day + hours(14) + minutes(2) + seconds(9) + milliseconds(17));
    EXPECT_EQ(t.year, 2007);
    EXPECT_EQ(t.month, 3);
    EXPECT_EQ(t.day, 5);
    EXPECT_EQ(t.hour, 14);
    EXPECT_EQ(t.minute, 2);
    EXPECT_EQ(t.second, 9);
    EXPECT_EQ(t.milliseconds, 17);

    // One millisecond before 1970 has to round down to 23:59:59.999 of the day before. Rounding
    // towards zero would give second 0 and a negative millisecond.
    const SystemTime before = toSystemTime(sys_days(year(1970) / January / 1) - milliseconds(1));
    EXPECT_EQ(before.year, 1969);
    EXPECT_EQ(before.second, 59);
    EXPECT_EQ(before.milliseconds, 999);
}

TEST(WinSleep, SuspendsForAtLeastTheTime)
{
    const auto start = std::chrono::steady_clock::now();
    // The time is in milliseconds. The full name keeps the call apart from the POSIX sleep, which
    // counts seconds.
    outside::win::sleep(15);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
    // Zero is a valid time and must simply return.
    outside::win::sleep(0);
}

} // namespace
