/*
 * Gives a sphere's view its framed window, with a title joined from two parts, a black backing for
 * render-thread controls and a placement scaled from INI text. Either title setter stores its part
 * and rebuilds the whole title through updateTitle. Placement runs from the INI string through the
 * number reader and the aspect stretch to the window's location and size. Painting gives way to a
 * first child that draws the whole window itself.
 */
#include "ZENTVQChildWindow.h"

#include "ZENTControlRR.h"
#include "ZENTException.h"
#include "ZENTRenderSurface.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQSystemINIFile.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::uint32_t opaqueBlack = 0xFF000000u;

// Reads "%d,%d,%d,%d": each number after optional blanks, an optional sign
// and at least one digit, the commas between them. The count read.
int readFourNumbers(const ZENTString& text, std::array<std::int32_t, 4>& numbers)
{
    const std::u16string wide(text.getWideString(), text.getLength());
    std::size_t i = 0;
    for (int n = 0; n < 4; ++n) {
        if (n > 0) {
            // A comma must follow the previous number directly: "10 ,20" stops here and returns 1,
            // while blanks after the comma are accepted.
            if (i >= wide.size() || wide[i] != u',') {
                return n;
            }
            ++i;
        }
        while (i < wide.size() && (wide[i] == u' ' || wide[i] == u'\t')) {
            ++i;
        }
        bool negative = false;
        if (i < wide.size() && (wide[i] == u'-' || wide[i] == u'+')) {
            negative = wide[i] == u'-';
            ++i;
        }
        if (i >= wide.size() || wide[i] < u'0' || wide[i] > u'9') {
            return n;
        }
        std::int64_t value = 0;
        while (i < wide.size() && wide[i] >= u'0' && wide[i] <= u'9') {
            value = value * 10 + (wide[i] - u'0');
            // Testing after every digit keeps the 64-bit value from overflowing however long the
            // number is. With a minus sign the limit becomes -2147483647.
            if (value > 0x7FFFFFFF) {
                value = 0x7FFFFFFF; // saturates, as the number reader does
            }
            ++i;
        }
        numbers[static_cast<std::size_t>(n)] = static_cast<std::int32_t>(negative ? -value : value);
    }
    // Text after the fourth number is not looked at, so it does not make the value invalid.
    return 4;
}

} // namespace

ZENTVQChildWindow::ZENTVQChildWindow() = default;

ZENTVQChildWindow::~ZENTVQChildWindow() = default;

void ZENTVQChildWindow::create()
{
    ZENTChildWindow::create();
    setBackgroundSkin(ZENTString(backgroundSkin));
    setIsBuffered(true);
    createMessageHandler();
}

void ZENTVQChildWindow::paint(const ZENTPaintEvent& e)
{
    // The count is tested first because getChild(0) needs a child to exist.
    if (getNumberOfChildren() > 0) {
        if (auto* view = dynamic_cast<ZENTVQCScanControl*>(getChild(0));
            view != nullptr && view->getRenderMode() == 1) {
            return;
        }
    }
    ZENTChildWindow::paint(e);
}

void ZENTVQChildWindow::compose(const ZENTPaintEvent& e)
{
    if (ZENTRenderSurface* buffer = getBuffer()) {
        for (std::uint32_t i = 0; i < getNumberOfChildren(); ++i) {
            ZENTGizmo* child = getChild(i);
            if (dynamic_cast<ZENTControlRR*>(child) != nullptr) {
                buffer->fillRectangle(child->getLocation(), child->getWindowSize(), opaqueBlack);
            }
        }
    }
    ZENTChildWindow::compose(e);
}

void ZENTVQChildWindow::setName(const ZENTString& name)
{
    m_name = name;
    updateTitle();
}

void ZENTVQChildWindow::setTitle(const ZENTString& title)
{
    m_title = title;
    updateTitle();
}

void ZENTVQChildWindow::updateTitle()
{
    // The qualified call is essential: plain setTitle would pick this class's own method, which
    // calls updateTitle again without end.
    ZENTGizmo::setTitle(m_name + ZENTString(":  ") + m_title);
    // Without a render surface only the text is stored, so the name can be set before the window
    // is created.
    if (getRenderSurface() != nullptr) {
        repaint(ZENTPaintEvent(false, true, false));
    }
}

void ZENTVQChildWindow::computeLocation(const ZENTString& value, const ZENTSize2& screen, const ZENTString& section,
    const ZENTString& key, ZENTPoint2& location, ZENTSize2& size)
{
    std::array<std::int32_t, 4> numbers {};
    if (readFourNumbers(value, numbers) < 4) {
        throw new ZENTException(
            (ZENTString("Invalid window location coordinates in [") + section + ZENTString("] ") + key)
                .getWideString());
    }
    std::int64_t numerator = 3LL * screen.getdX();
    std::int64_t denominator = 4LL * screen.getdY();
    // A screen narrower than 4:3, such as 1280 x 1024 (3840 against 4096), keeps the values
    // unstretched. A height of 0 also ends here, which avoids dividing by zero.
    if (numerator < denominator || denominator == 0) {
        numerator = 1;
        denominator = 1;
    }
    // Signed 32-bit results, the product first, truncated toward zero.
    const auto stretch = [&](std::int32_t v) {
        // On 1920 x 1080 the ratio is 5760 / 4320, so an x of 300 becomes 400. Only x and width
        // pass through here; y and height are used as read.
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>((static_cast<std::int64_t>(v) * numerator) / denominator));
    };
    location = ZENTPoint2(stretch(numbers[0]), numbers[1]);
    size = ZENTSize2(stretch(numbers[2]), numbers[3]);
}

// computeLocation throws before either setter runs, so an invalid value leaves the window where it
// was.
void ZENTVQChildWindow::setLocationFromINI(const ZENTString& section, const ZENTString& key)
{
    ZENTString value;
    ZENTVQSystemINIFile::getInstance()->getString(section, key, value);
    ZENTPoint2 location;
    ZENTSize2 size;
    computeLocation(value, getScreenSize(), section, key, location, size);
    setLocation(location);
    setWindowSize(size);
}
