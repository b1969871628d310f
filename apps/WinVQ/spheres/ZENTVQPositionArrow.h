#pragma once

// The position-arrow picture that a C-scan view owns: the skin bitmap
// "skins\cscan_position_arrow.bmp" as a surface of the arrow's size, taken
// from an image factory shared by all arrows (the first arrow makes it, each
// arrow holds one use, the last release deletes it with its surfaces).
//
// The surface belongs to the factory; the arrow keeps a plain pointer to it.
// User-interface thread (made, sized and loaded with its view).

#include "ZENTClassKey.h"
#include "ZENTObject.h"
#include "ZENTPoint2.h"
#include "ZENTSize2.h"
#include "ZENTSmartPointer.h"

#include <cstdint>

class ZENTRenderSurface;
class ZENTRenderSurfaceImageFactory;

class ZENTVQPositionArrow : public ZENTObject {
public:
    static constexpr const char16_t* skinFile = u"skins\\cscan_position_arrow.bmp";

    // Makes the shared factory when there is none and holds one use of it.
    ZENTVQPositionArrow();
    // Releases the use (once).
    ~ZENTVQPositionArrow() override;
    ZENTVQPositionArrow(const ZENTVQPositionArrow&) = delete;
    ZENTVQPositionArrow& operator=(const ZENTVQPositionArrow&) = delete;

    // Width and height both become side.
    void setSize(std::int32_t side) { m_size = ZENTSize2(side, side); }
    // The skin at the arrow's size from the shared factory, stretched by the
    // platform; the surface may be blitted partly outside its target.
    // Failures of the factory pass on and leave the image as it was.
    virtual void load();
    // Gives up this arrow's use of the shared factory (a second call does
    // nothing); the image goes with it.
    virtual void release();

    ZENTRenderSurface* getImage() const { return m_image; }
    const ZENTSize2& getSize() const { return m_size; }
    const ZENTPoint2& getPosition() const { return m_position; }
    void setPosition(const ZENTPoint2& position) { m_position = position; }

    // The shared factory and how many arrows hold it (tests).
    static ZENTRenderSurfaceImageFactory* getImageFactory() { return s_imageFactory.get(); }
    static std::uint32_t getImageFactoryUseCount() { return s_imageFactory.getUseCount(); }

private:
    ZENTRenderSurface* m_image = nullptr; // the factory's
    ZENTSize2 m_size { 0, 0 };
    ZENTPoint2 m_position { 0, 0 };
    bool m_holdsImageFactory = false;

    static ZENTSmartPointer<ZENTRenderSurfaceImageFactory> s_imageFactory;
};

ZENT_CLASS_KEY(ZENTVQPositionArrow)
