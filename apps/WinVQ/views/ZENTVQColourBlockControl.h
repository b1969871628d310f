#pragma once

// The colour block: a rectangle filled with one colour, the colour of the
// colour-map block being edited in the colour-map dialog or a gate's colour
// in the gate dialog. setColour can also send the colour on the block's
// colour signal, which the colour-map dialog connects to the colour
// swatch's recent colours.
//
// Made through the class factory by its dialog, which owns it. Threads:
// drawContent runs on the render thread (or in a repaint); setColour and
// the signal on the user-interface thread. The colour is atomic, so a draw
// shows it either before or after a change.

#include "Nods.h"
#include "ZENTClassKey.h"
#include "ZENTColourEvent.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderSurfaceLock.h"
#include "ZENTSize2.h"
#include "ZENTVQControlRR.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

class ZENTVQColourBlockControl : public ZENTVQControlRR {
public:
    static constexpr std::uint32_t defaultColour = 0xFF0000FFu;

    ZENTVQColourBlockControl();
    // Destroys the control when it is still created.
    ~ZENTVQColourBlockControl() override;

    // The toolkit's create, the message handler, then no tab stop.
    void create() override;
    void destroy() override;
    void createMessageHandler() override;
    // Fills the surface with the colour.
    void drawContent(const ZENTRect2& area, ZENTRenderSurface* surface) override;

    // Stores the colour and repaints the control; with notify, fires the
    // colour signal with it.
    void setColour(std::uint32_t colour, bool notify);
    std::uint32_t getColour() const { return m_colour.load(); }
    Nods<const ZENTColourEvent&>& getColourSignal() { return m_colourSignal; }

    // Clears the surface, then writes colourAt(x, y) to every pixel of the
    // control's size (kept within the surface) while the surface is locked.
    template <typename ColourAt>
    static void fillPixels(ZENTRenderSurface* surface, const ZENTSize2& size, ColourAt colourAt)
    {
        if (surface == nullptr) {
            return;
        }
        surface->clear();
        ZENTRenderSurfaceLock lock(surface);
        std::uint32_t* pixels = surface->getPixels();
        if (!lock.getIsLocked() || pixels == nullptr) {
            return;
        }
        const std::int64_t pitch = surface->getPitch() / 4;
        const std::int32_t width = std::min(size.getdX(), surface->getSize().getdX());
        const std::int32_t height = std::min(size.getdY(), surface->getSize().getdY());
        for (std::int32_t y = 0; y < height; ++y) {
            std::uint32_t* row = pixels + y * pitch;
            for (std::int32_t x = 0; x < width; ++x) {
                row[x] = colourAt(x, y);
            }
        }
    }

private:
    std::atomic<std::uint32_t> m_colour { defaultColour };
    Nods<const ZENTColourEvent&> m_colourSignal;
    bool m_isCreated = false;
};
ZENT_CLASS_KEY(ZENTVQColourBlockControl)
