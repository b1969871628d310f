#pragma once

// The framed window in which a sphere shows one view: a child window with a
// two-part title ("name:  title", the colon and two blanks also when a part
// is empty) and a placement read from the system INI file.
//
// setLocationFromINI reads "x,y,width,height" (pixels) from the key of the
// section. The values are meant for a 4:3 screen: on a wider one the
// horizontal values are stretched by the ratio of the screen's aspect to
// 4:3 (3 x width over 4 x height, products first, truncated); on a narrower
// one they stay. A value without four numbers throws a ZENTException with
// the text "Invalid window location coordinates in [" + section + "] " +
// key.
//
// Made by the spheres, parented to and owned by the main window.
// User-interface thread only.

#include "ZENTChildWindow.h"
#include "ZENTClassKey.h"
#include "ZENTString.h"

class ZENTVQChildWindow : public ZENTChildWindow {
public:
    static constexpr const char* backgroundSkin = "skins\\value_display_background.bmp";

    ZENTVQChildWindow();
    ~ZENTVQChildWindow() override;

    // The child window's create, the background skin, buffering, then the
    // platform window.
    void create() override;
    // Nothing while the first child is a C-scan view drawing 3-D-mapped
    // (render mode 1): that view paints the whole window itself. Otherwise
    // the child window's paint.
    void paint(const ZENTPaintEvent& e) override;
    // The window's buffer black where a control of the render thread lies,
    // then the child window's compose. The render thread draws such a
    // control over what the window's frame paint leaves there: with the
    // skin there, a frame paint (a box closing over the window) would show
    // the view on the skin's pale background instead of black.
    void compose(const ZENTPaintEvent& e) override;

    void setName(const ZENTString& name);
    // Hides the gizmo's setTitle: the second part of the title.
    void setTitle(const ZENTString& title);
    const ZENTString& getName() const { return m_name; }
    const ZENTString& getTitleText() const { return m_title; }
    // The gizmo's title from both parts, then the title bar redrawn.
    void updateTitle();

    void setLocationFromINI(const ZENTString& section, const ZENTString& key);
    // The placement of a value on a screen of that size: x, y, width and
    // height in pixels. Throws as above.
    static void computeLocation(const ZENTString& value, const ZENTSize2& screen, const ZENTString& section,
        const ZENTString& key, ZENTPoint2& location, ZENTSize2& size);

private:
    ZENTString m_name;
    ZENTString m_title;
};

ZENT_CLASS_KEY(ZENTVQChildWindow)
