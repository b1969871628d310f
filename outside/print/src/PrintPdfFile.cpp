#include "PrintPdfFile.h"

#include "BmpCodec.h"

#include <cairo-pdf.h>
#include <cairo-tee.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace outside::print::detail {
namespace {

constexpr std::size_t maxStemBytes = 200;

// Opens a new file that nobody else has, with the umask's permissions.
int openTemporary(const std::string& folder, std::string& path)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        path = folder + "/.printing-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".part";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

} // namespace

std::string PdfFile::fileStem(const std::string& documentName)
{
    std::string stem;
    for (const char c : documentName) {
        const auto byte = static_cast<unsigned char>(c);
        // Folder separators, and what shells and other tools read as
        // something else than a name (a colon ends a host or a drive).
        const bool unsafe = byte < 0x20 || byte == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr;
        stem += unsafe ? '_' : c;
    }
    std::size_t lead = 0;
    while (lead < stem.size() && (stem[lead] == '.' || stem[lead] == ' ')) {
        ++lead;
    }
    stem.erase(0, lead);
    if (stem.size() > maxStemBytes) {
        std::size_t cut = maxStemBytes;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) {
            --cut; // keep whole UTF-8 sequences
        }
        stem.resize(cut);
    }
    return stem.empty() ? std::string("document") : stem;
}

std::unique_ptr<PdfFile> PdfFile::create(
    const std::string& folder, const std::string& documentName, double widthPoints, double heightPoints)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::unique_ptr<PdfFile> file(new PdfFile);
    file->m_folder = folder;
    file->m_documentName = documentName;
    const int fd = openTemporary(folder, file->m_tempPath);
    if (fd < 0) {
        return nullptr;
    }
    file->m_file = ::fdopen(fd, "wb");
    if (file->m_file == nullptr) {
        ::close(fd);
        ::unlink(file->m_tempPath.c_str());
        return nullptr;
    }
    file->m_widthPoints = widthPoints;
    file->m_heightPoints = heightPoints;
    file->m_pdf = cairo_pdf_surface_create_for_stream(&PdfFile::write, file.get(), widthPoints, heightPoints);
    if (cairo_surface_status(file->m_pdf) != CAIRO_STATUS_SUCCESS) {
        file->discard();
        return nullptr;
    }
    cairo_pdf_surface_set_metadata(file->m_pdf, CAIRO_PDF_METADATA_TITLE, documentName.c_str());
    cairo_pdf_surface_set_metadata(file->m_pdf, CAIRO_PDF_METADATA_CREATOR, "WinVQ");
    file->m_surface = cairo_tee_surface_create(file->m_pdf);
    file->startPageRecording();
    file->m_context = cairo_create(file->m_surface);
    if (cairo_status(file->m_context) != CAIRO_STATUS_SUCCESS) {
        file->discard();
        return nullptr;
    }
    return file;
}

PdfFile::~PdfFile()
{
    discard();
}

cairo_status_t PdfFile::write(void* closure, const unsigned char* data, unsigned int length)
{
    auto* self = static_cast<PdfFile*>(closure);
    if (self->m_file == nullptr || std::fwrite(data, 1, length, self->m_file) != length) {
        self->m_writeFailed = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

void PdfFile::startPageRecording()
{
    if (m_page != nullptr) {
        cairo_tee_surface_remove(m_surface, m_page);
        cairo_surface_destroy(m_page);
    }
    const cairo_rectangle_t extents { 0, 0, m_widthPoints, m_heightPoints };
    m_page = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_tee_surface_add(m_surface, m_page);
}

bool PdfFile::writePageImage(const std::string& path, int dotsPerInchX, int dotsPerInchY)
{
    const double scaleX = dotsPerInchX / 72.0;
    const double scaleY = dotsPerInchY / 72.0;
    const int width = static_cast<int>(std::lround(m_widthPoints * scaleX));
    const int height = static_cast<int>(std::lround(m_heightPoints * scaleY));
    if (width <= 0 || height <= 0 || width > bmp::maxExtent || height > bmp::maxExtent) {
        return false;
    }
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* context = cairo_create(image);
    cairo_scale(context, scaleX, scaleY);
    cairo_set_source_rgb(context, 1, 1, 1);
    cairo_paint(context);
    cairo_surface_flush(m_page);
    cairo_set_source_surface(context, m_page, 0, 0);
    cairo_paint(context);
    const bool drawn = cairo_status(context) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(context);
    cairo_surface_flush(image);
    bool written = false;
    if (drawn && cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        // Opaque ARGB32 words are 0xAARRGGBB, as the BMP writer takes them.
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image));
        const std::vector<std::uint8_t> bytes
            = bmp::encode(pixels, width, height, cairo_image_surface_get_stride(image), 32);
        written = !bytes.empty() && bmp::writeFile(path, bytes);
    }
    cairo_surface_destroy(image);
    return written;
}

bool PdfFile::showPage(int imageDotsPerInchX, int imageDotsPerInchY)
{
    bool imageFailed = false;
    if (imageDotsPerInchX > 0 && imageDotsPerInchY > 0) {
        const std::string path = m_tempPath + ".page" + std::to_string(m_pageIndex);
        if (writePageImage(path, imageDotsPerInchX, imageDotsPerInchY)) {
            m_pageImages.emplace_back(m_pageIndex, path);
        } else {
            ::unlink(path.c_str());
            imageFailed = true;
        }
    }
    // The page ends on the PDF itself: the recording is replaced below.
    cairo_surface_flush(m_surface);
    cairo_surface_show_page(m_pdf);
    ++m_pageIndex;
    const bool shown = cairo_status(m_context) == CAIRO_STATUS_SUCCESS
        && cairo_surface_status(m_pdf) == CAIRO_STATUS_SUCCESS && !m_writeFailed && !imageFailed;
    startPageRecording();
    return shown;
}

std::string PdfFile::getPageImagePath(std::size_t index) const
{
    for (const auto& [page, path] : m_pageImages) {
        if (page == index) {
            return path;
        }
    }
    return {};
}

void PdfFile::removePageImages()
{
    for (const auto& entry : m_pageImages) {
        ::unlink(entry.second.c_str());
    }
    m_pageImages.clear();
}

void PdfFile::closeFile()
{
    if (m_context != nullptr) {
        cairo_destroy(m_context);
        m_context = nullptr;
    }
    if (m_surface != nullptr) {
        cairo_surface_destroy(m_surface);
        m_surface = nullptr;
    }
    if (m_page != nullptr) {
        cairo_surface_destroy(m_page);
        m_page = nullptr;
    }
    if (m_pdf != nullptr) {
        cairo_surface_finish(m_pdf);
        if (cairo_surface_status(m_pdf) != CAIRO_STATUS_SUCCESS) {
            m_writeFailed = true;
        }
        cairo_surface_destroy(m_pdf);
        m_pdf = nullptr;
    }
    if (m_file != nullptr) {
        if (std::fflush(m_file) != 0 || ::fsync(::fileno(m_file)) != 0) {
            m_writeFailed = true;
        }
        if (std::fclose(m_file) != 0) {
            m_writeFailed = true;
        }
        m_file = nullptr;
    }
}

std::string PdfFile::finish()
{
    closeFile();
    std::string path;
    if (!m_writeFailed) {
        const std::string stem = m_folder + "/" + fileStem(m_documentName);
        // link() never replaces a file, so two jobs of one name (or a file
        // someone left there) each keep theirs.
        for (int n = 1; n < 10000; ++n) {
            const std::string candidate = n == 1 ? stem + ".pdf" : stem + " (" + std::to_string(n) + ").pdf";
            if (::link(m_tempPath.c_str(), candidate.c_str()) == 0) {
                path = candidate;
                break;
            }
            if (errno == EPERM || errno == ENOSYS) {
                // A file system without hard links: rename, after a look.
                struct stat existing { };
                if (::lstat(candidate.c_str(), &existing) == 0) {
                    continue;
                }
                if (::rename(m_tempPath.c_str(), candidate.c_str()) == 0) {
                    path = candidate;
                }
                break;
            }
            if (errno != EEXIST) {
                break;
            }
        }
    }
    ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    // The page images take the PDF's name; like it, they never replace a file.
    std::vector<std::pair<std::size_t, std::string>> placed;
    for (const auto& [page, temporary] : m_pageImages) {
        if (!path.empty()) {
            const std::string name = path.substr(0, path.size() - 4) + " page " + std::to_string(page + 1) + ".bmp";
            if (::link(temporary.c_str(), name.c_str()) == 0) {
                placed.emplace_back(page, name);
            }
        }
        ::unlink(temporary.c_str());
    }
    m_pageImages = std::move(placed);
    return path;
}

void PdfFile::discard()
{
    if (m_file != nullptr) {
        // Closed first, so that what cairo still writes goes nowhere.
        std::fclose(m_file);
        m_file = nullptr;
    }
    closeFile();
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
        removePageImages();
    }
}

} // namespace outside::print::detail
