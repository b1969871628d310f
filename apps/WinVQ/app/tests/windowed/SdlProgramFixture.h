#pragma once

// The whole program in-process with real windows: SDL (its dummy video
// driver under test) is started once in the process, before the program
// and its simulated board.

#include "ScriptedUserSupport.h"

#include "Display.h"
#include "SdlTestInput.h"

#include <gtest/gtest.h>

namespace WinVQStartTest {

class SdlProgramFixture : public SimulatedBoardProgramFixture {
protected:
    void SetUp() override
    {
        if (outside::display::getBackEndName() != "sdl") {
            sdltest::startSdl();
        }
        ASSERT_EQ(outside::display::getBackEndName(), "sdl");
        SimulatedBoardProgramFixture::SetUp();
    }
};

} // namespace WinVQStartTest
