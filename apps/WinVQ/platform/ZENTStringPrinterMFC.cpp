/*
 * Prints a document whose text flows down columns and on to new pages, with a title on the first
 * page and a numbered footer on each. Calls nest: beginDocument, beginPage, beginColumn, printLine
 * as often as needed, endColumn, endPage, endDocument. Flags record what is open or ended, and
 * several calls throw when the step they rely on is missing. beginColumn and printLine turn pages
 * themselves, so callers need not measure. Without a device context the bookkeeping still runs,
 * but nothing is drawn.
 */
#include "ZENTStringPrinterMFC.h"

#include "PrintDC.h"
#include "PrintDialog.h"

#include <string>

namespace print = outside::print;

ZENTStringPrinterMFC::ZENTStringPrinterMFC() = default;

// The device context goes first: an open job is aborted with it.
ZENTStringPrinterMFC::~ZENTStringPrinterMFC()
{
    m_dc.reset();
}

void ZENTStringPrinterMFC::reset()
{
    m_printDialog = std::make_unique<print::PrintDialog>(printDialogFlags);
    m_columnsEnded = 0;
    m_pageNumber = 1;
    m_x = 0;
    m_y = 0;
}

void ZENTStringPrinterMFC::releasePrintDialog()
{
    m_printDialog.reset();
}

bool ZENTStringPrinterMFC::beginDocument(const ZENTPrintLayout& layout)
{
    if (!m_printDialog) {
        reset();
    }
    // Every document counts its own pages, whatever was printed before
    // with this object.
    m_pageNumber = 1;
    m_columnsEnded = 0;
    m_x = 0;
    m_y = 0;
    m_layout = layout;

    // Without showPrintDialog the default printer is taken, and the dialog appears only if there
    // is none to be had. A cancel returns before any job is started.
    if (layout.showPrintDialog) {
        if (m_printDialog->doModal() != print::idOk) {
            return false;
        }
    } else if (!m_printDialog->getDefaults() && m_printDialog->doModal() != print::idOk) {
        return false;
    }

    // A job still open from a document never ended is aborted here.
    m_dc = m_printDialog->createPrinterDC();
    std::string title;
    layout.title.toStdString(title);
    // A job that fails to start does not stop the calls that follow; the flag makes endDocument
    // abort it.
    m_jobOk = m_dc != nullptr && m_dc->startDoc(title) > 0;
    computePageGeometry();
    m_inDocument = true;
    return true;
}

void ZENTStringPrinterMFC::computePageGeometry()
{
    // Cleared first, so an early return leaves an empty area and not the previous document's
    // geometry.
    m_printableSize.set(0, 0);
    m_printableDots.set(0, 0);
    m_marginDots.set(0, 0);
    if (!m_dc) {
        return;
    }
    const int widthMm = m_dc->getDeviceCaps(print::capHorzSize);
    const int heightMm = m_dc->getDeviceCaps(print::capVertSize);
    const int dpiX = m_dc->getDeviceCaps(print::capLogPixelsX);
    const int dpiY = m_dc->getDeviceCaps(print::capLogPixelsY);
    if (dpiX <= 0 || dpiY <= 0) {
        return;
    }
    // Millimetres times 10 over 254 gives inches, and points over 72 do too; multiplying first
    // keeps the precision. At 300 dpi a 210 mm width gives 2480 dots. Side margins of 36 points
    // take 150 dots each, which leaves 2180 dots, or 523 points.
    const int pageWidth = widthMm * 10 * dpiX / 254;
    const int pageHeight = heightMm * 10 * dpiY / 254;
    const int top = m_layout.topMargin * dpiY / 72;
    const int bottom = m_layout.bottomMargin * dpiY / 72;
    const int side = m_layout.sideMargin * dpiX / 72;
    m_printableDots.set(pageWidth - 2 * side, pageHeight - (top + bottom));
    m_marginDots.set(side, top);
    m_printableSize.set(m_printableDots.getdX() * 72 / dpiX, m_printableDots.getdY() * 72 / dpiY);
}

void ZENTStringPrinterMFC::beginPage(const ZENTPrintPageOptions&)
{
    if (!m_inDocument) {
        throw new ZENTExceptionStringPrinterMissingBeginDocument;
    }
    if (m_dc) {
        m_dc->startPage();
        m_dc->setMapMode(print::MapMode::Anisotropic);
        m_dc->setWindowExt(m_printableSize.getdX(), m_printableSize.getdY());
        m_dc->setWindowOrg(0, 0);
        m_dc->setViewportExt(m_printableDots.getdX(), m_printableDots.getdY());
        m_dc->setViewportOrg(m_marginDots.getdX(), m_marginDots.getdY());
    }
    m_inPage = true;
    m_pageEnded = false;
    m_x = 0;
    m_y = 0;
    m_columnsEnded = 0;
}

void ZENTStringPrinterMFC::beginColumn(int width)
{
    if (!m_inPage) {
        throw new ZENTExceptionStringPrinterMissingBeginPage;
    }
    // Kept because endColumn advances by this width and printLine reopens a column with it.
    m_columnWidth = width;
    m_y = 0;
    // A column that does not fit beside the others goes to a new page. One
    // wider than the whole area fits no page: it stays at the left edge.
    if (m_x > 0 && m_x + width > m_printableSize.getdX()) {
        endPage();
        beginPage(ZENTPrintPageOptions());
        beginColumn(width); // at x = 0 now: no further page
        return;
    }
    // On page 1 the first column draws the title, and later columns only skip its height: a
    // 16-point title starts them all at y = 24.
    if (m_pageNumber == 1) {
        if (m_columnsEnded == 0) {
            printTitle();
        } else {
            m_y = getTitleHeight();
        }
    }
    m_inColumn = true;
    m_columnEnded = false;
}

void ZENTStringPrinterMFC::printLine(const ZENTString& text, const ZENTTextStyle& style)
{
    if (!m_inColumn) {
        throw new ZENTExceptionStringPrinterMissingBeginColumn;
    }
    // The line has to end above the footer band. With a height of 700 and 10-point body text the
    // limit is 685: a 10-point line at y = 670 fits, one at 675 moves on.
    if (m_y + style.pointSize >= m_printableSize.getdY() - getFooterHeight()) {
        endColumn();
        // Catches only an x already past the right edge; beginColumn handles a column that starts
        // inside but does not fit. In a 523-point area with 220-point columns, x = 440 passes
        // here, and beginColumn turns the page because 660 exceeds 523.
        if (m_x > m_printableSize.getdX()) {
            endPage();
            beginPage(ZENTPrintPageOptions());
        }
        beginColumn(m_columnWidth);
    }
    drawLine(text, style, m_x, m_y, m_columnWidth, style.pointSize);
    m_y += style.pointSize;
}

void ZENTStringPrinterMFC::endColumn()
{
    m_inColumn = false;
    m_columnEnded = true;
    m_x += m_columnWidth;
    ++m_columnsEnded;
}

void ZENTStringPrinterMFC::endPage()
{
    if (!m_columnEnded) {
        throw new ZENTExceptionStringPrinterMissingEndColumn;
    }
    m_inPage = false;
    m_pageEnded = true;
    // The footer is drawn while the device page is still open and before the page number goes up.
    printFooter();
    if (m_dc) {
        // Once a page is lost the job stays spoilt, whatever later pages do.
        const bool ended = m_dc->endPage() > 0;
        m_jobOk = m_jobOk && ended;
    }
    ++m_pageNumber;
}

void ZENTStringPrinterMFC::endDocument()
{
    if (!m_pageEnded) {
        throw new ZENTExceptionStringPrinterMissingEndPage;
    }
    m_inDocument = false;
    if (m_dc) {
        if (m_jobOk) {
            m_dc->endDoc();
        } else {
            m_dc->abortDoc();
        }
        m_dc.reset();
    }
}

void ZENTStringPrinterMFC::printTitle()
{
    const ZENTTextStyle& style = m_layout.titleStyle;
    drawLine(m_layout.title, style, 0, 0, m_printableSize.getdX(), style.pointSize);
    m_y += getTitleHeight();
}

void ZENTStringPrinterMFC::printFooter()
{
    const ZENTTextStyle& style = m_layout.bodyStyle;
    ZENTString footer;
    footer.format(u"%s: Page %d", m_layout.title, m_pageNumber);
    drawLine(footer, style, 0, m_printableSize.getdY() - style.pointSize - 1, m_printableSize.getdX(), style.pointSize);
}

void ZENTStringPrinterMFC::drawLine(
    const ZENTString& text, const ZENTTextStyle& style, int x, int y, int width, int height)
{
    if (!m_dc) {
        return;
    }
    print::Font font;
    font.face = "Arial";
    font.height = style.pointSize; // the cell, in points
    font.weight = style.bold ? 700 : 400;
    font.italic = style.italic;
    font.underline = style.underline;
    const print::Font previous = m_dc->selectFont(font);
    // The colour is packed as 0xRRGGBB: 0xFF8000 gives 255, 128, 0.
    m_dc->setTextColor(print::Rgb { static_cast<std::uint8_t>(style.colour >> 16),
        static_cast<std::uint8_t>(style.colour >> 8), static_cast<std::uint8_t>(style.colour) });
    unsigned format = print::dtSingleLine | print::dtNoClip | print::dtTop;
    if (style.alignment == 1) {
        format |= print::dtCenter;
    } else if (style.alignment == 2) {
        format |= print::dtRight;
    }
    std::string bytes;
    text.toStdString(bytes);
    m_dc->drawText(bytes, print::Rect { x, y, x + width, y + height }, format);
    m_dc->selectFont(previous);
}
