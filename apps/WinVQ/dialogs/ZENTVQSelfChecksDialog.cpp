/*
 * Shows the progress of the self checks as lines of text in a box that create() builds.
 * reportProgress() turns a step number into its check text and passes it to addCheckLine(), which
 * stores the finished line in the ring m_lines and sets the box's whole text anew. The ring is as
 * long as the box has visible lines, so create() has to run before a line can be kept.
 */
#include "ZENTVQSelfChecksDialog.h"

#include "ZENTClassFactory.h"
#include "ZENTEditBox.h"
#include "ZENTTextDialComposite.h"
#include "ZENTTitledEditBox.h"
#include "ZENTVQSystemINIFile.h"

#include <iterator>
#include <utility>

namespace {

// The driver's steps 0 to 8 by the keys of their check texts.
constexpr const char* checkKeys[] = { "StartingCheck", "PresenceOfDriversCheck", "PresenceOfFirmwareCheck",
    "PCICommunicationCheck", "FirmwareFunctioningCheck", "SampleClockStabilisationCheck", "DCOffsetCheck",
    "VoltageRangeCheck", "EndCheck" };

ZENTString dialogText(const char* key)
{
    return ZENTVQSystemINIFile::getInstance()->getTextString(ZENTString("InitStatusDialog"), ZENTString(key));
}

} // namespace

ZENTVQSelfChecksDialog::ZENTVQSelfChecksDialog() = default;

ZENTVQSelfChecksDialog::~ZENTVQSelfChecksDialog()
{
    try {
        destroy();
    } catch (ZENTException* e) {
        // Exceptions are thrown as pointers, so the handler that ends one frees it. Letting it out
        // of the destructor would end the program.
        delete e;
    }
}

void ZENTVQSelfChecksDialog::create()
{
    setIsTabStop(true);

    const ZENTSize2 screen = getScreenSize();
    // The width follows the screen's shape: 1024 by 768 gives 25000, 1920 by 1080 gives 33333. A
    // screen height of 0 counts as 1 to keep the division defined.
    const auto width = static_cast<std::int32_t>(
        (3LL * screen.getdX() * 25000) / (4LL * (screen.getdY() == 0 ? 1 : screen.getdY())));
    const ZENTSize2 design = getDesignScale();
    const ZENTPoint2 location((design.getdX() >> 1) - (width >> 1), design.getdY() / 3 - (heightInDesignUnits >> 1));
    setLocationInDesignUnits(location);
    setSizeInDesignUnits(ZENTSize2(width, heightInDesignUnits));
    setBackgroundSkin(ZENTString("skins\\login_bg.bmp"));
    ZENTDialog::create();
    createMessageHandler();
    setIsBuffered(true);

    const ZENTSize2 boxSize(width * 13 / 16, heightInDesignUnits * 3 / 4);
    const ZENTSize2 dialogSize = getSizeInDesignUnits();
    const ZENTPoint2 boxAt((dialogSize.getdX() - boxSize.getdX()) / 2, (dialogSize.getdY() - boxSize.getdY()) / 2);
    auto box = ZENTTextDialComposite::place<ZENTTitledEditBox>(*this, toPixels(boxAt), toPixels(boxSize));
    box->setTitle(dialogText("DialogTitle"));
    box->create();
    // The local box is moved from here, so the code below goes through m_box.
    m_box = ZENTTextDialComposite::adopt(*this, std::move(box), nullptr);
    // Shown twice: the first shows the box, the second its title and lines.
    m_box->setIsVisible(true);
    m_box->setIsVisible(true);

    ZENTEditBox* lines = m_box->getEditBox();
    lines->setIsVerticallyCentred(false);
    // A box too low for one line of its font still keeps one: the ring
    // needs a slot to write to and a modulus.
    m_capacity = lines->getNumberOfVisibleLines();
    if (m_capacity == 0) {
        m_capacity = 1;
    }
    m_writeIndex = 0;
    m_lines.setSize(m_capacity);
}

void ZENTVQSelfChecksDialog::destroy()
{
    // Cleared before the base class takes the dialog down, so that addCheckLine(), which tests the
    // pointer, cannot reach a box that is gone.
    m_box = nullptr;
    ZENTDialog::destroy();
}

void ZENTVQSelfChecksDialog::addCheckLine(const ZENTString& checkText, int state)
{
    ZENTString line = checkText + ZENTString(": ");
    switch (state) {
    case stateChecking:
        line += dialogText("Checking");
        break;
    case statePassed:
        line += dialogText("OK");
        break;
    case stateFailed:
        line += dialogText("Fail");
        break;
    default:
        break;
    }
    line += ZENTString(".\n");
    if (m_capacity == 0) {
        return; // not created: no box and no ring to show the line in
    }
    m_lines[m_writeIndex] = line;
    ++m_lineCount;

    const std::uint32_t shown = m_lineCount < m_capacity ? m_lineCount : m_capacity;
    ZENTString text;
    for (std::uint32_t i = 0; i < shown; ++i) {
        // Starts at the oldest line still shown. With a capacity of 4, the sixth line sits in slot
        // 1 and the loop reads slots 2, 3, 0 and 1. Adding m_capacity before taking off shown
        // keeps the unsigned sum from wrapping.
        text += m_lines.getAt((m_writeIndex + 1 + m_capacity - shown + i) % m_capacity);
    }
    if (m_box != nullptr && m_box->getEditBox() != nullptr) {
        m_box->getEditBox()->setText(text, false);
    }
    // Moves on only now, because the loop above counts from the slot just written.
    m_writeIndex = (m_writeIndex + 1) % m_capacity;
}

void ZENTVQSelfChecksDialog::reportProgress(std::uint32_t check, std::uint32_t state)
{
    // The bounds test must come before the table is read, as the step number comes from the
    // caller.
    const ZENTString checkText = check < std::size(checkKeys) ? dialogText(checkKeys[check]) : ZENTString();
    addCheckLine(checkText, static_cast<int>(state));
}
