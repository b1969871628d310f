// Textures made from the bitmap files the C-scan view writes: the alpha
// checkerboard, the size asked for, a missing file and a second load.
#include "ZENTRendererD3DTestSupport.h"

namespace d3d = outside::d3d9;

namespace textured3dtest {

// The fixture's renderer makes the devices the textures live on.
class ZENTTextureD3D : public WinVQD3DOneDisplayFixture {
protected:
    // The alpha 0x40 is neither 0 nor 0xFF and the three colour bytes differ from each other, so a
    // changed alpha or a swapped channel shows in a comparison.
    static constexpr std::uint32_t fileColour = 0x40112233u;

    // A 32-bit bitmap file of one colour, written by a 2-D surface.
    ZENTString writeBitmap(const std::string& name, const ZENTSize2& size)
    {
        const std::unique_ptr<ZENTRenderSurface> surface = makeSurface(1, size, ZENTRenderSurface::placementSystem);
        surface->lock();
        std::uint32_t* pixels = surface->getPixels();
        // The pitch counts bytes and the pixels are 32-bit words. Rows are stepped by the pitch,
        // not the width, because a surface row may be longer than its visible pixels.
        const std::int32_t wordsPerRow = surface->getPitch() / 4;
        for (std::int32_t y = 0; y < size.getdY(); ++y) {
            for (std::int32_t x = 0; x < size.getdX(); ++x) {
                pixels[static_cast<std::ptrdiff_t>(y) * wordsPerRow + x] = fileColour;
            }
        }
        // The file is saved only after the unlock, when the pixel writes are finished and the
        // pointer is no longer used.
        surface->unlock();
        const ZENTString path(drivePath(name).c_str());
        surface->saveBitmap(path);
        return path;
    }

    // The leading :: is needed throughout: inside this namespace the plain name means the fixture,
    // not the texture class under test. Nothing is loaded here; each test calls load itself and
    // may change a setting first.
    static std::unique_ptr<::ZENTTextureD3D> makeTexture(const ZENTString& fileName, const ZENTSize2& size)
    {
        std::unique_ptr<ZENTTexture3D> made(createFromClassFactory<ZENTTexture3D>(globalClassFactory));
        std::unique_ptr<::ZENTTextureD3D> texture(dynamic_cast<::ZENTTextureD3D*>(made.release()));
        texture->setFileName(fileName);
        texture->setAdapterIndex(0);
        texture->setSize(size);
        return texture;
    }
};

TEST_F(ZENTTextureD3D, ANewTextureIsEmpty)
{
    const std::unique_ptr<::ZENTTextureD3D> texture = makeTexture(ZENTString(), ZENTSize2());
    EXPECT_EQ(texture->getTexture(), nullptr);
    // This one comes straight from the class factory, because makeTexture has already called the
    // setters and would hide the defaults.
    std::unique_ptr<ZENTTexture3D> plain(createFromClassFactory<ZENTTexture3D>(globalClassFactory));
    EXPECT_EQ(plain->getFileName(), ZENTString());
    EXPECT_EQ(plain->getAdapterIndex(), 0u);
    EXPECT_EQ(plain->getSize(), ZENTSize2());
}

TEST_F(ZENTTextureD3D, LoadSetsTheAlphaOfACheckerboardOfSquares)
{
    const std::unique_ptr<::ZENTTextureD3D> texture
        = makeTexture(writeBitmap("cscan.bmp", ZENTSize2(64, 64)), ZENTSize2(64, 64));
    // The fourth byte of the file's first pixel: what the other squares keep.
    const std::string bytes = readFile("cscan.bmp");
    ASSERT_GT(bytes.size(), 58u);
    // Bytes 10 and 11 are the low half of the little-endian offset to the pixels. With an offset
    // of 54, the alpha of the first stored pixel is byte 57, which the size check above covers.
    const std::size_t pixelOffset = static_cast<std::uint8_t>(bytes[10]) | static_cast<std::uint8_t>(bytes[11]) << 8;
    ASSERT_EQ(static_cast<std::uint8_t>(bytes[28]), 32); // bits per pixel
    // The alpha is taken from the file, not assumed to be 0x40, so the test holds whatever the
    // save stores in the fourth byte.
    const std::uint32_t kept = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[pixelOffset + 3])) << 24
        | (fileColour & 0x00FFFFFFu);
    ASSERT_TRUE(texture->load());
    EXPECT_EQ(texture->getTextureSize(), ZENTSize2(64, 64));

    void* bits = nullptr;
    std::uint32_t pitch = 0;
    ASSERT_TRUE(texture->lock(bits, pitch));
    ASSERT_NE(bits, nullptr);
    // The lock reports its pitch in bytes, hence the division by 4 before indexing words.
    const auto texel = [&](std::uint32_t x, std::uint32_t y) {
        return static_cast<const std::uint32_t*>(bits)[y * (pitch / 4) + x];
    };
    // Squares are 16 texels wide, and alpha becomes 0xFF where x / 16 + y / 16 is even. (48, 16)
    // gives 3 + 1 = 4 and is opaque; (32, 16) gives 2 + 1 = 3 and keeps the file's alpha. The
    // samples sit on both sides of the square edges to catch a shift by one.
    const struct {
        std::uint32_t x, y, expected;
    } texels[] = {
        { 0, 0, 0xFF112233u },
        { 15, 15, 0xFF112233u },
        { 16, 16, 0xFF112233u },
        { 32, 32, 0xFF112233u },
        { 63, 63, 0xFF112233u },
        { 16, 0, kept },
        { 0, 16, kept },
        { 31, 15, kept },
        { 32, 16, kept },
        { 48, 16, 0xFF112233u },
    };
    for (const auto& t : texels) {
        EXPECT_EQ(texel(t.x, t.y), t.expected) << t.x << ", " << t.y;
    }
    texture->unlock();
}

TEST_F(ZENTTextureD3D, TheTextureTakesTheSizeAskedFor)
{
    // The file is 20 by 10 and the request 40 by 30, so neither dimension could match by taking
    // the file's size.
    const std::unique_ptr<::ZENTTextureD3D> texture
        = makeTexture(writeBitmap("small.bmp", ZENTSize2(20, 10)), ZENTSize2(40, 30));
    ASSERT_TRUE(texture->load());
    EXPECT_EQ(texture->getTextureSize(), ZENTSize2(40, 30));
}

TEST_F(ZENTTextureD3D, AMissingFileLoadsFalseAndNothingIsLocked)
{
    const std::unique_ptr<::ZENTTextureD3D> texture
        = makeTexture(ZENTString(drivePath("missing.bmp").c_str()), ZENTSize2(16, 16));
    EXPECT_FALSE(texture->load());
    EXPECT_EQ(texture->getTexture(), nullptr);
    // Both outputs start with values a failed lock must overwrite: a non-null pointer and a pitch
    // of 7.
    void* bits = reinterpret_cast<void*>(std::uintptr_t { 1 });
    std::uint32_t pitch = 7;
    EXPECT_FALSE(texture->lock(bits, pitch));
    EXPECT_EQ(bits, nullptr);
    EXPECT_EQ(pitch, 0u);
    EXPECT_EQ(texture->getTextureSize(), ZENTSize2(0, 0));
}

TEST_F(ZENTTextureD3D, AFailedTextureLockFailsTheLoad)
{
    const std::unique_ptr<::ZENTTextureD3D> texture
        = makeTexture(writeBitmap("locked.bmp", ZENTSize2(16, 16)), ZENTSize2(16, 16));
    // The failure is armed after the bitmap is written, so that it meets the lock load makes on
    // the new texture. The load must then give up the texture as well as return false.
    d3d::failNext(d3d::Call::LockTexture);
    EXPECT_FALSE(texture->load());
    EXPECT_EQ(texture->getTexture(), nullptr);
}

TEST_F(ZENTTextureD3D, ASecondLoadReleasesTheFirstTexture)
{
    const std::unique_ptr<::ZENTTextureD3D> texture
        = makeTexture(writeBitmap("twice.bmp", ZENTSize2(16, 16)), ZENTSize2(16, 16));
    ASSERT_TRUE(texture->load());
    d3d::IDirect3DTexture9* first = texture->getTexture();
    // The count of 2 is the texture object's reference plus this one. The extra reference keeps
    // the first texture alive across the second load, so the pointer can still be used below.
    EXPECT_EQ(first->AddRef(), 2u);
    ASSERT_TRUE(texture->load());
    EXPECT_NE(texture->getTexture(), nullptr);
    // Zero here means this was the last reference, so the second load had dropped its own.
    EXPECT_EQ(first->Release(), 0u);
}

TEST_F(ZENTTextureD3D, ATextureOnAnAdapterWithoutADeviceThrows)
{
    const std::unique_ptr<::ZENTTextureD3D> texture
        = makeTexture(writeBitmap("second.bmp", ZENTSize2(16, 16)), ZENTSize2(16, 16));
    // makeTexture chose adapter 0; the one-display fixture has no device for adapter 1. That is
    // reported by an exception, unlike a missing file, for which load returns false.
    texture->setAdapterIndex(1);
    EXPECT_ZENT_THROW(texture->load(), ZENTRenderer3DExceptionMissingDevice);
}

} // namespace textured3dtest
