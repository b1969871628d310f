// The instance's import of a settings file applies the file as it was saved:
// while it runs, the question whether the normalisation values are to be
// cleared (which the loading of a scan configuration asks) is not asked.
#include "InstanceSphereTestSupport.h"

#include "ZENTVQNormalisationChecker.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQStoreManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
namespace headless = outside::win::headless;

constexpr std::int32_t instanceIndex = 2;
constexpr std::int32_t sharedSuggestAllInProgress = 783;
constexpr std::int32_t normalisation05 = 47;
constexpr std::int32_t view = 69941;
constexpr const char* question = "The probe elements have normalisation values. Do you want to clear them?";

// Asks the question whenever the import announces its settings, as a
// configuration loaded in the middle of an import would.
class QuestionDuringImport : public ZENTVQStateRecipient {
public:
    void accept(const ZENTVQSetting& setting) override
    {
        if (setting.getSettingIndex() == sharedSuggestAllInProgress && setting.getBool()) {
            answers.push_back(
                ZENTVQNormalisationChecker::queryClearNormalisationValuesStatic(ZENTVQSetting(instanceIndex)));
        }
    }
    std::vector<std::uint32_t> answers;
};

using ZENTVQInstanceSphereImport = Fixture;

TEST_F(ZENTVQInstanceSphereImport, AnImportedSettingsFileAsksNoNormalisationQuestion)
{
    start();
    initOrFail(make());
    close(); // saves the T-scan defaults
    SpyInstance& sphere = make();
    initOrFail(sphere);
    sphere.suppressDefaultSettingsSave();
    headless::takeMessageBoxRecords();

    ZENTVQSphere* shared = sphere.getSphere(Kind::kindShared, 0);
    ASSERT_NE(nullptr, shared);
    auto giveElementAValue = [&] {
        ZENTVQSetting result;
        ASSERT_TRUE(shared->getNegotiator()->negotiate(ZENTVQSetting(instanceIndex, normalisation05, 10, 3.0), result));
        // A layout that shows the values.
        ZENTVQSetting(instanceIndex).findState(view)->setSetting(ZENTVQSetting(instanceIndex, view, 1, 1u));
    };
    giveElementAValue();

    QuestionDuringImport during;
    shared->getNegotiator()->addRecipient(&during);
    ZENTVQStoreManager manager;
    manager.setInstanceSpecifier(instanceIndex);
    sphere.importSettingsFile(&manager, ZENTVQInstanceSphere::importMask,
        ZENTString(outside::path::toDriveForm(dataFolderFile("tscandef.vq2"))), true, false);
    shared->getNegotiator()->removeRecipient(&during);
    EXPECT_EQ(std::vector<std::uint32_t> { 0u }, during.answers);
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    EXPECT_FALSE(ZENTVQNormalisationChecker::getIsSuppressed());

    // Outside the import the same question is asked.
    giveElementAValue();
    headless::scriptMessageBoxAnswer(outside::win::idNo);
    EXPECT_EQ(1u, ZENTVQNormalisationChecker::queryClearNormalisationValuesStatic(ZENTVQSetting(instanceIndex)));
    const auto boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(question, boxes[0].text);
}

} // namespace

} // namespace WINVQ_TEST_FILE
