// The display setting (WINVQ_DISPLAY): which back end, and which monitors.
#include "Display.h"

#include <charconv>

namespace outside::display {
namespace {

constexpr std::size_t maxScreens = 8;

// A whole decimal number from 1 to `limit`; nullopt for anything else.
std::optional<std::uint32_t> parseNumber(std::string_view text, std::uint32_t limit)
{
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no plus sign or leading space and stops at the first non-digit, so the end
    // check refuses "60Hz". A value too large for 32 bits comes back in ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value == 0 || value > limit) {
        return std::nullopt;
    }
    return value;
}

// WIDTHxHEIGHT[xBITS][@HZ]
bool parseScreen(std::string_view text, Screen& screen, std::int32_t& bits, std::string* error)
{
    std::string_view size = text;
    // The rate is cut off first: "800x600@60" leaves "800x600" for the loop below. A second '@'
    // ends up in the rate's text and fails there.
    if (const std::size_t at = text.find('@'); at != std::string_view::npos) {
        size = text.substr(0, at);
        const std::optional<std::uint32_t> hz = parseNumber(text.substr(at + 1), 1000);
        if (!hz) {
            *error = "bad refresh rate in \"" + std::string(text) + "\"";
            return false;
        }
        screen.refreshHz = *hz;
    }
    std::optional<std::uint32_t> parts[3];
    int count = 0;
    // Takes up to three parts split at 'x'. "800x600" ends with count 2 and an empty rest;
    // "800x600x16x1" fills all three and leaves "1", which is refused below. "800x600x" fails
    // because its third part is empty.
    while (count < 3) {
        const std::size_t x = size.find('x');
        parts[count++] = parseNumber(size.substr(0, x), PixelBuffer::maxExtent);
        if (x == std::string_view::npos) {
            size = {};
            break;
        }
        size = size.substr(x + 1);
    }
    if (count < 2 || !size.empty() || !parts[0] || !parts[1] || (count == 3 && !parts[2])) {
        *error = "\"" + std::string(text) + "\" is not WIDTHxHEIGHT[xBITS][@HZ] with sizes from 1 to "
            + std::to_string(PixelBuffer::maxExtent);
        return false;
    }
    screen.width = static_cast<std::int32_t>(*parts[0]);
    screen.height = static_cast<std::int32_t>(*parts[1]);
    bits = count == 3 ? static_cast<std::int32_t>(*parts[2]) : 32;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        *error = "bad colour depth in \"" + std::string(text) + "\" (8, 16, 24 or 32)";
        return false;
    }
    return true;
}

} // namespace

std::optional<DisplaySetting> parseDisplaySetting(std::string_view text, std::string* error)
{
    // Gives the messages somewhere to go when the caller passes no error string.
    std::string ignored;
    std::string& message = error != nullptr ? *error : ignored;
    const std::size_t colon = text.find(':');
    DisplaySetting setting;
    setting.backEnd = std::string(text.substr(0, colon));
    // "sdl" takes no monitor list: with a colon after it, the text falls through to the refusal
    // below.
    if (setting.backEnd == "sdl" && colon == std::string_view::npos) {
        return setting;
    }
    if (setting.backEnd != "headless") {
        message = "\"" + std::string(text) + "\" is neither \"sdl\" nor \"headless[:monitors]\"";
        return std::nullopt;
    }
    if (colon == std::string_view::npos) {
        return setting;
    }
    Configuration configuration;
    configuration.screens.clear();
    std::string_view list = text.substr(colon + 1);
    for (;;) {
        const std::size_t comma = list.find(',');
        Screen screen;
        std::int32_t bits = 32;
        if (!parseScreen(list.substr(0, comma), screen, bits, &message)) {
            return std::nullopt;
        }
        // The first monitor sets the depth for all. "800x600x16,800x600" is refused, since the
        // second one defaults to 32 bits.
        if (!configuration.screens.empty() && bits != configuration.bitsPerPixel) {
            message = "all monitors must have the same colour depth";
            return std::nullopt;
        }
        configuration.bitsPerPixel = bits;
        configuration.screens.push_back(screen);
        // Checked after adding, so the ninth monitor is the one refused.
        if (configuration.screens.size() > maxScreens) {
            message = "at most " + std::to_string(maxScreens) + " monitors";
            return std::nullopt;
        }
        if (comma == std::string_view::npos) {
            break;
        }
        // After a trailing comma the rest is empty, and parseScreen refuses it on the next pass.
        list = list.substr(comma + 1);
    }
    setting.configuration = configuration;
    return setting;
}

} // namespace outside::display
