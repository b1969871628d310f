// Bitmap fonts: finding the file, reading both forms and refusing
// malformed ones, drawing glyphs into glyph surfaces with their effects,
// text width and clipping, and the fonts the build puts in the program
// folder.
#include "ZENTFontTestSupport.h"

#include "ZENTFont.h"
#include "ZENTRenderSurfaceLock.h"

#include <memory>
#include <string>

using WinVQFontTest::fgfBytes;
using WinVQFontTest::Glyph;
using WinVQFontTest::Range;
using WinVQFontTest::sizedFgf;
using WinVQFontTest::sizedUcfgf;
using WinVQFontTest::ucfgfBytes;

namespace fonttest {

// Doubles as the font colour in loadWhite and as the value that counted or compared pixels must
// have, so a glyph pixel drawn without an effect reads back exactly equal to it.
constexpr std::uint32_t white = 0xFFFFFFFFu;
constexpr std::uint32_t opaqueBlack = 0xFF000000u;

// Copies the string out through toStdString so that expectations can compare it and print it as a
// std::string.
std::string text(const ZENTString& s)
{
    std::string out;
    s.toStdString(out);
    return out;
}

std::string endOfPath(const ZENTString& path)
{
    // Without a backslash rfind gives npos, and npos + 1 wraps to 0, so a bare file name comes
    // back whole.
    const std::string p = text(path);
    return p.substr(p.rfind('\\') + 1);
}

// TEST_F takes the fixture's class name as the suite name, so the fixture shares its name with the
// class under test. The namespace keeps the two apart, and inside it the program's class is
// reachable only with the leading ::, which is what Font stands for.
class ZENTBitmapFont : public WinVQFontFixture {
protected:
    using Font = ::ZENTBitmapFont;

    void loadWhite(Font& font, std::uint32_t size, const char* name = "general")
    {
        // Smoothing and outline are both off, so the last argument, the outline colour, leaves no
        // pixels in fonts loaded this way.
        font.load(ZENTString(name), size, white, 0, false, false, 0xFF000001u);
    }
};

// Which file a request finds, with the files the folder holds.
struct SearchCase {
    const char* label;
    // Each name must carry its size as two digits, such as general09.fgf, because the test reads
    // the size to write into the file from those digits.
    std::vector<std::string> files;
    std::uint32_t request;
    const char* found; // null: ZENTExceptionFontNotFound
};

// The size is first brought into 8 to 20, then the Unicode form is looked for from that size down
// to 9, and only then the fgf form. So a Unicode ten beats an exact fgf twelve. Size 8 is found
// only when the request is 8 or less: asking 9 with only an 8 present fails, while asking 5 finds
// it.
TEST_F(ZENTBitmapFont, ARequestTakesTheUnicodeFormFirstAndGoesDownToNineOnly)
{
    const SearchCase cases[] = {
        { "exact size", { "general12.fgf" }, 12, "general12.fgf" },
        { "above the maximum", { "general20.fgf" }, 25, "general20.fgf" },
        { "one below", { "general11.fgf" }, 12, "general11.fgf" },
        { "nine and eight, ask ten", { "general09.fgf", "general08.fgf" }, 10, "general09.fgf" },
        { "nine and eight, ask nine", { "general09.fgf", "general08.fgf" }, 9, "general09.fgf" },
        { "nine and eight, ask eight", { "general09.fgf", "general08.fgf" }, 8, "general08.fgf" },
        { "nine and eight, ask five", { "general09.fgf", "general08.fgf" }, 5, "general08.fgf" },
        { "eight alone, ask nine", { "general08.fgf" }, 9, nullptr },
        { "nothing", {}, 12, nullptr },
        { "unicode seven, fgf twelve", { "general07.ucfgf", "general12.fgf" }, 12, "general12.fgf" },
        { "unicode ten, fgf twelve", { "general10.ucfgf", "general12.fgf" }, 12, "general10.ucfgf" },
        { "both forms of twelve", { "general12.ucfgf", "general12.fgf" }, 12, "general12.ucfgf" },
        { "another name", { "generalb12.fgf" }, 12, nullptr },
    };
    int folder = 0;
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a folder of its own, since a file left by an earlier case could otherwise
        // satisfy a later search.
        useProgramFolder("case" + std::to_string(folder++));
        for (const std::string& file : c.files) {
            // Takes the two characters from the first digit on: "general09.fgf" gives "09", which
            // stoi reads in base ten as 9.
            const auto size = static_cast<std::uint8_t>(std::stoi(file.substr(file.find_first_of("0123456789"), 2)));
            writeFont(file, file.ends_with(".ucfgf") ? sizedUcfgf(size) : sizedFgf(size));
        }
        auto font = makeFont();
        if (c.found == nullptr) {
            EXPECT_ZENT_THROW(loadWhite(*font, c.request), ZENTExceptionFontNotFound);
            continue;
        }
        loadWhite(*font, c.request);
        const std::string found = c.found;
        EXPECT_EQ(endOfPath(font->getFilePath()), found);
        EXPECT_EQ(font->getIsUnicode(), found.ends_with(".ucfgf"));
        // The size stands at offset 7, right after the seven letters of "general", so a found name
        // has to begin with that word. The height must follow the file and not the request: asking
        // 25 and finding general20.fgf gives 20.
        EXPECT_EQ(font->getHeight(), static_cast<std::uint32_t>(std::stoi(found.substr(7, 2))));
    }
}

TEST_F(ZENTBitmapFont, ClampingAndSubstitutionsAreLoggedAtTheirLevels)
{
    // The file threshold has to be notice, because the substitution of 12 by 11 is logged at that
    // level and would not reach the file under a stricter one.
    useSysLogSection("LogToFile = \"notice\"\nLogToDebugger = \"none\"");
    writeFont("general20.fgf", sizedFgf(20));
    writeFont("general11.fgf", sizedFgf(11));
    writeFont("general08.fgf", sizedFgf(8));
    auto big = makeFont();
    // 25 is cut to the maximum and 3 below is raised to the minimum, both with warnings. 12 lies
    // within the limits and merely falls back to 11, which is a notice.
    loadWhite(*big, 25);
    auto near = makeFont();
    loadWhite(*near, 12);
    auto small = makeFont();
    loadWhite(*small, 3);
    auto exact = makeFont();
    loadWhite(*exact, 11);
    const std::string log = readLog();
    EXPECT_NE(log.find("warning Attempted to load a font size greater than maximum.\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("warning Substituted requested font size 25 for 20\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("notice Substituted requested font size 12 for 11\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("warning Attempted to load a font size smaller than minimum.\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("warning Substituted requested font size 3 for 8\r\n"), std::string::npos) << log;
    // An exact match logs no substitution. The searched words include "requested", because "for
    // 11" does appear in the log from the request for 12.
    EXPECT_EQ(log.find("requested font size 11"), std::string::npos) << log;
}

TEST_F(ZENTBitmapFont, AMissingFontNamesTheRequestedSize)
{
    writeFont("general08.fgf", sizedFgf(8));
    auto font = makeFont();
    try {
        loadWhite(*font, 9);
        FAIL() << "no exception";
    } catch (ZENTException* e) {
        // Exceptions are thrown as pointers, so the handler must delete them. Taking ownership
        // first also covers the ASSERT below, which returns from the test when it fails.
        std::unique_ptr<ZENTException> owned(e);
        ASSERT_NE(dynamic_cast<ZENTExceptionFontNotFound*>(e), nullptr);
        EXPECT_EQ(text(ZENTString(e->getText())), "ZENTExceptionFontNotFound Font general size 9");
    }
    // The exception must reach the log exactly once, not again when it is caught.
    EXPECT_EQ(countInLog("ZENTExceptionFontNotFound Font general size 9"), 1);
}

TEST_F(ZENTBitmapFont, ABlackColourOrAnOverlongPathIsRefused)
{
    writeFont("general12.fgf", sizedFgf(12));
    // Black is judged on the red, green and blue bits alone: the three values differ only in their
    // alpha byte. The font file exists, so the refusal can't come from a failed search.
    for (std::uint32_t black : { 0x00000000u, 0xFF000000u, 0x7F000000u }) {
        auto font = makeFont();
        EXPECT_ZENT_THROW(
            font->load(ZENTString("general"), 12, black, 0, false, false, 0), ZENTBitmapFontCannotBeBlack);
    }
    // The smallest step away from black is accepted, and the stored colour has its alpha forced to
    // 0xFF.
    auto blueish = makeFont();
    blueish->load(ZENTString("general"), 12, 0x00000001u, 0, false, false, 0);
    EXPECT_EQ(blueish->getColour(), 0xFF000001u);

    auto font = makeFont();
    EXPECT_ZENT_THROW(loadWhite(*font, 12, std::string(1000, 'g').c_str()), ZENTExceptionFontFileNameTooLong);
}

TEST_F(ZENTBitmapFont, AFolderWithAPercentSignStaysPartOfThePath)
{
    // The folder name holds printf conversions, so the load would go wrong if the finished path
    // were ever used as a format string.
    useProgramFolder("100%s%d");
    writeFont("general12.fgf", sizedFgf(12));
    auto font = makeFont();
    loadWhite(*font, 12);
    EXPECT_EQ(font->getHeight(), 12u);
}

TEST_F(ZENTBitmapFont, GlyphsAreDrawnLazilyAtTheBottomOfTheirCellInTheFontColour)
{
    // Cell height 6; 'A' is 4 wide and 3 rows tall, 'B' 3 wide and 6 tall.
    writeFont("general10.ucfgf",
        ucfgfBytes(1, 6,
            { Range { 32, { Glyph { 32, 2, 0, {} } } },
                Range { 65,
                    { Glyph { 65, 4, 3, { "#..#", ".##.", "####" } },
                        Glyph { 66, 3, 6, { "###", "#.#", "##.", "#.#", "#.#", "###" } } } } }));
    auto font = makeFont();
    font->load(ZENTString("general"), 10, 0x00123456u, 0, false, false, 0);
    // Loading reads all three glyphs and has one surface ready, but the drawing position is still
    // 0: no glyph is placed until it is asked for.
    EXPECT_EQ(font->getHeight(), 6u);
    EXPECT_EQ(font->getGlyphCount(), 3u);
    EXPECT_EQ(font->getNumberOfSurfaces(), 1u);
    EXPECT_EQ(font->getCurrentX(), 0u);

    // Starts at a value that is not expected, so the check for 0 proves that getGlyph wrote the
    // index.
    std::uint32_t index = 99;
    ZENTRect2 rectangle;
    // 'B' is asked for before 'A' to show that places are given in order of request, not of code:
    // 'B' takes x 0 to 2 and 'A' starts at 3. Rectangles are as high as the cell, 6, even for 'A'
    // with its 3 rows.
    font->getGlyph(u'B', &index, &rectangle);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(rectangle.getPoint(), ZENTPoint2(0, 0));
    EXPECT_EQ(rectangle.getSize(), ZENTSize2(3, 6));
    font->getGlyph(u'A', &index, &rectangle);
    EXPECT_EQ(rectangle.getPoint(), ZENTPoint2(3, 0));
    EXPECT_EQ(rectangle.getSize(), ZENTSize2(4, 6));
    // Asking again draws nothing new.
    font->getGlyph(u'B', &index, &rectangle);
    EXPECT_EQ(rectangle.getPoint(), ZENTPoint2(0, 0));
    // 3 for 'B' plus 4 for 'A'. A second drawing of 'B' would have made it 10.
    EXPECT_EQ(font->getCurrentX(), 7u);

    // The font was loaded with alpha 0, but its pixels come out opaque. The upper three rows of
    // 'A' stay background, because its 3 rows sit at the bottom of the 6-row cell.
    const std::uint32_t c = 0xFF123456u;
    const std::uint32_t k = opaqueBlack;
    const std::vector<std::uint32_t> expected = {
        k, k, k, k, //
        k, k, k, k, //
        k, k, k, k, //
        c, k, k, c, //
        k, c, c, k, //
        c, c, c, c, //
    };
    EXPECT_EQ(glyphPixels(*font, u'A'), expected);
    const WinVQRenderTest::Picture surface = WinVQRenderTest::readPixels(*font->getSurface(0));
    EXPECT_EQ(surface.width, 1024);
    EXPECT_EQ(surface.height, 6);
    EXPECT_EQ(surface.at(1, 1), k); // 'B' row "#.#"
    EXPECT_EQ(surface.at(2, 2), k);
    EXPECT_EQ(surface.at(0, 5), c);
    // Column 7 is the first one to the right of 'A', which covers 3 to 6.
    EXPECT_EQ(surface.at(7, 5), k); // nothing drawn beyond the glyphs
}

TEST_F(ZENTBitmapFont, CodesWithoutAGlyphGetGlyphZero)
{
    // Glyph 0 is the first code listed in the first range (here '!', not
    // the range's first code); 'C' lies in a range without a glyph.
    writeFont("general10.ucfgf",
        ucfgfBytes(1, 4,
            { Range { 32, { Glyph { 33, 5, 1, { "#####" } }, Glyph { 34, 2, 1, { "##" } } } },
                Range { 65, { Glyph { 65, 3, 1, { "###" } }, Glyph { 68, 4, 1, { "####" } } } } }));
    auto font = makeFont();
    loadWhite(*font, 10);
    std::uint32_t index = 0;
    ZENTRect2 zero;
    font->getGlyph(u'!', &index, &zero);
    // The width is the glyph's own, 5, and the height is the cell's, 4, although the glyph has a
    // single row.
    EXPECT_EQ(zero.getSize(), ZENTSize2(5, 4));
    // The space lies in the first range before its first listed code, 'B' and 'C' fall in the gap
    // between 65 and 68, and the others lie outside both ranges, including the two ends of the
    // 16-bit codes.
    for (char16_t code : { u' ', u'C', u'B', u'\u00E9', u'z', u'\uFFFF', u'\0' }) {
        ZENTRect2 rectangle;
        font->getGlyph(code, &index, &rectangle);
        EXPECT_EQ(rectangle.getPoint(), zero.getPoint()) << int(code);
        EXPECT_EQ(rectangle.getSize(), zero.getSize()) << int(code);
    }
    EXPECT_EQ(font->getCurrentX(), 5u); // glyph 0 drawn once
    ZENTRect2 d;
    font->getGlyph(u'D', &index, &d);
    // 'D' starts right after glyph 0, so none of the fallbacks above took up room on the surface.
    EXPECT_EQ(d.getPoint(), ZENTPoint2(5, 0));
}

TEST_F(ZENTBitmapFont, AGlyphThatWouldEndAt1024StartsANewSurface)
{
    std::vector<Glyph> glyphs;
    // Codes 65 to 74 are 'A' to 'J', each 128 pixels wide, which takes the 16 bytes per row given
    // to ucfgfBytes below.
    for (std::uint16_t code = 65; code < 75; ++code) {
        glyphs.push_back(Glyph { code, 128, 1, { std::string(128, '#') } });
    }
    glyphs.push_back(Glyph { 75, 127, 1, { std::string(127, '#') } });
    writeFont("general10.ucfgf", ucfgfBytes(16, 3, { Range { 65, glyphs } }));
    auto font = makeFont();
    loadWhite(*font, 10);
    std::uint32_t index = 0;
    ZENTRect2 rectangle;
    for (char16_t code = u'A'; code < u'H'; ++code) { // seven: 0 to 896
        font->getGlyph(code, &index, &rectangle);
        EXPECT_EQ(index, 0u);
    }
    EXPECT_EQ(font->getCurrentX(), 896u);
    // A glyph must end below 1024. 'H' would end exactly there, so it goes to x 0 of a second
    // surface, which then becomes the current one.
    font->getGlyph(u'H', &index, &rectangle); // 896 + 128 = 1024
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(rectangle.getPoint(), ZENTPoint2(0, 0));
    EXPECT_EQ(font->getNumberOfSurfaces(), 2u);
    EXPECT_EQ(font->getCurrentSurface(), 1u);
    // The last column and bottom row of 'H' in its 3-row cell, which shows that the glyph was
    // drawn on the new surface and not merely assigned to it.
    EXPECT_EQ(WinVQRenderTest::readPixels(*font->getSurface(1)).at(127, 2), white);

    // 7 x 128 + 127 ends at 1023 and stays on the surface.
    font->getGlyph(u'I', &index, &rectangle);
    font->getGlyph(u'J', &index, &rectangle);
    for (int i = 0; i < 5; ++i) {
        font->getGlyph(static_cast<char16_t>(u'A' + i), &index, &rectangle);
    }
    // 'H', 'I' and 'J' fill 3 x 128 pixels of the second surface. 'A' to 'E' were already drawn on
    // the first one, so asking for them again does not move the position.
    EXPECT_EQ(font->getCurrentX(), 384u);
}

// Characters are dropped from the end until the text is strictly narrower than the limit. '!' is 5
// wide and '#' is 2, so "#!#" measures 9: a limit of 8 leaves "#!" at 7, and a limit of 7 leaves
// only "#". Text that has become empty stays empty, even for a limit of 0.
TEST_F(ZENTBitmapFont, TextIsMeasuredAndClippedToStayNarrowerThanTheWidth)
{
    writeFont("general10.fgf",
        fgfBytes(
            1, 5, { Glyph { 32, 5, 1, {} }, Glyph { 33, 5, 1, {} }, Glyph { 34, 5, 1, {} }, Glyph { 35, 2, 1, {} } }));
    auto font = makeFont();
    loadWhite(*font, 10);
    EXPECT_EQ(font->getTextWidth(ZENTString("!!!")), 15u);
    EXPECT_EQ(font->getTextWidth(ZENTString("")), 0u);
    struct Case {
        const char* text;
        std::uint32_t maxWidth;
        const char* left;
    } cases[] = {
        { "!!!", 15, "!!" },
        { "!!!", 16, "!!!" },
        { "!!!", 14, "!!" },
        { "!!!", 10, "!" },
        { "!!!", 5, "" },
        { "!!!", 0, "" },
        { "#!#", 8, "#!" },
        { "#!#", 7, "#" },
        { "", 3, "" },
    };
    for (const Case& c : cases) {
        // Clipping changes the string in place, so each case needs a fresh one.
        ZENTString s(c.text);
        font->clipTextToWidth(s, c.maxWidth);
        EXPECT_EQ(text(s), c.left) << c.text << " to " << c.maxWidth;
    }
}

// Each channel becomes channel x factor / 256, rounded down: 255 x 146 / 256 gives 145, or 0x91,
// and the channels 1, 2 and 3 give 0, 1 and 1. A factor of 256 keeps the colour and still replaces
// the alpha by 0xFF.
TEST_F(ZENTBitmapFont, ScaleColourScalesEachChannelAndMakesItOpaque)
{
    EXPECT_EQ(Font::scaleColour(0xFFFFFFFFu, 146), 0xFF919191u);
    EXPECT_EQ(Font::scaleColour(0x00804020u, 128), 0xFF402010u);
    EXPECT_EQ(Font::scaleColour(0x00010203u, 146), 0xFF000101u);
    EXPECT_EQ(Font::scaleColour(0x12345678u, 256), 0xFF345678u);
}

// A font with one dot glyph and a diagonal glyph, on a cell of 7 rows.
std::string effectFont()
{
    // 'B' has its two dots at (2, 2) and (4, 4), one pixel apart on the diagonal, which gives
    // smoothing a gap to fill. 'C' is solid up to all edges of its cell, so an effect that crossed
    // into a neighbouring glyph would show.
    return ucfgfBytes(1, 7,
        { Range { 65,
            { Glyph { 65, 5, 7, { ".....", ".....", ".....", "..#..", ".....", ".....", "....." } },
                Glyph { 66, 6, 7, { "......", "......", "..#...", "......", "....#.", "......", "......" } },
                Glyph { 67, 3, 7, { "###", "###", "###", "###", "###", "###", "###" } } } } });
}

TEST_F(ZENTBitmapFont, AnOutlineSurroundsSetPixelsOnTheirFourSides)
{
    writeFont("general10.ucfgf", effectFont());
    auto font = makeFont();
    // One step of blue away from the background, so outline pixels can be told from black. The
    // diagonal neighbours of the dot must stay background.
    const std::uint32_t o = 0xFF000001u;
    font->load(ZENTString("general"), 10, white, 0, false, true, o);
    const std::uint32_t w = white;
    const std::uint32_t k = opaqueBlack;
    const std::vector<std::uint32_t> expected = {
        k, k, k, k, k, //
        k, k, k, k, k, //
        k, k, o, k, k, //
        k, o, w, o, k, //
        k, k, o, k, k, //
        k, k, k, k, k, //
        k, k, k, k, k, //
    };
    EXPECT_EQ(glyphPixels(*font, u'A'), expected);
}

TEST_F(ZENTBitmapFont, SmoothingFillsBetweenSetPixelsInTwoShades)
{
    writeFont("general10.ucfgf", effectFont());
    auto font = makeFont();
    // Smoothing wins over the outline.
    font->load(ZENTString("general"), 10, white, 0, true, true, 0xFF000001u);
    const std::uint32_t w = white;
    // Both shades agree with scaleColour at 146: 255 becomes 145 (0x91), and 145 scaled once more
    // becomes 82 (0x52).
    const std::uint32_t s = 0xFF919191u; // the first pass: between the two dots
    const std::uint32_t t = 0xFF525252u; // the second: beside the first pass's pixel
    const std::uint32_t k = opaqueBlack;
    const std::vector<std::uint32_t> expected = {
        k, k, k, k, k, k, //
        k, k, k, k, k, k, //
        k, k, w, t, k, k, //
        k, k, t, s, t, k, //
        k, k, k, t, w, k, //
        k, k, k, k, k, k, //
        k, k, k, k, k, k, //
    };
    EXPECT_EQ(glyphPixels(*font, u'B'), expected);
    // A dot alone has no pair of set neighbours anywhere.
    const auto dot = glyphPixels(*font, u'A');
    // One lit pixel also shows that the outline was left out, although it was asked for: with it
    // there would be five.
    int lit = 0;
    for (std::uint32_t p : dot) {
        lit += p != k ? 1 : 0;
    }
    EXPECT_EQ(lit, 1);
}

// Glyphs lie side by side on one surface, so an effect must neither read nor write beyond its own
// glyph. The same three glyphs are drawn in different orders and company, with smoothing and then
// with the outline, and must match pixel for pixel.
TEST_F(ZENTBitmapFont, AGlyphLooksTheSameWhateverWasDrawnBeforeIt)
{
    writeFont("general10.ucfgf", effectFont());
    for (const bool smoothed : { true, false }) {
        SCOPED_TRACE(smoothed ? "smoothed" : "outlined");
        auto alone = makeFont();
        alone->load(ZENTString("general"), 10, white, 0, smoothed, true, 0xFF000001u);
        const auto dotAlone = glyphPixels(*alone, u'A');
        const auto blockAlone = glyphPixels(*alone, u'C');

        auto crowded = makeFont();
        crowded->load(ZENTString("general"), 10, white, 0, smoothed, true, 0xFF000001u);
        // Read before anything stands to its right. Reading it again after 'B' and 'A' are drawn
        // shows whether their effects reached back into it.
        const auto blockFirst = glyphPixels(*crowded, u'C');
        const auto diagonal = glyphPixels(*crowded, u'B');
        EXPECT_EQ(glyphPixels(*crowded, u'A'), dotAlone);
        // Earlier glyphs are never touched again.
        EXPECT_EQ(glyphPixels(*crowded, u'C'), blockFirst);
        EXPECT_EQ(glyphPixels(*crowded, u'B'), diagonal);
        EXPECT_EQ(blockFirst, blockAlone);
    }
}

// Bytes that must be refused, and why.
struct BadFile {
    const char* label;
    // Chooses the file's extension, and with it the reader that has to refuse the bytes.
    bool unicode;
    std::string bytes;
};

std::vector<BadFile> badFiles()
{
    // A sound file with one glyph. The cut and patched cases below start from it, so the damage
    // done to the copy is the only reason for refusing it.
    const std::string good = ucfgfBytes(1, 4, { Range { 65, { Glyph { 65, 3, 1, { "###" } } } } });
    std::vector<BadFile> bad;
    bad.push_back({ "empty", true, "" });
    bad.push_back({ "header only", true, std::string("\x01\x04\x01", 3) });
    bad.push_back({ "cut in the bitmaps", true, good.substr(0, good.size() - 1) });
    bad.push_back({ "cut in the codes", true, good.substr(0, 9) });
    std::string zeroRanges = good;
    zeroRanges[2] = 0;
    bad.push_back({ "no range", true, zeroRanges });
    std::string zeroHeight = good;
    zeroHeight[1] = 0;
    bad.push_back({ "cell height 0", true, zeroHeight });
    // The glyph list's last code, here 70, also serves as the end of its range. Listing 70 last
    // keeps the end valid, so only the first code, 65 in a range from 66, is at fault.
    bad.push_back({ "code before its range", true,
        ucfgfBytes(1, 4, { Range { 66, { Glyph { 65, 3, 1, {} }, Glyph { 70, 3, 1, {} } } } }) });
    bad.push_back({ "code beyond its last", true,
        ucfgfBytes(1, 4, { Range { 65, { Glyph { 90, 3, 1, {} }, Glyph { 70, 3, 1, {} } } } }) });
    bad.push_back({ "last before first", true, ucfgfBytes(1, 4, { Range { 65, { Glyph { 60, 3, 1, {} } } } }) });
    bad.push_back(
        { "code twice", true, ucfgfBytes(1, 4, { Range { 65, { Glyph { 65, 3, 1, {} }, Glyph { 65, 3, 1, {} } } } }) });
    bad.push_back({ "range without glyphs", true,
        ucfgfBytes(1, 4, { Range { 65, { Glyph { 65, 3, 1, {} } } }, Range { 80, {} } }) });
    // One byte per row holds 8 pixels, so a width of 9 does not fit.
    bad.push_back({ "wider than its row", true, ucfgfBytes(1, 4, { Range { 65, { Glyph { 65, 9, 1, {} } } } }) });
    bad.push_back({ "taller than its cell", true, ucfgfBytes(1, 4, { Range { 65, { Glyph { 65, 3, 5, {} } } } }) });
    std::string manyGlyphs = good;
    // Sets both bytes of the glyph count to 0xFF, which claims 65535 glyphs in a file that holds
    // one.
    manyGlyphs[6] = '\xFF';
    manyGlyphs[7] = '\xFF';
    bad.push_back({ "more glyphs than the file", true, manyGlyphs });
    const std::string fgf = fgfBytes(1, 4, {});
    bad.push_back({ "fgf cut", false, fgf.substr(0, fgf.size() - 1) });
    bad.push_back({ "fgf header only", false, fgf.substr(0, 2) });
    bad.push_back({ "fgf wider than its row", false, fgfBytes(1, 4, { Glyph { 32, 9, 1, {} } }) });
    return bad;
}

TEST_F(ZENTBitmapFont, MalformedFilesAreRefused)
{
    int folder = 0;
    for (const BadFile& b : badFiles()) {
        SCOPED_TRACE(b.label);
        useProgramFolder("bad" + std::to_string(folder++));
        writeFont(b.unicode ? "general10.ucfgf" : "general10.fgf", b.bytes);
        auto font = makeFont();
        EXPECT_ZENT_THROW(loadWhite(*font, 10), ZENTExceptionFontFileInvalid);
        // A refused load must leave the font unloaded, so that later use throws instead of working
        // on half-read glyphs.
        EXPECT_ZENT_THROW(font->getTextWidth(ZENTString("A")), ZENTBitmapFontNotLoaded);
    }
    // The sound neighbours of those load.
    useProgramFolder("good");
    // Exactly at the limits that the refused files exceed: 8 pixels in a one-byte row, and 4 rows
    // in a cell of 4.
    writeFont("general10.ucfgf", ucfgfBytes(1, 4, { Range { 65, { Glyph { 65, 8, 4, {} } } } }));
    auto font = makeFont();
    loadWhite(*font, 10);
    // 'B' has no glyph and is measured as glyph 0, which is 'A', so the width is 8 + 8.
    EXPECT_EQ(font->getTextWidth(ZENTString("AB")), 16u);
}

TEST_F(ZENTBitmapFont, TheRefusalNamesTheFileAndTheFault)
{
    writeFont(
        "general10.ucfgf", ucfgfBytes(1, 4, { Range { 66, { Glyph { 65, 3, 1, {} }, Glyph { 70, 3, 1, {} } } } }));
    auto font = makeFont();
    try {
        loadWhite(*font, 10);
        FAIL() << "no exception";
    } catch (ZENTException* e) {
        std::unique_ptr<ZENTException> owned(e);
        const std::string message = text(ZENTString(e->getText()));
        // Only the start and the end of the message are compared, because the folder between them
        // depends on where the test runs.
        EXPECT_TRUE(message.starts_with("ZENTExceptionFontFileInvalid File='")) << message;
        EXPECT_NE(message.find("general10.ucfgf' Cause='a code outside its range'"), std::string::npos) << message;
    }
}

TEST_F(ZENTBitmapFont, TheSurfaceListOwnsItsSurfaces)
{
    auto font = makeFont();
    EXPECT_EQ(font->getNumberOfSurfaces(), 0u);
    // Slot 0 of an empty list reads as null, while slot 1 throws.
    EXPECT_EQ(font->getSurface(0), nullptr);
    EXPECT_ZENT_THROW(font->getSurface(1), ZENTExceptionSequenceInvalidIndex);
    font->setNumberOfSurfaces(3);
    // release() hands the surface over to the font, so the test must not delete it. The second
    // call puts another surface into the same slot, and the size of 5 by 5 shows that it took the
    // first one's place.
    font->setSurface(2, makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(4, 4)).release());
    font->setSurface(2, makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(5, 5)).release());
    EXPECT_EQ(font->getSurface(2)->getSize(), ZENTSize2(5, 5));
    font->setNumberOfSurfaces(1);
    EXPECT_EQ(font->getNumberOfSurfaces(), 1u);
    // Shrinking to one slot makes index 2 invalid again. Null is passed so that no surface is left
    // without an owner when the call throws.
    EXPECT_ZENT_THROW(font->setSurface(2, nullptr), ZENTExceptionSequenceInvalidIndex);
    font->setSurface(0, makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(4, 4)).release());
}

TEST_F(ZENTBitmapFont, TheGeneratedFontsLoadAtEverySize)
{
    // Points the search at the real program folder instead of one made by the fixture, so this
    // test depends on the font files being there.
    WinVQFontTest::SystemInfo::folder = ZENTSystemInfoMFC().getProgramFolder();
    for (const char* name : { "general", "generalb" }) {
        for (std::uint32_t size = 8; size <= 20; ++size) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(size));
            auto font = makeFont();
            loadWhite(*font, size, name);
            char expected[32];
            std::snprintf(expected, sizeof expected, "%s%02u.ucfgf", name, size);
            // The full name is compared, because a missing size would quietly load a smaller one,
            // or the fgf form, instead of failing.
            EXPECT_EQ(endOfPath(font->getFilePath()), expected);
            EXPECT_GE(font->getHeight(), size);
            std::uint32_t spaceIndex = 0;
            ZENTRect2 space;
            // Codes without a glyph come back with glyph 0's place. Where that glyph is the space,
            // a missing character shows up as sharing the space's rectangle.
            font->getGlyph(u' ', &spaceIndex, &space);
            std::uint32_t index = 0;
            // Every printable Latin-1 character has a glyph of its own, and
            // letters show some ink.
            for (char16_t code = 33; code < 256; ++code) {
                // Skips the control characters 127 to 159 and the no-break space, 160, which have
                // nothing to show.
                if (code >= 127 && code < 161) {
                    continue;
                }
                ZENTRect2 rectangle;
                font->getGlyph(code, &index, &rectangle);
                // Surface and position are compared together, since glyphs on different surfaces
                // can have the same position.
                EXPECT_FALSE(index == spaceIndex && rectangle.getPoint() == space.getPoint()) << int(code);
            }
            for (char16_t code : { u'A', u'g', u'\u00C9', u'\u00DF' }) {
                const auto pixels = glyphPixels(*font, code);
                int ink = 0;
                for (std::uint32_t p : pixels) {
                    ink += p == white ? 1 : 0;
                }
                EXPECT_GT(ink, 2) << int(code);
            }
        }
    }
}

TEST_F(ZENTBitmapFont, TheBoldFontIsHeavierThanTheRegularOne)
{
    WinVQFontTest::SystemInfo::folder = ZENTSystemInfoMFC().getProgramFolder();
    auto regular = makeFont();
    loadWhite(*regular, 14, "general");
    auto bold = makeFont();
    loadWhite(*bold, 14, "generalb");
    // Counts fully white pixels only. Neither font is loaded with smoothing, so every stroke pixel
    // has that exact value and the two counts can be compared.
    auto ink = [](const std::vector<std::uint32_t>& pixels) {
        int count = 0;
        for (std::uint32_t p : pixels) {
            count += p == white ? 1 : 0;
        }
        return count;
    };
    EXPECT_GT(ink(glyphPixels(*bold, u'H')), ink(glyphPixels(*regular, u'H')));
}

} // namespace fonttest

using RenderSurfaceLockTest = WinVQRenderFixture;

TEST_F(RenderSurfaceLockTest, ZENTRenderSurfaceLockHoldsTheSurfaceForItsScope)
{
    auto surface = makeSurface(ZENTRenderSurface::domainOffscreen, ZENTSize2(8, 8));
    {
        // The inner block ends the lock's life before the surface is checked again, so the
        // unlocking has to come from the destructor.
        ZENTRenderSurfaceLock lock(surface.get());
        EXPECT_TRUE(lock.getIsLocked());
        EXPECT_TRUE(surface->getIsLocked());
        EXPECT_NE(surface->getPixels(), nullptr);
    }
    EXPECT_FALSE(surface->getIsLocked());
    // A null surface is accepted: the lock simply reports that it holds nothing.
    ZENTRenderSurfaceLock none(nullptr);
    EXPECT_FALSE(none.getIsLocked());
}
