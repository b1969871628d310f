#pragma once

// The measuring arm's shared state: the arm block (the loaded arm library,
// its measurement record, the arm's identity and psi delta) and the packet
// pipe of queued streamed readings. Both are made on first use and live
// until the program ends.
//
// Threads: the arm position device guards both with its lock, which it takes
// before the pipe's own lock (see ZENTVQFaroArm3DPositionDevice.h). The arm
// library writes the record's reading fields on its own thread.

#include "ZENTFaroArm.h"
#include "ZentSystemConcurrency.h"
#include "ZentSystemPipe.h"

#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalVector.h"
#include "WinModule.h"

#include <cstdint>
#include <memory>
#include <string>

// The arm models the information reply tells apart.
enum ZENTFaroArmModel : std::int32_t {
    ZENTFaroArmAdvantage = 0,
    ZENTFaroArmTitanium = 1,
    ZENTFaroArmPlatinum = 2,
    ZENTFaroArmOther = 3,
};

struct ZENTFaroArmBlock {
    ZENTFaroArmModel model = ZENTFaroArmAdvantage;
    // The arm library, null while not loaded.
    std::unique_ptr<outside::win::Module> library;
    // Its CmmSpecific, null while not loaded.
    ZENTFaroArmEntryPoint entryPoint = nullptr;
    ZENTFaroArmRecord record {};
    std::string armConfigurationFilePath;
    std::string armIdentifier;
    double psiDelta = 0.0; // radians

    // Back to the state of a program that never opened the arm (unloads the
    // library).
    void clear();
};

// One queued reading: the reading number (streamed mode; 0 in polled mode),
// the tip in millimetres and the angles in radians (third, second, first).
struct ZENTFaroArmPacket {
    std::uint32_t id = 0;
    ZENT::Geometry::ThreeDimensional::Point tip;
    ZENT::Geometry::ThreeDimensional::Vector angles;
};

using ZENTFaroArmPacketPipe
    = zent::system::collection::pipe<ZENTFaroArmPacket, zent::system::concurrency::multi_threaded_policy,
        zent::system::concurrency::event_signalled_policy<zent::system::concurrency::manual_reset_event>>;

// The program's one arm block.
ZENTFaroArmBlock& getFaroArmBlock();
// The program's one packet pipe; throws as the pipe's constructor does, and
// a later call tries again.
ZENTFaroArmPacketPipe& getFaroArmPacketPipe();
