// The font factory: one font per parameter set, sizes scaled to the height
// of monitor 0, and failed loads that leave nothing behind.
#include "ZENTFontTestSupport.h"

#include <string>

using WinVQFontTest::sizedFgf;
using Factory = ::ZENTFastgraphFontFactorySingleton;

namespace fontfactorytest {

class ZENTFastgraphFontFactorySingleton : public WinVQFontFixture {
protected:
    void SetUp() override
    {
        WinVQFontFixture::SetUp();
        for (std::uint8_t size = 8; size <= 20; ++size) {
            char name[32];
            std::snprintf(name, sizeof name, "general%02u.fgf", unsigned(size));
            writeFont(name, sizedFgf(size));
            std::snprintf(name, sizeof name, "generalb%02u.fgf", unsigned(size));
            writeFont(name, sizedFgf(size));
        }
        useScreenHeight(768);
    }

    // Monitor 0 becomes width x height; the factory is made afresh.
    void useScreenHeight(std::int32_t height)
    {
        configure({ WinVQRenderTest::screen(height * 4 / 3, height) });
        Factory::destroyInstance();
    }

    static ZENTBitmapFont* get(const char* name = "general", std::uint32_t size = 1024,
        std::uint32_t colour = 0xFFFFFFFFu, std::uint8_t styleByte = 0, bool smoothed = false, bool outlined = false,
        std::uint32_t outlineColour = 0xFF000001u)
    {
        return Factory::getInstance()->getFont(
            ZENTString(name), size, colour, styleByte, smoothed, outlined, outlineColour);
    }
};

TEST_F(ZENTFastgraphFontFactorySingleton, TheNominalSizeFollowsTheScreenHeight)
{
    const struct {
        std::int32_t height;
        std::uint32_t nominal;
        std::uint32_t scaled;
        std::uint32_t loaded;
    } cases[] = {
        { 768, 1024, 8, 8 },
        { 960, 1024, 10, 10 },
        { 1024, 1024, 10, 10 },
        { 1200, 1024, 12, 12 },
        { 1200, 2048, 25, 20 },
        { 768, 512, 4, 8 },
        // The product is taken in 32 bits: 0x200000 x 768 x 512 wraps to 0.
        { 768, 0x200000u, 0, 8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " lines, nominal " + std::to_string(c.nominal));
        useScreenHeight(c.height);
        EXPECT_EQ(Factory::getInstance()->scaleFontSize(c.nominal), c.scaled);
        EXPECT_EQ(get("general", c.nominal)->getHeight(), c.loaded);
    }
}

TEST_F(ZENTFastgraphFontFactorySingleton, OneFontPerParameterSet)
{
    ZENTBitmapFont* font = get();
    EXPECT_EQ(get(), font);
    // 1100 scales to 8 as 1024 does on this screen: the same key.
    EXPECT_EQ(get("general", 1100), font);
    EXPECT_EQ(Factory::getInstance()->getNumberOfFonts(), 1u);

    const struct {
        const char* label;
        ZENTBitmapFont* font;
    } others[] = {
        { "name", get("generalb") },
        { "size", get("general", 1400) },
        { "colour", get("general", 1024, 0xFFFFFFFEu) },
        { "colour alpha", get("general", 1024, 0x00FFFFFFu) },
        { "style byte", get("general", 1024, 0xFFFFFFFFu, 1) },
        { "smoothed", get("general", 1024, 0xFFFFFFFFu, 0, true) },
        { "outlined", get("general", 1024, 0xFFFFFFFFu, 0, false, true) },
        { "outline colour", get("general", 1024, 0xFFFFFFFFu, 0, false, false, 0xFF000002u) },
    };
    std::vector<ZENTBitmapFont*> seen { font };
    for (const auto& other : others) {
        SCOPED_TRACE(other.label);
        for (ZENTBitmapFont* earlier : seen) {
            EXPECT_NE(other.font, earlier);
        }
        seen.push_back(other.font);
        // Each has glyph surfaces of its own.
        EXPECT_NE(other.font->getSurface(0), font->getSurface(0));
    }
    EXPECT_EQ(Factory::getInstance()->getNumberOfFonts(), 9u);
    // The cache grew past its first entries and still finds every font.
    EXPECT_EQ(get(), font);
    EXPECT_EQ(get("general", 1024, 0xFFFFFFFFu, 0, false, false, 0xFF000002u), others[7].font);
    EXPECT_EQ(get("generalb"), others[0].font);
}

TEST_F(ZENTFastgraphFontFactorySingleton, AFailedLoadCachesNothingAndALaterCallTriesAgain)
{
    EXPECT_ZENT_THROW(get("special"), ZENTExceptionFontNotFound);
    EXPECT_ZENT_THROW(get("general", 1024, 0xFF000000u), ZENTBitmapFontCannotBeBlack);
    EXPECT_EQ(Factory::getInstance()->getNumberOfFonts(), 0u);
    writeFont("special08.fgf", sizedFgf(8));
    ZENTBitmapFont* font = get("special");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Factory::getInstance()->getNumberOfFonts(), 1u);
    EXPECT_EQ(get("special"), font);
}

// Fonts left undeleted would fail the leak check at the end of the run.
TEST_F(ZENTFastgraphFontFactorySingleton, DestroyInstanceDeletesTheFactoryAndItsFonts)
{
    Factory* first = Factory::getInstance();
    EXPECT_EQ(Factory::getInstance(), first);
    get();
    Factory::destroyInstance();
    EXPECT_FALSE(Factory::getHasInstance());
    Factory::destroyInstance(); // harmless without one
    EXPECT_EQ(Factory::getInstance()->getNumberOfFonts(), 0u);
}

} // namespace fontfactorytest
