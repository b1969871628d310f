/*
 * Sizes and fills a single row of view buttons, with an online button added for a live set-up.
 * setMode works out how many buttons the mode needs and derives the dialog's place and size from
 * that; create then leads through the base to createMenu0Controls, which makes the buttons from
 * the stored mode. Both steps load the layout keys afresh into their own entry list, so key naming
 * and the maximumViewButtons cap must agree in both, or the width no longer fits the row.
 */
#include "ZENTVQInstanceDialog.h"

#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQAppDialog.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQSystemInfo.h"

#include <algorithm>
#include <array>

namespace {

ZENTString layoutKey(std::uint32_t index)
{
    ZENTString key;
    key.format(u"Layout%u", index);
    return key;
}

ZENTVQCustomerDialogEntries* makeEntries()
{
    return createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory);
}

// Gives the entry list a dialog name with its texts and the user's rights.
void loadInstanceEntries(ZENTVQCustomerDialogEntries& entries, const ZENTString& dialogName)
{
    entries.setDialogName(dialogName, true);
    entries.loadAccess();
}

bool isCScanMode(std::uint32_t mode)
{
    return mode == ZENTVQInstanceDialog::liveMode || mode == ZENTVQInstanceDialog::fileMode;
}

bool isTScanMode(std::uint32_t mode)
{
    return mode == ZENTVQInstanceDialog::loadedTScanMode || mode == ZENTVQInstanceDialog::newTScanMode;
}

} // namespace

ZENTVQInstanceDialog::ZENTVQInstanceDialog()
{
    placeAtTopRight();
}

ZENTVQInstanceDialog::~ZENTVQInstanceDialog()
{
    // An exception leaving a destructor would end the program, so a failure of destroy stops here;
    // exceptions are thrown as pointers, hence the delete.
    try {
        destroy();
    } catch (ZENTException* e) {
        delete e;
    }
}

const ZENTString& ZENTVQInstanceDialog::getDialogName() const
{
    static const ZENTString name("InstanceDialog");
    return name;
}

std::uint32_t ZENTVQInstanceDialog::countLayoutKeys(ZENTVQCustomerDialogEntries& entries)
{
    std::uint32_t count = 0;
    // Stops at the first gap: with Layout0, Layout1 and Layout3 present the count is 2.
    while (entries.hasText(layoutKey(count))) {
        ++count;
    }
    return count;
}

ZENTVQControlDialog::Placement ZENTVQInstanceDialog::getModePlacement(
    std::uint32_t viewButtons, std::uint32_t onlineButtons, std::int32_t clientWidth)
{
    const std::uint32_t button = toPixelsX(buttonWidth);
    // Summed in whole pixels and converted once, so rounding does not build up per button. Three
    // view buttons and one online button give four button widths plus 6 pixels.
    const auto width = static_cast<std::int32_t>(
        toDesignUnitsX(button * viewButtons + (button + onlineButtonGapPixels) * onlineButtons));
    return { ZENTPoint2(clientWidth - width - static_cast<std::int32_t>(toDesignUnitsX(rightGapPixels)), 0),
        ZENTSize2(static_cast<std::int32_t>(toDesignUnitsX(marginPixels)) + width,
            static_cast<std::int32_t>(toDesignUnitsY(bottomGapPixels)) + buttonHeight) };
}

void ZENTVQInstanceDialog::setMode(std::uint32_t mode)
{
    m_mode = mode;
    std::uint32_t viewButtons = 2;
    std::uint32_t onlineButtons = 0;
    if (isCScanMode(mode)) {
        ZENTSmartPointer2<ZENTVQCustomerDialogEntries> entries(makeEntries());
        loadInstanceEntries(*entries, ZENTVQSystemInfo::getInstanceViewDialogSection());
        // Capped as in readLayoutCaptions: 21 layouts still give room for 19 view buttons.
        viewButtons = std::min(countLayoutKeys(*entries), maximumViewButtons);
        onlineButtons = mode == liveMode ? 1 : 0;
    } else if (!isTScanMode(mode)) {
        throw new ZENTExceptionVQInstanceDialogBadMode;
    }
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    const Placement placement = getModePlacement(viewButtons, onlineButtons, info->getScreenWidthInDesignUnits());
    setLocationInDesignUnits(placement.location);
    setSizeInDesignUnits(placement.size);
}

void ZENTVQInstanceDialog::create()
{
    setBackgroundSkin(ZENTVQAppDialog::getBackgroundSkinFor(getScreenSize().getdX()));
    ZENTVQControlDialog::create();
}

void ZENTVQInstanceDialog::createMenu0Controls()
{
    ZENTSmartPointer2<ZENTVQCustomerDialogEntries> entries(makeEntries());
    loadInstanceEntries(*entries, ZENTVQSystemInfo::getInstanceViewDialogSection());
    if (m_mode == 0) {
        throw new ZENTExceptionVQInstanceDialogBadMode;
    }
    // Set before any button is made, because the buttons are laid out within this height.
    setLayoutHeight(buttonsLayoutHeight);
    std::array<ZENTString, maximumViewButtons> captions;
    if (isCScanMode(m_mode)) {
        createViewButtons(captions.data(), readLayoutCaptions(*entries, captions.data()));
        if (m_mode == liveMode) {
            createOnlineButton();
        }
    } else if (isTScanMode(m_mode)) {
        // T-scan captions come from the same section as the layout captions, but under fixed keys,
        // which matches the two buttons setMode assumes.
        captions[0] = entries->getText(ZENTString("TScan"));
        captions[1] = entries->getText(ZENTString("ABT"));
        createViewButtons(captions.data(), 2);
    } else {
        throw new ZENTExceptionVQInstanceDialogBadMode;
    }
}

std::uint32_t ZENTVQInstanceDialog::readLayoutCaptions(ZENTVQCustomerDialogEntries& entries, ZENTString* captions)
{
    // The first caption is read whether or not its key is there: a C-scan
    // instance without layouts is a broken installation.
    std::uint32_t count = 0;
    do {
        captions[count] = entries.getText(layoutKey(count));
        // The count is tested before the next key is looked up, so the write above never passes
        // the end of the caller's array of maximumViewButtons strings.
        ++count;
    } while (count < maximumViewButtons && entries.hasText(layoutKey(count)));
    if (count == maximumViewButtons && entries.hasText(layoutKey(count))) {
        // Layout keys exist beyond the full array here, so the count is at least 20 and the
        // subtraction cannot wrap. With 21 layouts the log names Layout19 to Layout20.
        const std::uint32_t last = countLayoutKeys(entries) - 1;
        const ZENTString firstLeftOut = layoutKey(count);
        const ZENTString lastLeftOut = layoutKey(last);
        ZENTSysLogSingleton::getInstance()->log(4,
            u"Instance dialog: only %u view buttons have room; the layouts %s to %s are left out\n",
            maximumViewButtons, firstLeftOut, lastLeftOut);
    }
    return count;
}

void ZENTVQInstanceDialog::createViewButtons(const ZENTString* captions, std::uint32_t count)
{
    const ZENTSize2 size(buttonWidth, buttonHeight);
    createRadioButtons(viewButtonSetting, 0, count, captions, nullptr, nullptr, nullptr, &size, 0, 0, count, nullptr,
        true, 0, false);
}

void ZENTVQInstanceDialog::createOnlineButton()
{
    // A live set-up starts online: the button offers to go offline.
    ZENTSmartPointer2<ZENTVQCustomerDialogEntries> entries(makeEntries());
    // Loaded under the dialog's own name, unlike the view captions, so the button's text and
    // rights come from a different section.
    loadInstanceEntries(*entries, getDialogName());
    // The second flag asks for a new column, which puts the button to the right of the view
    // buttons made before it.
    createButton(onlineButtonSetting, ZENTSize2(buttonWidth, buttonHeight), entries->getEntry(ZENTString("GoOffline")),
        false, true, true, 1, 0, nullptr, true);
}
