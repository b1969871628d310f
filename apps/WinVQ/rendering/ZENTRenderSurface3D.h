#pragma once

// A surface the 3-D renderer draws a scene into, made through the class
// factory ("ZENTRenderSurface3D"). Domains as for 2-D surfaces: 0 and 2 a
// render-target surface of adapter 0 or 1, 1 and 3 a system-memory surface.
// The Direct3D back end adds its device surface and its lock.

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTRect2.h"
#include "ZENTSize2.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTRenderSurface3D : public ZENTObject {
public:
    ZENTRenderSurface3D();
    ~ZENTRenderSurface3D() override;

    ZENTRenderSurface3D(const ZENTRenderSurface3D&) = delete;
    ZENTRenderSurface3D& operator=(const ZENTRenderSurface3D&) = delete;

    void setSize(const ZENTSize2& size) { m_size = size; }
    const ZENTSize2& getSize() const { return m_size; }
    void setSurfaceDomain(std::uint32_t domain) { m_domain = domain; }
    std::uint32_t getSurfaceDomain() const { return m_domain; }
    // Domains 2 and 3.
    bool getIsOnSecondAdapter() const { return m_domain == 2 || m_domain == 3; }
    // 0 for domains 0 and 1, 1 for domains 2 and 3.
    std::uint32_t getAdapterIndex() const { return getIsOnSecondAdapter() ? 1 : 0; }

    virtual void create() = 0;
    virtual void destroy() = 0;
    virtual void lock() = 0;
    virtual void unlock() = 0;
    virtual void clear(std::uint32_t colour) = 0;
    // Writes an area of the adapter's front buffer as a bitmap file.
    virtual void saveFrontBufferToFile(const ZENTString& fileName, const ZENTRect2& area) = 0;

private:
    std::uint32_t m_domain = 1;
    ZENTSize2 m_size { 0, 0 };
};
ZENT_CLASS_KEY(ZENTRenderSurface3D)
