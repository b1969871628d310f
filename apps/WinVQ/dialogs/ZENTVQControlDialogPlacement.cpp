// Where the control dialogs sit in the main window: the sphere dialogs
// across the bottom, the application and instance dialogs in the top strip.
// The client area and frame come from the system information, in design
// units.

#include "ZENTVQControlDialog.h"

#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"

namespace {

constexpr std::int64_t rowHeight = ZENTVQControlDialog::maximumLayoutHeight;
constexpr std::int64_t bottomMargin = 64;
constexpr std::int64_t frameAllowance = 128;
constexpr std::int64_t stripHeight = 2171;
constexpr std::uint64_t topLeftWidth = 21000;

// Products of screen widths and scales pass 32 bits on wide screens.
std::int32_t scaled(std::int32_t value, std::uint64_t numerator, std::uint64_t denominator)
{
    return static_cast<std::int32_t>(
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(value)) * numerator / denominator);
}

ZENTSmartPointer2<ZENTSystemInfo> systemInfo()
{
    return ZENTSmartPointer2<ZENTSystemInfo>(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
}

} // namespace

ZENTVQControlDialog::Placement ZENTVQControlDialog::getBottomPlacement(
    std::int32_t type, std::int32_t clientWidth, std::int32_t clientHeight, std::int32_t designWidth)
{
    const auto top = [clientHeight](std::int64_t above) {
        return static_cast<std::int32_t>(clientHeight - rowHeight - bottomMargin - above);
    };
    switch (type) {
    case 0:
        return { ZENTPoint2(0, top(0)), ZENTSize2(clientWidth, static_cast<std::int32_t>(rowHeight + frameAllowance)) };
    case 1:
        return { ZENTPoint2(0, top(stripHeight)),
            ZENTSize2(clientWidth, static_cast<std::int32_t>(stripHeight + frameAllowance)) };
    case 2:
        return { ZENTPoint2(0, top(0)),
            ZENTSize2(scaled(clientWidth, 43690, static_cast<std::uint32_t>(designWidth)),
                static_cast<std::int32_t>(rowHeight + frameAllowance)) };
    default:
        throw new ZENTExceptionVQControlDialogBadBottomViewType;
    }
}

ZENTVQControlDialog::Placement ZENTVQControlDialog::getTopLeftPlacement(
    std::int32_t clientWidth, std::int32_t designWidth, std::int32_t frameHeight)
{
    return { ZENTPoint2(0, 0),
        ZENTSize2(scaled(clientWidth, topLeftWidth, static_cast<std::uint32_t>(designWidth)),
            static_cast<std::int32_t>(stripHeight + 2 * frameHeight)) };
}

// The right dialog starts where the left one ends and keeps to the client
// width whatever the screen's shape.
ZENTVQControlDialog::Placement ZENTVQControlDialog::getTopRightPlacement(
    std::int32_t clientWidth, std::int32_t designWidth, std::int32_t frameHeight)
{
    const auto scale = static_cast<std::uint32_t>(designWidth);
    return { ZENTPoint2(getTopLeftPlacement(clientWidth, designWidth, frameHeight).size.getdX(), 0),
        ZENTSize2(scaled(clientWidth, static_cast<std::uint32_t>(designWidth - static_cast<std::int32_t>(topLeftWidth)),
                      scale),
            static_cast<std::int32_t>(stripHeight + 2 * frameHeight)) };
}

std::int32_t ZENTVQControlDialog::getClientHeightInDesignUnits()
{
    ZENTSmartPointer2<ZENTSystemInfo> info = systemInfo();
    // Below its title bar the main window keeps a few more rows than the
    // system's full-screen client height allows for, so that height would
    // put the bottom strip's lowest rows below the screen; the window's own
    // client area is used once it exists.
    const std::int32_t rows = info->getParentWindowClientArea(0).getdY();
    return rows > 0 ? static_cast<std::int32_t>(toDesignUnitsY(static_cast<std::uint32_t>(rows)))
                    : info->getFullScreenHeightInDesignUnits();
}

void ZENTVQControlDialog::setBottomViewType(std::int32_t type)
{
    ZENTSmartPointer2<ZENTSystemInfo> info = systemInfo();
    place(getBottomPlacement(
        type, info->getScreenWidthInDesignUnits(), getClientHeightInDesignUnits(), getDesignScale().getdX()));
}

void ZENTVQControlDialog::placeAtTopLeft()
{
    ZENTSmartPointer2<ZENTSystemInfo> info = systemInfo();
    place(getTopLeftPlacement(
        info->getScreenWidthInDesignUnits(), getDesignScale().getdX(), info->getFrameHeightInDesignUnits()));
}

void ZENTVQControlDialog::placeAtTopRight()
{
    ZENTSmartPointer2<ZENTSystemInfo> info = systemInfo();
    place(getTopRightPlacement(
        info->getScreenWidthInDesignUnits(), getDesignScale().getdX(), info->getFrameHeightInDesignUnits()));
}

void ZENTVQControlDialog::place(const Placement& placement)
{
    setLocationInDesignUnits(placement.location);
    setSizeInDesignUnits(placement.size);
}
