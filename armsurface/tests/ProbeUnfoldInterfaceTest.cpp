// The function interface around the search: initialisation in each mode,
// the arm queue, error texts, the missing-name buffer.

#include "ProbeUnfoldTestSupport.h"

#include <cstring>

using namespace probeunfoldtest;

namespace {
class ProbeUnfoldInterface : public ProbeUnfoldFixture {
protected:
    // Needs an engine, so init must come first. A failing ASSERT leaves only this helper, and the
    // calling test runs on without a configuration.
    void loadPlate()
    {
        writePlaneQuads("config/setup/plate.quads", 10, 5, 10.0);
        IniSections s = toolSections(4, 1, 10.0, 30.0);
        s.push_back({ "QuadFile1", { { "Name", "plate.quads" } } });
        ASSERT_EQ(ProbeUnfoldLoad(writeConfiguration(s).c_str()), 1);
    }
};
} // namespace

TEST_F(ProbeUnfoldInterface, ArmModesConnectAndStream)
{
    for (int mode : { 0, 1 }) {
        // A new device for each mode keeps the call counts of one pass out of the next.
        ScriptedPositionDevice arm;
        ASSERT_EQ(ProbeUnfoldInit(mode, &arm, "unused"), 1);
        EXPECT_EQ(arm.connectCalls, 1);
        EXPECT_EQ(arm.machineModes, std::vector<std::int32_t> { 2 });
        EXPECT_EQ(ProbeUnfoldGetOperationMode(), mode);
        EXPECT_EQ(ProbeUnfoldResetConnectionToCom(), 1);
        EXPECT_EQ(ProbeUnfoldUninit(), 1);
        // Uninit forgets the connection but does not disconnect the device.
        EXPECT_EQ(ProbeUnfoldResetConnectionToCom(), 0);
    }
}

TEST_F(ProbeUnfoldInterface, ArmRefusingFailsInitWithoutCode)
{
    // The device records the requested machine mode even when it refuses it, which is the one
    // entry counted further down.
    device.machineModeResult = false;
    EXPECT_EQ(ProbeUnfoldInit(0, &device, nullptr), 0);
    // This test calls ProbeUnfoldInit itself instead of the init helper, so it sets the fixture's
    // flag by hand.
    initialised = true;
    EXPECT_EQ(ProbeUnfoldResetConnectionToCom(), 0);
    device.machineModeResult = true;
    device.connectResult = false;
    EXPECT_EQ(ProbeUnfoldInit(1, &device, nullptr), 0);
    EXPECT_EQ(device.machineModes.size(), 1u); // a refused connect sets no mode
    // A later init succeeds on its own.
    device.connectResult = true;
    EXPECT_EQ(ProbeUnfoldInit(0, &device, nullptr), 1);
    EXPECT_EQ(ProbeUnfoldResetConnectionToCom(), 1);
}

// In modes 2 and 3 a connection reset reports success although nothing was ever connected, unlike
// a refused arm in modes 0 and 1, where it gives 0.
TEST_F(ProbeUnfoldInterface, ModesWithoutArmLeaveTheDeviceAlone)
{
    for (int mode : { 2, 3 }) {
        ScriptedPositionDevice arm;
        ASSERT_EQ(ProbeUnfoldInit(mode, &arm, nullptr), 1);
        EXPECT_EQ(arm.connectCalls, 0);
        EXPECT_TRUE(arm.machineModes.empty());
        EXPECT_EQ(ProbeUnfoldResetConnectionToCom(), 1);
        EXPECT_EQ(ProbeUnfoldUninit(), 1);
    }
}

// Mode 0 reports the real length of the device queue; mode 2 reports 1 whether the queue is empty
// or holds two readings.
TEST_F(ProbeUnfoldInterface, QueueOfTheArmOrAlwaysOne)
{
    init(0);
    loadPlate();
    int count = -1;
    EXPECT_EQ(ProbeUnfoldGetNumberOfCoordinatesInQueue(&count), 1);
    EXPECT_EQ(count, 0);
    device.push(Point(45, 25, 20), identity());
    device.push(Point(45, 25, 20), identity());
    EXPECT_EQ(ProbeUnfoldGetNumberOfCoordinatesInQueue(&count), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ProbeUnfoldFlushArmQueue(), 1);
    EXPECT_EQ(device.flushCalls, 1);
    EXPECT_EQ(ProbeUnfoldGetNumberOfCoordinatesInQueue(&count), 1);
    EXPECT_EQ(count, 0);
    ProbeUnfoldUninit();

    init(2);
    loadPlate();
    EXPECT_EQ(ProbeUnfoldGetNumberOfCoordinatesInQueue(&count), 1);
    EXPECT_EQ(count, 1);
    device.push(Point(45, 25, 20), identity());
    device.push(Point(45, 25, 20), identity());
    EXPECT_EQ(ProbeUnfoldGetNumberOfCoordinatesInQueue(&count), 1);
    EXPECT_EQ(count, 1);
    // Flushing does nothing without an arm; readings still come from the device.
    EXPECT_EQ(ProbeUnfoldFlushArmQueue(), 1);
    // Still the one flush from the mode 0 half, since both halves share the fixture's device.
    EXPECT_EQ(device.flushCalls, 1);
    int u[4];
    EXPECT_EQ(ProbeUnfoldGetNextCoordinate(u, nullptr, nullptr, nullptr, nullptr, 4, nullptr, nullptr, nullptr), 1);
    // Element 2 is the centre of the four, directly at x = 45, and with quads 10 wide that is
    // column 4 (40 to 50).
    EXPECT_EQ(u[2], 4);
}

// Init in mode 3 sends no machine mode, so both recorded entries come from the two prepare calls:
// the refused one and the accepted one.
TEST_F(ProbeUnfoldInterface, PrepareForNewScanNeedsStreaming)
{
    init(3);
    device.machineModeResult = false;
    EXPECT_EQ(ProbeUnfoldPrepareForNewScan(), 0);
    device.machineModeResult = true;
    EXPECT_EQ(ProbeUnfoldPrepareForNewScan(), 1);
    EXPECT_EQ(device.machineModes, (std::vector<std::int32_t> { 2, 2 }));
}

// Codes without a text of their own give Unknown, whether they lie just past the listed range or
// are 0.
TEST_F(ProbeUnfoldInterface, CodeStrings)
{
    const std::pair<int, const char*> cases[] = {
        { 0x40000, "ProbeUnfold_OK" },
        { 0x40003, "ProbeUnfold INI FileNotFound" },
        { 0x40004, "ProbeUnfold Quad FileNotFound" },
        { 0x40005, "ProbeUnfold_KeyNotFound" },
        { 0x40006, "ProbeUnfold_NotInitialised" },
        { 0x40007, "ProbeUnfold_LoadLibraryFailed - Check MFC71u.dll or MFC71ud.dll is in Windows\\system32" },
        { 0x40009,
            "ProbeUnfold_DLL_OPEN_CMM_Failed - Close and check for a white box in the tool tray.  Right click and "
            "select unload on the white box and try again" },
        { 0x4000e, "ProbeUnfold_TimeoutWaitingForCoordinate" },
        { 0x4000f, "Unknown" },
        { 0x40010, "Unknown" },
        { 0, "Unknown" },
    };
    for (const auto& [code, text] : cases)
        EXPECT_STREQ(ProbeUnfold_GetCodeString(code, 1), text) << code;
    // The second argument may be left out.
    EXPECT_STREQ(ProbeUnfold_GetCodeString(0x40002), "ProbeUnfold_NonFatalError");
}

TEST_F(ProbeUnfoldInterface, MissingNameIsCutToTheBuffer)
{
    init(2);
    EXPECT_EQ(ProbeUnfoldLoad(drive("config/setup/none.ini").c_str()), 0);
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // A size of 1 has room for the terminator only; the x that stays in buffer[1] shows that
    // nothing is written past the given size.
    EXPECT_EQ(ProbeUnfoldGetMissingIniName(buffer, 1), 1);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');
    // Four bytes hold three characters and the terminator, so the path is cut after its first
    // backslash. A size of 0 cannot even hold the terminator and fails.
    EXPECT_EQ(ProbeUnfoldGetMissingIniName(buffer, 4), 1);
    EXPECT_EQ(std::string(buffer), "Z:\\");
    EXPECT_EQ(ProbeUnfoldGetMissingIniName(buffer, 0), 0);
}

// No init here: load, accept mode and coordinate calls fail without an engine, while uninit still
// reports success.
TEST_F(ProbeUnfoldInterface, NoEngineNoEffect)
{
    EXPECT_EQ(ProbeUnfoldLoad("x"), 0);
    EXPECT_EQ(ProbeUnfoldSetAScanAcceptMode(1), 0);
    EXPECT_EQ(
        ProbeUnfoldGetNextCoordinate(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(ProbeUnfoldUninit(), 1);
}
