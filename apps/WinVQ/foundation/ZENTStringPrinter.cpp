/*
 * Holds the constructors that fill the style and layout values a printed document is described
 * with. They copy their arguments unchecked, apart from the font family: 3 becomes 0, while 0 and
 * negative numbers stay as given.
 */
#include "ZENTStringPrinter.h"

ZENTTextStyle::ZENTTextStyle(
    int fontFamily, int pointSize, bool bold, bool italic, bool underline, std::uint32_t colour, int alignment)
    : alignment(alignment)
    , fontFamily(fontFamily >= 1 ? 0 : fontFamily)
    , pointSize(pointSize)
    , colour(colour)
    , bold(bold)
    , italic(italic)
    , underline(underline)
{
}

// Delegates to the full constructor, so both ways of making a layout fill the fields in one place.
ZENTPrintLayout::ZENTPrintLayout()
    : ZENTPrintLayout(false, ZENTString(), ZENTTextStyle(0, 24, false, false, false, 0xFF000000, 1),
        ZENTTextStyle(0, 12, false, false, false, 0xFF000000, 1), 72, 18, 72)
{
}

ZENTPrintLayout::ZENTPrintLayout(bool showPrintDialog, const ZENTString& title, const ZENTTextStyle& titleStyle,
    const ZENTTextStyle& bodyStyle, int topMargin, int bottomMargin, int sideMargin)
    : title(title)
    , titleStyle(titleStyle)
    , bodyStyle(bodyStyle)
    , showPrintDialog(showPrintDialog)
    , topMargin(topMargin)
    , bottomMargin(bottomMargin)
    , sideMargin(sideMargin)
{
}
