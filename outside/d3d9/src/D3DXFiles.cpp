// Bitmap files of surfaces and textures: saving a rectangle of a surface,
// and loading a texture scaled to the asked size.
#include "D3D9Internal.h"
#include "D3DX9.h"

#include "BmpCodec.h"
#include "OutsidePath.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace outside::d3d9 {
namespace {

// The code point's range decides the length; each trailing byte carries six bits and the first
// byte the rest. U+20AC becomes E2 82 AC. Surrogates and values above 0x10FFFF are not checked
// for, and toUtf8 passes none.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string toUtf8(LPCWSTR text)
{
    std::string out;
    for (std::size_t i = 0; text[i] != 0; ++i) {
        const char16_t unit = text[i];
        char32_t c = unit;
        // Looking one unit ahead stays inside the text: at the last unit it meets the terminating
        // 0, which is no low surrogate. The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        if (unit >= 0xD800 && unit < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // Steps over the low half, which would otherwise be met again alone and add a U+FFFD.
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::optional<std::string> nativePath(LPCWSTR path, path::PathUse use)
{
    if (path == nullptr || path[0] == 0) {
        return std::nullopt;
    }
    return path::toNative(toUtf8(path), use);
}

std::optional<std::vector<std::uint8_t>> readBytes(const std::string& native)
{
    std::ifstream in(native, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

// The caller must know that the bytes exist, as nothing is checked here. Works from the last byte
// down: 36 04 gives 0x04, then 0x0436, which is 1078.
std::uint32_t littleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

// A decoded bitmap with the alpha its file holds: the codec gives every
// pixel alpha 0xFF; a 32-bit file's fourth byte is put back here. False when
// the rows are not where a valid 32-bit file keeps them.
bool takeAlphaFromFile(const std::vector<std::uint8_t>& file, bmp::Image& image)
{
    // The size test has to come first, because the header fields are read without bounds checks.
    if (file.size() < bmp::headerSize || littleEndian(file, 28, 2) != 32) {
        return true; // 24 bits: alpha 0xFF, as decoded
    }
    const std::uint64_t offset = littleEndian(file, 10, 4);
    // In a bitmap a positive height means that the bottom row is stored first, a negative one the
    // top row.
    const bool bottomUp = static_cast<std::int32_t>(littleEndian(file, 22, 4)) > 0;
    const std::uint64_t row = 4 * static_cast<std::uint64_t>(image.width);
    // Worked out in 64 bits: 40000 by 40000 pixels take 6,400,000,000 bytes, more than 32 bits can
    // hold. The loops below rely on this test for their bounds.
    if (offset + row * static_cast<std::uint64_t>(image.height) > file.size()) {
        return false;
    }
    for (std::int32_t y = 0; y < image.height; ++y) {
        // With three rows stored bottom up, y = 0 reads stored row 2 and y = 2 reads stored row 0.
        const std::int32_t stored = bottomUp ? image.height - 1 - y : y;
        const std::uint8_t* bytes = file.data() + offset + row * static_cast<std::uint64_t>(stored);
        for (std::int32_t x = 0; x < image.width; ++x) {
            std::uint32_t& p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            p = (p & 0x00FFFFFFu) | static_cast<std::uint32_t>(bytes[4 * static_cast<std::size_t>(x) + 3]) << 24;
        }
    }
    return true;
}

// scaleInto knows only nearest-texel sampling, so the caller turns down every filter but these.
bool isDefaultFilter(DWORD filter)
{
    return filter == D3DX_DEFAULT || filter == D3DX_FILTER_NONE || filter == D3DX_FILTER_POINT;
}

// Each dimension is settled alone, without keeping proportions: width 0 and height 64 for a 200 by
// 100 picture give 200 by 64.
UINT sizeOr(UINT asked, std::int32_t file)
{
    return asked == 0 || asked == D3DX_DEFAULT ? static_cast<UINT>(file) : asked;
}

// Writes the picture into the locked level, to the nearest texel: texel
// (x, y) takes the pixel under its centre.
void scaleInto(const bmp::Image& image, const D3DLOCKED_RECT& level, UINT width, UINT height)
{
    for (UINT y = 0; y < height; ++y) {
        // The centre y + 1/2 is doubled to stay in whole numbers. From 4 rows to 2, y = 0 takes
        // row 1 and y = 1 takes row 3. As 2y + 1 is below 2 * height, the result stays below the
        // picture's height.
        const auto sy = static_cast<std::int32_t>((2 * std::uint64_t { y } + 1) * image.height / (2 * height));
        auto* row = static_cast<std::uint8_t*>(level.pBits) + static_cast<std::ptrdiff_t>(y) * level.Pitch;
        for (UINT x = 0; x < width; ++x) {
            const auto sx = static_cast<std::int32_t>((2 * std::uint64_t { x } + 1) * image.width / (2 * width));
            const std::uint32_t texel = image.at(sx, sy);
            std::memcpy(row + 4 * static_cast<std::size_t>(x), &texel, 4);
        }
    }
}

} // namespace

HRESULT D3DXSaveSurfaceToFileW(LPCWSTR path, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
    const PALETTEENTRY* palette, const RECT* rectangle)
{
    if (format != D3DXIFF_BMP || surface == nullptr || palette != nullptr) {
        return D3DERR_INVALIDCALL;
    }
    const std::optional<std::string> native = nativePath(path, path::PathUse::Create);
    if (!native) {
        return D3DERR_INVALIDCALL;
    }
    Pixels& pixels = *D3D9Factory::pixels(*surface);
    display::PixelBuffer& buffer = *pixels.buffer;
    const display::Rect area = rectangle == nullptr
        ? buffer.getBounds()
        : display::Rect { rectangle->left, rectangle->top, rectangle->right, rectangle->bottom };
    // Lives outside the block so that the file is written after the mutex is released, and slow
    // disk work holds up nobody who needs the pixels.
    std::vector<std::uint8_t> bytes;
    {
        std::lock_guard lock(buffer.getMutex());
        // A locked surface is refused, not waited for: its owner may be writing through the raw
        // pointer without holding the mutex.
        if (pixels.locked || buffer.getBitsPerPixel() != 32
            || !area.liesWithin(buffer.getWidth(), buffer.getHeight())) {
            return D3DERR_INVALIDCALL;
        }
        // Starts at the area's top left pixel, 40 bytes into the row for left = 10, while the step
        // between rows remains the whole buffer's pitch.
        const auto* first
            = reinterpret_cast<const std::uint32_t*>(buffer.getRow(area.top) + 4 * static_cast<std::size_t>(area.left));
        bytes = bmp::encode(first, area.getWidth(), area.getHeight(), buffer.getPitch(), 32);
    }
    if (bytes.empty()) {
        return D3DERR_INVALIDCALL;
    }
    return bmp::writeFile(*native, bytes) ? D3D_OK : E_FAIL;
}

HRESULT D3DXCreateTextureFromFileExW(IDirect3DDevice9* device, LPCWSTR path, UINT width, UINT height, UINT mipLevels,
    DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter, DWORD colourKey,
    D3DXIMAGE_INFO* sourceInfo, PALETTEENTRY* palette, IDirect3DTexture9** texture)
{
    // Past this test every failure leaves the caller a null texture, since the result is cleared
    // next and set only at the very end.
    if (texture == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *texture = nullptr;
    if (device == nullptr || path == nullptr || colourKey != 0 || palette != nullptr || !isDefaultFilter(filter)
        || !isDefaultFilter(mipFilter)
        || (format != D3DFMT_UNKNOWN && format != D3DFMT_X8R8G8B8 && format != D3DFMT_A8R8G8B8)) {
        return D3DERR_INVALIDCALL;
    }
    const std::optional<std::string> native = nativePath(path, path::PathUse::Existing);
    const std::optional<std::vector<std::uint8_t>> file = native ? readBytes(*native) : std::nullopt;
    // A refused path and a file that cannot be opened give the same error as a picture that does
    // not decode.
    if (!file) {
        return D3DXERR_INVALIDDATA;
    }
    std::optional<bmp::Image> image = bmp::decode(*file);
    if (!image || !takeAlphaFromFile(*file, *image)) {
        return D3DXERR_INVALIDDATA;
    }
    // Picks the texture's format only when the caller left it open; sourceInfo reports the file's
    // own format either way.
    const bool fileHasAlpha = littleEndian(*file, 28, 2) == 32;
    if (format == D3DFMT_UNKNOWN) {
        format = fileHasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    }
    const UINT w = sizeOr(width, image->width);
    const UINT h = sizeOr(height, image->height);
    IDirect3DTexture9* made = nullptr;
    // Levels, usage and pool have not been looked at so far; they are left to CreateTexture, whose
    // error goes back unchanged.
    if (const HRESULT created = device->CreateTexture(w, h, mipLevels, usage, format, pool, &made, nullptr);
        FAILED(created)) {
        return created;
    }
    // Straight into the texels; the fresh texture cannot be locked by anyone
    // else, nor fail its lock other than by an injected failure.
    Pixels& level = *D3D9Factory::pixels(*made);
    D3DLOCKED_RECT locked;
    // Locks the pixels directly, not through LockRect, so the LockTexture switch is neither asked
    // nor used up here.
    if (const HRESULT opened = level.lock(&locked, nullptr); FAILED(opened)) {
        // The caller has not been given the texture yet, so its reference has to be dropped here
        // or it would leak.
        made->Release();
        return opened;
    }
    scaleInto(*image, locked, w, h);
    // Must come before the texture is handed out, or the caller's first LockRect would be refused
    // as a second lock.
    level.unlock();
    if (sourceInfo != nullptr) {
        *sourceInfo = D3DXIMAGE_INFO { static_cast<UINT>(image->width), static_cast<UINT>(image->height),
            fileHasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, D3DXIFF_BMP };
    }
    *texture = made;
    return D3D_OK;
}

} // namespace outside::d3d9
