#pragma once

// The 2-D renderer every widget, view and render object draws through: one
// drawing pass runs from begin (the target's surface is locked) to end (it
// is unlocked, printed when it asks for that, and the target forgotten).
// Portable code makes renderers through the class factory ("ZENTRenderer"),
// usually with ZENTRenderTarget::Drawing, one per pass.
//
// Colours are 0xAARRGGBB words; coordinates are pixels from the top-left
// corner; a clip rectangle is a pointer that may be null (the whole
// surface) and holds a pixel when left <= x < right and top <= y < bottom.
//
// Threads: a renderer is used by one thread at a time; the back end
// serialises the passes of all renderers of the process.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"
#include "ZENTPoint2.h"
#include "ZENTRect2.h"
#include "ZENTSize2.h"
#include "ZENTString.h"

#include <atomic>
#include <cstdint>

class ZENTColourLUT;
class ZENTFont;
class ZENTRenderTarget;

ZENT_DECLARE_EXCEPTION(
    ZENTRendererExceptionMissingRenderTarget, ZENTException, "ZENTRendererExceptionMissingRenderTarget")
ZENT_DECLARE_EXCEPTION(
    ZENTRendererExceptionOutsideBeginEndStatements, ZENTException, "ZENTRendererExceptionOutsideBeginEndStatements")

class ZENTRenderer : public ZENTObject {
public:
    ZENTRenderer();
    ~ZENTRenderer() override;

    ZENTRenderer(const ZENTRenderer&) = delete;
    ZENTRenderer& operator=(const ZENTRenderer&) = delete;

    // The target of the current pass; null outside one. Back ends set it in
    // begin and clear it in end.
    void setRenderTarget(ZENTRenderTarget* target) { m_renderTarget = target; }
    ZENTRenderTarget* getRenderTarget() const { return m_renderTarget; }

    // The size of the current target's surface. Throws
    // ZENTRendererExceptionMissingRenderTarget outside a pass (or when the
    // target has no surface).
    const ZENTSize2& getTargetSurfaceSize() const;
    // Whether the current target's surface lies on adapter 1; the same
    // exception outside a pass.
    bool getIsTargetOnSecondAdapter() const;

    // Class-wide: how many display adapters a new 2-D renderer opens (1).
    static void setNumberOfAdapters(std::uint32_t number) { s_numberOfAdapters.store(number); }
    static std::uint32_t getNumberOfAdapters() { return s_numberOfAdapters.load(); }

    virtual void prepare() = 0;
    virtual void release() = 0;
    // Starts a pass: the target's surface is locked until end.
    virtual void begin(ZENTRenderTarget* target) = 0;
    virtual void end() = 0;
    virtual void setPixel(const ZENTPoint2& point, std::uint32_t colour, const ZENTRect2* clip) = 0;
    // One pixel wide without LUTs; with a LUT 2 x halfWidth + 1 pixels
    // across, shaded by the distance from the ideal line (weightLUT entries
    // are blend weights 0 to 255).
    virtual void drawLine(const ZENTPoint2& from, const ZENTPoint2& to, std::uint32_t colour, ZENTColourLUT* colourLUT,
        ZENTColourLUT* weightLUT, std::int32_t halfWidth, const ZENTRect2* clip)
        = 0;
    // Horizontal or vertical, opaque or blended half and half.
    virtual void drawAxisAlignedLineAA(
        const ZENTPoint2& from, const ZENTPoint2& to, std::uint32_t colour, bool blend, const ZENTRect2* clip)
        = 0;
    // justification 0 left of, 1 centred on, 2 right of the point; alpha
    // 0xFF copies the font's pixels; tabWidth in widths of the font's "M".
    virtual void drawText(const ZENTString& text, const ZENTPoint2& point, std::uint32_t justification, ZENTFont* font,
        bool drawBackground, bool blendBackground, std::uint32_t backgroundColour, std::uint32_t alpha,
        const ZENTRect2* clip, std::uint32_t tabWidth)
        = 0;
    virtual void drawCircle(const ZENTPoint2& centre, std::int32_t radius, std::uint32_t colour, const ZENTRect2* clip)
        = 0;
    virtual void drawEllipse(
        const ZENTPoint2& centre, const ZENTSize2& radii, std::uint32_t colour, const ZENTRect2* clip)
        = 0;
    virtual void drawRectangleOutline(const ZENTPoint2& corner, const ZENTPoint2& oppositeCorner, std::uint32_t colour,
        bool blend, std::uint32_t secondColour, const ZENTRect2* clip)
        = 0;
    // Both corners inclusive.
    virtual void fillRectangle(const ZENTPoint2& topLeft, const ZENTPoint2& bottomRight, std::uint32_t colour,
        bool blend, const ZENTRect2* clip)
        = 0;
    // The rectangle drawText with the same arguments covers, before clipping.
    virtual void measureText(const ZENTString& text, const ZENTPoint2& point, std::uint32_t justification,
        ZENTFont* font, ZENTRect2& result, std::uint32_t tabWidth)
        = 0;
    // Returns when the vertical blank of adapter 0 begins.
    virtual void waitForVerticalBlank() = 0;

private:
    ZENTRenderTarget* m_renderTarget = nullptr; // not owned
    static std::atomic<std::uint32_t> s_numberOfAdapters;
};
ZENT_CLASS_KEY(ZENTRenderer)
