/*
 * Checks how the handler resolves INI file names, what it suggests when a path is announced, and
 * how its singleton shares one handler. The fixture tests run on a temporary folder holding
 * probe.ini, with a log connected to the negotiator signal so that suggestions are accepted and
 * recorded. The singleton tests use no fixture and connect no negotiator. Settings file name,
 * stored context and shared handler outlive a test, so each is put back or destroyed at the end.
 */
#include "ZENTVQWizardSettingsHandler.h"

#include "ZENTGroupMediatorExceptions.h"
#include "ZENTTempFolderTest.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace wizardhandlertest {

using Handler = ::ZENTVQWizardSettingsHandler;

// Stands in for the wizard sphere's negotiator: takes every suggestion and
// keeps its index and text.
class SuggestionLog {
public:
    bool take(const ZENTVQSetting& suggested, ZENTVQSetting& result)
    {
        indices.push_back(suggested.getSettingIndex());
        std::string text = "<none>";
        if (suggested.getKind() == ZENTVQValue::kindText) {
            if (suggested.getText() != nullptr) {
                suggested.getText()->toStdString(text);
            }
        } else {
            text = suggested.getBool() ? "true" : "false";
        }
        texts.push_back(text);
        result = suggested;
        return true;
    }

    // Parallel lists: entry n of both belongs to the nth suggestion.
    std::vector<std::int32_t> indices;
    std::vector<std::string> texts;
};

// Named as the class it tests, so that the suite carries the handler's name.
class ZENTVQWizardSettingsHandler : public ZENTTempFolderTest {
protected:
    void SetUp() override
    {
        ZENTTempFolderTest::SetUp();
        handler.getNegotiatorSignal().connect(
            new NodWinkFunctionb2<SuggestionLog, const ZENTVQSetting&, ZENTVQSetting&>(&log, &SuggestionLog::take));
        writeFile("probe.ini", "[Probe]\n");
    }
    // The settings file name is static and would otherwise steer the lookups of the next test.
    ~ZENTVQWizardSettingsHandler() override { ZENTVQSystemInfo::setSettingsFileName(ZENTString()); }

    // Declared before the handler, so destroyed after it: the handler's signal holds a pointer to
    // this log.
    SuggestionLog log;
    Handler handler { Handler::Context {} };
};

TEST_F(ZENTVQWizardSettingsHandler, EmptyNamesTheReloadMarkerAndDrivePathsComeBackUnchanged)
{
    handler.setIniFilePath(drivePath("tool.ini"), true);
    // With a folder already set, "a:probe.ini" still comes back as it is, although probe.ini
    // exists in that folder.
    for (const std::string& name : { std::string(), std::string("::<ReloadNow>/?"),
             std::string("C:\\absent\\probe.ini"), std::string("a:probe.ini"), drivePath("nothere.ini") }) {
        EXPECT_EQ(handler.getFullIniFilePath(name), name);
    }
}

TEST_F(ZENTVQWizardSettingsHandler, ABareNameIsFoundInTheIniFolder)
{
    EXPECT_EQ(handler.getIniFolder(), "");
    EXPECT_EQ(handler.getFullIniFilePath("probe.ini"), "probe.ini") << "no folder known yet";
    handler.setIniFilePath(drivePath("tool.ini"), false);
    EXPECT_EQ(handler.getIniFolder(), drivePath());
    EXPECT_EQ(handler.getFullIniFilePath("probe.ini"), drivePath("probe.ini"));
    EXPECT_EQ(handler.getFullIniFilePath("other.ini"), "other.ini") << "no folder holds it";
}

TEST_F(ZENTVQWizardSettingsHandler, TheLastSettingsFilesFolderComesBeforeTheIniFolder)
{
    std::filesystem::create_directories(nativePath("settings"));
    writeFile("settings/probe.ini", "");
    // What a save or load of settings\last.vq2 records: its folder.
    ZENTVQSystemInfo::setSettingsFileName(ZENTString(drivePath("settings")));
    handler.setIniFilePath(drivePath("tool.ini"), true);
    // Both folders hold a probe.ini, so the result shows which is searched first; tool.ini was
    // never written to either and stays bare.
    EXPECT_EQ(handler.getFullIniFilePath("probe.ini"), drivePath("settings") + "\\probe.ini");
    EXPECT_EQ(handler.getFullIniFilePath("tool.ini"), "tool.ini");
}

TEST_F(ZENTVQWizardSettingsHandler, AnnouncingSuggestsLdIniThenTheNameThenNoName)
{
    handler.setIniFilePath(drivePath("tool.ini"), false);
    handler.setIniFilePath(drivePath("tool.ini"), true);
    const std::vector<std::int32_t> indices { 70197, 70198, 70198, 70197, 70198, 70198 };
    EXPECT_EQ(log.indices, indices);
    const std::vector<std::string> texts { "true", "tool.ini", "<none>", "true", drivePath("tool.ini"), "<none>" };
    EXPECT_EQ(log.texts, texts);
}

TEST(ZENTVQWizardSettingsHandlerSingleton, HoldersShareOneHandlerMadeWithTheStoredContext)
{
    Handler::Context context;
    // Any non-null address will do, as the test only compares it.
    context.wizardState = reinterpret_cast<ZENTVQState*>(&context);
    ZENTVQWizardSettingsHandlerSingleton::setContext(context);
    Handler* first = nullptr;
    {
        ZENTVQWizardSettingsHandlerSingleton holder;
        first = holder.getInstance();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->getContext().wizardState, context.wizardState);
    }
    // The first holder is gone by now, yet the handler it returned is still the shared one.
    ZENTVQWizardSettingsHandlerSingleton again;
    EXPECT_EQ(again.getInstance(), first);
    ZENTVQWizardSettingsHandlerSingleton::setContext(Handler::Context {});
    // The stored context is used when a handler is made, so the old one must go before the empty
    // context shows.
    ZENTVQWizardSettingsHandlerSingleton::destroyInstance();
    ZENTVQWizardSettingsHandlerSingleton fresh;
    EXPECT_EQ(fresh.getInstance()->getContext().wizardState, nullptr);
    ZENTVQWizardSettingsHandlerSingleton::destroyInstance();
}

TEST(ZENTVQWizardSettingsHandlerSingleton, AnnouncingWithoutTheWizardsNegotiatorIsRefused)
{
    ZENTVQWizardSettingsHandlerSingleton holder;
    EXPECT_ZENT_THROW(
        holder.getInstance()->setIniFilePath("Z:\\x\\tool.ini", true), ZENTExceptionGroupSuggesterMissingNegotiator);
    // The refused call must leave no folder behind.
    EXPECT_EQ(holder.getInstance()->getIniFolder(), "");
    ZENTVQWizardSettingsHandlerSingleton::destroyInstance();
}

} // namespace wizardhandlertest
