#pragma once

// One job's PDF file while it is being printed: a cairo PDF surface writing
// to a temporary file in the print folder, which gets the job's own name
// only when the job ends well. Whatever does not end well is removed.

#include <cairo.h>

#include <cstdio>
#include <memory>
#include <string>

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
    // Sends the current page; false when it could not be written.
    bool showPage();
    // Writes the rest and gives the file its own name: "<document>.pdf",
    // or "<document> (n).pdf" when that exists. Returns the native path,
    // empty (and no file) on failure.
    std::string finish();
    // Removes the file.
    void discard();

    // The name part that a document name gives: no folder separators,
    // control characters or leading dots.
    static std::string fileStem(const std::string& documentName);

private:
    PdfFile() = default;
    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length);
    void closeFile();

    std::string m_folder;
    std::string m_documentName;
    std::string m_tempPath;
    std::FILE* m_file = nullptr;
    bool m_writeFailed = false;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_context = nullptr;
};

} // namespace outside::print::detail
