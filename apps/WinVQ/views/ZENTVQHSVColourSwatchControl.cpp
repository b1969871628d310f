/*
 * Draws a colour picker whose wheel is a window on the complex plane: a pixel is panned, zoomed
 * and sent through the chosen complex function, and the result's angle becomes the hue and its
 * magnitude the saturation. The mouse handlers change one view state under m_viewMutex and ask for
 * a repaint; drawing and picking work from copies of that state through the same mapping, so a
 * press on the wheel fires the colour that pixel is painted with. The areas and the wheel's
 * buffers come from layout, which create runs, and are guarded against a running draw by
 * m_drawMutex. Plane coordinates are fixed-point numbers with 10 fraction bits.
 */
#include "ZENTVQHSVColourSwatchControl.h"

#include "ZENTControlRRMessageHandler.h"
#include "ZENTMouseEvent.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderSurfaceLock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using C = ZENTFixedPointComplex;

constexpr std::int32_t fullHue = 360 * C::one;
// Degrees with 10 fraction bits per radian: one multiplication per pixel.
constexpr double huePerRadian = 1024 * 360.0 / (2 * std::numbers::pi);
constexpr std::uint32_t opaqueBlack = 0xFF000000u;

// Guards the divisions in transform: a quotient is formed only when its divisor's norm is not
// zero, otherwise w keeps the value it had.
bool isNonZero(const C& z)
{
    return z.getNorm() != 0;
}

// ((v - half) x 1024) / half: the wheel's centre is 0 and its edges -1.0
// and +1.0. half is positive.
std::int32_t toPlane(std::int32_t v, std::int32_t half)
{
    // With half = 100, v = 150 gives 50 x 1024 / 100 = 512, that is 0.5. Multiplying before
    // dividing keeps the fraction.
    return C::wrapProduct(C::wrapSubtract(v, half), C::one) / half;
}

// zoom has 16 fraction bits, so 65536 leaves v as it is and smaller values magnify. With v = 512,
// focus = 256 and zoom = 32768 the distance 256 is halved and the result is 384. The focus itself
// maps to itself at any zoom.
std::int32_t zoomAbout(std::int32_t v, std::int32_t focus, std::int32_t zoom)
{
    return C::wrapAdd(C::wrapProduct(C::wrapSubtract(v, focus), zoom) >> 16, focus);
}

// The escape-time iterations: w = w^power + z until |w| reaches 2.
template <int power> C iterate(C w, const C& z, int limit)
{
    // The norm is the squared magnitude, so the bound is 4.0 for |w| = 2. Testing before each step
    // stops the growth early, and the limit bounds the cost of points that never escape.
    for (int i = 0; i < limit && w.getNorm() < 4 * C::one; ++i) {
        w = (power == 2 ? w * w : w * w * w) + z;
    }
    return w;
}

} // namespace

ZENTVQHSVColourSwatchControl::ZENTVQHSVColourSwatchControl() = default;

ZENTVQHSVColourSwatchControl::~ZENTVQHSVColourSwatchControl()
{
    // A control that was never created, or is already destroyed, must not be destroyed again.
    if (m_isCreated) {
        destroy();
    }
}

void ZENTVQHSVColourSwatchControl::create()
{
    ZENTVQControlRR::create();
    // Set directly after the base class's create, so that the destructor still undoes it if a
    // later step throws.
    m_isCreated = true;
    createMessageHandler();
    ZENTRenderSurface* surface = getRenderSurface();
    // Without a surface the control's own size stands in, so the areas are laid out either way.
    layout(surface == nullptr ? getSize() : surface->getSize());
    setIsTabStop(false);
}

void ZENTVQHSVColourSwatchControl::destroy()
{
    ZENTVQControlRR::destroy();
    m_isCreated = false;
}

void ZENTVQHSVColourSwatchControl::createMessageHandler()
{
    makeMessageHandler<ZENTControlRRMessageHandler>();
}

void ZENTVQHSVColourSwatchControl::layout(const ZENTSize2& surfaceSize)
{
    const std::int32_t w = surfaceSize.getdX();
    const std::int32_t h = surfaceSize.getdY();
    // The wheel takes a square of the full height and the rest is halved; an odd pixel goes to the
    // swatch. A 301 x 200 surface gives a wheel of 200, a value bar of 50 and a swatch of 51
    // columns. If the surface is narrower than it is high, both widths turn negative, and isIn and
    // the clipping in drawContent treat those areas as empty.
    const std::int32_t valueWidth = (w - h) >> 1;
    // A draw fills and reads the two buffers, so they must not be reassigned while one is running.
    std::lock_guard<std::mutex> drawGuard(m_drawMutex);
    m_wheelRect = ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(h, h));
    m_valueRect = ZENTRect2(ZENTPoint2(h, 0), ZENTSize2(valueWidth, h));
    m_swatchRect = ZENTRect2(ZENTPoint2(h + valueWidth, 0), ZENTSize2(w - h - valueWidth, h));
    // Sized once here, so that a draw allocates nothing.
    m_columnRe.assign(static_cast<std::size_t>(std::max(h, 0)), 0);
    // The wheel is square, so the height serves for columns and rows alike. A negative height
    // would become a huge count in the cast, hence the lower bound of 0.
    m_rowIm.assign(static_cast<std::size_t>(std::max(h, 0)), 0);
}

ZENTVQHSVColourSwatchControl::View ZENTVQHSVColourSwatchControl::getView() const
{
    // Held only for the copy, so a long draw never blocks the mouse handlers and sees one
    // consistent state throughout. std::mutex is not re-entrant: do not call this with m_viewMutex
    // held.
    std::lock_guard<std::mutex> guard(m_viewMutex);
    return m_view;
}

bool ZENTVQHSVColourSwatchControl::isIn(const ZENTRect2& rect, const ZENTPoint2& point)
{
    // In 64 bits, so that adding the extent cannot overflow. The right and bottom edges are
    // excluded: the first column after the wheel belongs to the value bar alone.
    const std::int64_t left = rect.getPoint().getX();
    const std::int64_t top = rect.getPoint().getY();
    return left <= point.getX() && point.getX() < left + rect.getdX() && top <= point.getY()
        && point.getY() < top + rect.getdY();
}

std::int32_t ZENTVQHSVColourSwatchControl::hitTest(const ZENTPoint2& point) const
{
    if (isIn(m_wheelRect, point)) {
        return regionWheel;
    }
    if (isIn(m_valueRect, point)) {
        return regionValueBar;
    }
    if (isIn(m_swatchRect, point)) {
        return regionSwatch;
    }
    return regionNone;
}

// --- the mapping -----------------------------------------------------------

std::int32_t ZENTVQHSVColourSwatchControl::Mapping::re(std::int32_t x) const
{
    // The pan is taken off before the zoom, so it is scaled along with the picture. A positive pan
    // moves the picture to the right.
    return zoomAbout(C::wrapSubtract(toPlane(x, halfWidth), panRe), focusRe, zoom);
}

std::int32_t ZENTVQHSVColourSwatchControl::Mapping::im(std::int32_t y) const
{
    return zoomAbout(C::wrapSubtract(toPlane(y, halfHeight), panIm), focusIm, zoom);
}

ZENTVQHSVColourSwatchControl::Mapping ZENTVQHSVColourSwatchControl::makeMapping(const View& view) const
{
    Mapping mapping;
    mapping.halfWidth = m_wheelRect.getdX() >> 1;
    mapping.halfHeight = m_wheelRect.getdY() >> 1;
    // A wheel less than two pixels wide or high has a half-size of 0, by which toPlane would
    // divide. Callers must test valid before they use the mapping.
    if (mapping.halfWidth <= 0 || mapping.halfHeight <= 0) {
        return mapping;
    }
    mapping.valid = true;
    // The zoom focus is kept as a pixel and converted here, while the pan is already kept in plane
    // units.
    mapping.focusRe = toPlane(view.zoomFocus.getX(), mapping.halfWidth);
    mapping.focusIm = toPlane(view.zoomFocus.getY(), mapping.halfHeight);
    mapping.zoom = view.zoom;
    mapping.panRe = view.panOffset.getX();
    mapping.panIm = view.panOffset.getY();
    return mapping;
}

void ZENTVQHSVColourSwatchControl::wToHueSaturation(const C& w, std::int32_t& hue, std::int32_t& saturation)
{
    // In double precision, so that magnitudes beyond 32-bit squares still
    // give a saturation within 0 to 1023.
    const double re = w.getRe();
    const double im = w.getIm();
    const double magnitude = std::sqrt(re * re + im * im);
    // Everything from magnitude 1.0 outwards gets the same highest saturation, 1023.
    saturation = magnitude >= C::one ? C::one - 1 : static_cast<std::int32_t>(magnitude);
    // atan2 gives -pi to pi; the negative half is shifted up so that the hue runs from 0 to a full
    // turn. re = 0, im = 512 gives 90 degrees, a hue of about 92160, and saturation 512. As y
    // grows downwards, that point lies below the centre.
    double angle = std::atan2(im, re);
    if (angle < 0) {
        angle += 2 * std::numbers::pi;
    }
    hue = static_cast<std::int32_t>(angle * huePerRadian);
    // A tiny negative angle rounds up to a full turn, which is red again.
    if (hue >= fullHue) {
        hue = 0;
    }
}

void ZENTVQHSVColourSwatchControl::pointToHueSaturation(
    const View& view, const ZENTPoint2& pixel, std::int32_t& hue, std::int32_t& saturation) const
{
    const Mapping mapping = makeMapping(view);
    if (!mapping.valid) {
        // Saturation 0 makes the hue irrelevant: the caller gets a shade of grey set by its value
        // alone.
        hue = 0;
        saturation = 0;
        return;
    }
    // The same steps as in drawWheel; a change to one must be made in the other, or the picked
    // colour no longer matches the painted one.
    const C z(mapping.re(pixel.getX()), mapping.im(pixel.getY()));
    wToHueSaturation(transform(z, view.transformMode, view.parameter), hue, saturation);
}

void ZENTVQHSVColourSwatchControl::pointToHueSaturation(
    const ZENTPoint2& pixel, std::int32_t& hue, std::int32_t& saturation) const
{
    // Takes a fresh copy of the state; code that already holds a copy passes it to the other
    // overload, so that all its colours belong to the same state.
    pointToHueSaturation(getView(), pixel, hue, saturation);
}

ZENTFixedPointComplex ZENTVQHSVColourSwatchControl::transform(const C& z) const
{
    const View view = getView();
    return transform(z, view.transformMode, view.parameter);
}

ZENTFixedPointComplex ZENTVQHSVColourSwatchControl::transform(const C& z, std::int32_t mode, const C& c)
{
    // The constant 0.5 + 0.5i, used by modes 4 and 11.
    const C k(C::one / 2, C::one / 2);
    C w;
    switch (mode) {
    case 1:
        if (isNonZero(z + c)) {
            // Zero at z = c, so the wheel is colourless there, and growing without bound towards z
            // = -c, where the saturation stays at its highest.
            w = (z - c) / (z + c);
        }
        break;
    case 2:
        w = z + exp(z + c);
        break;
    case 3:
        w = (z - c) * z;
        break;
    case 4:
    case 11:
        if (isNonZero(z)) {
            w = exp(z - k) / z;
            if (isNonZero(w)) {
                w = w * w + c / w;
                // Modes 4 and 11 share the whole calculation; mode 4 then also divides c by the
                // result.
                if (mode == 4 && isNonZero(w)) {
                    w = c / w;
                }
            }
        }
        break;
    case 5:
    case 13:
        if (isNonZero(z * z)) {
            w = z + c / (z * z);
            if (mode == 13 && isNonZero(w)) {
                w = w * w + c / w;
            }
        }
        break;
    case 6:
        if (isNonZero(z)) {
            w = z + c / z;
        }
        break;
    case 7:
        if (isNonZero(z - c)) {
            w = exp(z - z * z - c) / (z - c);
        }
        break;
    case 8:
        if (isNonZero(z * z)) {
            w = c / (z * z);
        }
        break;
    case 9:
        if (isNonZero(z)) {
            w = z * z + c / z;
        }
        break;
    case 10:
        if (isNonZero(z + c)) {
            w = (z - c) / (z + c);
            if (isNonZero(w * w)) {
                w = c / (w * w);
            }
        }
        break;
    case 12:
        if (isNonZero(z)) {
            w = exp(z - c) / z;
        }
        break;
    case 14:
        // z is the added constant and the start value is fixed at -192 / 1024 = -0.1875. The last
        // w is returned, so an escaped point is coloured by the angle at which it left.
        w = iterate<2>(C(-192, 0), z, 96);
        break;
    case 15:
        w = iterate<3>(C(0, 0), z, 48);
        break;
    default:
        // Mode 0 and unknown modes leave z unchanged, which gives the plain colour wheel.
        w = z;
        break;
    }
    return w;
}

// hue is in degrees with the given number of fraction bits; saturation and value run from 0 to 1
// << bits and are clamped to that. bits must be at least 8 for the shift down to 8-bit channels,
// and below 16 for the products to fit 32 bits. With bits = 10, hue 92160 and saturation and value
// 1023: sector 1, f = 512, p = 0, q = 128, v = 255, so the result is 0xFF80FF00.
std::uint32_t ZENTVQHSVColourSwatchControl::hsvToArgb(
    std::uint32_t hue, std::int32_t saturation, std::int32_t value, std::int32_t bits)
{
    const std::uint32_t one = 1u << bits;
    const auto s = static_cast<std::uint32_t>(std::clamp<std::int32_t>(saturation, 0, static_cast<std::int32_t>(one)));
    auto v = static_cast<std::uint32_t>(std::clamp<std::int32_t>(value, 0, static_cast<std::int32_t>(one)));
    const std::uint32_t h = hue / 60;
    const std::uint32_t sector = h >> bits;
    const std::uint32_t f = h - (sector << bits);
    const std::uint32_t down = bits - 8;
    // A full value of one would carry into the next channel: 255 at most.
    const auto channel = [down](std::uint32_t x) { return std::min(x >> down, 255u); };
    // p is the lowest channel, q the one falling across the sector and t the one rising. They need
    // v at full precision, so v itself is reduced to 8 bits only after them.
    const std::uint32_t p = channel(((one - s) * v) >> bits);
    const std::uint32_t q = channel(((one - ((s * f) >> bits)) * v) >> bits);
    const std::uint32_t t = channel(((one - (((one - f) * s) >> bits)) * v) >> bits);
    v = channel(v);
    // Preset for sector 5, magenta back to red, which the switch leaves to its default.
    std::uint32_t r = v;
    std::uint32_t g = p;
    std::uint32_t b = q;
    switch (sector) {
    case 0:
        r = v, g = t, b = p;
        break;
    case 1:
        r = q, g = v, b = p;
        break;
    case 2:
        r = p, g = v, b = t;
        break;
    case 3:
        r = p, g = q, b = v;
        break;
    case 4:
        r = t, g = p, b = v;
        break;
    default:
        break;
    }
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// --- drawing ---------------------------------------------------------------

void ZENTVQHSVColourSwatchControl::drawWheel(
    const View& view, std::uint32_t* pixels, std::int64_t pitch, std::int32_t width, std::int32_t height)
{
    // The caller holds m_drawMutex, because the buffers are shared, and passes a width and height
    // no larger than the buffers.
    const Mapping mapping = makeMapping(view);
    if (!mapping.valid) {
        return;
    }
    // The real part depends on the column only and the imaginary part on the row only. A 200 x 200
    // wheel thus needs 400 conversions instead of 80000.
    for (std::int32_t x = 0; x < width; ++x) {
        m_columnRe[static_cast<std::size_t>(x)] = mapping.re(x);
    }
    for (std::int32_t y = 0; y < height; ++y) {
        m_rowIm[static_cast<std::size_t>(y)] = mapping.im(y);
    }
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint32_t* row = pixels + y * pitch;
        const std::int32_t im = m_rowIm[static_cast<std::size_t>(y)];
        for (std::int32_t x = 0; x < width; ++x) {
            std::int32_t hue = 0;
            std::int32_t saturation = 0;
            wToHueSaturation(
                transform(C(m_columnRe[static_cast<std::size_t>(x)], im), view.transformMode, view.parameter), hue,
                saturation);
            row[x] = saturation < C::one
                ? hsvToArgb(static_cast<std::uint32_t>(hue), saturation, C::one - 1, m_colourBits)
                : opaqueBlack;
        }
    }
}

void ZENTVQHSVColourSwatchControl::drawContent(const ZENTRect2& area, ZENTRenderSurface* surface)
{
    (void)area;
    if (surface == nullptr) {
        return;
    }
    // Copied before m_drawMutex is taken, so the two mutexes are never held together and cannot
    // block each other in opposite orders.
    const View view = getView();
    std::lock_guard<std::mutex> drawGuard(m_drawMutex);
    // Pixels outside the clipped areas are not written below and would otherwise keep old content.
    surface->clear();
    ZENTRenderSurfaceLock lock(surface);
    std::uint32_t* pixels = surface->getPixels();
    if (!lock.getIsLocked() || pixels == nullptr) {
        return;
    }
    // The pitch is in bytes and a pixel takes four. The 64-bit type also makes the row offsets y *
    // pitch 64-bit products.
    const std::int64_t pitch = surface->getPitch() / 4;
    const ZENTSize2 surfaceSize = surface->getSize();
    // Each area is clipped to the surface, which may have shrunk since
    // create.
    const auto clipped
        = [&](const ZENTRect2& rect, std::int32_t& left, std::int32_t& top, std::int32_t& right, std::int32_t& bottom) {
              left = std::max(rect.getPoint().getX(), 0);
              top = std::max(rect.getPoint().getY(), 0);
              right = std::min(rect.getPoint().getX() + rect.getdX(), surfaceSize.getdX());
              bottom = std::min(rect.getPoint().getY() + rect.getdY(), surfaceSize.getdY());
              return left < right && top < bottom;
          };
    const auto fill
        = [&](std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, auto colourOfRow) {
              for (std::int32_t y = top; y < bottom; ++y) {
                  const std::uint32_t colour = colourOfRow(y);
                  std::fill(pixels + y * pitch + left, pixels + y * pitch + right, colour);
              }
          };

    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    if (clipped(m_wheelRect, left, top, right, bottom)) {
        // Limited to the buffers as well as to the surface, since drawWheel writes one entry per
        // column and row.
        drawWheel(view, pixels, pitch, std::min<std::int32_t>(right, static_cast<std::int32_t>(m_columnRe.size())),
            std::min<std::int32_t>(bottom, static_cast<std::int32_t>(m_rowIm.size())));
    }

    std::int32_t pickedHue = 0;
    std::int32_t pickedSaturation = 0;
    pointToHueSaturation(view, view.pickedPosition, pickedHue, pickedSaturation);
    const std::int32_t valueTop = m_valueRect.getPoint().getY();
    const std::int32_t valueHeight = m_valueRect.getdY();
    // A non-empty clipped area implies a positive valueHeight, so the division in the fill cannot
    // be by zero.
    if (clipped(m_valueRect, left, top, right, bottom)) {
        fill(left, top, right, bottom, [&](std::int32_t y) {
            // Black at the top, brighter downwards. In a bar 200 rows high, row 100 has the value
            // 100 x 1024 / 200 = 512, half brightness.
            return hsvToArgb(static_cast<std::uint32_t>(pickedHue), pickedSaturation,
                ((y - valueTop) << m_colourBits) / valueHeight, m_colourBits);
        });
    }

    // Saturation 0 at the highest value is white, which stays when the pointer is over neither the
    // wheel nor the value bar.
    std::uint32_t swatch = hsvToArgb(0, 0, C::one - 1, m_colourBits);
    if (view.hoverRegion == regionWheel) {
        std::int32_t hue = 0;
        std::int32_t saturation = 0;
        pointToHueSaturation(view, view.hoverPosition, hue, saturation);
        swatch = hsvToArgb(static_cast<std::uint32_t>(hue), saturation, C::one - 1, m_colourBits);
    } else if (view.hoverRegion == regionValueBar && valueHeight > 0) {
        // The picked hue and saturation at the brightness under the pointer, by the same formula
        // as the bar's rows.
        swatch = hsvToArgb(static_cast<std::uint32_t>(pickedHue), pickedSaturation,
            C::wrapProduct(C::one, view.hoverPosition.getY() - valueTop) / valueHeight, m_colourBits);
    }
    if (clipped(m_swatchRect, left, top, right, bottom)) {
        fill(left, top, right, bottom, [swatch](std::int32_t) { return swatch; });
    }
}

// --- the mouse -------------------------------------------------------------

void ZENTVQHSVColourSwatchControl::mouseButton(const ZENTMouseEvent& e)
{
    ZENTVQControlRR::mouseButton(e);
    if (e.getButtons() != ZENTMouseEvent::buttonLeft) {
        return;
    }
    if (e.getAction() == ZENTMouseEvent::actionButtonDown) {
        m_pressPosition = e.getPosition();
        m_pressRegion = hitTest(m_pressPosition);
        const View view = getView();
        std::int32_t hue = 0;
        std::int32_t saturation = 0;
        if (m_pressRegion == regionWheel) {
            pointToHueSaturation(view, m_pressPosition, hue, saturation);
            // Fired before m_viewMutex is taken: a listener that reads this control's state would
            // otherwise lock the same mutex twice on one thread.
            m_colourSignal.fire(
                ZENTColourEvent(hsvToArgb(static_cast<std::uint32_t>(hue), saturation, C::one - 1, m_colourBits)));
            std::lock_guard<std::mutex> guard(m_viewMutex);
            // Kept as a pixel, not as a colour, so the value bar follows later changes of mode,
            // pan, zoom or parameter at that pixel.
            m_view.pickedPosition = m_pressPosition;
        } else if (view.hoverRegion == regionValueBar && m_valueRect.getdY() > 0) {
            pointToHueSaturation(view, view.pickedPosition, hue, saturation);
            const std::int32_t value
                = C::wrapProduct(C::one, m_pressPosition.getY() - m_valueRect.getPoint().getY()) / m_valueRect.getdY();
            m_colourSignal.fire(
                ZENTColourEvent(hsvToArgb(static_cast<std::uint32_t>(hue), saturation, value, m_colourBits)));
        }
    } else if (e.getAction() == ZENTMouseEvent::actionDoubleClick) {
        std::lock_guard<std::mutex> guard(m_viewMutex);
        // Steps through modes 0 to m_numberOfTransforms - 1 and then starts again at 0.
        m_view.transformMode = m_view.transformMode + 1 >= m_numberOfTransforms ? 0 : m_view.transformMode + 1;
    }
    repaint(ZENTPaintEvent(false, true, false));
}

void ZENTVQHSVColourSwatchControl::mouseMoved(const ZENTMouseEvent& e)
{
    ZENTVQControlRR::mouseMoved(e);
    const ZENTPoint2 position = e.getPosition();
    {
        std::lock_guard<std::mutex> guard(m_viewMutex);
        const std::int32_t halfWidth = getSize().getdX() / 2;
        const std::int32_t halfHeight = getSize().getdY() / 2;
        if (e.getButtons() == ZENTMouseEvent::buttonLeft && isIn(m_wheelRect, position)) {
            // In the control's size, not the wheel's.
            const auto step = [](std::int32_t moved, std::int32_t half) {
                // Pixels to plane units: 65536 has 16 fraction bits and the shift by 6 leaves 10.
                // Moving 20 pixels with a half-size of 200 gives 6553 >> 6 = 102, about 0.1.
                return half > 0 ? C::wrapDivide(C::wrapProduct(65536, moved), half) >> 6 : 0;
            };
            // hoverPosition still holds the previous event's position here, so each move adds only
            // its own step.
            m_view.panOffset.set(C::wrapAdd(m_view.panOffset.getX(),
                                     step(C::wrapSubtract(position.getX(), m_view.hoverPosition.getX()), halfWidth)),
                C::wrapAdd(m_view.panOffset.getY(),
                    step(C::wrapSubtract(position.getY(), m_view.hoverPosition.getY()), halfHeight)));
        } else if (e.getButtons() == ZENTMouseEvent::buttonRight) {
            // About a quarter of the wheel from its corner.
            const std::int32_t hw = m_wheelRect.getdX() / 2;
            const std::int32_t hh = m_wheelRect.getdY() / 2;
            const std::int32_t cx = m_wheelRect.getPoint().getX() + hw / 2;
            const std::int32_t cy = m_wheelRect.getPoint().getY() + hh / 2;
            const auto component = [this](std::int32_t offset, std::int32_t half) {
                if (half <= 0) {
                    return 0;
                }
                // Scaled by the zoom, so that the parameter changes more finely in a magnified
                // view. With a wheel of 200, cx is 50; a pointer at x = 100 gives 50 x 1024 / 100
                // = 512, or 0.5, at zoom 65536 and 256 at zoom 32768.
                return C::wrapDivide(C::wrapProduct(C::wrapProduct(offset, C::one) / half, m_view.zoom), 65536);
            };
            if (hw > 0 && hh > 0) {
                m_view.parameter.set(component(C::wrapSubtract(position.getX(), cx), hw),
                    component(C::wrapSubtract(position.getY(), cy), hh));
            }
        }
    }
    // Asked for with the mutex released, since drawing locks it again in getView.
    repaint(ZENTPaintEvent(false, true, false));
    std::lock_guard<std::mutex> guard(m_viewMutex);
    // Must come after the pan above: stored earlier, it would equal the new position and every
    // step would be 0.
    m_view.hoverPosition = position;
    m_view.hoverRegion = hitTest(position);
}

void ZENTVQHSVColourSwatchControl::mouseWheel(const ZENTMouseEvent& e)
{
    ZENTVQControlRR::mouseWheel(e);
    {
        std::lock_guard<std::mutex> guard(m_viewMutex);
        // Goes by the position the last mouseMoved stored, not by this event's. Outside the wheel
        // nothing changes and no repaint is asked for.
        if (!isIn(m_wheelRect, m_view.hoverPosition)) {
            return;
        }
        // One wheel step changes the factor by 4096, a sixteenth of 1.0; positive steps reduce it
        // and so magnify. Two steps from 65536 give 57344, or 0.875. The sum is formed in 64 bits
        // and clamped before it is narrowed, so a large step count cannot overflow.
        const std::int64_t zoom
            = static_cast<std::int64_t>(m_view.zoom) + (-static_cast<std::int64_t>(e.getWheelSteps()) * 65536) / 16;
        m_view.zoom = static_cast<std::int32_t>(std::clamp<std::int64_t>(zoom, 0, maximumZoom));
        m_view.zoomFocus = m_view.hoverPosition;
    }
    repaint(ZENTPaintEvent(false, true, false));
}
