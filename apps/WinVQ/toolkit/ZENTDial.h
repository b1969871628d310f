#pragma once

// A rotary knob: an integer value in the fixed range [0, 32768], drawn as
// a knob picture over an indicator picture turned to follow the value
// (from 96/1024 of a turn at the minimum to 928/1024 at the maximum, half a
// turn in the middle). The user turns it by dragging up (more) or down
// (less) with the left button held; its window reports the drag in steps,
// which reach stepBy. Every change through stepBy, and every notified
// setValue, fires the value signal with the new value. The drag signal
// fires with true when the left button goes down on the dial and with
// false when it comes up, so that an owner knows when the user is turning.
//
// The pictures are borrowed from an image factory that all dials share
// (the first dial makes it, the last destroy releases it); the drawing lock
// is made in create and deleted in destroy. User-interface thread only.

#include "Nods.h"
#include "ZENTClassKey.h"
#include "ZENTControl.h"
#include "ZENTException.h"
#include "ZENTSmartPointer.h"

#include <cstdint>

class ZENTMutex;
class ZENTRenderSurfaceImageFactory;

class ZENTDial : public ZENTControl {
public:
    static constexpr std::int32_t rangeMinimum = 0;
    static constexpr std::int32_t rangeMaximum = 32768;

    // Value in the middle of the range; takes a reference on the shared
    // image factory (making it when no dial holds one).
    ZENTDial();
    // Releases what destroy has not.
    ~ZENTDial() override;

    // Adds delta, kept inside the range. A non-zero delta fires the value
    // signal and repaints, even when the value stayed at an end.
    virtual void stepBy(std::int32_t delta);
    // Stores a new value (notifying when asked) and repaints; an equal value
    // does nothing. Outside the range throws ZENTExceptionDialInvalidValue
    // and keeps the value.
    void setValue(std::int32_t value, bool notify);
    std::int32_t getValue() const { return m_value; }
    void getRange(std::int32_t& minimum, std::int32_t& maximum) const;
    std::int32_t clampToRange(std::int32_t v) const;
    // The indicator's angle for the value, in 1/1024 of a turn.
    std::int32_t getIndicatorAngle() const;

    Nods<std::int32_t>& getValueSignal() { return m_valueSignal; }
    Nods<bool>& getDragSignal() { return m_dragSignal; }
    ZENTRenderSurface* getIndicatorImage() const { return m_indicatorImage; }
    ZENTRenderSurface* getKnobImage() const { return m_knobImage; }

    // The gizmo's create, the background skin, the pictures (two thirds of
    // the width square), the drawing lock, then the platform window.
    void create() override;
    // The control's destroy, then the image factory reference and the lock
    // go.
    void destroy() override;
    void sizeChanged(const ZENTSize2& size) override { ZENTControl::sizeChanged(size); }
    void windowSizeChanged(const ZENTSize2& windowSize) override { ZENTControl::windowSizeChanged(windowSize); }
    // The control's handling, then the drag signal for the left button.
    void mouseButton(const ZENTMouseEvent& e) override;
    // Under the drawing lock: the indicator turned to the value, keyed on
    // black, with the knob added over it so that its light parts lighten
    // and its dark parts darken.
    void draw(const ZENTDrawContext& context) override;
    void setHasFocus(bool focus) override { ZENTControl::setHasFocus(focus); }
    // The dial's window, with its step signal connected to stepBy.
    void createMessageHandler() override;

    // The number of references on the shared image factory (tests).
    static std::uint32_t getImageFactoryUseCount();

private:
    void repaintSelf();
    void releaseImageFactory();

    std::int32_t m_minimum = rangeMinimum;
    std::int32_t m_maximum = rangeMaximum;
    std::int32_t m_value = (rangeMinimum + rangeMaximum) / 2;
    Nods<std::int32_t> m_valueSignal;
    Nods<bool> m_dragSignal;
    ZENTRenderSurface* m_indicatorImage = nullptr; // borrowed from the image factory
    ZENTRenderSurface* m_knobImage = nullptr; // borrowed from the image factory
    ZENTMutex* m_drawingLock = nullptr; // owned, from create to destroy
    bool m_holdsImageFactory = false;

    static ZENTSmartPointer<ZENTRenderSurfaceImageFactory> s_imageFactory;
};

ZENT_CLASS_KEY(ZENTDial)

ZENT_DECLARE_EXCEPTION(ZENTExceptionDialInvalidValue, ZENTException, "ZENTExceptionDialInvalidValue")
