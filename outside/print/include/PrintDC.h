#pragma once

// A printer's device context: the job of pages being printed and what is
// drawn on the current page.
//
// Positions and sizes are given in logical units, which the mapping turns
// into device units (the printer's dots): in the text mode a logical unit
// is a dot; in the anisotropic mode
//     device = (logical - window origin) x viewport extent / window extent
//              + viewport origin,
// per axis. Results follow the platform: the job calls answer a positive
// number on success and 0 or less on failure.
//
// A job is written as PDF to a temporary file in the print folder and gets
// its own name only when it ends well, so a job that fails or is aborted
// leaves no file. Text is set in the font that fontconfig finds for the
// face (Liberation Sans for "Arial"), and measured with the same font.
// Destroying a context with an open job aborts the job.
//
// A context belongs to one thread at a time.

#include "PrintExport.h"
#include "PrintPrinters.h"

#include <cstdint>
#include <memory>
#include <string>

namespace outside::print {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Rect&) const = default;
};

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// A font as the program asks for it. A positive height is the height of the
// character cell (ascent plus descent), a negative one the character height
// without internal leading (the em size); both in logical units, turned
// into dots by the vertical scale of the mapping. Height 0 gives 12 points.
struct Font {
    std::string face = "Arial";
    int height = 0;
    int weight = 400; // 700 and more print bold
    bool italic = false;
    bool underline = false;
    bool operator==(const Font&) const = default;
};

// A 32-bit picture in memory, 0x00RRGGBB per pixel (the high byte is not
// read), rows pitch bytes apart. Not owned.
struct Pixels {
    const std::uint32_t* data = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// Device capability indices.
inline constexpr int capHorzSize = 4; // printable width, mm
inline constexpr int capVertSize = 6; // printable height, mm
inline constexpr int capHorzRes = 8; // printable width, dots
inline constexpr int capVertRes = 10; // printable height, dots
inline constexpr int capBitsPixel = 12;
inline constexpr int capLogPixelsX = 88; // dots per inch
inline constexpr int capLogPixelsY = 90;

enum class MapMode { Text, Anisotropic };

// drawText format bits.
inline constexpr unsigned dtLeft = 0x0;
inline constexpr unsigned dtCenter = 0x1;
inline constexpr unsigned dtRight = 0x2;
inline constexpr unsigned dtTop = 0x0;
inline constexpr unsigned dtVCenter = 0x4;
inline constexpr unsigned dtBottom = 0x8;
inline constexpr unsigned dtSingleLine = 0x20;
inline constexpr unsigned dtNoClip = 0x100;

// textOut alignment bits: the point is the reference's left, centre or
// right, and its top, bottom or baseline.
inline constexpr unsigned taLeft = 0x0;
inline constexpr unsigned taRight = 0x2;
inline constexpr unsigned taCenter = 0x6;
inline constexpr unsigned taTop = 0x0;
inline constexpr unsigned taBottom = 0x8;
inline constexpr unsigned taBaseline = 0x18;

class OUTSIDE_PRINT_API PrinterDC {
public:
    explicit PrinterDC(const Printer& printer);
    ~PrinterDC();
    PrinterDC(const PrinterDC&) = delete;
    PrinterDC& operator=(const PrinterDC&) = delete;

    const Printer& getPrinter() const;
    // One of the cap… indices; 0 for any other.
    int getDeviceCaps(int index) const;

    // The job: a positive job number, or -1 when no file could be made
    // (or a job is already open).
    int startDoc(const std::string& documentName);
    int startPage();
    // Fails (-1) without an open page, or when the page cannot be written;
    // a job with a failed page can only be aborted.
    int endPage();
    // Ends an open page first; writes the file under its own name.
    int endDoc();
    // Drops the job and its file.
    int abortDoc();
    bool getIsJobOpen() const;
    bool getIsPageOpen() const;

    // The mapping; each setter returns the previous value.
    MapMode setMapMode(MapMode mode);
    Size setWindowExt(int cx, int cy);
    Point setWindowOrg(int x, int y);
    Size setViewportExt(int cx, int cy);
    Point setViewportOrg(int x, int y);
    Point logicalToDevice(Point point) const;
    Rect logicalToDevice(const Rect& rect) const;

    // A font of tenthsOfPoint tenths of a point on this printer, whatever
    // the mapping (set the mapping first): its height is the em size in
    // logical units.
    Font makePointFont(int tenthsOfPoint, const std::string& face) const;

    // The drawing state; each setter returns the previous value.
    Font selectFont(const Font& font);
    Rgb setTextColor(Rgb colour);
    unsigned setTextAlign(unsigned align);

    // Texts are UTF-8; a byte that is not part of a well-formed sequence
    // prints as "?".
    //
    // One line of text in a rectangle, placed by the dt… bits; clipped to
    // the rectangle unless dtNoClip is given. Returns the text's height in
    // logical units, 0 when nothing could be drawn (no open page).
    int drawText(const std::string& text, const Rect& rect, unsigned format);
    // One line of text at a point, placed by the text alignment.
    bool textOut(int x, int y, const std::string& text);
    // The width and cell height of one line of text, in logical units.
    Size getTextExtent(const std::string& text) const;

    // Copies the source rectangle of a picture onto the page rectangle
    // (x, y, width, height in logical units), scaled to fit it.
    bool stretchBlt(int x, int y, int width, int height, const Pixels& source, int sourceX, int sourceY,
        int sourceWidth, int sourceHeight);
    // The same with the page rectangle as large as the source rectangle.
    bool bitBlt(int x, int y, int width, int height, const Pixels& source, int sourceX, int sourceY);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace outside::print
