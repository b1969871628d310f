#pragma once

// The sphere of the colour-map editor: it owns the colour-map settings
// block (68014-69939, ZENTVQColourMapState) and shows two child windows of
// the main window: the colour bar (view 0: the LUT colour bar of the
// current colour-map view with a zoomed image of it above) and the editor
// (view 1: the histogram of the linked view with the edited map's colour
// blocks). It binds the colour-map rules and recipients to its negotiator,
// sets the edited block's colour from the dialog's colour swatch
// (setBlockColour) and links the editor to a colour-mapped view
// (setCScanControl).
//
// Wiring before init (the instance's builder): setMainWindow,
// setMasterState, setInstanceSphereIndex, and the editor's place and size
// when the instance fixes them (else (400, 2000) and 10000 x 10000 design
// units). It has no data source.
//
// Ownership: the state, the negotiator and the rules made in init are the
// sphere's, and so is the selected-block record; the child windows, the
// views and the dialog belong to the main window. User-interface thread
// only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTVQCMapEditSelectedBlockInfo.h"
#include "ZENTVQSphere.h"
#include "ZENTVQStateProposer.h"

#include <cstdint>

class ZENTColourEvent;
class ZENTMutex;
class ZENTVQCMapEditControl;
class ZENTVQChildWindow;
class ZENTVQColourMapZoomImageScanControl;
class ZENTVQColourMappedScanControl;
class ZENTVQLUTColourBarControl;
class ZENTVQStateRecipientCMapEdit;

class ZENTVQColourMapSphere : public ZENTVQSphere, public ZENTVQStateProposer {
public:
    static constexpr std::int32_t firstIndex = 68014;
    static constexpr std::int32_t lastIndex = 69939;
    static constexpr std::int32_t indexCreateHistogram = 68018;
    static constexpr std::int32_t indexMapIndex = 68036;
    static constexpr std::int32_t indexBlockRed = 68059;
    static constexpr std::int32_t indexBlockGreen = 68060;
    static constexpr std::int32_t indexBlockBlue = 68061;
    // The editor's place unless the instance gives one, design units.
    static constexpr std::int32_t defaultEditorX = 400;
    static constexpr std::int32_t defaultEditorY = 2000;
    static constexpr std::int32_t defaultEditorWidth = 10000;
    static constexpr std::int32_t defaultEditorHeight = 10000;

    ZENTVQColourMapSphere();
    // Runs the teardown.
    ~ZENTVQColourMapSphere() override;

    // The base's checks, the state, the editor's window and view, the
    // negotiator with the colour-map rules and recipients, the map names,
    // and the colour bar's window with the colour bar and the zoomed image.
    // Class-factory failures and the base's checks are thrown.
    void init() override;
    // Makes the dialog, binds it, and lets the state suggest all its
    // settings.
    void buildDialogs() override;
    // No histogram any more (CreateHistogram -1), then the base's removal;
    // the selected-block record lets go of the dialog.
    ZENTVQSphere* removeControlDialog() override;
    void teardown() override;

    // 0 the colour bar's window and view, 1 the editor's; another index
    // throws a ZENTException.
    ZENTVQChildWindow* getViewWindow(std::uint32_t view) override;
    ZENTVQScanControl* getScanControl(std::uint32_t view) override;
    // "ColourMap".
    const ZENTString& getKeySubString() override;
    std::uint32_t getNumberOfViews() override { return 2; }
    // The colour bar's window (view 0) placed: the zoomed image and the bar
    // fill its new size as they filled the first. The editor's window (view
    // 1) placed: the editor fills it and is drawn again.
    void viewWindowPlaced(std::uint32_t view) override;
    // The editor's window (view 1) hidden: the editor is frozen, so that the
    // render thread does not put its picture on the screen without it.
    void viewWindowHidden(std::uint32_t view) override;

    // The colour swatch's slot: the edited block's red, green and blue from
    // a 0x00RRGGBB word (bits 24-31 ignored), each logged for the macro
    // recorder and proposed in that order. Refusals are ignored.
    void setBlockColour(std::uint32_t colour);
    // The colour pickers' slot: setBlockColour with the event's colour.
    void onColourEvent(const ZENTColourEvent& event);
    // Links the editor to a view and selects that view's map (map 1 for a
    // scheme of 0) in the map selector. Null unlinks the editor.
    void setCScanControl(ZENTVQColourMappedScanControl* view);

    ZENTVQCMapEditControl* getCMapEditControl() const { return m_editor; }
    ZENTVQLUTColourBarControl* getColourBarControl() const { return m_colourBar; }
    ZENTVQCMapEditSelectedBlockInfo& getSelectedBlockInfo() { return m_selectedBlock; }
    ZENTVQStateRecipientCMapEdit* getEditorRecipient() const { return m_editorRecipient; }
    // The editors' two drawing mutexes (null without an editor).
    ZENTMutex* getFirstEditorMutex() const;
    ZENTMutex* getSecondEditorMutex() const;

protected:
    // Makes the dialog over the state, connects its suggester, creates it,
    // makes it the control dialog and hands it to the selected-block
    // record, which refreshes its map names into it.
    virtual void createControlDialog();

private:
    void buildEditor(ZENTVQState* state);
    void buildColourBar(ZENTVQState* state);
    // The zoomed image square at the top of the colour bar's window and the
    // bar below it, sized from the window's content size.
    void layOutColourBar();
    // The editor over the whole of its window's content.
    void layOutEditor();

    ZENTVQChildWindow* m_colourBarWindow = nullptr; // the main window's
    ZENTVQLUTColourBarControl* m_colourBar = nullptr; // the colour bar window's
    ZENTVQColourMapZoomImageScanControl* m_zoomView = nullptr; // the colour bar window's
    ZENTVQChildWindow* m_editorWindow = nullptr; // the main window's
    ZENTVQCMapEditControl* m_editor = nullptr; // the editor window's
    ZENTVQStateRecipientCMapEdit* m_editorRecipient = nullptr; // an owned object
    ZENTVQCMapEditSelectedBlockInfo m_selectedBlock;
};

ZENT_CLASS_KEY(ZENTVQColourMapSphere)
