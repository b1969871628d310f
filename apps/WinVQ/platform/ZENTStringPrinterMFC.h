#pragma once

// The report printer behind "ZENTStringPrinter", over the stand-in's print
// dialog and printer device context (each job becomes a PDF file).
//
// Page geometry: the printable area is the device's printable size less the
// margins; beginPage maps points onto it (anisotropic mapping), so (0, 0)
// is its top-left corner and y grows downwards. The title takes 3/2 of its
// point size on page 1, the footer 3/2 of the body size at the foot of
// every page.
//
// Each document counts its pages from 1. A column wider than the printable
// width is placed once at the left edge of a fresh page, and its lines may
// run past the margin. A job whose page could not be printed is aborted at
// endDocument and leaves no file.

#include "ZENTSize2.h"
#include "ZENTStringPrinter.h"

#include <cstdint>
#include <memory>

namespace outside::print {
class PrintDialog;
class PrinterDC;
} // namespace outside::print

class ZENTStringPrinterMFC : public ZENTStringPrinter {
public:
    // No dialog, no platform calls yet.
    ZENTStringPrinterMFC();
    ~ZENTStringPrinterMFC() override;

    void reset() override;
    void releasePrintDialog() override;
    bool beginDocument(const ZENTPrintLayout& layout) override;
    void beginPage(const ZENTPrintPageOptions& options) override;
    void beginColumn(int width) override;
    void printLine(const ZENTString& text, const ZENTTextStyle& style) override;
    void endColumn() override;
    void endPage() override;
    void endDocument() override;

    // The print dialog's flags: no selection, no page numbers, copies from
    // the device mode, no print-to-file box.
    static constexpr std::uint32_t printDialogFlags = 0x14000C;

    const ZENTPrintLayout& getLayout() const { return m_layout; }
    // The printable area in points, from the last beginDocument.
    const ZENTSize2& getPrintableSize() const { return m_printableSize; }
    int getPageNumber() const { return m_pageNumber; }
    int getColumnWidth() const { return m_columnWidth; }
    int getX() const { return m_x; }
    int getY() const { return m_y; }
    bool getHasPrintDialog() const { return m_printDialog != nullptr; }

private:
    void computePageGeometry();
    void printTitle();
    void printFooter();
    // One line in the rectangle (x, y, width, height), in points.
    void drawLine(const ZENTString& text, const ZENTTextStyle& style, int x, int y, int width, int height);
    int getFooterHeight() const { return m_layout.bodyStyle.pointSize * 3 / 2; }
    int getTitleHeight() const { return m_layout.titleStyle.pointSize * 3 / 2; }

    ZENTPrintLayout m_layout;
    int m_columnWidth = 220;
    bool m_inDocument = false;
    bool m_inPage = false;
    bool m_inColumn = false;
    bool m_pageEnded = false;
    bool m_columnEnded = false;
    int m_columnsEnded = 0;
    int m_pageNumber = 1;
    int m_x = 0;
    int m_y = 0;
    ZENTSize2 m_printableSize;
    // The printable area in dots and its corner on the page.
    ZENTSize2 m_printableDots;
    ZENTSize2 m_marginDots;
    std::unique_ptr<outside::print::PrintDialog> m_printDialog;
    std::unique_ptr<outside::print::PrinterDC> m_dc;
    bool m_jobOk = false;
};
