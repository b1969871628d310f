// Job 3: the psi zero-degree calibration.

#include "ZENTVQArmConfig.h"

#include "ZENTVQArmSectionNames.h"

#include "IniFileSection.h"
#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalUtility.h"
#include "ThreeDimensionalVector.h"
#include "ZENTVQ3DPositionDevice.h"

#include <locale>
#include <sstream>

using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::Utility;
using ZENT::Geometry::ThreeDimensional::Vector;

namespace {

// How long the job waits after the instructions are shown, before it asks the device for a
// reading.
constexpr std::uint32_t settleMilliseconds = 1000;
constexpr std::uint32_t closingMilliseconds = 4000;

// As a standard stream writes a double by default (six significant digits),
// in the C locale.
std::string formatDefault(double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

} // namespace

// Shows the instructions, waits for one reading, stores the negated angle and calls finished after
// a closing pause. Every path returns true, also a stop or a missing device, so the result does
// not tell whether a delta was stored.
bool ZENTVQArmConfig::calibratePsiZero(ZENTVQ3DPositionDevice* device)
{
    const ArmJobRequest& request = m_psiRequest;
    const ZENTString newLine(u"\n");
    const ZENTString instructions[4] = {
        getInstructionText("AttachWhiteCalibrationBlockToArm"),
        getInstructionText("PositionCalibrationBlockOnHorizontal"),
        getInstructionText("EndOfBlockPointTowardArm"),
        getInstructionText("ArmGreenButtonReadyRedButtonAbort"),
    };
    // The request must carry a message callback; without one the job runs
    // silently rather than calling a null function.
    const auto show = [&request](const ZENTString& text, bool clearFirst) {
        if (request.message != nullptr) {
            request.message(text, clearFirst);
        }
    };
    show(ZENTString(), true);
    for (std::uint32_t i = 0; i < 4; ++i) {
        // Only the first line clears the area; clearing on later ones would wipe the instructions
        // already shown.
        show(instructions[i] + newLine, i == 0);
    }

    // A null device is tolerated: recorded then stays false through the short-circuit below,
    // nothing is stored, and the job still reaches the closing pause and finished.
    if (device != nullptr) {
        device->connect(nullptr);
        device->setMachineMode(1);
    }
    if (!pause(settleMilliseconds)) {
        return true;
    }

    Point tip;
    Vector angles(0.0, 0.0, 0.0);
    const bool recorded
        = device != nullptr && device->waitForPositionAndAngles(tip, angles, false, &ZENTVQArmConfig::getIsJobAborted);
    if (getIsStopped()) {
        return true;
    }
    if (recorded) {
        // The correction cancels the measured angle. It is stored in radians and shown in degrees:
        // a reading of 0.02 is stored as -0.02 and shown as -1.14592.
        const double delta = -angles.get(0);
        IniFileSection section(
            ZENTVQArmSectionNames::getArmConfigurationFilePath(), ZENTVQArmSectionNames::armPsiDeltas, true);
        // The arm's identifier is the key, so arms with different identifiers keep separate deltas
        // in the same section.
        section.setDouble(device->getArmIdentifier().c_str(), delta);
        show(
            ZENTString("Delta psi of " + formatDefault(Utility::radToDeg(delta)) + " degrees recorded successfully.\n"),
            true);
        show(ZENTString(u"System will quit the mode automatically without press button. \nPlease wait ...\n"), false);
        device->disconnect();
    }

    // Runs whether or not a reading was recorded, and gives the closing text time on screen before
    // finished is called.
    if (!pause(closingMilliseconds)) {
        return true;
    }
    if (request.finished != nullptr) {
        request.finished();
    }
    return true;
}
