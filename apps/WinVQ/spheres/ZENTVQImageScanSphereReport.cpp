// The two ways the defect primitives leave the program besides the
// settings files: the "Evaluation Objects" section of the printed report,
// and a plain text file of their points (UTF-8, CRLF, numbers in the C
// locale, each point as its label shows it), written when SaveDefPs is
// committed.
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
#include "ZENTVQShapeMeasures.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr std::uint32_t opaqueBlack = 0xFF000000u;
constexpr std::uint32_t fileTypePlainText = 0x2000;
const char* const lineEnd = "\r\n";

// "(x, y)" in the C locale with the decimals the shape's labels show,
// however long the numbers are.
std::string formatPoint(double u, int uDecimals, double v, int vDecimals)
{
    const char* const format = "(%4.*f, %4.*f)";
    const int size = std::snprintf(nullptr, 0, format, uDecimals, u, vDecimals, v);
    std::string text(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0) {
        std::snprintf(text.data(), text.size() + 1, format, uDecimals, u, vDecimals, v);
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
            // The shape's own points (not the anchor of its name), each where
            // its label puts it.
            const std::uint32_t points = primitive->getNumberOfVertices();
            const ZENTPoint2M* p = primitive->getPoints();
            for (std::uint32_t k = 0; k < points && p != nullptr; ++k) {
                double u = 0.0;
                double v = 0.0;
                ZENTVQShapeMeasures::getPosition(*primitive, p[k], u, v);
                writeLine(*file,
                    formatPoint(u, primitive->getXDecimals(), v, primitive->getYDecimals())
                        + (k + 1 < points ? "," : "."));
            }
            writeLine(*file, std::string());
        }
        file->close();
    });
}
