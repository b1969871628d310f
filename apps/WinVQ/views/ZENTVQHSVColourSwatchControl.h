#pragma once

// The colour picker of the colour-map editor: three areas side by side,
// drawn pixel by pixel into the control's render surface.
//
//   wheel      a square of the surface's height at the left: a view onto
//              the complex plane; each pixel's number z goes through the
//              selected transform w = f(z), whose angle is the hue and
//              whose magnitude the saturation (the identity gives the
//              usual colour disc, red to the right, hue growing clockwise);
//   value bar  half of what is left: the last picked hue and saturation,
//              black at the top to full value at the bottom;
//   swatch     the rest: the colour under the mouse.
//
// A left press on the wheel fires colourSignal with the colour there at
// full value; a left press on the value bar fires the picked hue and
// saturation at the value of the pressed row. A left drag on the wheel pans
// the plane, the mouse wheel over it zooms about the mouse, a left double
// click steps through the 16 transforms, and a right drag sets their
// parameter c. All geometry is 10-bit fixed point.
//
// Made through the class factory by the colour-map dialog, which owns it
// and connects colourSignal. Threads: the mouse handlers and the colour
// listeners run on the user-interface thread; drawContent on the render
// thread or in a handler's repaint. The view state is guarded by the
// control's state mutex: a draw works on a copy taken at its start.

#include "Nods.h"
#include "ZENTClassKey.h"
#include "ZENTColourEvent.h"
#include "ZENTFixedPointComplex.h"
#include "ZENTPoint2.h"
#include "ZENTRect2.h"
#include "ZENTVQControlRR.h"

#include <cstdint>
#include <mutex>
#include <vector>

class ZENTMouseEvent;

class ZENTVQHSVColourSwatchControl : public ZENTVQControlRR {
public:
    static constexpr std::int32_t regionWheel = 0;
    static constexpr std::int32_t regionValueBar = 1;
    static constexpr std::int32_t regionSwatch = 2;
    static constexpr std::int32_t regionNone = 3;
    static constexpr std::int32_t maximumZoom = 524287;

    // The view state the draw reads; written by the mouse handlers.
    struct View {
        std::int32_t zoom = 65536; // 16.16 fixed point
        std::int32_t transformMode = 0;
        ZENTPoint2 panOffset { 0, 0 }; // complex fixed point
        ZENTPoint2 hoverPosition { 0, 0 };
        ZENTPoint2 pickedPosition { 0, 0 };
        ZENTPoint2 zoomFocus { 0, 0 };
        std::int32_t hoverRegion = regionNone;
        ZENTFixedPointComplex parameter { ZENTFixedPointComplex::one, 0 };
    };

    ZENTVQHSVColourSwatchControl();
    // Destroys the control when it is still created.
    ~ZENTVQHSVColourSwatchControl() override;

    // The toolkit's create, the message handler, the three areas from the
    // render surface's size at this moment, no tab stop. A later size change
    // keeps the areas.
    void create() override;
    void destroy() override;
    void createMessageHandler() override;
    // Wheel, value bar and swatch; nothing is written outside the surface,
    // and a wheel narrower or lower than 2 pixels is not drawn.
    void drawContent(const ZENTRect2& area, ZENTRenderSurface* surface) override;
    void mouseButton(const ZENTMouseEvent& e) override;
    void mouseMoved(const ZENTMouseEvent& e) override;
    void mouseWheel(const ZENTMouseEvent& e) override;

    // The three areas for a render surface of the size: the wheel a square
    // of its height at (0, 0), the value bar half of the width left, the
    // swatch the rest.
    void layout(const ZENTSize2& surfaceSize);

    // Hue in degrees with 10 fraction bits (0 to 360 x 1024, exclusive) and
    // saturation 0 to 1023 of the wheel pixel under the current view.
    void pointToHueSaturation(const ZENTPoint2& pixel, std::int32_t& hue, std::int32_t& saturation) const;
    // Opaque 0xAARRGGBB of hue (degrees << bits), saturation and value (one
    // = 1 << bits); saturation and value are held within 0 to one.
    static std::uint32_t hsvToArgb(std::uint32_t hue, std::int32_t saturation, std::int32_t value, std::int32_t bits);
    // w = f(z) of the selected transform.
    ZENTFixedPointComplex transform(const ZENTFixedPointComplex& z) const;
    static ZENTFixedPointComplex transform(
        const ZENTFixedPointComplex& z, std::int32_t mode, const ZENTFixedPointComplex& c);
    // 0 wheel, 1 value bar, 2 swatch, 3 none (left <= x < right, top <= y <
    // bottom, in that order).
    std::int32_t hitTest(const ZENTPoint2& point) const;

    Nods<const ZENTColourEvent&>& getColourSignal() { return m_colourSignal; }
    View getView() const;
    ZENTRect2 getWheelRect() const { return m_wheelRect; }
    ZENTRect2 getValueRect() const { return m_valueRect; }
    ZENTRect2 getSwatchRect() const { return m_swatchRect; }
    std::int32_t getNumberOfTransforms() const { return m_numberOfTransforms; }
    std::int32_t getPressRegion() const { return m_pressRegion; }
    ZENTPoint2 getPressPosition() const { return m_pressPosition; }

private:
    // The plane coordinates of wheel pixels before the transform: one
    // column's real part and one row's imaginary part under a view (pan and
    // zoom apply per axis). False for a wheel under 2 pixels.
    struct Mapping {
        bool valid = false;
        std::int32_t halfWidth = 0;
        std::int32_t halfHeight = 0;
        std::int32_t focusRe = 0;
        std::int32_t focusIm = 0;
        std::int32_t zoom = 65536;
        std::int32_t panRe = 0;
        std::int32_t panIm = 0;
        std::int32_t re(std::int32_t x) const;
        std::int32_t im(std::int32_t y) const;
    };
    Mapping makeMapping(const View& view) const;
    static void wToHueSaturation(const ZENTFixedPointComplex& w, std::int32_t& hue, std::int32_t& saturation);
    void pointToHueSaturation(
        const View& view, const ZENTPoint2& pixel, std::int32_t& hue, std::int32_t& saturation) const;
    static bool isIn(const ZENTRect2& rect, const ZENTPoint2& point);
    void drawWheel(
        const View& view, std::uint32_t* pixels, std::int64_t pitch, std::int32_t width, std::int32_t height);

    const std::int32_t m_colourBits = 10;
    [[maybe_unused]] const std::int32_t m_zoomBits = 16;
    const std::int32_t m_numberOfTransforms = 16;
    // Set in create (user-interface thread) before the first draw.
    ZENTRect2 m_wheelRect;
    ZENTRect2 m_valueRect;
    ZENTRect2 m_swatchRect;
    ZENTPoint2 m_pressPosition { 0, 0 };
    std::int32_t m_pressRegion = regionNone;
    View m_view;
    mutable std::mutex m_viewMutex;
    // Per-column and per-row plane coordinates of one draw; one draw at a
    // time.
    std::vector<std::int32_t> m_columnRe;
    std::vector<std::int32_t> m_rowIm;
    std::mutex m_drawMutex;
    Nods<const ZENTColourEvent&> m_colourSignal;
    bool m_isCreated = false;
};
ZENT_CLASS_KEY(ZENTVQHSVColourSwatchControl)
