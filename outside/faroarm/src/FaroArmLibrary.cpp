// The library's exported functions: the command entry point and the test
// interface, all served by the one simulated arm.

#include "FaroArmSimulation.h"

using zentfaroarm::FaroArmSimulation;

// C linkage keeps the symbol unmangled, so that a run-time lookup by ZENTFaroArmEntryPointName
// finds it. Nothing checks the signature across such a lookup: the return and parameter types here
// must be kept equal to ZENTFaroArmEntryPoint by hand.
extern "C" ZENTFAROARM_API std::int32_t CmmSpecific(void* command)
{
    return FaroArmSimulation::instance().command(command);
}

namespace zentfaroarm {

void resetSimulation()
{
    FaroArmSimulation::instance().reset();
}

void setScript(std::vector<ArmReading> readings, bool loop)
{
    FaroArmSimulation::instance().setScript(std::move(readings), loop);
}

void setInformationText(const std::string& text)
{
    FaroArmSimulation::instance().setInformationText(text);
}

void setReadingPeriod(std::chrono::microseconds period)
{
    FaroArmSimulation::instance().setReadingPeriod(period);
}

void setRewritesContinuously(bool on)
{
    FaroArmSimulation::instance().setRewritesContinuously(on);
}

bool step()
{
    return FaroArmSimulation::instance().step();
}

bool stepAt(std::uint32_t timeStamp)
{
    // The given stamp arrives in step as a filled optional; the plain step above leaves it empty,
    // and the stamp then comes from the arm's clock.
    return FaroArmSimulation::instance().step(timeStamp);
}

void setFailure(std::int32_t code, int count)
{
    FaroArmSimulation::instance().setFailure(code, count);
}

void setDialogResults(std::vector<std::int32_t> results)
{
    FaroArmSimulation::instance().setDialogResults(std::move(results));
}

std::vector<ArmCommand> getCommandLog()
{
    return FaroArmSimulation::instance().getCommandLog();
}

void clearCommandLog()
{
    // Empties the log alone; script, pace and pending failures stay, unlike after resetSimulation.
    FaroArmSimulation::instance().clearCommandLog();
}

bool getIsOpen()
{
    return FaroArmSimulation::instance().getIsOpen();
}

} // namespace zentfaroarm
