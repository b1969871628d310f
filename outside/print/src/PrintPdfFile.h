#pragma once

// One job's PDF file while it is being printed: a cairo PDF surface writing
// to a temporary file in the print folder, which gets the job's own name
// only when the job ends well. Whatever does not end well is removed.
//
// Each page is also recorded as it is drawn, so that a page can be
// rasterised at the printer's resolution into a 32-bit BMP file, which
// lands beside the PDF as "<PDF name without .pdf> page <n>.bmp" (n from 1)
// when the job ends well; the context asks for that only when tests keep
// the page pictures (headless::setKeepPageImages), so a print leaves its
// PDF alone.

#include <cairo.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace outside::print::detail {

class PdfFile {
public:
    // A file for pages of width x height points in folder (made when
    // missing); null when it cannot be made.
    static std::unique_ptr<PdfFile> create(
        const std::string& folder, const std::string& documentName, double widthPoints, double heightPoints);
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // Drawing context in points.
    cairo_t* getContext() const { return m_context; }
    // Sends the current page; false when it could not be written. With
    // dots per inch above 0, the page is also rasterised at that
    // resolution into its BMP file.
    bool showPage(int imageDotsPerInchX = 0, int imageDotsPerInchY = 0);
    // After finish: the native path of page index's BMP file, empty when
    // the page has none.
    std::string getPageImagePath(std::size_t index) const;
    // Writes the rest and gives the file its own name: "<document>.pdf",
    // or "<document> (n).pdf" when that exists. Returns the native path,
    // empty (and no file) on failure.
    std::string finish();
    // Removes the file.
    void discard();

    // The name part that a document name gives: no folder separators,
    // control characters, leading dots, or characters shells and other
    // tools read as more than a name (: * ? " < > |).
    static std::string fileStem(const std::string& documentName);

private:
    PdfFile() = default;
    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length);
    void closeFile();
    void startPageRecording();
    bool writePageImage(const std::string& path, int dotsPerInchX, int dotsPerInchY);
    void removePageImages();

    std::string m_folder;
    std::string m_documentName;
    std::string m_tempPath;
    std::FILE* m_file = nullptr;
    bool m_writeFailed = false;
    double m_widthPoints = 0;
    double m_heightPoints = 0;
    cairo_surface_t* m_pdf = nullptr;
    cairo_surface_t* m_page = nullptr; // the current page's recording
    cairo_surface_t* m_surface = nullptr; // draws on both
    cairo_t* m_context = nullptr;
    std::size_t m_pageIndex = 0;
    std::vector<std::pair<std::size_t, std::string>> m_pageImages; // temporary, then final paths
};

} // namespace outside::print::detail
