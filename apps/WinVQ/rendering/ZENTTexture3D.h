#pragma once

// A texture of the 3-D renderer, made through the class factory
// ("ZENTTexture3D"): the image file it is made from, the adapter whose
// device holds it and the size asked for. The C-scan view makes one per
// new image, names its bitmap file, loads it once and draws with it.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTSize2.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTTexture3D : public ZENTObject {
public:
    ZENTTexture3D();
    ~ZENTTexture3D() override;

    ZENTTexture3D(const ZENTTexture3D&) = delete;
    ZENTTexture3D& operator=(const ZENTTexture3D&) = delete;

    void setFileName(const ZENTString& fileName) { m_fileName = fileName; }
    const ZENTString& getFileName() const { return m_fileName; }
    void setAdapterIndex(const std::uint32_t& adapter) { m_adapter = adapter; }
    std::uint32_t getAdapterIndex() const { return m_adapter; }
    void setSize(const ZENTSize2& size) { m_size = size; }
    const ZENTSize2& getSize() const { return m_size; }

    // Locks level 0: bits the first texel row, pitch the bytes per row; on
    // failure both are 0 and the result is false.
    virtual bool lock(void*& bits, std::uint32_t& pitch) = 0;
    virtual void unlock() = 0;
    // Makes the texture from the file at the size on the adapter's device;
    // false when it cannot be made.
    virtual bool load() = 0;
    // Level 0's width and height as loaded.
    virtual ZENTSize2 getTextureSize() = 0;

private:
    ZENTString m_fileName;
    std::uint32_t m_adapter = 0;
    ZENTSize2 m_size;
};
ZENT_CLASS_KEY(ZENTTexture3D)
