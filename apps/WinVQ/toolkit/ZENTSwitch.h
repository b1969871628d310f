#pragma once

// A two-state lever: a skin with a short line drawn from its middle towards
// the lower right when on and towards the lower left when off, shaded
// across with a Gaussian colour profile. Each left press on its window
// flips it (even when disabled; the press does not take the focus) and
// fires the state signal with the new state; owners listen to that signal.
//
// Off after construction. The colour table lives and dies with the switch.
// The destructor runs the control's destroy itself. User-interface thread
// only.

#include "Nods.h"
#include "ZENTClassKey.h"
#include "ZENTControl.h"
#include "ZENTGaussianColourLUT.h"

#include <cstdint>

class ZENTSwitch : public ZENTControl {
public:
    static constexpr std::uint32_t leverCentreColour = 0xFFDDDDDDu;
    static constexpr std::uint32_t leverOuterColour = 0xFF00964Du;
    static constexpr std::uint32_t leverNumberOfColours = 256;
    static constexpr std::uint32_t leverStandardDeviation = 119;
    static constexpr std::int32_t leverHalfWidth = 2;

    ZENTSwitch() = default;
    // The control's destroy (the window and the surfaces go).
    ~ZENTSwitch() override;

    // A different state is stored, fired on the state signal and drawn; an
    // equal one does nothing.
    void setState(bool state);
    bool getState() const { return m_state; }
    Nods<bool>& getStateSignal() { return m_stateSignal; }
    const ZENTGaussianColourLUT& getColourLUT() const { return m_colourLUT; }

    // Where the lever ends for the content size and the state: from the
    // middle (W/2, H/2), r = W/2 - W/16 pixels at 45 degrees below the
    // horizontal, to the right when on and to the left when off, each
    // offset truncated towards zero.
    ZENTPoint2 getLeverEnd() const;

    // The gizmo's create, the background skin, buffering, the colour table
    // built, then the window.
    void create() override;
    void sizeChanged(const ZENTSize2& size) override { ZENTControl::sizeChanged(size); }
    void windowSizeChanged(const ZENTSize2& windowSize) override { ZENTControl::windowSizeChanged(windowSize); }
    // The skin copied onto the switch's surface, then the lever, in one
    // drawing pass.
    void draw(const ZENTDrawContext& context) override;
    // The switch's window, with its state signal connected to setState.
    void createMessageHandler() override;

private:
    bool m_state = false;
    Nods<bool> m_stateSignal;
    ZENTGaussianColourLUT m_colourLUT;
};

ZENT_CLASS_KEY(ZENTSwitch)
