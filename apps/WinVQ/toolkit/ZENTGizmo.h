#pragma once

// The base widget: every window, dialog and control is a gizmo. A gizmo is
// a node of a tree (a parent it does not own and a list of children it
// owns), a rectangle on the screen and a render target whose own surface
// has the size of its content (the drawing area, below the title bar when
// there is one).
//
// Geometry is kept in pixels: the position is the content origin and the
// location the window origin, both relative to the parent's content; the
// size is the content's and the window size includes the title bar.
// Portable layouts are written in design units: the screen is 65536 units
// high and max(65536, 0.75 x width / height x 65536) wide, converted with
// one scale that every gizmo shares.
//
// Class-wide values (screen size, design scale, title-bar height, image
// factory) are made with the first gizmo and released with the last one,
// so that a later first gizmo reads the displays afresh. The shared
// auto-repeat listener is made and started by the first gizmo with the
// auto-repeat flag that is created, and also goes with the last gizmo.
//
// Painting: every gizmo draws into its own surface and the results are
// copied upwards to the root's surface (the screen). A buffered gizmo also
// keeps an off-screen copy of its whole window, filled from its background
// skin, into which its buffered children are composed and on which its
// title bar is drawn.
//
// Windows, dialogs and controls own a message handler
// (ZENTGizmoMessageHandler) that carries their platform window: its signals
// call the virtual operations below (the size, location, paint, key, focus,
// mouse and shown ones), and the gizmo asks it to move, resize, show and
// focus the window. A plain gizmo has none.
//
// Threads: the user-interface thread; the tree and the flags have no lock.

#include "ZENTApplication.h"
#include "ZENTKeyEvent.h"
#include "ZENTObject.h"
#include "ZENTPoint2.h"
#include "ZENTPtrSequence.h"
#include "ZENTRenderTarget.h"
#include "ZENTSize2.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTAutoRepeatMouseListener;
class ZENTBitmapFont;
class ZENTGizmoKeyListener;
class ZENTGizmoMessageHandler;
class ZENTGizmoMouseListener;
class ZENTMouseEvent;
class ZENTRenderSurface;
class ZENTRenderSurfaceImageFactory;

// A paint request: children first (recurse), copy the result on towards
// the screen (present), clear the surface before painting (clear first).
class ZENTPaintEvent {
public:
    ZENTPaintEvent(bool recurse, bool present, bool clearFirst)
        : m_recurse(recurse)
        , m_present(present)
        , m_clearFirst(clearFirst)
    {
    }
    bool getRecurse() const { return m_recurse; }
    bool getPresent() const { return m_present; }
    bool getClearFirst() const { return m_clearFirst; }

private:
    std::uint8_t m_recurse;
    std::uint8_t m_present;
    std::uint8_t m_clearFirst;
};

// What paint hands to draw; it carries nothing.
class ZENTDrawContext { };

class ZENTGizmo : public ZENTObject, public ZENTRenderTarget, public ZENTMessageReceiver {
public:
    // Makes the class-wide values when this is the first gizmo; class
    // names missing from the class factory throw out of here.
    ZENTGizmo();
    // Frees the child list without deleting the children still in it (the
    // owner calls destroy first) and releases the class-wide values.
    ~ZENTGizmo() override;

    ZENTGizmo(const ZENTGizmo&) = delete;
    ZENTGizmo& operator=(const ZENTGizmo&) = delete;

    // Tree. addChild makes this gizmo the child's owner; it does not set
    // the child's parent.
    void setParent(ZENTGizmo* parent) { m_parent = parent; }
    ZENTGizmo* getParent() const { return m_parent; }
    void addChild(ZENTGizmo* child);
    // Deletes the child and closes the gap in the list; the capacity stays.
    void removeChild(ZENTGizmo* child);
    // Puts the child above its siblings: the last in the list, which is
    // composed last, and its platform window on top of theirs. Nothing for
    // a gizmo that is not a child of this one.
    void raiseChild(ZENTGizmo* child);
    // Throws ZENTExceptionSequenceInvalidIndex at or beyond the capacity.
    ZENTGizmo* getChild(std::uint32_t index) const;
    std::uint32_t getNumberOfChildren() const { return m_numberOfChildren; }
    std::uint32_t getChildCapacity() const { return m_children.getSize(); }
    ZENTGizmo* getRoot();
    // p plus the positions of this gizmo and of every ancestor.
    ZENTPoint2 getAbsolutePosition(const ZENTPoint2& p) const;

    // Geometry in pixels. With a message handler, location and window size
    // go to the platform window, which reports them back through
    // locationChanged and windowSizeChanged; without one they are stored
    // directly.
    void setPosition(const ZENTPoint2& position) { m_position = position; }
    const ZENTPoint2& getPosition() const { return m_position; }
    void setLocation(const ZENTPoint2& location);
    const ZENTPoint2& getLocation() const { return m_location; }
    // The content size; set without rebuilding the surface.
    void setSize(const ZENTSize2& size) { m_size = size; }
    const ZENTSize2& getSize() const { return m_size; }
    void setWindowSize(const ZENTSize2& windowSize);
    const ZENTSize2& getWindowSize() const { return m_windowSize; }

    // Geometry in design units.
    void setLocationInDesignUnits(const ZENTPoint2& location);
    void setSizeInDesignUnits(const ZENTSize2& size);
    ZENTSize2 getSizeInDesignUnits() const { return toDesignUnits(m_size); }
    ZENTSize2 getWindowSizeInDesignUnits() const { return toDesignUnits(m_windowSize); }

    // Class-wide values and conversions (signed 32-bit, product first).
    static ZENTSize2 getScreenSize();
    static ZENTSize2 getDesignScale() { return s_designScale; }
    static std::int32_t getTitleBarHeight() { return s_titleBarHeight; }
    static ZENTPoint2 toPixels(const ZENTPoint2& p);
    static ZENTSize2 toPixels(const ZENTSize2& s);
    static ZENTPoint2 toDesignUnits(const ZENTPoint2& p);
    static ZENTSize2 toDesignUnits(const ZENTSize2& s);
    static std::uint32_t toPixelsX(std::uint32_t x);
    static std::uint32_t toPixelsY(std::uint32_t y);
    static std::uint32_t toDesignUnitsX(std::uint32_t x);
    static std::uint32_t toDesignUnitsY(std::uint32_t y);
    // The design scale (16.16) of a screen of width x height pixels.
    static ZENTSize2 computeDesignScale(std::int32_t width, std::int32_t height);

    // Texts: skins take effect when the buffer is next built, the title
    // when the title bar is next drawn.
    void setBackgroundSkin(const ZENTString& skin) { m_backgroundSkin = skin; }
    const ZENTString& getBackgroundSkin() const { return m_backgroundSkin; }
    void setTitleBarFocusSkin(const ZENTString& skin) { m_titleBarFocusSkin = skin; }
    const ZENTString& getTitleBarFocusSkin() const { return m_titleBarFocusSkin; }
    void setTitleBarBlurSkin(const ZENTString& skin) { m_titleBarBlurSkin = skin; }
    const ZENTString& getTitleBarBlurSkin() const { return m_titleBarBlurSkin; }
    void setTitle(const ZENTString& title) { m_title = title; }
    const ZENTString& getTitle() const { return m_title; }

    // Flags.
    void setIsTabStop(bool tabStop) { m_isTabStop = tabStop; }
    bool getIsTabStop() const { return m_isTabStop; }
    void setTabOrder(std::int32_t tabOrder) { m_tabOrder = tabOrder; }
    std::int32_t getTabOrder() const { return m_tabOrder; }
    // True also sets colour-keyed; false leaves colour-keyed as it is.
    void setIsTransparent(bool transparent);
    bool getIsTransparent() const { return m_isTransparent; }
    // Copied onto the parent with black (0xFF000000) left out.
    void setIsColourKeyed(bool colourKeyed) { m_isColourKeyed = colourKeyed; }
    bool getIsColourKeyed() const { return m_isColourKeyed; }
    void setHasTitleBar(bool hasTitleBar) { m_hasTitleBar = hasTitleBar; }
    bool getHasTitleBar() const { return m_hasTitleBar; }
    void setFillsParent(bool fillsParent) { m_fillsParent = fillsParent; }
    bool getFillsParent() const { return m_fillsParent; }
    void setResizesChildren(bool resizesChildren) { m_resizesChildren = resizesChildren; }
    bool getResizesChildren() const { return m_resizesChildren; }
    // A held mouse button repeats on this gizmo; set before create.
    void setAutoRepeat(bool autoRepeat) { m_autoRepeat = autoRepeat; }
    bool getAutoRepeat() const { return m_autoRepeat; }
    // The listener shared by every auto-repeat gizmo; null until the first
    // one is created.
    static ZENTAutoRepeatMouseListener* getAutoRepeatListener() { return s_autoRepeatListener; }
    void setCapturesMouse(bool capturesMouse) { m_capturesMouse = capturesMouse; }
    bool getCapturesMouse() const { return m_capturesMouse; }
    // Shows or hides the gizmo; showing a gizmo that is already visible
    // shows its hidden children (and so on down the tree). A change of this
    // gizmo's flag shows or hides its platform window; a gizmo that comes
    // onto the screen this way is painted there with its children.
    void setIsVisible(bool visible);
    bool getIsVisible() const { return m_isVisible; }
    // The application-active flag, passed down the tree; a gizmo shown
    // again comes back onto the screen painted, like one made visible.
    void setIsShown(bool shown);
    bool getIsShown() const { return m_isShown; }
    bool getHasFocus() const { return m_hasFocus; }
    bool getHasFocusWithin() const { return m_hasFocusWithin; }

    // Buffering: true builds the buffer, false deletes it (the title-bar
    // surfaces stay).
    void setIsBuffered(bool buffered);
    bool getIsBuffered() const { return m_isBuffered; }
    ZENTRenderSurface* getBuffer() const { return m_buffer; }
    ZENTRenderSurface* getTitleBarFocusSurface() const { return m_titleBarFocusSurface; }
    ZENTRenderSurface* getTitleBarBlurSurface() const { return m_titleBarBlurSurface; }

    // compose then paint with the same request.
    void repaint(const ZENTPaintEvent& e);
    // Whether this gizmo is painted itself as it comes onto the screen
    // (true, the default); a render-request control leaves its drawing to
    // the render thread. Painted with an ancestor that arrives either way.
    void setPaintsOnArrival(bool paints) { m_paintsOnArrival = paints; }
    bool getPaintsOnArrival() const { return m_paintsOnArrival; }
    // This gizmo's title bar with its top-left corner at (x, y).
    void drawTitleBar(ZENTRenderSurface* destination, std::int32_t x, std::int32_t y);
    // The buffer and the title bar onto the root's surface.
    void presentBuffer();
    // Only the title bar onto the root's surface.
    void presentTitleBar();
    // Asks the message handler for the keyboard focus; nothing without one.
    void setFocus();
    // Connect a listener to the current message handler's signals (see
    // ZENTGizmoMessageHandler); called once the handler exists, nothing
    // happens before.
    void addKeyListener(ZENTGizmoKeyListener* listener);
    void addMouseListener(ZENTGizmoMouseListener* listener);
    // Of this gizmo and its ancestors, the tab stop nearest the root.
    ZENTGizmo* getOutermostTabStop();

    // Tab navigation.
    static ZENTGizmo* findNextInTree(ZENTGizmo* container, ZENTGizmo* after, bool backwards);
    static ZENTGizmo* findNextFocusable(ZENTGizmo* container, ZENTGizmo* after, bool backwards);
    static ZENTGizmo* findNextByTabOrder(ZENTGizmo* container, ZENTGizmo* after, bool backwards);

    // Virtual operations.
    virtual void present();
    virtual void paintChildren(const ZENTPaintEvent& e);
    virtual void paintOverlay(const ZENTPaintEvent& e);
    virtual void handlerNotification();
    // Null; windows, dialogs and controls return their handler.
    virtual ZENTGizmoMessageHandler* getMessageHandler();
    virtual void create();
    virtual void destroy();
    virtual void positionChanged(const ZENTPoint2& position);
    virtual void sizeChanged(const ZENTSize2& size);
    virtual void locationChanged(const ZENTPoint2& location);
    virtual void windowSizeChanged(const ZENTSize2& windowSize);
    // Button and wheel events go to the shared auto-repeat listener, if it
    // exists, with the signal of the handler they came through.
    virtual void mouseButton(const ZENTMouseEvent& e);
    virtual void mouseMoved(const ZENTMouseEvent& e);
    virtual void mouseWheel(const ZENTMouseEvent& e);
    virtual void paint(const ZENTPaintEvent& e);
    virtual void draw(const ZENTDrawContext& context);
    virtual void compose(const ZENTPaintEvent& e);
    virtual void keyDown(const ZENTKeyEvent& e);
    virtual void keyUp(const ZENTKeyEvent& e);
    virtual void character(const ZENTKeyEvent& e);
    virtual void setHasFocusWithin(bool focusWithin);
    virtual void setHasFocus(bool focus);
    virtual void applyIsShown(bool shown);
    virtual bool getCanTakeFocus();
    virtual void drawFocusFrame();
    virtual void functionKey(
        std::uint32_t key, std::uint32_t repeatCount, std::uint32_t flags, std::uint32_t modifiers);

    // Windows, dialogs and controls make their platform window's handler
    // here; a plain gizmo has none, so nothing happens.
    void createMessageHandler() override;

private:
    void buildBuffer();
    void deleteSurfaces();
    // The sum of the locations of this gizmo and its ancestors.
    ZENTPoint2 getAbsoluteLocation() const;
    // True when this gizmo's surface is the screen.
    bool getRendersToScreen();
    // Nothing draws a window in answer to the platform's paint message, so
    // a gizmo that has just come onto the screen (it, and every ancestor up
    // to a root whose surface is the screen, visible and shown) is composed
    // and painted with its children here; off the screen nothing happens.
    void paintOnArrival();

    ZENTPoint2 m_position { 0, 0 };
    ZENTPoint2 m_location { 0, 0 };
    ZENTSize2 m_size { 2, 2 };
    ZENTSize2 m_windowSize { 2, 2 };
    bool m_isBuffered = false;
    bool m_hasFocus = false;
    bool m_hasFocusWithin = false;
    bool m_isTransparent = false;
    bool m_isTabStop = false;
    bool m_isColourKeyed = false;
    bool m_hasTitleBar = false;
    bool m_fillsParent = false;
    bool m_isVisible = false;
    bool m_isShown = true;
    bool m_resizesChildren = true;
    bool m_autoRepeat = false;
    bool m_capturesMouse = false;
    bool m_paintsOnArrival = true;
    ZENTRenderSurface* m_buffer = nullptr; // owned
    ZENTRenderSurface* m_titleBarFocusSurface = nullptr; // owned
    ZENTRenderSurface* m_titleBarBlurSurface = nullptr; // owned
    ZENTString m_backgroundSkin;
    ZENTString m_titleBarFocusSkin;
    ZENTString m_titleBarBlurSkin;
    ZENTString m_title;
    ZENTGizmo* m_parent = nullptr;
    ZENTPtrSequence<ZENTGizmo> m_children;
    std::uint32_t m_numberOfChildren = 0;
    std::int32_t m_tabOrder = -1;
    ZENTBitmapFont* m_titleFont = nullptr; // not owned

    static std::uint32_t s_numberOfGizmos;
    static ZENTSize2* s_screenSize; // owned while gizmos exist
    static ZENTSize2 s_designScale;
    static std::int32_t s_titleBarHeight;
    static ZENTRenderSurfaceImageFactory* s_imageFactory; // owned while gizmos exist
    static ZENTAutoRepeatMouseListener* s_autoRepeatListener; // owned while gizmos exist
};
