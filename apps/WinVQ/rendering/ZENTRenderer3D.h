#pragma once

// The 3-D renderer that draws meshes into Direct3D surfaces, made through
// the class factory ("ZENTRenderer3D"). One scene runs from begin (on the
// target's surface, for an area of the screen, with a camera) to end (the
// scene is presented into the area).

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTRect2.h"

#include <cstdint>

class ZENTIndexedTriangleRenderObject3DCollection;
class ZENTRenderObject3D;
class ZENTRenderPipelineTransforms;
class ZENTRenderTarget3D;
class ZENTTexture3D;

class ZENTRenderer3D : public ZENTObject {
public:
    ZENTRenderer3D();
    ~ZENTRenderer3D() override;

    ZENTRenderer3D(const ZENTRenderer3D&) = delete;
    ZENTRenderer3D& operator=(const ZENTRenderer3D&) = delete;

    // The target of the current scene; null outside one.
    void setRenderTarget3D(ZENTRenderTarget3D* target) { m_renderTarget3D = target; }
    ZENTRenderTarget3D* getRenderTarget3D() const { return m_renderTarget3D; }

    virtual void prepare() = 0;
    virtual void release() = 0;
    // Whether a device exists for adapter 0 or 1 (false for other indices).
    virtual bool hasDevice(const std::uint32_t& adapter) = 0;
    virtual void begin(ZENTRenderTarget3D* target, const ZENTRect2& area, ZENTRenderPipelineTransforms* transforms) = 0;
    virtual void end() = 0;
    virtual void finish() = 0;
    virtual void drawObjects(ZENTIndexedTriangleRenderObject3DCollection& collection, ZENTTexture3D* texture) = 0;
    virtual void drawObject(ZENTRenderObject3D* object, ZENTTexture3D* texture) = 0;
    virtual void drawObjects(ZENTIndexedTriangleRenderObject3DCollection& collection) = 0;
    virtual void drawObject(ZENTRenderObject3D* object) = 0;
    // Clears the render targets and depth buffers of both devices.
    virtual void clearAll() = 0;

private:
    ZENTRenderTarget3D* m_renderTarget3D = nullptr; // not owned
};
ZENT_CLASS_KEY(ZENTRenderer3D)
