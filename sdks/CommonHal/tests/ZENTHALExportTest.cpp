// The library's exported interface and its code texts.

#include "ZENTCommonHAL.h"
#include "ZENTError.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <string>

TEST(ZENTHALExports, EveryOperationIsExportedUnderItsCName)
{
    const std::string path
        = (std::filesystem::canonical("/proc/self/exe").parent_path() / "libZENTCommonHAL.so").string();
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so the copy
    // examined is the one the test is linked with.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(nullptr, library) << "the test links the library";
    const char* names[] = { "ZENT_HAL_Initialise", "ZENT_HAL_Uninitialise", "ZENT_HAL_InitialiseCardType",
        "ZENT_HAL_InitialiseCard", "ZENT_HAL_UninitialiseCard", "ZENT_HAL_OpenDMAChannel", "ZENT_HAL_CloseDMAChannel",
        "ZENT_HAL_GetCommonBufferInfo", "ZENT_HAL_SetWord", "ZENT_HAL_GetWord", "ZENT_HAL_PerformDMARead",
        "ZENT_HAL_PerformDMAWrite", "ZENT_HAL_PerformDMATransfer", "ZENT_HAL_BoardByteCopy",
        "ZENT_HAL_WriteSecondaryDeviceID", "ZENT_HAL_GetCodeString", "ZENT_HAL_EnumerateHALs", "ZENT_HAL_InitialiseHAL",
        "ZENT_HAL_UninitialiseLastActiveHAL", "ZENT_HAL_GetBoardsIDs", "ZENT_HAL_RegisterBoard",
        "ZENT_HAL_UnregisterBoard", "ZENT_HAL_GetHALData" };
    // dlsym looks for the exact name, so an operation that lost its C linkage would be missed
    // here. A new operation has to be added to the list by hand.
    for (const char* name : names)
        EXPECT_NE(nullptr, dlsym(library, name)) << name;
    // Nothing of the back-ends leaks out.
    EXPECT_EQ(nullptr, dlsym(library, "_ZN7zenthal7probe40EP18ZENTHALDescription"));
    // Opening with RTLD_NOLOAD still took a reference, which this gives back; the library stays
    // loaded because the program links it.
    dlclose(library);
}

TEST(ZENTHALGetCodeString, AnswersFromItsTableAndUnknownOtherwise)
{
    struct Row {
        std::int32_t code;
        const char* text;
    };
    // The texts are compared exactly, spelling included, so a change to the table has to be made
    // here too. The codes 0x50805 and 0x30000 have no row: one falls in a gap, the other lies
    // below the whole range.
    const Row rows[] = {
        { 0x50000, "ZENT_HAL_OK" },
        { 0x50600, "ZENT_HAL_InitialiseCardType fail: no available HAL implementations for card type." },
        { 0x50B01, "ZENT_HAL_RemoveBoard fail: device close fial." },
        { 0x51100, "ZENT_HAL_WriteSecondaryDeviceID fail: card is definitely not an ZENT card." },
        { 0x51103, "ZENT_HAL_WriteSecondaryDeviceID fail: device could not be closed." },
        { 0x51104, "Unknown" },
        { 0x50805, "Unknown" },
        { 0x30000, "Unknown" },
    };
    for (const Row& row : rows)
        EXPECT_STREQ(row.text, ZENT_HAL_GetCodeString(row.code)) << std::hex << row.code;
}

// The test calls no initialisation first, so the text can only be there if loading the library
// registered the function.
TEST(ZENTHALGetCodeString, IsRegisteredForComponentFiveWhenLoaded)
{
    // A handled error's log line carries the text of the component's function.
    ZENT_ClearErrorLog();
    ZENT_HandleError(0x50C00);
    ASSERT_GE(ZENT_ReturnNumberOfErrorLogLines(), 1);
    char line[500] = {};
    // Lines are numbered from 0, so the newest is the count less one.
    ASSERT_EQ(1, ZENT_GetErrorLogLine(ZENT_ReturnNumberOfErrorLogLines() - 1, line, sizeof line));
    // Only part of the line is compared, as it may hold more than the text.
    EXPECT_NE(nullptr, std::strstr(line, "cannot open DMA channel")) << line;
}
