// The two ways the defect primitives leave the program besides the
// settings files: the "Evaluation Objects" section of the printed report,
// and a plain text file of their points (UTF-8, CRLF, numbers in the C
// locale), written when SaveDefPs is committed.
#include "ZENTVQImageScanSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTMutex.h"
#include "ZENTStringPrinter.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQExportFileChooser.h"
#include "ZENTVQFileWriteFailure.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQScanControl.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr std::uint32_t opaqueBlack = 0xFF000000u;
constexpr std::uint32_t fileTypePlainText = 0x2000;
const char* const lineEnd = "\r\n";

// "(%4.01lf, %4.01lf)" in the C locale, however long the numbers are.
std::string formatPoint(double u, double v)
{
    const char* const format = "(%4.01f, %4.01f)";
    const int size = std::snprintf(nullptr, 0, format, u, v);
    std::string text(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0) {
        std::snprintf(text.data(), text.size() + 1, format, u, v);
    }
    return text;
}

// The annotation without the zero elements the name keeps behind it.
ZENTString annotationOf(ZENTVQDefectPrimitive& primitive)
{
    ZENTString& name = primitive.getName();
    std::uint32_t length = 0;
    while (length < name.getLength() && name[length] != u'\0') {
        ++length;
    }
    return name.left(length);
}

void writeLine(ZENTFile& file, const std::string& text)
{
    const std::string line = text + lineEnd;
    file.write(line.data(), std::uint32_t(line.size()));
}

} // namespace

void ZENTVQImageScanSphere::printReportTables(ZENTStringPrinter& printer)
{
    if (m_numberOfPrimitives == 0) {
        return;
    }
    const ZENTTextStyle lineStyle(0, 12, false, false, false, opaqueBlack, 0);
    const ZENTTextStyle blankStyle(0, 8, false, false, false, opaqueBlack, 0);
    const ZENTString indent(u"      ");
    printer.printLine(ZENTString("Evaluation Objects"), lineStyle);
    printer.printLine(ZENTString(), blankStyle);
    for (std::uint32_t i = 0; i < m_numberOfPrimitives; ++i) {
        ZENTVQDefectPrimitive* primitive = m_primitives[i];
        ZENTString text = primitive != nullptr ? primitive->getInfoText(0) : ZENTString();
        ZENTString heading;
        heading.format(u"   Object %d:", std::int32_t(i));
        printer.printLine(heading, lineStyle);
        // Pieces between line feeds and tabs; a separator at the end makes
        // no empty last piece, and an empty text one empty piece.
        std::uint32_t start = 0;
        const std::uint32_t length = text.getLength();
        do {
            std::uint32_t end = start;
            while (end < length && text[end] != u'\n' && text[end] != u'\t') {
                ++end;
            }
            printer.printLine(indent + text.mid(start, end - start), lineStyle);
            start = end + 1;
        } while (start < length);
        printer.printLine(ZENTString(), blankStyle);
    }
}

void ZENTVQImageScanSphere::savePrimitivePoints()
{
    ZENTVQControlRR::Lock renderLock;
    ZENTMutexLock listLock(m_primitiveListMutex, m_primitiveListTimeoutMs);
    std::unique_ptr<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    ZENTString path;
    {
        std::unique_ptr<ZENTVQExportFileChooser> chooser(
            createFromClassFactory<ZENTVQExportFileChooser>(globalClassFactory));
        // The chooser hides the main window above the view it is given.
        ZENTVQScanControl* view = getScanControl(getActiveViewIndex());
        ZENTGizmo* anchor = view != nullptr ? static_cast<ZENTGizmo*>(view) : getMainWindow();
        if (anchor == nullptr
            || !chooser->chooseSaveFile(*anchor, ZENTString(), ZENTString(), fileTypePlainText, path)) {
            return;
        }
    }
    writeNamedFile([&] {
        file->open(path, ZENTFileMode(true, false));
        for (std::uint32_t i = 0; i < m_numberOfPrimitives; ++i) {
            ZENTVQDefectPrimitive* primitive = m_primitives[i];
            if (primitive == nullptr) {
                continue;
            }
            std::string annotation;
            annotationOf(*primitive).toStdString(annotation);
            writeLine(*file, annotation + ":");
            const std::uint32_t points = primitive->getNumberOfHandles();
            const ZENTPoint2M* p = primitive->getPoints();
            for (std::uint32_t k = 0; k < points; ++k) {
                const double scale = double(1u << p[k].getNumberOfFractionBits());
                const double u = (double(p[k].getX()) + double(p[k].getFractionX()) / scale) * primitive->getXPitch();
                const double v = (double(p[k].getY()) + double(p[k].getFractionY()) / scale) * primitive->getYPitch();
                writeLine(*file, formatPoint(u, v) + (k + 1 < points ? "," : "."));
            }
            writeLine(*file, std::string());
        }
        file->close();
    });
}
