/*
 * Loads a bitmap font and rasterises its glyphs on demand into a row of strip surfaces. Loading
 * picks a file, parses its bytes, resets the lookup tables and creates the first surface, so it
 * must come before any glyph request. A request turns a character code into a glyph number, draws
 * the glyph if its code is not yet flagged, and returns the stored place. Drawing works on a
 * private copy of the cell, where smoothing or outlining is applied before the pixels go back. The
 * current surface and x position are shared by all requests and move on with each drawn glyph.
 */
#include "ZENTBitmapFont.h"

#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTFormat.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderSurfaceLock.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"

#include <memory>
#include <utility>

ZENTExceptionFontNotFound::ZENTExceptionFontNotFound(const ZENTString& name, std::uint32_t size)
    : ZENTException("")
{
    // The message has to be formatted first, so the base is built with a placeholder text that
    // setText replaces.
    ZENTString text;
    text.format(u"ZENTExceptionFontNotFound Font %s size %d", name, size);
    setText(text);
}

namespace {

constexpr std::uint32_t notDrawn = 0xFFFFFFFFu;
constexpr std::uint32_t opaqueBlack = 0xFF000000u;
constexpr std::uint32_t rgbMask = 0x00FFFFFFu;

template <typename... Args> void logLine(std::uint32_t level, const char16_t* format, const Args&... args)
{
    // Without a log instance the message is dropped, so fonts can load when logging is not
    // available.
    if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
        log->log(level, format, args...);
    }
}

// The folder without a trailing backslash.
ZENTString withoutTrailingBackslash(const ZENTString& folder)
{
    // The length test keeps length - 1 from wrapping on an empty folder. Just one backslash is
    // removed, because the caller adds its own before "fonts".
    const std::uint32_t length = folder.getLength();
    if (length > 0 && folder.getCharacter(length - 1) == u'\\') {
        return folder.left(length - 1);
    }
    return folder;
}

} // namespace

// Each channel is scaled on its own and rounded down. With factor 146, 255 becomes 255 * 146 / 256
// = 145, and a second pass gives 82. Factors above 256 can push a channel past 255, where the mask
// keeps just its low eight bits.
std::uint32_t ZENTBitmapFont::scaleColour(std::uint32_t colour, std::uint32_t factor)
{
    const std::uint32_t red = ((colour >> 16) & 0xFFu) * factor / 256;
    const std::uint32_t green = ((colour >> 8) & 0xFFu) * factor / 256;
    const std::uint32_t blue = (colour & 0xFFu) * factor / 256;
    return opaqueBlack | ((red & 0xFFu) << 16) | ((green & 0xFFu) << 8) | (blue & 0xFFu);
}

// The form of the file outranks the size: for a request of 12, an existing size 10 .ucfgf is
// chosen before a size 12 .fgf.
ZENTString ZENTBitmapFont::findFile(
    const ZENTString& name, std::uint32_t requestedSize, std::uint32_t& foundSize, bool& isUnicode)
{
    ZENTSmartPointer2<ZENTSystemInfo> systemInfo(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    // Only the file name is formatted: a "%" in the program's folder must
    // stay a plain character of the path.
    const ZENTString folder = withoutTrailingBackslash(systemInfo->getProgramFolder()) + ZENTString(u"\\fonts\\");

    std::uint32_t size = requestedSize;
    if (size > maximumSize) {
        logLine(ZENTSysLogSingleton::levelWarning, u"Attempted to load a font size greater than maximum.\n");
        size = maximumSize;
    } else if (size < minimumSize) {
        logLine(ZENTSysLogSingleton::levelWarning, u"Attempted to load a font size smaller than minimum.\n");
        size = minimumSize;
    }

    ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
    static constexpr const char16_t* patterns[] = { u"%s%02d.ucfgf", u"%s%02d.fgf" };
    for (std::uint32_t pass = 0; pass < 2; ++pass) {
        // The loop ends by the break below. A request of 12 tries 12, 11, 10 and 9; a request of
        // 8, or a smaller one clamped to 8, tries 8 alone.
        for (std::uint32_t s = size;; --s) {
            ZENTString fileName;
            fileName.format(patterns[pass], name, s);
            const ZENTString path = folder + fileName;
            // The formatter cuts what does not fit; the path must fit the
            // buffer whole, its zero included.
            if (folder.getLength() + fileName.getLength() >= pathBufferLength
                || fileName.getLength() >= ZENTFormat::standardLimit) {
                // Exceptions here are thrown as pointers, so a handler must catch the pointer
                // type. A folder and name of 999 characters together still fit; 1000 leave no room
                // for the zero.
                throw new ZENTExceptionFontFileNameTooLong;
            }
            if (file->exists(path)) {
                foundSize = s;
                isUnicode = pass == 0;
                return path;
            }
            if (s <= minimumSize + 1) {
                break;
            }
        }
    }
    // The message carries the size the caller asked for, not the clamped one.
    throw new ZENTExceptionFontNotFound(name, requestedSize);
}

void ZENTBitmapFont::load(const ZENTString& name, std::uint32_t size, std::uint32_t colour, std::uint8_t styleByte,
    bool smoothed, bool outlined, std::uint32_t outlineColour)
{
    (void)styleByte;
    // Black is the background, and the effects take a pixel without colour as empty, so a black
    // glyph could not be told from its cell. Alpha is ignored: 0xFF000000 is refused too.
    if ((colour & rgbMask) == 0) {
        throw new ZENTBitmapFontCannotBeBlack;
    }
    std::uint32_t foundSize = 0;
    bool isUnicode = false;
    const ZENTString path = findFile(name, size, foundSize, isUnicode);
    // Asking for 12 and getting 11 logs at levelWarning + 1, while getting 10 logs at
    // levelWarning. A clamped request also comes here: 30 served by 20 logs both the clamping and
    // the substitution.
    if (foundSize != size) {
        const std::uint32_t level
            = foundSize + 1 == size ? ZENTSysLogSingleton::levelWarning + 1 : ZENTSysLogSingleton::levelWarning;
        logLine(level, u"Substituted requested font size %d for %d\n", size, foundSize);
    }

    std::vector<std::uint8_t> bytes;
    {
        ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
        file->open(path, ZENTFileMode());
        const std::uint32_t length = file->getLength();
        // The buffer needs its full size before the read fills it. An empty file skips the read
        // and reaches the parser as an empty vector.
        bytes.resize(length);
        if (length > 0) {
            file->read(bytes.data(), length);
        }
        file->close();
    }
    // Up to this call no member has changed, so a missing or unreadable file leaves an earlier
    // font as it was.
    m_file.read(std::move(bytes), isUnicode, path);
    m_filePath = path;

    // Glyph pixels are forced opaque like their background; the outline colour keeps the alpha it
    // was given.
    m_colour = colour | opaqueBlack;
    m_isSmoothed = smoothed;
    m_isOutlined = outlined;
    m_outlineColour = outlineColour;

    const std::uint32_t glyphCount = m_file.getGlyphCount();
    // Places are kept by glyph number, but the drawn flags by range and offset. Each flag list is
    // as long as its range's lookup table, so one offset serves both.
    m_glyphX.assign(glyphCount, notDrawn);
    m_glyphSurface.assign(glyphCount, notDrawn);
    m_drawnFlags.clear();
    for (std::uint32_t r = 0; r < m_file.getRangeCount(); ++r) {
        m_drawnFlags.emplace_back(m_file.getRange(r).lookup.size(), std::uint8_t(0));
    }
    m_surfaceWidth = surfaceWidthPixels;
    m_surfaceHeight = m_file.getHeight();
    m_currentSurface = 0;
    m_currentX = 0;
    // The slot must exist before addSurface fills it, and addSurface reads the width and height
    // set above.
    setNumberOfSurfaces(1);
    addSurface(m_currentSurface);
}

void ZENTBitmapFont::addSurface(std::uint32_t index)
{
    // The unique_ptr frees the surface if a step throws before release hands it to setSurface.
    // Size and placement are set before create so that they apply to the new surface.
    std::unique_ptr<ZENTRenderSurface> surface(createFromClassFactory<ZENTRenderSurface>(globalClassFactory));
    surface->setSize(ZENTSize2(static_cast<int>(m_surfaceWidth), static_cast<int>(m_surfaceHeight)));
    surface->setMemoryPlacement(ZENTRenderSurface::placementSystem);
    surface->create();
    surface->clear();
    setSurface(index, surface.release());
}

void ZENTBitmapFont::getGlyph(char16_t code, std::uint32_t* surfaceIndex, ZENTRect2* rectangle)
{
    // This also guarantees that range 0 exists for the fallback below.
    if (m_file.getRangeCount() == 0) {
        throw new ZENTBitmapFontNotLoaded;
    }
    std::uint32_t rangeIndex = 0;
    std::uint32_t offset = 0;
    std::uint32_t glyph = ZENTBitmapFontFile::noGlyph;
    if (m_file.findCode(code, rangeIndex, offset)) {
        glyph = m_file.getRange(rangeIndex).lookup[offset];
    }
    if (glyph == ZENTBitmapFontFile::noGlyph) {
        // Glyph 0 stands in: the first code listed in the first range.
        rangeIndex = 0;
        // Range and offset move together with the glyph, so the flag tested next belongs to glyph
        // 0's own code. A second unknown code then finds it drawn already.
        offset = m_file.getGlyphZeroOffset();
        glyph = 0;
    }
    if (m_drawnFlags[rangeIndex][offset] == 0) {
        // The current surface and x are passed by reference, and the call advances them for the
        // next glyph.
        renderGlyph(rangeIndex, offset, m_currentSurface, m_currentX);
    }
    *surfaceIndex = m_glyphSurface[glyph];
    // The rectangle spans the full line height, even for a glyph whose drawn part is lower.
    rectangle->set(ZENTPoint2(static_cast<int>(m_glyphX[glyph]), 0),
        ZENTSize2(static_cast<int>(m_file.getGlyphWidth(glyph)), static_cast<int>(m_surfaceHeight)));
}

void ZENTBitmapFont::renderGlyph(
    std::uint32_t rangeIndex, std::uint32_t offset, std::uint32_t& surfaceIndex, std::uint32_t& x)
{
    // The order of the tests matters: each one makes the index used by the next one valid.
    if (rangeIndex >= m_file.getRangeCount() || offset >= m_file.getRange(rangeIndex).lookup.size()
        || m_file.getRange(rangeIndex).lookup[offset] == ZENTBitmapFontFile::noGlyph) {
        throw new ZENTExceptionSequenceInvalidIndex;
    }
    const std::uint32_t glyph = m_file.getRange(rangeIndex).lookup[offset];
    const std::uint32_t width = m_file.getGlyphWidth(glyph);
    const std::uint32_t drawnHeight = m_file.getGlyphDrawnHeight(glyph);
    const std::uint32_t height = m_surfaceHeight;

    // From x = 1000, a width of 23 ends at 1023 and stays; a width of 24 reaches 1024 and moves to
    // a new surface.
    if (x + width >= m_surfaceWidth) {
        ++surfaceIndex;
        x = 0;
        setNumberOfSurfaces(surfaceIndex + 1);
        addSurface(surfaceIndex);
    }
    ZENTRenderSurface* surface = getSurface(surfaceIndex);
    {
        // The pixels are used only while this lock lives, hence the inner block. The pitch is in
        // bytes and may include padding, so rows are stepped by it and not by the surface width.
        ZENTRenderSurfaceLock lock(surface);
        std::uint32_t* pixels = surface->getPixels();
        const std::size_t wordsPerRow = static_cast<std::size_t>(surface->getPitch()) / 4;

        // The cell with a one-pixel margin of background around it, so that
        // the effect neither reads nor changes the glyphs beside it.
        const std::uint32_t cellWidth = width + 2;
        const std::uint32_t cellHeight = height + 2;
        std::vector<std::uint32_t> cell(static_cast<std::size_t>(cellWidth) * cellHeight, opaqueBlack);
        // Glyph coordinates are shifted past the margin: in a cell 10 wide, pixel (0, 0) is
        // element 11.
        auto at = [&](std::uint32_t column, std::uint32_t row) -> std::uint32_t& {
            return cell[static_cast<std::size_t>(row + 1) * cellWidth + column + 1];
        };
        for (std::uint32_t row = 0; row < height; ++row) {
            for (std::uint32_t column = 0; column < width; ++column) {
                at(column, row) = pixels[row * wordsPerRow + x + column];
            }
        }
        // The glyph sits at the bottom of its cell; the rows above keep
        // what they had.
        const std::uint32_t top = height - drawnHeight;
        // With a line height of 16 and a drawn height of 12, top is 4 and the glyph fills rows 4
        // to 15. The drawn height must not exceed the line height, or the unsigned subtraction
        // wraps.
        for (std::uint32_t row = 0; row < drawnHeight; ++row) {
            for (std::uint32_t column = 0; column < width; ++column) {
                at(column, top + row) = m_file.getIsPixelSet(glyph, column, row) ? m_colour : opaqueBlack;
            }
        }
        applyEffect(cell, cellWidth, cellHeight);
        // Only the glyph's own columns and rows go back; the margin is left behind.
        for (std::uint32_t row = 0; row < height; ++row) {
            for (std::uint32_t column = 0; column < width; ++column) {
                pixels[row * wordsPerRow + x + column] = at(column, row);
            }
        }
    }
    // The place is recorded before x moves on. The flag comes last, so a glyph whose drawing threw
    // is tried again.
    m_glyphX[glyph] = x;
    m_glyphSurface[glyph] = surfaceIndex;
    x += width;
    m_drawnFlags[rangeIndex][offset] = 1;
}

void ZENTBitmapFont::applyEffect(
    std::vector<std::uint32_t>& cell, std::uint32_t cellWidth, std::uint32_t cellHeight) const
{
    if (!m_isSmoothed && !m_isOutlined) {
        return;
    }
    // Cell coordinates include the margin: the glyph's pixels are columns 1
    // to cellWidth - 2; the effect covers its rows 1 to H - 2, as it would
    // the glyph surface without its border rows.
    auto pixel = [&](std::uint32_t column, std::uint32_t row) -> std::uint32_t& {
        return cell[static_cast<std::size_t>(row) * cellWidth + column];
    };
    // For a line height of 16 the cell has 18 rows and the loop covers 2 to 15, which are glyph
    // rows 1 to 14. Every neighbour read therefore stays inside the cell, and lines under three
    // pixels high get no effect.
    const std::uint32_t firstRow = 2;
    const std::uint32_t endRow = cellHeight >= 3 ? cellHeight - 2 : 0;
    const std::uint32_t endColumn = cellWidth - 1;

    auto run = [&](std::uint32_t effectColour, bool smoothing) {
        const std::uint32_t effectRGB = effectColour & rgbMask;
        // Pixels already in the effect colour do not count, so a pass working in place does not
        // spread from its own output. It also means that an outline in the glyph's own colour adds
        // nothing.
        auto isSet = [&](std::uint32_t value) {
            const std::uint32_t rgb = value & rgbMask;
            return rgb != 0 && rgb != effectRGB;
        };
        for (std::uint32_t row = firstRow; row < endRow; ++row) {
            for (std::uint32_t column = 1; column < endColumn; ++column) {
                std::uint32_t& p = pixel(column, row);
                // Only black pixels are candidates. If the effect colour is itself black, every
                // pixel is skipped and the pass changes nothing.
                if ((p & rgbMask) != 0 || (p & rgbMask) == effectRGB) {
                    continue;
                }
                const bool above = isSet(pixel(column, row - 1));
                const bool below = isSet(pixel(column, row + 1));
                const bool left = isSet(pixel(column - 1, row));
                const bool right = isSet(pixel(column + 1, row));
                bool take = false;
                if (smoothing) {
                    const bool aboveLeft = isSet(pixel(column - 1, row - 1));
                    const bool aboveRight = isSet(pixel(column + 1, row - 1));
                    const bool belowLeft = isSet(pixel(column - 1, row + 1));
                    const bool belowRight = isSet(pixel(column + 1, row + 1));
                    // Smoothing needs two set neighbours, side by side around the pixel or
                    // opposite each other. It fills the inner corners of a stair step but leaves a
                    // pixel beside a straight edge black, whereas an outline takes any one direct
                    // neighbour.
                    take = (above && right) || (right && below) || (below && left) || (left && above)
                        || (above && below) || (left && right) || (aboveLeft && belowRight)
                        || (belowLeft && aboveRight);
                } else {
                    take = above || left || right || below;
                }
                if (take) {
                    p = effectColour;
                }
            }
        }
    };
    // Smoothing wins when both flags are set. The second pass uses a darker shade and counts the
    // first pass's pixels as set, so it builds on them: white glyphs get 0xFF919191, then
    // 0xFF525252.
    if (m_isSmoothed) {
        const std::uint32_t first = scaleColour(m_colour, smoothingFactor);
        run(first, true);
        run(scaleColour(first, smoothingFactor), true);
    } else {
        run(m_outlineColour, false);
    }
}
