// The SDK stand-ins, loaded the way the hardware abstraction loads them: by
// absolute path from the program folder, functions looked up by name.

#include "PlxSdk4.h"
#include "PlxSdk5.h"
#include "SimBoardRegistry.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

using namespace simboard;

namespace {

// Resolves the link to the running program, so the libraries are found beside the test program
// whatever the current directory is.
std::string programFolder()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

// Holds one loaded library for the length of a scope. Function pointers taken from it must not be
// used after it is destroyed.
class Library {
public:
    // RTLD_NOW makes an unresolved symbol fail the load itself, not a later call. RTLD_LOCAL keeps
    // the libraries' exports apart, which matters because several of them export the same names.
    explicit Library(const std::string& name)
        : handle_(dlopen((programFolder() + "/lib" + name + ".so").c_str(), RTLD_NOW | RTLD_LOCAL))
    {
    }
    ~Library()
    {
        // dlclose needs a handle from a successful dlopen, and a failed load leaves null here.
        if (handle_ != nullptr)
            dlclose(handle_);
    }
    // With glibc a null handle makes dlsym search the whole program, so a lookup after a failed
    // load may not answer null. This is the test for that case.
    bool loaded() const { return handle_ != nullptr; }
    // F is a function type, taken with decltype from the SDK header so that the call has the
    // declared signature. get<void> gives a bare pointer, enough to see whether an export exists.
    template <typename F> F* get(const char* name) const { return reinterpret_cast<F*>(dlsym(handle_, name)); }

private:
    void* handle_;
};

// Describes a board with a 64 KiB window and a 4096-byte common buffer; the tests compare against
// both sizes. Fields not set here keep the defaults of SimBoardConfig.
SimBoardConfig board(std::uint8_t slot, std::uint32_t cardType, unsigned visibleTo = kEveryGeneration)
{
    SimBoardConfig config;
    config.slot = slot;
    config.cardType = cardType;
    config.windowSize = 64 * 1024;
    config.commonBufferSize = 4096;
    config.visibleTo = visibleTo;
    return config;
}

// Gives each test the same three boards. The registry is a single instance reached by the test and
// the loaded libraries alike, so a test can set up a board here and check what a library call did
// to it.
class PlxSdk : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& registry = SimBoardRegistry::getInstance();
        // Faults and driver states outlive a test, and some tests switch a driver off, so both are
        // reset before the boards are configured.
        registry.clearFaults();
        for (unsigned g = 0; g < 4; ++g)
            registry.setDriverActive(static_cast<SdkGeneration>(g), true);
        // By registry index: board 0 (slot 3, card type 11) is seen by 4.0 and 5.1, board 1 (slot
        // 4, type 12) by all, board 2 (slot 5, type 13) by 5.22 only. So 4.0 and 5.1 find boards 0
        // and 1, 4.4 finds board 1 alone, and 5.22 finds boards 1 and 2.
        registry.configure({ board(3, 11, sdkBit(SdkGeneration::V40) | sdkBit(SdkGeneration::V51)), board(4, 12),
            board(5, 13, sdkBit(SdkGeneration::V522)) });
    }
};

} // namespace

TEST_F(PlxSdk, EachLibraryReportsItsGeneration)
{
    struct Row {
        const char* library;
        const char* function;
        int major, minor, revision;
    };
    // The library without a number in its name must report the same version as the 4.0 one.
    const Row rows[] = {
        { "plxapi40", "PlxSdkVersion", 4, 0, 0 },
        { "plxapi", "PlxSdkVersion", 4, 0, 0 },
        { "plxapi44", "PlxSdkVersion", 4, 4, 0 },
        { "plxapi51", "PlxPci_ApiVersion", 5, 1, 0 },
        { "plxapi522", "PlxPci_ApiVersion", 5, 2, 2 },
    };
    for (const Row& row : rows) {
        Library library(row.library);
        ASSERT_TRUE(library.loaded()) << row.library;
        // The 4.x type serves for the 5.x function too, as both take three byte pointers and
        // return a 32-bit status.
        auto* version = library.get<decltype(PlxSdkVersion)>(row.function);
        ASSERT_NE(nullptr, version) << row.library;
        // Revision starts at 9, a value no row expects, so a call that failed to write it would be
        // noticed even where 0 is right.
        std::uint8_t major = 0, minor = 0, revision = 9;
        EXPECT_EQ(PLX_STATUS_SUCCESS, version(&major, &minor, &revision));
        EXPECT_EQ(row.major, major) << row.library;
        EXPECT_EQ(row.minor, minor) << row.library;
        EXPECT_EQ(row.revision, revision) << row.library;
    }
}

TEST_F(PlxSdk, Generation4SearchCountsAndLocatesTheBoardsItSees)
{
    Library library("plxapi40");
    auto* find = library.get<decltype(PlxPciDeviceFind)>("PlxPciDeviceFind");
    ASSERT_NE(nullptr, find);
    PlxDeviceKey4 key;
    // All bytes 0xFF set each field of the key to its wildcard.
    std::memset(&key, 0xFF, sizeof key);
    std::uint32_t number = PLX4_FIND_COUNT_REQUEST;
    ASSERT_EQ(PLX_STATUS_SUCCESS, find(&key, &number));
    EXPECT_EQ(2u, number) << "the third board is visible to 5.22 only";

    // The key still holds its wildcards, since the count request did not change it. Index 1 is the
    // second board 4.0 sees, the one in slot 4.
    number = 1;
    ASSERT_EQ(PLX_STATUS_SUCCESS, find(&key, &number));
    EXPECT_EQ(4, key.slot);
    EXPECT_EQ(kBridgeVendorId, key.vendorId);

    // The search above narrowed the key to slot 4, so the wildcards are restored. With two
    // matches, index 2 is the first one out of range.
    std::memset(&key, 0xFF, sizeof key);
    number = 2;
    EXPECT_EQ(PLX_STATUS_NO_DEVICE, find(&key, &number));

    std::memset(&key, 0xFF, sizeof key);
    // No configured board has this device ID. A count request then succeeds with 0, where an
    // indexed search would answer that there is no device.
    key.deviceId = 0x86E1;
    number = PLX4_FIND_COUNT_REQUEST;
    ASSERT_EQ(PLX_STATUS_SUCCESS, find(&key, &number));
    EXPECT_EQ(0u, number);

    // With the driver off even a count request fails, so a caller can tell a missing driver from
    // an empty search.
    SimBoardRegistry::getInstance().setDriverActive(SdkGeneration::V40, false);
    std::memset(&key, 0xFF, sizeof key);
    number = PLX4_FIND_COUNT_REQUEST;
    EXPECT_EQ(PLX4_STATUS_NO_DRIVER, find(&key, &number));
}

// Walks one 4.4 session in the order a caller needs: find, open, use the EEPROM, window and DMA,
// unmap, close.
TEST_F(PlxSdk, Generation4ReachesEepromWindowAndDma)
{
    Library library("plxapi44");
    PlxDeviceKey4 key;
    std::memset(&key, 0xFF, sizeof key);
    std::uint32_t number = 0;
    ASSERT_EQ(PLX_STATUS_SUCCESS, library.get<decltype(PlxPciDeviceFind)>("PlxPciDeviceFind")(&key, &number));
    PlxHandle4 handle = 0;
    ASSERT_EQ(PLX_STATUS_SUCCESS, library.get<decltype(PlxPciDeviceOpen)>("PlxPciDeviceOpen")(&key, &handle));
    // Index 0 of the 4.4 search is board 1 of the registry, because board 0 is not visible to 4.4.
    SimBoard* simulated = SimBoardRegistry::getInstance().getBoard(1);
    EXPECT_EQ(1u, simulated->getOpenCount());

    std::uint8_t present = 0;
    ASSERT_EQ(
        PLX_STATUS_SUCCESS, library.get<decltype(PlxSerialEepromPresent)>("PlxSerialEepromPresent")(handle, &present));
    EXPECT_EQ(1, present);
    std::uint32_t cardType = 0;
    // The board answers with its card type at offset 0x44; 12 is the type given to board 1 in
    // SetUp.
    ASSERT_EQ(PLX_STATUS_SUCCESS,
        library.get<decltype(PlxSerialEepromReadByOffset)>("PlxSerialEepromReadByOffset")(handle, 0x44, &cardType));
    EXPECT_EQ(12u, cardType);

    void* window = nullptr;
    std::uint32_t windowSize = 0;
    auto* barMap = library.get<decltype(PlxPciBarMap)>("PlxPciBarMap");
    // BAR 0 must fail; the exact status is left open here.
    EXPECT_NE(PLX_STATUS_SUCCESS, barMap(handle, 0, &window, &windowSize));
    ASSERT_EQ(PLX_STATUS_SUCCESS, barMap(handle, 2, &window, &windowSize));
    EXPECT_EQ(simulated->getWindow(), window);
    EXPECT_EQ(64u * 1024, windowSize);

    PlxBufferInfo4 info;
    ASSERT_EQ(PLX_STATUS_SUCCESS,
        library.get<decltype(PlxPciCommonBufferProperties)>("PlxPciCommonBufferProperties")(handle, &info));
    EXPECT_EQ(simulated->getCommonBufferBusAddress(), info.v44.busAddress);
    EXPECT_EQ(4096u, info.v44.size);

    auto* transfer = library.get<decltype(PlxDmaBlockTransfer)>("PlxDmaBlockTransfer");
    PlxDmaBlock4 block;
    std::memset(&block, 0, sizeof block);
    block.v44.busAddress = info.v44.busAddress;
    // The local address is an offset into the board's window, as the comparison after the transfer
    // shows.
    block.v44.localAddress = 0x100;
    block.v44.byteCount = 16;
    block.v44.flags = PLX4_DMA_READ_44;
    // The block is complete, so the only thing wrong is that channel 3 has not been opened yet.
    EXPECT_EQ(PLX_STATUS_CHANNEL_CLOSED, transfer(handle, 3, &block, 0));
    PlxDmaDescriptor4 descriptor = { { 0x00004007, 0, 0 } };
    ASSERT_EQ(PLX_STATUS_SUCCESS,
        library.get<decltype(PlxDmaBlockChannelOpen)>("PlxDmaBlockChannelOpen")(handle, 3, &descriptor));
    ASSERT_EQ(PLX_STATUS_SUCCESS, transfer(handle, 3, &block, 0));
    // The read bit moves data from board to host: the 16 bytes at window offset 0x100 must now
    // stand at the start of the common buffer.
    EXPECT_EQ(0, std::memcmp(simulated->getCommonBuffer(), simulated->getWindow() + 0x100, 16));

    // Unmapping comes before closing, since the handle reaches no board once the open count is
    // back to 0.
    ASSERT_EQ(PLX_STATUS_SUCCESS, library.get<decltype(PlxPciBarUnmap)>("PlxPciBarUnmap")(handle, &window));
    EXPECT_EQ(nullptr, window);
    ASSERT_EQ(PLX_STATUS_SUCCESS, library.get<decltype(PlxPciDeviceClose)>("PlxPciDeviceClose")(handle));
    EXPECT_EQ(0u, simulated->getOpenCount());
    // The handle's value has not changed; it is refused because the board is no longer open.
    EXPECT_EQ(PLX_STATUS_INVALID_HANDLE, library.get<decltype(PlxPciDeviceClose)>("PlxPciDeviceClose")(handle));
}

TEST_F(PlxSdk, Generation5SeesItsOwnBoardsAndReadsTheVpd)
{
    // Two generations are loaded side by side, and each must keep to its own view of the shared
    // boards.
    Library v51("plxapi51");
    Library v522("plxapi522");
    auto* find51 = v51.get<decltype(PlxPci_DeviceFind)>("PlxPci_DeviceFind");
    auto* find522 = v522.get<decltype(PlxPci_DeviceFind)>("PlxPci_DeviceFind");
    ASSERT_NE(nullptr, find51);
    ASSERT_NE(nullptr, find522);

    PlxDeviceKey51 key51;
    std::memset(&key51, 0xFF, sizeof key51);
    // The functions take the inner key, which both generations' key types contain.
    ASSERT_EQ(PLX_STATUS_SUCCESS, find51(&key51.key, 0));
    EXPECT_EQ(3, key51.key.slot);
    std::memset(&key51, 0xFF, sizeof key51);
    ASSERT_EQ(PLX_STATUS_SUCCESS, find51(&key51.key, 1));
    EXPECT_EQ(4, key51.key.slot);
    std::memset(&key51, 0xFF, sizeof key51);
    EXPECT_EQ(PLX_STATUS_NO_DEVICE, find51(&key51.key, 2));

    PlxDeviceKey522 key522;
    std::memset(&key522, 0xFF, sizeof key522);
    // Index 1 among the boards 5.22 sees is board 2 of the registry, in slot 5. The key now names
    // that board, so the open below picks it and not board 1.
    ASSERT_EQ(PLX_STATUS_SUCCESS, find522(&key522.key, 1));
    EXPECT_EQ(5, key522.key.slot);

    PlxDevice5 device;
    ASSERT_EQ(PLX_STATUS_SUCCESS, v522.get<decltype(PlxPci_DeviceOpen)>("PlxPci_DeviceOpen")(&key522.key, &device));
    std::uint32_t cardType = 0;
    ASSERT_EQ(PLX_STATUS_SUCCESS, v522.get<decltype(PlxPci_VpdRead)>("PlxPci_VpdRead")(&device, 0x44, &cardType));
    EXPECT_EQ(13u, cardType);
    // Writing at the card type's offset changes the board itself, which is checked through the
    // registry, not through the library.
    ASSERT_EQ(PLX_STATUS_SUCCESS,
        v522.get<decltype(PlxPci_EepromWriteByOffset)>("PlxPci_EepromWriteByOffset")(&device, 0x44, 77));
    EXPECT_EQ(77u, SimBoardRegistry::getInstance().getBoard(2)->getCardType());

    PlxDmaProperties5 properties = { { 0x07, 0x40, 0x00 } };
    ASSERT_EQ(PLX_STATUS_SUCCESS,
        v522.get<decltype(PlxPci_DmaChannelOpen)>("PlxPci_DmaChannelOpen")(&device, 0, &properties));
    // The three property bytes must arrive as three separate words.
    EXPECT_EQ((std::vector<std::uint32_t> { 0x07, 0x40, 0x00 }),
        SimBoardRegistry::getInstance().getBoard(2)->getDmaDescriptor(0));
    ASSERT_EQ(PLX_STATUS_SUCCESS, v522.get<decltype(PlxPci_DeviceClose)>("PlxPci_DeviceClose")(&device));
    // The close cleared the object's open flag, so the call stops before it reaches the EEPROM.
    EXPECT_EQ(PLX_STATUS_INVALID_HANDLE, v522.get<decltype(PlxPci_VpdRead)>("PlxPci_VpdRead")(&device, 0x44, &cardType))
        << "a closed device object reaches nothing";

    // Driver states are kept per generation; only the 5.1 library is asked after this.
    SimBoardRegistry::getInstance().setDriverActive(SdkGeneration::V51, false);
    std::memset(&key51, 0xFF, sizeof key51);
    EXPECT_EQ(PLX5_STATUS_NO_DRIVER, find51(&key51.key, 0));
}

TEST_F(PlxSdk, FaultSwitchesMakeANamedCallFail)
{
    Library library("plxapi51");
    auto* find = library.get<decltype(PlxPci_DeviceFind)>("PlxPci_DeviceFind");
    // The last argument limits the fault to one call: the first search fails, the second goes
    // through. The failing call returns before it touches the key, so the wildcards are still
    // there for the second.
    SimBoardRegistry::getInstance().setFault("PlxPci_DeviceFind", PLX_STATUS_FAILED, 1);
    PlxDeviceKey51 key;
    std::memset(&key, 0xFF, sizeof key);
    EXPECT_EQ(PLX_STATUS_FAILED, find(&key.key, 0));
    EXPECT_EQ(PLX_STATUS_SUCCESS, find(&key.key, 0));
}

// Callers look functions up by name at run time, so neither compiler nor linker would notice a
// missing export. The lists stand in for that check.
TEST_F(PlxSdk, EveryGenerationExportsTheFunctionsItsCallersBind)
{
    const char* names4[] = { "PlxSdkVersion", "PlxPciDeviceFind", "PlxPciDeviceOpen", "PlxPciDeviceClose",
        "PlxSerialEepromPresent", "PlxSerialEepromReadByOffset", "PlxSerialEepromWriteByOffset", "PlxPciBarMap",
        "PlxPciBarUnmap", "PlxPciCommonBufferProperties", "PlxPciCommonBufferMap", "PlxDmaBlockChannelOpen",
        "PlxDmaBlockChannelClose", "PlxDmaBlockTransfer" };
    const char* names5[] = { "PlxPci_ApiVersion", "PlxPci_DeviceFind", "PlxPci_DeviceOpen", "PlxPci_DeviceClose",
        "PlxPci_VpdRead", "PlxPci_EepromPresent", "PlxPci_EepromWriteByOffset", "PlxPci_PciBarMap",
        "PlxPci_PciBarUnmap", "PlxPci_CommonBufferProperties", "PlxPci_CommonBufferMap", "PlxPci_DmaChannelOpen",
        "PlxPci_DmaChannelClose", "PlxPci_DmaTransferBlock" };
    // The library without a number must offer the same 4.x exports as the numbered ones.
    for (const char* name : { "plxapi40", "plxapi44", "plxapi" }) {
        Library library(name);
        for (const char* function : names4)
            EXPECT_NE(nullptr, library.get<void>(function)) << name << " " << function;
    }
    for (const char* name : { "plxapi51", "plxapi522" }) {
        Library library(name);
        for (const char* function : names5)
            EXPECT_NE(nullptr, library.get<void>(function)) << name << " " << function;
    }
    // This build lacks one function, yet it must still load: the gap shows only as a null lookup,
    // which callers have to expect. Finding PlxPciBarMap proves that the lookup itself works.
    Library incomplete("plxapi40_incomplete");
    ASSERT_TRUE(incomplete.loaded());
    EXPECT_EQ(nullptr, incomplete.get<void>("PlxPciBarUnmap"));
    EXPECT_NE(nullptr, incomplete.get<void>("PlxPciBarMap"));
}
