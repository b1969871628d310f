/*
 * Keeps a small grid of colours, paints it scaled to the control's size, and turns a left press
 * into the colour under the pointer. Painting and picking use the same integer scaling, so a press
 * yields the colour drawn at that pixel. Colours arriving through addRecentColour overwrite the
 * last row in rotation. One mutex guards the palette, and it is released before the signal fires
 * or a repaint is requested.
 */
#include "ZENTVQBlockColourSwatchControl.h"

#include "ZENTControlRRMessageHandler.h"
#include "ZENTMouseEvent.h"
#include "ZENTVQColourBlockControl.h"

namespace {

// Primaries, secondaries, mixed hues and greys; the near-black 0xFF000001
// stands in for black, since 0xFF000000 is the see-through colour of
// colour-keyed controls.
constexpr std::uint32_t initialPalette[4][4] = {
    { 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu },
    { 0xFFFF00FFu, 0xFF00FFFFu, 0xFFFFFF00u, 0xFF000001u },
    { 0xFF8000FFu, 0xFF0080FFu, 0xFF80FF00u, 0xFF404040u },
    { 0xFFFF80FFu, 0xFF80FFFFu, 0xFFFFFF80u, 0xFF808080u },
};

} // namespace

ZENTVQBlockColourSwatchControl::ZENTVQBlockColourSwatchControl()
{
    m_palette.setSize(m_rows);
    for (std::uint32_t row = 0; row < m_rows; ++row) {
        m_palette[row].setSize(m_columns);
        for (std::uint32_t column = 0; column < m_columns; ++column) {
            // The table is 4 by 4, so m_rows and m_columns must not exceed 4 unless it grows too.
            m_palette[row][column] = initialPalette[row][column];
        }
    }
}

ZENTVQBlockColourSwatchControl::~ZENTVQBlockColourSwatchControl()
{
    // destroy() clears the flag, so a control already destroyed explicitly is not torn down twice.
    if (m_isCreated) {
        destroy();
    }
}

void ZENTVQBlockColourSwatchControl::create()
{
    ZENTVQControlRR::create();
    m_isCreated = true;
    setIsTabStop(false);
    createMessageHandler();
}

void ZENTVQBlockColourSwatchControl::destroy()
{
    ZENTVQControlRR::destroy();
    m_isCreated = false;
}

void ZENTVQBlockColourSwatchControl::createMessageHandler()
{
    makeMessageHandler<ZENTControlRRMessageHandler>();
}

std::uint32_t ZENTVQBlockColourSwatchControl::getPaletteColour(std::uint32_t row, std::uint32_t column) const
{
    std::lock_guard<std::mutex> guard(m_paletteMutex);
    return m_palette.getAt(row).getAt(column);
}

void ZENTVQBlockColourSwatchControl::drawContent(const ZENTRect2& area, ZENTRenderSurface* surface)
{
    (void)area;
    const ZENTSize2 size = getSize();
    const auto w = static_cast<std::uint32_t>(size.getdX());
    const auto h = static_cast<std::uint32_t>(size.getdY());
    std::lock_guard<std::mutex> guard(m_paletteMutex);
    // The lambda reads m_palette directly because getPaletteColour would lock the non-recursive
    // mutex again. Uneven sizes give uneven bands: at height 10, rows 0 to 3 cover 3, 2, 3 and 2
    // pixels.
    ZENTVQColourBlockControl::fillPixels(surface, size, [&](std::int32_t x, std::int32_t y) {
        const std::uint32_t row = (m_rows * static_cast<std::uint32_t>(y)) / h;
        const std::uint32_t column = (m_columns * static_cast<std::uint32_t>(x)) / w;
        return m_palette[row][column];
    });
}

void ZENTVQBlockColourSwatchControl::mouseButton(const ZENTMouseEvent& e)
{
    if (e.getButtons() != ZENTMouseEvent::buttonLeft) {
        return;
    }
    if (e.getAction() == ZENTMouseEvent::actionButtonDown) {
        m_lastClick = e.getPosition();
        const ZENTSize2 size = getSize();
        const std::int32_t x = m_lastClick.getX();
        const std::int32_t y = m_lastClick.getY();
        // A press reported outside the control (or on a control of no size)
        // has no cell.
        if (x >= 0 && y >= 0 && x < size.getdX() && y < size.getdY()) {
            // Multiplying before dividing keeps the fraction: at width 200, x = 50 gives 200 / 200
            // = 1, and x = 199 gives 796 / 200 = 3, the last column.
            const std::uint32_t column
                = (static_cast<std::uint32_t>(x) * m_columns) / static_cast<std::uint32_t>(size.getdX());
            const std::uint32_t row
                = (static_cast<std::uint32_t>(y) * m_rows) / static_cast<std::uint32_t>(size.getdY());
            // The colour is copied out and the lock released before firing, so a receiver may call
            // addRecentColour.
            m_colourSignal.fire(ZENTColourEvent(getPaletteColour(row, column)));
        }
    }
    repaint(ZENTPaintEvent(false, true, false));
}

void ZENTVQBlockColourSwatchControl::addRecentColour(const ZENTColourEvent& event)
{
    {
        std::lock_guard<std::mutex> guard(m_paletteMutex);
        ZENTSequence<std::uint32_t>& recent = m_palette[m_recentRow];
        // Adding m_columns first avoids going below zero: slot 0 gives (0 + 4 - 1) % 4 = 3. Before
        // anything is stored, that compares with the initial colour there.
        const std::uint32_t previous = (m_nextRecentSlot + m_columns - 1) % m_columns;
        if (recent[previous] == event.getColour()) {
            return;
        }
        recent[m_nextRecentSlot] = event.getColour();
    }
    // Outside the locked scope, since a repaint may run drawContent, which takes the same mutex.
    repaint(ZENTPaintEvent(false, true, false));
    m_nextRecentSlot = m_nextRecentSlot + 1 == m_columns ? 0 : m_nextRecentSlot + 1;
}
