/*
 * Turns environment variables into settings of a simulated card: button presses, the number of a
 * bad bank and whether to go without waiting. Both parsers build on readCount and take a text
 * whole or not at all. A malformed text thus gives the same as an unset variable, no presses or
 * bank 0.
 */
#include "SimBoardScript.h"

#include <cctype>
#include <cstdlib>
#include <limits>

namespace simboard {

namespace {

// A decimal number of 1 to 4294967295 at text[at], advancing at past it.
bool readCount(const std::string& text, std::size_t& at, std::uint32_t& value)
{
    const std::size_t start = at;
    std::uint64_t number = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) {
        number = number * 10 + static_cast<std::uint64_t>(text[at] - '0');
        // Checked after each digit, so number stays far below the 64-bit limit however long the
        // text is.
        if (number > std::numeric_limits<std::uint32_t>::max())
            return false;
        ++at;
    }
    value = static_cast<std::uint32_t>(number);
    return at > start && value > 0;
}

std::string environmentText(const char* name)
{
    const char* text = std::getenv(name);
    return text != nullptr ? std::string(text) : std::string();
}

} // namespace

// The text 5+2,9+1 gives a press at read 5 held for 2 reads and one at read 9 held for 1; a
// trailing comma makes the whole list empty.
std::vector<SimButtonPress> parseButtonPresses(const std::string& text)
{
    std::vector<SimButtonPress> presses;
    std::size_t at = 0;
    while (at < text.size()) {
        SimButtonPress press;
        if (!readCount(text, at, press.atRead) || at >= text.size() || text[at] != '+')
            return {};
        ++at;
        if (!readCount(text, at, press.heldReads))
            return {};
        presses.push_back(press);
        if (at < text.size()) {
            if (text[at] != ',' || at + 1 == text.size())
                return {};
            ++at;
        }
    }
    return presses;
}

std::uint32_t parseBadBank(const std::string& text)
{
    std::size_t at = 0;
    std::uint32_t bank = 0;
    // Text after the number, as in 3x, gives 0, which stands for no bank.
    return readCount(text, at, bank) && at == text.size() ? bank : 0;
}

std::vector<SimButtonPress> buttonPressesFromEnvironment()
{
    return parseButtonPresses(environmentText("WINVQ_SIM_BUTTON"));
}

std::uint32_t badBankFromEnvironment()
{
    return parseBadBank(environmentText("WINVQ_SIM_BAD_BANK"));
}

bool noWaitFromEnvironment()
{
    return environmentText("WINVQ_SIM_NO_WAIT") == "1";
}

} // namespace simboard
