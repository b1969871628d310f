// The A-scan dialog over the real A-scan state of an instance and the real
// negotiator, on the screens the program is run on: its page lies on the
// screen with every title drawn whole. (Its controls and their states are
// tested with the A-scan sphere.)
#include "SphereDialogTestSupport.h"

#include "ZENTVQAScanDialog.h"
#include "ZENTVQAScanState.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using Dialog = ::ZENTVQAScanDialog;

class AScanDialogFixture : public SphereDialogTest::SphereDialogFixture<Dialog, ZENTVQAScanState,
                               ZENTVQAScanState::block.first, ZENTVQAScanState::block.last> { };

using ZENTVQAScanDialog = AScanDialogFixture;

TEST_F(ZENTVQAScanDialog, EveryControlIsOnEveryScreenWithItsTitlesWhole)
{
    expectEveryPageOnEveryScreen([this]() -> Dialog& { return open(); }, [this] { close(); });
}

} // namespace

} // namespace WINVQ_TEST_FILE
