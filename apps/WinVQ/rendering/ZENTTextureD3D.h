#pragma once

// The Direct3D back end of the texture, which the class factory makes for
// "ZENTTexture3D". Loading reads the bitmap file into a dynamic texture of
// 32-bit texels at the size asked for, then sets the alpha of every texel
// of a checkerboard of 16 x 16 texel squares (the square at the origin
// included) to 0xFF; the other squares keep the file's alpha. A second load
// releases the first texture.

#include "ZENTTexture3D.h"

#include "D3D9.h"

class ZENTTextureD3D : public ZENTTexture3D {
public:
    static constexpr std::uint32_t checkerSquare = 16;

    ZENTTextureD3D();
    ~ZENTTextureD3D() override;

    bool lock(void*& bits, std::uint32_t& pitch) override;
    void unlock() override;
    // Throws ZENTRenderer3DExceptionMissingDevice for an adapter without a device.
    bool load() override;
    ZENTSize2 getTextureSize() override;

    // The texture the renderer sets on stage 0; null until loaded.
    outside::d3d9::IDirect3DTexture9* getTexture() const { return m_texture; }

private:
    void releaseTexture();

    outside::d3d9::IDirect3DTexture9* m_texture = nullptr;
};
