// The extension functions: the right-handed look-at and perspective
// matrices, the save of a surface rectangle to a bitmap file and the loading
// of textures from bitmap files, through paths of the program's form.
#include "D3D9TestSupport.h"
#include "D3DX9.h"

#include "BmpCodec.h"
#include "OutsidePath.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace d3dtest;
namespace fs = std::filesystem;

namespace {

// One component of v times m, with v as a row vector. Direct3D keeps the translation in row 3, so
// a point with v[3] = 1 picks it up and a direction with 0 would not.
float rowTimes(const float v[4], const D3DXMATRIX& m, int column)
{
    float sum = 0.0f;
    for (int r = 0; r < 4; ++r) {
        sum += v[r] * m(r, column);
    }
    return sum;
}

// The view's z axis runs from target to eye, here (0, 0, 1), so with y up the rotation is the
// identity. The translation is minus the eye's distance along that axis, -16 in row 3, column 2.
// These values are exact in float, hence EXPECT_EQ without a tolerance. The function also has to
// return its output pointer.
TEST(D3DXStandInMatrices, LookAtFromSixteenAlongZIsTheIdentityMovedBack)
{
    const D3DXVECTOR3 eye(0.0f, 0.0f, 16.0f);
    const D3DXVECTOR3 at(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX view;
    ASSERT_EQ(D3DXMatrixLookAtRH(&view, &eye, &at, &up), &view);
    for (UINT r = 0; r < 4; ++r) {
        for (UINT c = 0; c < 4; ++c) {
            const float expected = r == 3 && c == 2 ? -16.0f : (r == c ? 1.0f : 0.0f);
            EXPECT_EQ(view(r, c), expected) << r << "," << c;
        }
    }
}

// A general case with no axis lined up. The eye must land on the origin, and the target straight
// ahead at minus its distance: the offsets 2, 6 and 5 give sqrt(65), about 8.06, so z is about
// -8.06.
TEST(D3DXStandInMatrices, LookAtTakesTheEyeToTheOriginAndTheTargetDownNegativeZ)
{
    const D3DXVECTOR3 eye(3.0f, 4.0f, 5.0f);
    const D3DXVECTOR3 at(1.0f, -2.0f, 0.0f);
    const D3DXVECTOR3 up(0.0f, 0.0f, 1.0f);
    D3DXMATRIX view;
    D3DXMatrixLookAtRH(&view, &eye, &at, &up);
    const float e[4] = { eye.x, eye.y, eye.z, 1.0f };
    const float a[4] = { at.x, at.y, at.z, 1.0f };
    const float distance = std::sqrt(4.0f + 36.0f + 25.0f);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(rowTimes(e, view, c), 0.0f, 1e-5f);
    }
    EXPECT_NEAR(rowTimes(a, view, 0), 0.0f, 1e-5f);
    EXPECT_NEAR(rowTimes(a, view, 1), 0.0f, 1e-5f);
    EXPECT_NEAR(rowTimes(a, view, 2), -distance, 1e-5f);
    // The rotation part is orthonormal and keeps handedness.
    for (int i = 0; i < 3; ++i) {
        // The columns hold the camera's axes, so this takes the dot product of each pair of
        // columns: 1 for a column with itself, 0 for two different ones.
        for (int j = 0; j < 3; ++j) {
            float d = 0.0f;
            for (int k = 0; k < 3; ++k) {
                d += view(k, i) * view(k, j);
            }
            EXPECT_NEAR(d, i == j ? 1.0f : 0.0f, 1e-6f);
        }
    }
    // Up stays up: a point above the target lands above the view axis.
    const float above[4] = { at.x, at.y, at.z + 1.0f, 1.0f };
    EXPECT_GT(rowTimes(above, view, 1), 0.0f);
}

// With width 4/3, height 1, near 1 and far 4096, the scales are 2 * 1 / (4/3) = 1.5 and 2 * 1 / 1
// = 2. Near is 1, so q and near * q are the same number and one expected value serves both rows of
// column 2. The -1 in row 2, column 3 makes w equal to -z, which maps z = -1 to depth 0 and z =
// -4096 to depth 1.
TEST(D3DXStandInMatrices, PerspectiveHasTheRightHandedElements)
{
    D3DXMATRIX projection;
    ASSERT_EQ(D3DXMatrixPerspectiveRH(&projection, 4.0f / 3.0f, 1.0f, 1.0f, 4096.0f), &projection);
    const float q = 4096.0f / (1.0f - 4096.0f);
    for (UINT r = 0; r < 4; ++r) {
        for (UINT c = 0; c < 4; ++c) {
            float expected = 0.0f;
            if (r == 0 && c == 0) {
                expected = 1.5f;
            } else if (r == 1 && c == 1) {
                expected = 2.0f;
            } else if ((r == 2 && c == 2) || (r == 3 && c == 2)) {
                expected = q;
            } else if (r == 2 && c == 3) {
                expected = -1.0f;
            }
            EXPECT_FLOAT_EQ(projection(r, c), expected) << r << "," << c;
        }
    }
}

// An opaque colour that names its own position, so a shifted, mirrored or channel-swapped picture
// shows up: (3, 5) gives 0xFF030506. Coordinates must stay within 0 to 255, or they spill into the
// next channel.
std::uint32_t pattern(std::int32_t x, std::int32_t y)
{
    return 0xFF000000u | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8
        | static_cast<std::uint32_t>((x ^ y) & 0xFF);
}

std::u16string wide(const std::string& text)
{
    // Enough for the tests' paths: ASCII and two-byte UTF-8 sequences.
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A lead byte takes its low five bits and the next byte's low six: C3 BC becomes 3 << 6 |
        // 0x3C = 0xFC, the letter ü. The length test keeps a lead byte at the very end from
        // reading past the text.
        if (c >= 0xC0 && i + 1 < text.size()) {
            out += static_cast<char16_t>((c & 0x1F) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
            ++i;
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// Gives each test a device on a padded 64 x 48 display and a temporary folder of its own, which
// goes again with all its files after the test.
class D3DXStandInFiles : public D3D9StandIn {
protected:
    void SetUp() override
    {
        configure({ paddedScreen(64, 48) });
        m_device = device();
        ASSERT_TRUE(m_device);
        // mkdtemp replaces the six X characters in place and creates the folder, so it needs a
        // writable string, and the result is read back from that same string. Inside this function
        // the local name hides the pattern function.
        std::string pattern = (fs::temp_directory_path() / "d3dx_test_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The error_code overload reports trouble instead of throwing, so a failed clean-up
        // doesn't fail the test. When SetUp stops early m_folder is still empty and nothing is
        // removed.
        fs::remove_all(m_folder, ignored);
    }

    // The path for std::filesystem and the bitmap codec, which see the host's files directly; the
    // extension functions get driveForm instead.
    std::string native(const std::string& name) const { return (m_folder / name).string(); }
    // The program's form of a file in the folder: "Z:\tmp\…\name".
    std::u16string driveForm(const std::string& name) const { return wide(outside::path::toDriveForm(native(name))); }

    // The stream closes on return, so the bytes are written out before a test loads the file.
    static void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Loads with the default mip, filter and format arguments, leaving size, info and colour key
    // to the test. Since out() empties the holder before the call, a texture from an earlier load
    // can't be mistaken for the result of a failed one.
    HRESULT load(const std::u16string& path, UINT w, UINT h, Ref<IDirect3DTexture9>& texture,
        D3DXIMAGE_INFO* info = nullptr, DWORD colourKey = 0)
    {
        return D3DXCreateTextureFromFileExW(m_device.get(), path.c_str(), w, h, D3DX_DEFAULT, D3DUSAGE_DYNAMIC,
            D3DFMT_UNKNOWN, D3DPOOL_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, colourKey, info, nullptr, texture.out());
    }

    // Every texel of level 0, packed, top row first.
    static std::vector<std::uint32_t> texels(IDirect3DTexture9* t, D3DSURFACE_DESC& d)
    {
        // The description goes back through d because the callers need the width to index the
        // texels, and check the size and format as well.
        EXPECT_EQ(t->GetLevelDesc(0, &d), D3D_OK);
        D3DLOCKED_RECT locked;
        std::vector<std::uint32_t> out;
        if (t->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD) != D3D_OK) {
            ADD_FAILURE() << "lock failed";
            return out;
        }
        for (UINT y = 0; y < d.Height; ++y) {
            const auto* row
                = static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
            for (UINT x = 0; x < d.Width; ++x) {
                std::uint32_t p;
                std::memcpy(&p, row + 4 * x, 4);
                out.push_back(p);
            }
        }
        EXPECT_EQ(t->UnlockRect(0), D3D_OK);
        return out;
    }

    // A 5 x 3 picture in a bitmap file of the given depth.
    std::vector<std::uint8_t> smallPicture(int bits)
    {
        outside::bmp::Image image { 5, 3, {} };
        for (std::int32_t y = 0; y < 3; ++y) {
            for (std::int32_t x = 0; x < 5; ++x) {
                image.pixels.push_back(pattern(x, y));
            }
        }
        return outside::bmp::encode(image, bits);
    }

    // Members of the derived class go before those of the base, so the device is released before
    // m_d3d.
    Ref<IDirect3DDevice9> m_device;
    fs::path m_folder;
};

TEST_F(D3DXStandInFiles, SavingARectangleWritesExactlyItsPixelsAsA32BitBitmap)
{
    Ref<IDirect3DSurface9> s = plainSurface(m_device.get(), 64, 48, D3DFMT_A8R8G8B8);
    // Alpha is painted as 0, yet the pixels read back below are compared with pattern's opaque
    // ones, so the comparison holds only if readFile yields alpha 0xFF.
    paint(s.get(), [](std::int32_t x, std::int32_t y) { return pattern(x, y) & 0x00FFFFFFu; });
    // Right and bottom are exclusive: 40 - 8 = 32 columns and 20 - 4 = 16 rows.
    const RECT area { 8, 4, 40, 20 };
    ASSERT_EQ(D3DXSaveSurfaceToFileW(driveForm("area.bmp").c_str(), D3DXIFF_BMP, s.get(), nullptr, &area), D3D_OK);

    // Rows of four-byte pixels need no padding, so the file is the header plus 2048 bytes.
    EXPECT_EQ(fs::file_size(native("area.bmp")), outside::bmp::headerSize + 32u * 16u * 4u);
    const std::optional<outside::bmp::Image> image = outside::bmp::readFile(native("area.bmp"));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 32);
    ASSERT_EQ(image->height, 16);
    for (std::int32_t y = 0; y < 16; ++y) {
        for (std::int32_t x = 0; x < 32; ++x) {
            // The picture's origin is the rectangle's corner: its (0, 0) is the surface's (8, 4).
            ASSERT_EQ(image->at(x, y), pattern(x + 8, y + 4)) << x << "," << y;
        }
    }

    // No rectangle: the whole surface.
    ASSERT_EQ(D3DXSaveSurfaceToFileW(driveForm("all.bmp").c_str(), D3DXIFF_BMP, s.get(), nullptr, nullptr), D3D_OK);
    const std::optional<outside::bmp::Image> all = outside::bmp::readFile(native("all.bmp"));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->width, 64);
    EXPECT_EQ(all->at(63, 47), pattern(63, 47));
}

// Each call spoils one argument and leaves the rest good, so a refusal points to that argument.
// Most share one path, and a single check after them shows that none created the file.
TEST_F(D3DXStandInFiles, SavesItCannotDoAreRefusedAndWriteNothing)
{
    Ref<IDirect3DSurface9> s = plainSurface(m_device.get(), 16, 8);
    // The surface is 16 wide and right is exclusive, so 17 reaches one column too far.
    const RECT beyond { 8, 4, 17, 8 };
    // Left equals right, so the rectangle has height but no width.
    const RECT empty { 4, 4, 4, 8 };
    const std::u16string path = driveForm("refused.bmp");
    PALETTEENTRY palette[2];
    EXPECT_EQ(D3DXSaveSurfaceToFileW(path.c_str(), D3DXIFF_BMP, s.get(), nullptr, &beyond), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXSaveSurfaceToFileW(path.c_str(), D3DXIFF_BMP, s.get(), nullptr, &empty), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXSaveSurfaceToFileW(path.c_str(), D3DXIFF_BMP, s.get(), palette, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXSaveSurfaceToFileW(path.c_str(), static_cast<D3DXIMAGE_FILEFORMAT>(3), s.get(), nullptr, nullptr),
        D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXSaveSurfaceToFileW(nullptr, D3DXIFF_BMP, s.get(), nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(
        D3DXSaveSurfaceToFileW(u"Q:\\nowhere\\x.bmp", D3DXIFF_BMP, s.get(), nullptr, nullptr), D3DERR_INVALIDCALL);
    D3DLOCKED_RECT locked;
    // A surface that its caller still holds locked can't be saved. The unlock has to follow, or
    // the missing-folder save at the end would fail for this reason instead.
    ASSERT_EQ(s->LockRect(&locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(D3DXSaveSurfaceToFileW(path.c_str(), D3DXIFF_BMP, s.get(), nullptr, nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(s->UnlockRect(), D3D_OK);
    EXPECT_FALSE(fs::exists(native("refused.bmp")));
    // A folder that does not exist cannot take the file.
    EXPECT_TRUE(
        FAILED(D3DXSaveSurfaceToFileW(driveForm("missing\\x.bmp").c_str(), D3DXIFF_BMP, s.get(), nullptr, nullptr)));
}

TEST_F(D3DXStandInFiles, A24BitFileLoadsScaledToTheAskedSizeWithOpaqueTexels)
{
    writeBytes(native("Small.BMP"), smallPicture(24));
    struct Case {
        UINT w, h;
        UINT expectW, expectH;
    };
    // Covers enlarging, the file's own size for 0, D3DX_DEFAULT in one direction only (width 5
    // from the file, height 6 as asked), and shrinking.
    for (const Case c :
        { Case { 10, 6, 10, 6 }, Case { 0, 0, 5, 3 }, Case { D3DX_DEFAULT, 6, 5, 6 }, Case { 2, 1, 2, 1 } }) {
        Ref<IDirect3DTexture9> t;
        D3DXIMAGE_INFO info;
        // The name is matched without regard to case, as the program's paths are.
        ASSERT_EQ(load(driveForm("small.bmp"), c.w, c.h, t, &info), D3D_OK) << c.w << "x" << c.h;
        EXPECT_EQ(info.Width, 5u);
        EXPECT_EQ(info.Height, 3u);
        D3DSURFACE_DESC d;
        const std::vector<std::uint32_t> got = texels(t.get(), d);
        ASSERT_EQ(d.Width, c.expectW);
        ASSERT_EQ(d.Height, c.expectH);
        EXPECT_EQ(d.Format, D3DFMT_X8R8G8B8);
        // Scaling is expected to pick the nearest pixel, without blending. Doubling both sides
        // keeps the half-texel centre in integers: at width 10, texel 3 takes (2 * 3 + 1) * 5 / 20
        // = 1. At 2 x 1 the texels take columns 1 and 3 of row 1.
        for (UINT y = 0; y < d.Height; ++y) {
            for (UINT x = 0; x < d.Width; ++x) {
                // The file's pixel under the texel's centre.
                const auto sx = static_cast<std::int32_t>((2 * x + 1) * 5 / (2 * d.Width));
                const auto sy = static_cast<std::int32_t>((2 * y + 1) * 3 / (2 * d.Height));
                ASSERT_EQ(got[y * d.Width + x], pattern(sx, sy)) << x << "," << y;
            }
        }
    }
}

TEST_F(D3DXStandInFiles, A32BitFileKeepsItsFourthByteAsAlphaBottomUpOrTopDown)
{
    // The file's fourth byte of pixel (x, y) is 10 x + y.
    std::vector<std::uint8_t> bottomUp = smallPicture(32);
    for (std::int32_t row = 0; row < 3; ++row) {
        for (std::int32_t x = 0; x < 5; ++x) {
            const std::int32_t y = 2 - row; // stored bottom row first
            // A row is 5 * 4 = 20 bytes, and + 3 is the last byte of a pixel, after blue, green
            // and red. File row 0 holds y = 2, so its last pixel gets 10 * 4 + 2 = 42.
            bottomUp[outside::bmp::headerSize + static_cast<std::size_t>(row) * 20 + 4 * x + 3]
                = static_cast<std::uint8_t>(10 * x + y);
        }
    }
    // The same picture stored top row first, as a negative height says.
    std::vector<std::uint8_t> topDown = bottomUp;
    for (std::int32_t row = 0; row < 3; ++row) {
        std::memcpy(&topDown[outside::bmp::headerSize + static_cast<std::size_t>(row) * 20],
            &bottomUp[outside::bmp::headerSize + static_cast<std::size_t>(2 - row) * 20], 20);
    }
    const std::int32_t negative = -3;
    // The height field of a bitmap starts at byte 22: a 14-byte file header, then the info
    // header's size and width of four bytes each.
    std::memcpy(&topDown[22], &negative, 4);
    writeBytes(native("up.bmp"), bottomUp);
    writeBytes(native("down.bmp"), topDown);

    for (const char* name : { "up.bmp", "down.bmp" }) {
        Ref<IDirect3DTexture9> t;
        // Both files must give the same texels. Asking for 10 x 6 doubles the picture, so each
        // file pixel covers 2 x 2 texels and halving x and y finds it.
        ASSERT_EQ(load(driveForm(name), 10, 6, t), D3D_OK) << name;
        D3DSURFACE_DESC d;
        const std::vector<std::uint32_t> got = texels(t.get(), d);
        EXPECT_EQ(d.Format, D3DFMT_A8R8G8B8);
        for (UINT y = 0; y < 6; ++y) {
            for (UINT x = 0; x < 10; ++x) {
                const std::int32_t sx = static_cast<std::int32_t>(x / 2);
                const std::int32_t sy = static_cast<std::int32_t>(y / 2);
                const std::uint32_t expected
                    = (pattern(sx, sy) & 0x00FFFFFFu) | static_cast<std::uint32_t>(10 * sx + sy) << 24;
                ASSERT_EQ(got[y * 10 + x], expected) << name << " " << x << "," << y;
            }
        }
    }
}

TEST_F(D3DXStandInFiles, FilesAndRequestsItCannotServeFailAndLeaveNoTexture)
{
    writeBytes(native("small.bmp"), smallPicture(24));
    // Long enough to hold a header, but it doesn't start with the letters BM.
    writeBytes(native("text.bmp"), std::vector<std::uint8_t>(100, 'x'));
    std::vector<std::uint8_t> truncated = smallPicture(32);
    // Leaves a valid header whose last row is 7 bytes short.
    truncated.resize(truncated.size() - 7);
    writeBytes(native("short.bmp"), truncated);

    Ref<IDirect3DTexture9> t;
    EXPECT_EQ(load(driveForm("absent.bmp"), 8, 8, t), D3DXERR_INVALIDDATA);
    EXPECT_EQ(load(driveForm("text.bmp"), 8, 8, t), D3DXERR_INVALIDDATA);
    EXPECT_EQ(load(driveForm("short.bmp"), 8, 8, t), D3DXERR_INVALIDDATA);
    EXPECT_EQ(load(u"Q:\\absent.bmp", 8, 8, t), D3DXERR_INVALIDDATA);
    // The file is good here, so the colour key is what gets refused, and with a different code
    // from that of a bad file.
    EXPECT_EQ(load(driveForm("small.bmp"), 8, 8, t, nullptr, 0xFF000000u), D3DERR_INVALIDCALL);
    EXPECT_FALSE(t);

    // Arms a failure inside the load, after the file has proved good. The same request then
    // succeeds, which shows that the failure was used up and left nothing behind.
    failNext(Call::CreateTexture);
    EXPECT_TRUE(FAILED(load(driveForm("small.bmp"), 8, 8, t)));
    EXPECT_FALSE(t);
    EXPECT_EQ(load(driveForm("small.bmp"), 8, 8, t), D3D_OK);
    EXPECT_TRUE(t);
}

TEST_F(D3DXStandInFiles, PathsWithCharactersBeyondAsciiReachTheirFiles)
{
    // The folder is made through the native path and then reached through the drive form, so both
    // spellings must lead to the same place. It has to exist first, as a save into a missing
    // folder fails.
    fs::create_directory(m_folder / "Prüfstück");
    Ref<IDirect3DSurface9> s = plainSurface(m_device.get(), 5, 3);
    paint(s.get(), pattern);
    ASSERT_EQ(D3DXSaveSurfaceToFileW(driveForm("Prüfstück\\bild.bmp").c_str(), D3DXIFF_BMP, s.get(), nullptr, nullptr),
        D3D_OK);
    EXPECT_TRUE(fs::exists(m_folder / "Prüfstück" / "bild.bmp"));
    Ref<IDirect3DTexture9> t;
    // Size 0 x 0 keeps the file's 5 x 3, so index 2 * 5 + 4 = 14 below is the last texel, (4, 2).
    ASSERT_EQ(load(driveForm("Prüfstück\\bild.bmp"), 0, 0, t), D3D_OK);
    D3DSURFACE_DESC d;
    const std::vector<std::uint32_t> got = texels(t.get(), d);
    // A saved 32-bit file holds 0 in each pixel's fourth byte, and a loaded
    // one keeps it.
    EXPECT_EQ(got[2 * 5 + 4], pattern(4, 2) & 0x00FFFFFFu);
}

} // namespace
