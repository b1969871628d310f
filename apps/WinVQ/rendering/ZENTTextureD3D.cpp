// ZENTTextureD3D: a texture loaded from a bitmap file.
#include "ZENTTextureD3D.h"

#include "ZENTRendererD3D.h"

#include "D3DX9.h"

namespace d3d = outside::d3d9;

ZENTTextureD3D::ZENTTextureD3D() = default;

ZENTTextureD3D::~ZENTTextureD3D()
{
    releaseTexture();
}

// Clearing the pointer makes a repeated call harmless; load and the destructor both rely on this.
void ZENTTextureD3D::releaseTexture()
{
    if (m_texture != nullptr) {
        m_texture->Release();
        m_texture = nullptr;
    }
}

bool ZENTTextureD3D::lock(void*& bits, std::uint32_t& pitch)
{
    d3d::D3DLOCKED_RECT locked;
    if (m_texture == nullptr || d3d::FAILED(m_texture->LockRect(0, &locked, nullptr, 0))) {
        bits = nullptr;
        pitch = 0;
        return false;
    }
    // The pitch can be larger than the width times the texel size, so callers must step between
    // rows by it.
    bits = locked.pBits;
    pitch = static_cast<std::uint32_t>(locked.Pitch);
    return true;
}

void ZENTTextureD3D::unlock()
{
    if (m_texture != nullptr) {
        m_texture->UnlockRect(0);
    }
}

bool ZENTTextureD3D::load()
{
    // The device is fetched before the old texture is released, so an exception from getDevice
    // leaves the old texture in place. Any later failure leaves none.
    d3d::IDirect3DDevice9* device = ZENTRendererD3D::getDevice(getAdapterIndex());
    releaseTexture();
    d3d::IDirect3DTexture9* texture = nullptr;
    // A texture in the default pool can be locked only if it is dynamic, and the checkerboard
    // below needs the lock.
    if (d3d::FAILED(d3d::D3DXCreateTextureFromFileExW(device, getFileName().getWideString(),
            static_cast<d3d::UINT>(getSize().getdX()), static_cast<d3d::UINT>(getSize().getdY()), d3d::D3DX_DEFAULT,
            d3d::D3DUSAGE_DYNAMIC, d3d::D3DFMT_UNKNOWN, d3d::D3DPOOL_DEFAULT, d3d::D3DX_DEFAULT, d3d::D3DX_DEFAULT, 0,
            nullptr, nullptr, &texture))
        || texture == nullptr) {
        return false;
    }
    m_texture = texture;

    // The loops use the level's own size, which may differ from the size asked for.
    d3d::D3DSURFACE_DESC description;
    m_texture->GetLevelDesc(0, &description);
    d3d::D3DLOCKED_RECT locked;
    if (d3d::FAILED(m_texture->LockRect(0, &locked, nullptr, d3d::D3DLOCK_DISCARD))) {
        releaseTexture();
        return false;
    }
    auto* texels = static_cast<std::uint32_t*>(locked.pBits);
    // The pitch is in bytes and the texels are indexed as 32-bit words: a pitch of 1024 is 256
    // words.
    const std::size_t wordsPerRow = static_cast<std::size_t>(locked.Pitch) / 4;
    for (std::uint32_t y = 0; y < description.Height; ++y) {
        const bool lowRow = y % (2 * checkerSquare) < checkerSquare;
        for (std::uint32_t x = 0; x < description.Width; ++x) {
            const bool lowColumn = x % (2 * checkerSquare) < checkerSquare;
            // Squares where both halves agree are set. Texel (20, 20) is past 16 in both
            // directions, so its alpha becomes 0xFF; (20, 5) differs and keeps its alpha.
            if (lowRow == lowColumn) {
                texels[y * wordsPerRow + x] |= 0xFF000000u;
            }
        }
    }
    m_texture->UnlockRect(0);
    return true;
}

// Without a texture, or if its description cannot be read, the size is 0 by 0.
ZENTSize2 ZENTTextureD3D::getTextureSize()
{
    d3d::D3DSURFACE_DESC description;
    if (m_texture == nullptr || d3d::FAILED(m_texture->GetLevelDesc(0, &description))) {
        return ZENTSize2(0, 0);
    }
    return ZENTSize2(static_cast<int>(description.Width), static_cast<int>(description.Height));
}
