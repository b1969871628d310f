// The headless back end: framebuffers in memory, a vertical blank from the
// clock alone.
#include "DisplayBackEnd.h"

namespace outside::display {
namespace {

class HeadlessBackEnd final : public DisplayBackEnd {
public:
    std::string getName() const override { return "headless"; }

    void displaysChanged(const std::vector<Display*>&) override { }

    std::uint64_t waitForVerticalBlank(Display& display, VerticalBlankClock& clock) override
    {
        return waitForClockBlank(display.getRefreshRate(), clock);
    }
};

} // namespace

std::uint64_t waitForClockBlank(std::uint32_t refreshHz, VerticalBlankClock& clock)
{
    if (refreshHz == 0) {
        return 0;
    }
    // Blanks fall on whole multiples of the period on the clock's time
    // line, so every display of one rate blanks together.
    const std::chrono::nanoseconds period(1'000'000'000 / refreshHz);
    const std::chrono::nanoseconds now = clock.now().time_since_epoch();
    const std::uint64_t next = static_cast<std::uint64_t>(now / period) + 1;
    clock.sleepUntil(std::chrono::steady_clock::time_point(period * static_cast<std::int64_t>(next)));
    return next;
}

std::unique_ptr<DisplayBackEnd> makeHeadlessBackEnd()
{
    return std::make_unique<HeadlessBackEnd>();
}

} // namespace outside::display
