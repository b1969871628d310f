#pragma once

// The measuring-arm library's command interface, shared by the library and
// the main program's arm position device (which loads the library at run
// time and calls its one entry point, CmmSpecific).
//
// Every command is a record whose first 32-bit word is the command code; the
// entry point returns a 32-bit result, nonzero for success where a command
// has one. Records are little-endian.
//
// Design note: the measurement record holds two pointers (the library's
// reading event and the program's reading callback). They have the native
// pointer width here, so from the event on the record's byte offsets are
// those of this declaration, not of the 32-bit original: the event is at
// byte 80, the callback at 88 and the marker at 96. The fields before them
// keep their places, and the record keeps its size of 24,672 bytes.

#include <cstddef>
#include <cstdint>

namespace outside::win {
class Event;
}

// The program's reading callback, called on the library's own thread.
using ZENTFaroArmReadingCallback = void (*)();

// The library's one entry point: "CmmSpecific" with C linkage.
using ZENTFaroArmEntryPoint = std::int32_t (*)(void* command);
inline constexpr const char* ZENTFaroArmEntryPointName = "CmmSpecific";

// The library's file in the program folder.
inline constexpr const char* ZENTFaroArmLibraryFileName = "libZENTFaroArm.so";

// Written by the program into every measurement record it hands over; the
// library refuses a record without it.
inline constexpr std::uint32_t ZENTFaroArmMarker = 0x5A464152u;

namespace ZENTFaroArmCommand {
inline constexpr std::int32_t open = 1;
inline constexpr std::int32_t close = 2;
inline constexpr std::int32_t information = 3;
inline constexpr std::int32_t positionUpdate = 5;
inline constexpr std::int32_t stopUpdates = 6;
inline constexpr std::int32_t dialog = 9;
inline constexpr std::int32_t dialogStep11 = 11;
inline constexpr std::int32_t dialogStep12 = 12;
inline constexpr std::int32_t endDialog = 15;
inline constexpr std::int32_t prepareUpdates = 24;
inline constexpr std::int32_t halt = 63;
inline constexpr std::int32_t setMode = 64;
} // namespace ZENTFaroArmCommand

// Command 64's modes.
inline constexpr std::int32_t ZENTFaroArmPolledMode = 0;
inline constexpr std::int32_t ZENTFaroArmStreamedMode = 3;

// The measurement record (command 5). The program clears it, sets the code,
// the marker and the callback and hands it over; from then on the library
// keeps the reading fields, the flag and the event up to date until it is
// told to stop (commands 6, 63, 2).
struct ZENTFaroArmRecord {
    std::int32_t code; // 5
    std::uint8_t newReading; // library sets, program clears
    std::uint8_t reserved0[7];
    std::uint8_t firstButton; // nonzero while pressed
    std::uint8_t secondButton;
    std::uint8_t reserved1[2];
    double position[3]; // tip x, y, z in millimetres
    double angles[3]; // first, second, third Euler angle in degrees
    std::uint8_t reserved2[12];
    std::uint32_t readingNumber; // time stamp in ticks of 1/100,000 s
    outside::win::Event* event; // signalled by the library after each update
    ZENTFaroArmReadingCallback callback; // streamed mode only, null otherwise
    std::uint32_t marker; // ZENTFaroArmMarker
    std::uint8_t reserved3[24572];
};

// Command 1: the code, a 32-bit 0, 256 bytes of text, a 32-bit 0.
struct ZENTFaroArmOpenCommand {
    std::int32_t code;
    std::int32_t zero0;
    char text[256];
    std::int32_t zero1;
};

// Command 3: the code, then the reply text (zero-terminated).
struct ZENTFaroArmInformationCommand {
    std::int32_t code;
    char text[72];
};

// Command 64: the code and the mode.
struct ZENTFaroArmModeCommand {
    std::int32_t code;
    std::int32_t mode;
};

// Commands 9, 11 and 12: the dialog's record.
struct ZENTFaroArmDialogCommand {
    std::int32_t code;
    std::uint8_t data[540];
};

static_assert(sizeof(ZENTFaroArmRecord) == 24672);
static_assert(offsetof(ZENTFaroArmRecord, newReading) == 4);
static_assert(offsetof(ZENTFaroArmRecord, firstButton) == 12);
static_assert(offsetof(ZENTFaroArmRecord, secondButton) == 13);
static_assert(offsetof(ZENTFaroArmRecord, position) == 16);
static_assert(offsetof(ZENTFaroArmRecord, angles) == 40);
static_assert(offsetof(ZENTFaroArmRecord, readingNumber) == 76);
static_assert(sizeof(ZENTFaroArmOpenCommand) == 268);
static_assert(sizeof(ZENTFaroArmInformationCommand) == 76);
static_assert(sizeof(ZENTFaroArmDialogCommand) == 544);
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the arm records are little-endian");
