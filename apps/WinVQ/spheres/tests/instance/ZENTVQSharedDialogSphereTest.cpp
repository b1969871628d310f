// The shared settings dialog as the shared sphere of a started program
// builds it: the sphere applies a committed unit domain to the program and
// the dialog converts its own controls, so the probe delay is shown in
// inches once, not converted twice.
#include "SharedSphereTestSupport.h"

#include "ZENTVQSharedDialog.h"
#include "ZENTVQStateGUISuggester.h"
#include "ZENTVQSystemInfo.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace SharedSphereTest;

using ZENTVQSharedDialog = SharedSphereFixture;

TEST_F(ZENTVQSharedDialog, TheSpheresUnitDomainAndTheDialogsConversionShowTheProbeDelayInInchesOnce)
{
    start();
    TriggerSpySphere& sphere = makeSphere(nullptr);
    sphere.buildDialogs();
    auto* dialog = dynamic_cast<::ZENTVQSharedDialog*>(sphere.getControlDialog());
    ASSERT_NE(nullptr, dialog);
    const ZENTString layout = ZENTVQSystemInfo::getLayoutName();
    const std::int32_t domain = ZENTVQSetting::getUnitDomain();
    ZENTVQSystemInfo::setLayoutName(ZENTString("Layout0"));
    ZENTVQSetting::setUnitDomain(0);

    ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, ::ZENTVQSharedDialog::viewIndexSettingIndex, 1, 1u)));
    ASSERT_EQ(1, dialog->getCurrentMenu());
    ZENTVQStateGUISuggester* delay = dialog->findSuggester(1);
    ASSERT_NE(nullptr, delay);
    ASSERT_EQ(19, delay->getUnit());
    const double millimetres = delay->getMaximum().getDouble();
    ASSERT_GT(millimetres, 0.0);

    ASSERT_TRUE(negotiate(ZENTVQSetting(sphereInstance, ::ZENTVQSharedSphere::indexUnitDomain, 1, 1u)));
    EXPECT_EQ(1, ZENTVQSetting::getUnitDomain());
    delay = dialog->findSuggester(1);
    ASSERT_NE(nullptr, delay);
    EXPECT_EQ(48, delay->getUnit());
    EXPECT_NEAR(millimetres / 25.4, delay->getMaximum().getDouble(), 1e-6 * millimetres);
    // The suggest-all that follows shows it again, in the same unit.
    sphere.suggestAllSettings();
    EXPECT_EQ(48, dialog->findSuggester(1)->getUnit());
    EXPECT_NEAR(millimetres / 25.4, dialog->findSuggester(1)->getMaximum().getDouble(), 1e-6 * millimetres);
    EXPECT_EQ(41, dialog->findSuggester(10)->getUnit());

    ZENTVQSystemInfo::setLayoutName(layout);
    ZENTVQSetting::setUnitDomain(domain);
}

} // namespace

} // namespace WINVQ_TEST_FILE
