// Enumeration of the SDK generations, their probes and binds, and the
// card-type initialisation that falls back from the newest generation.

#include "HalTestSupport.h"
#include "ZENTError.h"

#include <cstring>
#include <string>

namespace WINVQ_TEST_FILE {

using namespace haltest;
using simboard::sdkBit;
using simboard::SdkGeneration;

namespace {

constexpr std::int32_t kType = 0x2A;
constexpr std::uint16_t kVendor = simboard::kBridgeVendorId;
constexpr std::uint16_t kDevice = simboard::kBridgeDeviceId;

// The names of the usable generations, in the order they are enumerated. Only the first count
// entries are read, since unavailable generations are packed behind them.
std::vector<std::string> availableNames()
{
    // Four places are needed, one for each generation, even when fewer are installed; a smaller
    // array is refused.
    ZENTHALDescription descriptions[4];
    std::uint32_t count = 0;
    // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(1, ZENT_HAL_EnumerateHALs(descriptions, 4, &count));
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < count; ++i)
        names.emplace_back(descriptions[i].name);
    return names;
}

// The description of one generation, probed.
ZENTHALDescription describe(const char* name)
{
    ZENTHALDescription descriptions[4];
    std::uint32_t count = 0;
    ZENT_HAL_EnumerateHALs(descriptions, 4, &count);
    // Goes through all four entries and not just the first count, so that a generation which is
    // not available can be described too.
    for (const auto& d : descriptions)
        if (std::strcmp(d.name, name) == 0)
            return d;
    ADD_FAILURE() << name << " not enumerated";
    return {};
}

// Generation 4.0 takes two links, one for its probe and one for its bind; 5.22 takes one. Together
// they give the oldest and the newest generation and leave 4.4 and 5.1 out.
void install40And522(SdkFolder& folder)
{
    folder.install("plxapi40");
    folder.install("plxapi");
    folder.install("plxapi522");
}

} // namespace

// Generation 5.22 is installed and available, but the board's visibility mask holds only the bit
// of 4.0. The newer generation therefore finds nothing, and the search has to go on to the older
// one instead of failing.
TEST(ZENTHALInitialiseCardType, FallsBackFrom522To40WhenOnly40SeesTheBoard)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        install40And522(folder);
        configureBoards({ board(3, kType, sdkBit(SdkGeneration::V40)) });
        ZENT_HAL_Initialise();
        std::uint32_t boards = 0;
        ASSERT_EQ(1, ZENT_HAL_InitialiseCardType(kVendor, kDevice, kType, &boards));
        EXPECT_EQ(1u, boards);
        ZENTHAL* hal = nullptr;
        ASSERT_EQ(1, ZENT_HAL_InitialiseCard(kType, 0));
        ASSERT_EQ(1, ZENT_HAL_GetHALData(kType, 0, &hal, nullptr));
        EXPECT_STREQ("plxapi v4.0", hal->description.name);
        EXPECT_EQ(3, hal->boards[0]->slot);
        EXPECT_EQ(kType, hal->boards[0]->cardType);
    });
}

// Both installed generations see the boards, so the name shows which was chosen. The third board
// has another type and must not be counted. Card 1 is set up before card 0 and still reports state
// 1, so the state follows the card's index and not the order of setting up.
TEST(ZENTHALInitialiseCardType, PrefersTheNewestGenerationThatSeesABoard)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        install40And522(folder);
        configureBoards({ board(3, kType), board(4, kType), board(5, kType + 1) });
        ZENT_HAL_Initialise();
        std::uint32_t boards = 0;
        ASSERT_EQ(1, ZENT_HAL_InitialiseCardType(kVendor, kDevice, kType, &boards));
        EXPECT_EQ(2u, boards);
        ASSERT_EQ(1, ZENT_HAL_InitialiseCard(kType, 1));
        ZENTHAL* hal = nullptr;
        std::uint32_t state = 99;
        ASSERT_EQ(1, ZENT_HAL_GetHALData(kType, 1, &hal, &state)) << "card 1 is found though card 0 is not set up";
        ASSERT_EQ(1, ZENT_HAL_InitialiseCard(kType, 0));
        ASSERT_EQ(1, ZENT_HAL_GetHALData(kType, 1, &hal, &state));
        EXPECT_STREQ("plxapi v5.22", hal->description.name);
        EXPECT_EQ(1u, state);
    });
}

// The same call gives 0x50601 before ZENT_HAL_Initialise and 0x50600 when no board has the type
// asked for. The last call shows that a failed search does not block a later one.
TEST(ZENTHALInitialiseCardType, FailuresCarryTheirCodes)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        install40And522(folder);
        configureBoards({ board(3, kType) });
        std::uint32_t boards = 0;
        EXPECT_EQ(0, ZENT_HAL_InitialiseCardType(kVendor, kDevice, kType, &boards));
        EXPECT_EQ(0x50601, ZENT_GetLastError()) << "not initialised";

        ZENT_HAL_Initialise();
        EXPECT_EQ(0, ZENT_HAL_InitialiseCardType(kVendor, kDevice, kType + 7, &boards));
        EXPECT_EQ(0x50600, ZENT_GetLastError()) << "no generation sees a board of that type";

        // A card type of -1 matches every board.
        ASSERT_EQ(1, ZENT_HAL_InitialiseCardType(kVendor, kDevice, ZENT_HAL_ANY_CARD_TYPE, &boards));
        EXPECT_EQ(1u, boards);
    });
}

// The board exists but the folder is empty, so no back-end can reach it. The code is the same
// 0x50600 as for a type no board has: a caller cannot tell the two apart by it.
TEST(ZENTHALInitialiseCardType, NoInstalledGenerationMeansNoHal)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        configureBoards({ board(3, kType) });
        ZENT_HAL_Initialise();
        EXPECT_TRUE(availableNames().empty());
        std::uint32_t boards = 7;
        EXPECT_EQ(0, ZENT_HAL_InitialiseCardType(kVendor, kDevice, kType, &boards));
        EXPECT_EQ(0x50600, ZENT_GetLastError());
    });
}

// With 4.4 missing, 4.0, 5.1 and 5.22 move up to places 0 to 2 and 4.4 goes to place 3. The
// caller's array must hold all four regardless: three places are refused with 0x50300 although
// exactly three generations are available.
TEST(ZENTHALEnumerateHALs, PacksTheInstalledGenerationsInOrder)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        install40And522(folder);
        folder.install("plxapi51");
        configureBoards({ board(3, kType) });
        EXPECT_EQ((std::vector<std::string> { "plxapi v4.0", "plxapi v5.1", "plxapi v5.22" }), availableNames());

        ZENTHALDescription all[4];
        std::uint32_t count = 0;
        ASSERT_EQ(1, ZENT_HAL_EnumerateHALs(all, 4, &count));
        EXPECT_STREQ("plxapi v4.4", all[3].name) << "the unavailable one is packed behind";
        EXPECT_EQ(0u, all[3].available);
        EXPECT_EQ(0u, all[0].reserved0);
        EXPECT_EQ(1u, all[0].reserved1);

        EXPECT_EQ(0, ZENT_HAL_EnumerateHALs(all, 3, &count));
        EXPECT_EQ(0x50300, ZENT_GetLastError());
    });
}

// No SdkFolder is made here, since its constructor would set the variable again. The test relies
// on the libraries of all four generations lying beside the test executable.
TEST(ZENTHALEnumerateHALs, TheProgramFolderServesWhenNoSdkFolderIsNamed)
{
    IN_FRESH_PROCESS({
        ::unsetenv("WINVQ_PCI_SDK_DIR");
        configureBoards({ board(3, kType) });
        EXPECT_EQ((std::vector<std::string> { "plxapi v4.0", "plxapi v4.4", "plxapi v5.1", "plxapi v5.22" }),
            availableNames());
    });
}

// The working folder is moved to the parent of the SDK folder, so the bare folder name would lead
// to the right libraries if it were used. An empty result therefore shows that the name is refused
// for not starting with a slash, not that the folder was missed.
TEST(ZENTHALEnumerateHALs, ARelativeSdkFolderFindsNothing)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        install40And522(folder);
        configureBoards({ board(3, kType) });
        // Even when the relative name would reach the right folder from here.
        ASSERT_EQ(0, ::chdir(folder.getPath().parent_path().c_str()));
        ::setenv("WINVQ_PCI_SDK_DIR", folder.getPath().filename().c_str(), 1);
        EXPECT_TRUE(availableNames().empty());
    });
}

// The two links are crossed, so each back-end does find a library under the expected name. Both
// must still be unavailable, which shows that the version the library answers is checked and not
// just its presence.
TEST(ZENTHALEnumerateHALs, AVersionOfTheOther4xGenerationMakesABackEndUnavailable)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        folder.install("plxapi44", "plxapi40"); // answers 4.4 where 4.0 is expected
        folder.install("plxapi40", "plxapi44"); // and the other way round
        configureBoards({ board(3, kType) });
        EXPECT_TRUE(availableNames().empty());
    });
}

TEST(ZENTHALEnumerateHALs, AnInactiveDriverMakesItsGenerationUnavailable)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        install40And522(folder);
        configureBoards({ board(3, kType) });
        simboard::SimBoardRegistry::getInstance().setDriverActive(SdkGeneration::V522, false);
        EXPECT_EQ((std::vector<std::string> { "plxapi v4.0" }), availableNames());
    });
}

// The output index starts at 77 so that a write by the failing call would show. The next HAL then
// receives index 0, which it could not if the refused one still held a place.
TEST(ZENTHALInitialiseHAL, AMissingGenerationIsReportedUnavailable)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        install40And522(folder);
        configureBoards({ board(3, kType) });
        ZENT_HAL_Initialise();
        const ZENTHALDescription v51 = describe("plxapi v5.1");
        EXPECT_EQ(0u, v51.available);
        std::uint32_t index = 77;
        EXPECT_EQ(0, ZENT_HAL_InitialiseHAL(&v51, kType, &index));
        EXPECT_EQ(0x50900, ZENT_GetLastError());
        EXPECT_EQ(77u, index);
        // The failed HAL was removed again: the next one takes index 0.
        const ZENTHALDescription v522 = describe("plxapi v5.22");
        ASSERT_EQ(1, ZENT_HAL_InitialiseHAL(&v522, kType, &index));
        EXPECT_EQ(0u, index);
    });
}

// The probe finds plxapi40 and reports the generation as available, but the bind looks for a
// library named plxapi and gives 0x50901. Being available is thus no promise that the bind will
// succeed.
TEST(ZENTHALInitialiseHAL, A40LibraryOnlyUnderItsOwnNamePassesTheProbeButCannotBind)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        folder.install("plxapi40");
        configureBoards({ board(3, kType) });
        ZENT_HAL_Initialise();
        const ZENTHALDescription v40 = describe("plxapi v4.0");
        EXPECT_EQ(1u, v40.available);
        std::uint32_t index = 0;
        EXPECT_EQ(0, ZENT_HAL_InitialiseHAL(&v40, kType, &index));
        EXPECT_EQ(0x50901, ZENT_GetLastError());
    });
}

// The complete library under plxapi40 satisfies the probe, while the incomplete one is linked
// under the name the bind opens. The library is therefore found and loaded, and the failure is
// 0x50902 for a missing function, not 0x50901 for a missing library.
TEST(ZENTHALInitialiseHAL, ALibraryLackingAFunctionCannotBind)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        folder.install("plxapi40");
        folder.install("plxapi40_incomplete", "plxapi");
        configureBoards({ board(3, kType) });
        ZENT_HAL_Initialise();
        const ZENTHALDescription v40 = describe("plxapi v4.0");
        std::uint32_t index = 0;
        EXPECT_EQ(0, ZENT_HAL_InitialiseHAL(&v40, kType, &index));
        EXPECT_EQ(0x50902, ZENT_GetLastError());
    });
}

// The description is made by hand, so no SDK library or folder is involved. After the refusal
// index 0 must be free again, which the 0x50100 from the board search shows.
TEST(ZENTHALInitialiseHAL, ABindThatLeavesAnOperationEmptyIsRefused)
{
    IN_FRESH_PROCESS({
        configureBoards({ board(3, kType) });
        ZENT_HAL_Initialise();
        ZENTHALDescription partial {};
        std::strcpy(partial.name, "partial");
        partial.available = 1;
        partial.bind = [](ZENTHAL* hal) -> std::int32_t {
            // Fills a single operation. The table is written through at once, so the caller has to
            // supply it before it calls bind.
            hal->operations->findBoards = [](std::uint16_t, std::uint16_t, std::int32_t, ZENTHALBoard**, std::uint32_t,
                                              std::uint32_t*) -> std::int32_t { return 1; };
            // Reports success, so the refusal with 0x50400 has to come from a check made after the
            // bind.
            return 1;
        };
        std::uint32_t index = 0;
        EXPECT_EQ(0, ZENT_HAL_InitialiseHAL(&partial, kType, &index));
        EXPECT_EQ(0x50400, ZENT_GetLastError());
        EXPECT_EQ(0, ZENT_HAL_GetBoardsIDs(0, kVendor, kDevice, kType, nullptr, 0, &index))
            << "the refused HAL is gone";
        EXPECT_EQ(0x50100, ZENT_GetLastError());
    });
}

// Twenty boards match and the array has twenty places, so the limit of 16 belongs to the search
// and not to the caller's buffer. The call fails with 0x50805 but still delivers what it found:
// places 0 to 15 are filled, the count is 16 and place 16 stays null.
TEST(ZENTHALGetBoardsIDs, ASearchStopsAtTheSixteenthBoard)
{
    struct Row {
        const char* library;
        const char* name;
    };
    // One generation from each family. The 4.0 row gets its library a second time under the name
    // plxapi, as its bind needs it.
    for (const Row row : { Row { "plxapi40", "plxapi v4.0" }, Row { "plxapi51", "plxapi v5.1" } }) {
        SCOPED_TRACE(row.name);
        IN_FRESH_PROCESS({
            SdkFolder folder;
            folder.install(row.library);
            if (std::strcmp(row.library, "plxapi40") == 0)
                folder.install("plxapi40", "plxapi");
            std::vector<simboard::SimBoardConfig> twenty;
            for (std::uint8_t slot = 0; slot < 20; ++slot)
                twenty.push_back(board(slot, kType));
            configureBoards(twenty);
            ZENT_HAL_Initialise();
            const ZENTHALDescription description = describe(row.name);
            std::uint32_t index = 0;
            ASSERT_EQ(1, ZENT_HAL_InitialiseHAL(&description, kType, &index));
            ZENTHALBoard* boards[20] = {};
            std::uint32_t count = 0;
            EXPECT_EQ(0, ZENT_HAL_GetBoardsIDs(index, kVendor, kDevice, kType, boards, 20, &count));
            EXPECT_EQ(0x50805, ZENT_GetLastError());
            EXPECT_EQ(16u, count);
            EXPECT_EQ(15u, boards[15]->ordinal);
            EXPECT_EQ(15u, boards[15]->stateIndex);
            EXPECT_EQ(nullptr, boards[16]);
            EXPECT_STREQ("Unknown", ZENT_HAL_GetCodeString(0x50805));
        });
    }
}

// Three devices share the vendor and device numbers, but the array has two places. The limit is
// applied to devices before their card type is known, so the third is not examined even though the
// second, being of type kType + 1, left a place free. The caller gets one board together with
// 0x50803.
TEST(ZENTHALGetBoardsIDs, Generation4ReportsMoreMatchingDevicesThanPlaces)
{
    IN_FRESH_PROCESS({
        SdkFolder folder;
        folder.install("plxapi40");
        folder.install("plxapi");
        configureBoards({ board(1, kType), board(2, kType + 1), board(3, kType) });
        ZENT_HAL_Initialise();
        const ZENTHALDescription description = describe("plxapi v4.0");
        std::uint32_t index = 0;
        ASSERT_EQ(1, ZENT_HAL_InitialiseHAL(&description, kType, &index));
        ZENTHALBoard* boards[2] = {};
        std::uint32_t count = 0;
        EXPECT_EQ(0, ZENT_HAL_GetBoardsIDs(index, kVendor, kDevice, kType, boards, 2, &count));
        EXPECT_EQ(0x50803, ZENT_GetLastError());
        EXPECT_EQ(1u, count) << "only devices 0 and 1 were looked at, and one has another type";
        EXPECT_EQ(nullptr, boards[1]);
    });
}

} // namespace WINVQ_TEST_FILE
