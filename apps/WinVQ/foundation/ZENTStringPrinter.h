#pragma once

// Reports of single lines of text on a printer, made through the class
// factory ("ZENTStringPrinter").
//
// The caller opens a document, a page and a column, then hands over lines
// one by one, each with its own style; the printer places them top to
// bottom in fixed-width columns and starts further columns and pages by
// itself when a line does not fit, so a caller may simply keep printing
// after one beginPage and one beginColumn, and close with endColumn,
// endPage and endDocument. The document title heads page 1; every page ends
// with the footer "<title>: Page <n>". Positions and sizes are in points
// (1/72 inch), from the printable area's top-left corner.
//
// Calls out of order throw the ZENTExceptionStringPrinter… exceptions
// below. Used on the user-interface thread (the print dialog is modal).

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTString.h"

#include <cstdint>

// How one line looks. Alignment 0 left, 1 centred, 2 right (any other value
// prints left); every font family prints in "Arial"; the point size is both
// the font's height and the line's; the colour is 0xAARRGGBB with the alpha
// byte ignored.
class ZENTTextStyle {
public:
    // A font family of 1 or more is kept as 0.
    ZENTTextStyle(
        int fontFamily, int pointSize, bool bold, bool italic, bool underline, std::uint32_t colour, int alignment);

    int alignment;
    int fontFamily;
    int pointSize;
    std::uint32_t colour;
    bool bold;
    bool italic;
    bool underline;
};

// How a document is laid out. The title names the print job, heads page 1
// and begins every footer; the body style is the footer's. Margins in
// points; the side margin applies left and right.
class ZENTPrintLayout {
public:
    // No dialog, empty title, a 24-point title and 12-point body (black,
    // centred), margins top 72, bottom 18, side 72.
    ZENTPrintLayout();
    ZENTPrintLayout(bool showPrintDialog, const ZENTString& title, const ZENTTextStyle& titleStyle,
        const ZENTTextStyle& bodyStyle, int topMargin, int bottomMargin, int sideMargin);

    ZENTString title;
    ZENTTextStyle titleStyle;
    ZENTTextStyle bodyStyle;
    bool showPrintDialog;
    int topMargin;
    int bottomMargin;
    int sideMargin;
};

// Options of a page; none is read yet.
class ZENTPrintPageOptions { };

class ZENTStringPrinter : public ZENTObject {
public:
    // A new print dialog in place of the old one; columns, page number and
    // position start afresh.
    virtual void reset() = 0;
    // Lets the print dialog go (the next document makes a new one).
    virtual void releasePrintDialog() = 0;
    // Chooses the printer (by dialog when the layout asks, otherwise the
    // default printer, and the dialog when there is none) and starts the
    // job; false when the user cancels the choice, and nothing is printed.
    virtual bool beginDocument(const ZENTPrintLayout& layout) = 0;
    virtual void beginPage(const ZENTPrintPageOptions& options) = 0;
    // A column of the given width in points; on a new page when it does not
    // fit beside the ones before.
    virtual void beginColumn(int width) = 0;
    // The next line of the column; in a new column (or page) when it would
    // reach the footer.
    virtual void printLine(const ZENTString& text, const ZENTTextStyle& style) = 0;
    virtual void endColumn() = 0;
    // Prints the footer and ends the page.
    virtual void endPage() = 0;
    // Ends the job, or aborts it when a page could not be printed.
    virtual void endDocument() = 0;
};
ZENT_CLASS_KEY(ZENTStringPrinter)

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionStringPrinterMissingBeginDocument, ZENTException, "ZENTExceptionStringPrinterMissingBeginDocument")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionStringPrinterMissingBeginPage, ZENTException, "ZENTExceptionStringPrinterMissingBeginPage")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionStringPrinterMissingBeginColumn, ZENTException, "ZENTExceptionStringPrinterMissingBeginColumn")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionStringPrinterMissingEndColumn, ZENTException, "ZENTExceptionStringPrinterMissingEndColumn")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionStringPrinterMissingEndPage, ZENTException, "ZENTExceptionStringPrinterMissingEndPage")
