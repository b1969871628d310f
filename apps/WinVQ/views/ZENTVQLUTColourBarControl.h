#pragma once

// The LUT colour bar beside a colour-mapped view: a narrow control that
// paints the current colour table between the active view's thresholds and
// a value scale over it, through its mouse arbitrator
// (ZENTVQColourMapBarRenderObjectMouseArbitrator), whose logical space
// always fills the whole control. The operator drags the threshold lines or
// the band between them, zooms with the wheel and resets with a left
// double click.
//
// Every colour bar shares one class-wide recursive mutex, made through the
// class factory by the first create and kept until the program ends: a
// drawing of any bar waits while a drag step over another is handled.
//
// The colour-map sphere makes it through the class factory, sets its
// negotiator and state, calls create and unfreezes it. Owns its arbitrator
// (made by create, deleted by destroy); the negotiator and the state are
// the sphere's. drawContent runs on the render thread; the rest on the
// user-interface thread.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTVQControlRR.h"

#include <memory>

class ZENTMutex;
class ZENTVQColourMapBarRenderObjectMouseArbitrator;
class ZENTVQState;
class ZENTVQStateNegotiator;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQColourBarControlMissingNegotiator, ZENTException, "ZENTExceptionVQColourBarControlMissingNegotiator")
ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQColourBarControlMissingState, ZENTException, "ZENTExceptionVQColourBarControlMissingState")

class ZENTVQLUTColourBarControl : public ZENTVQControlRR {
public:
    ZENTVQLUTColourBarControl();
    // Destroys the control when it is still created.
    ~ZENTVQLUTColourBarControl() override;

    void setNegotiator(ZENTVQStateNegotiator* negotiator) { m_negotiator = negotiator; }
    void setState(ZENTVQState* state) { m_state = state; }

    // Throws the control's exceptions without a negotiator or a state,
    // before anything is made; then the toolkit's create, the message
    // handler, the class-wide mutex when missing, and the arbitrator with
    // the mutex, negotiator and state, listening to the control's mouse.
    void create() override;
    // The toolkit's destroy, then the arbitrator goes.
    void destroy() override;
    void createMessageHandler() override;
    // Under the class-wide mutex: the base's content, then the bar.
    void drawContent(const ZENTRect2& area, ZENTRenderSurface* surface) override;
    void setIsFrozen(bool frozen) override { ZENTControlRR::setIsFrozen(frozen); }

    ZENTVQColourMapBarRenderObjectMouseArbitrator* getArbitrator() const { return m_arbitrator.get(); }
    // Null before the first create.
    static ZENTMutex* getMutex();

private:
    void drawBar(ZENTRenderSurface* surface);

    std::unique_ptr<ZENTVQColourMapBarRenderObjectMouseArbitrator> m_arbitrator;
    ZENTVQStateNegotiator* m_negotiator = nullptr; // not owned
    ZENTVQState* m_state = nullptr; // not owned
    bool m_isCreated = false;
};
ZENT_CLASS_KEY(ZENTVQLUTColourBarControl)
