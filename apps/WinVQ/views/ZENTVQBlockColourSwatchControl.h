#pragma once

// The block colour swatch of the colour-map dialog: a palette of 4 x 4
// colour cells, row 0 at the top, each about a quarter of the control
// across and down. A left press on a cell fires the swatch's colour signal
// with the cell's colour (the dialog connects it to the colour-map sphere,
// which makes it the colour of the block being edited). The bottom row
// collects the colours used last (addRecentColour, bound to the colour
// block's signal): it fills from left to right and wraps, and a colour sent
// twice in a row is stored once. Rows 0 to 2 never change.
//
// Made through the class factory by the colour-map dialog, which owns it.
// Threads: drawContent runs on the render thread (or in a repaint);
// mouseButton, addRecentColour and the signal on the user-interface thread.
// The palette is guarded by its own mutex, so a draw shows a recent colour
// either before or after it arrives.

#include "Nods.h"
#include "ZENTClassKey.h"
#include "ZENTColourEvent.h"
#include "ZENTPoint2.h"
#include "ZENTSequence.h"
#include "ZENTVQControlRR.h"

#include <cstdint>
#include <mutex>

class ZENTMouseEvent;

class ZENTVQBlockColourSwatchControl : public ZENTVQControlRR {
public:
    // The four rows as they are made.
    ZENTVQBlockColourSwatchControl();
    // Destroys the control when it is still created.
    ~ZENTVQBlockColourSwatchControl() override;

    // The toolkit's create, no tab stop, then the message handler.
    void create() override;
    void destroy() override;
    void createMessageHandler() override;
    // Fills each pixel with the colour of its cell.
    void drawContent(const ZENTRect2& area, ZENTRenderSurface* surface) override;
    // A left press fires the colour of the cell under it; every left-button
    // event repaints. Other buttons do nothing.
    void mouseButton(const ZENTMouseEvent& e) override;

    // Stores the colour in the next column of the recent row, unless the
    // colour stored last is the same.
    void addRecentColour(const ZENTColourEvent& event);

    Nods<const ZENTColourEvent&>& getColourSignal() { return m_colourSignal; }
    std::uint32_t getPaletteColour(std::uint32_t row, std::uint32_t column) const;
    std::uint32_t getRows() const { return m_rows; }
    std::uint32_t getColumns() const { return m_columns; }
    std::uint32_t getRecentRow() const { return m_recentRow; }
    std::uint32_t getNextRecentSlot() const { return m_nextRecentSlot; }
    const ZENTPoint2& getLastClick() const { return m_lastClick; }

private:
    ZENTPoint2 m_lastClick { 0, 0 };
    std::uint32_t m_rows = 4;
    std::uint32_t m_columns = 4;
    std::uint32_t m_recentRow = 3;
    std::uint32_t m_nextRecentSlot = 0;
    // palette[row][column], 0xAARRGGBB.
    ZENTSequence<ZENTSequence<std::uint32_t>> m_palette;
    mutable std::mutex m_paletteMutex;
    Nods<const ZENTColourEvent&> m_colourSignal;
    bool m_isCreated = false;
};
ZENT_CLASS_KEY(ZENTVQBlockColourSwatchControl)
