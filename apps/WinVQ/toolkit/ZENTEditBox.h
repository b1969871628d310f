#pragma once

// A one-line (or, for display, several-line) text field: it shows its text
// and, once editing, takes typed characters at the caret. The text shown
// and the committed text are kept apart: Enter or losing the focus commits
// the edited text (firing the change signal with the box, then the text
// signal with the text, when it changed), Escape returns to the committed
// text. In the showing state the first accepted character replaces the
// whole text; a click (with the focus), Backspace, Enter or beginEditing
// start editing with the caret at the end instead, so that what is typed
// is added to the text. A click in a box being edited puts the caret at
// the clicked character.
//
// While editing, Left and Right move the caret a character, Home and End to
// the start and the end, and Delete takes the character after it. A text
// too wide for the box is drawn from a first visible character (the view)
// that follows the caret: the view moves only as far as the caret's leaving
// it needs, and a text whose end leaves room in the box is drawn with its
// end at the box's right margin. Only the characters between the view and
// the caret, or those that can be seen, are ever measured, so that a
// character typed into a long text costs what one typed into a short one.
// Showing, the text is drawn from its start. A centred text too wide for
// the box is drawn from the left margin, as a left-aligned one is.
//
// The mode filters characters: 0 a number with its unit (digits, point,
// signs, blanks, Latin letters, slash, per cent and the micro signs); 1
// every code from the space up; any other mode nothing. A box that is not editable
// ignores characters. A password box draws each character as "*"; the
// texts and signals keep the real characters.
//
// The font ("general", or "generalb" when bold) is fetched in create. The
// lock, made in the constructor (and again by a create after a destroy)
// and deleted in destroy, serialises drawing with the insertion of
// characters. User-interface thread only.

#include "Nods.h"
#include "ZENTClassKey.h"
#include "ZENTControl.h"
#include "ZENTException.h"
#include "ZENTFittedFont.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTBitmapFont;
class ZENTCriticalSection;

class ZENTEditBox : public ZENTControl {
public:
    static constexpr std::uint32_t fontSize = 1024;
    static constexpr std::uint32_t fontColour = 0xFFFFFFFFu;
    static constexpr std::uint32_t fontSecondColour = 0xFF000001u;
    static constexpr std::uint32_t caretColour = 0xFFFFFFFFu;

    static constexpr std::int32_t modeNumeric = 0;
    static constexpr std::int32_t modeText = 1;

    static constexpr std::int32_t justifyLeft = 0;
    static constexpr std::int32_t justifyCentre = 1;

    // Empty, editable, showing, numeric, left-aligned, vertically centred.
    // Class names missing from the class factory throw.
    ZENTEditBox();
    // Deletes the lock when destroy has not.
    ~ZENTEditBox() override;

    // Ends editing; a different text becomes the text and the committed
    // text with the caret at its end, is signalled when asked, and is
    // repainted. The same text changes nothing else.
    virtual void setText(const ZENTString& text, bool notify);
    // Ends editing and sets the number ("%d") with notification.
    virtual void setValue(std::int32_t value);
    // The text shown, edited or not.
    virtual ZENTString getText() const;
    // Under the lock: a character the mode accepts goes in at the caret;
    // the first one in the showing state empties the text and starts
    // editing. A refused character changes nothing.
    virtual void insertCharacter(const ZENTKeyEvent& e);

    const ZENTString& getCommittedText() const { return m_committedText; }
    std::uint32_t getCaret() const { return m_caret; }
    // The index of the first character drawn of a one-line text: 0 unless
    // editing a text too wide for the box.
    std::uint32_t getViewStart() const { return m_viewStart; }

    void setMode(std::int32_t mode) { m_mode = mode; }
    std::int32_t getMode() const { return m_mode; }
    void setJustification(std::int32_t justification) { m_justification = justification; }
    std::int32_t getJustification() const { return m_justification; }
    void setIsEditable(bool editable) { m_isEditable = editable; }
    bool getIsEditable() const { return m_isEditable; }
    bool getIsEditing() const { return m_isEditing; }
    void setIsPassword(bool password) { m_isPassword = password; }
    bool getIsPassword() const { return m_isPassword; }
    // Bold and the font style take effect at create, which fetches the font.
    void setIsBold(bool bold) { m_isBold = bold; }
    bool getIsBold() const { return m_isBold; }
    void setFontStyle(bool style) { m_fontStyle = style; }
    bool getFontStyle() const { return m_fontStyle; }
    void setIsVerticallyCentred(bool centred) { m_isVerticallyCentred = centred; }
    bool getIsVerticallyCentred() const { return m_isVerticallyCentred; }
    // Kept, not otherwise used; a zero numerator or denominator throws
    // ZENTExceptionEditBoxInvalidFontSizeRatio and keeps the old ratio.
    void setFontSizeRatio(std::int32_t numerator, std::int32_t denominator);
    std::int32_t getFontSizeNumerator() const { return m_fontSizeNumerator; }
    std::int32_t getFontSizeDenominator() const { return m_fontSizeDenominator; }
    ZENTBitmapFont* getFont() const { return m_font; }
    bool getIsCreated() const { return m_isCreated; }
    // A label (a box that is not editable) set to fit its text is drawn in
    // the largest of the smaller sizes of its font that the text fits
    // across when the box's own size does not, or on two lines where one
    // line does not fit in any size and the box is tall enough; the text
    // stays whole.
    void setFitsText(bool fits) { m_fitsText = fits; }
    bool getFitsText() const { return m_fitsText; }
    // The font the text is drawn with (the box's own, or the fitted one)
    // and the text as it is drawn (a fitted text may be broken onto two
    // lines; of a one-line text too long for the box, the part up to the
    // box's right edge).
    ZENTBitmapFont* getDrawingFont() const { return getDrawnText().font; }
    ZENTFittedFont::Fitted getDrawnText() const;
    // The point the drawn text is justified on (getJustification) and
    // starts below, as draw places it.
    ZENTPoint2 getDrawnTextOrigin(const ZENTFittedFont::Fitted& drawn) const;
    // The narrowest width, in pixels, that the text can be drawn whole in
    // by a label fitting its text (ZENTFittedFont::narrowestRoom in the
    // box's font); may be asked before create.
    std::int32_t getNarrowestRoom(const ZENTString& text) const;

    // With the focus and not editing: starts editing; otherwise nothing.
    void beginEditing();
    // The lines of the font's height (and 2 pixels apart) that fit below a
    // 8-pixel margin; 0 for a box less than 8 pixels high.
    std::uint32_t getNumberOfVisibleLines() const;
    // Where the caret is drawn, in pixels from the box's left edge: after
    // the characters from the view to the caret. A caret beyond the box's
    // right edge (showing the start of a long text) gives an x past that
    // edge, not measured further.
    std::int32_t getTextEndX() const;
    // The caret index a click at x (pixels from the box's left edge) puts
    // the caret at: before the character whose left half holds x, after
    // the last one when x lies beyond them, at the view when x lies left
    // of it; one-line text as drawn.
    std::uint32_t getCaretAt(std::int32_t x) const;
    // The text as drawn: asterisks for a password box, except for line
    // breaks and 0.
    ZENTString getShownText() const;

    Nods<const ZENTString&>& getTextSignal() { return m_textSignal; }
    Nods<const ZENTEditBox*>& getChangeSignal() { return m_changeSignal; }

    // The gizmo's create, the font, buffering, then the platform window.
    void create() override;
    // The control's destroy; the lock goes once.
    void destroy() override;
    // The view follows the room the box has now.
    void sizeChanged(const ZENTSize2& size) override;
    void windowSizeChanged(const ZENTSize2& windowSize) override;
    // A left press with the focus starts editing with the caret at the
    // end; while editing it puts the caret at the clicked character.
    void mouseButton(const ZENTMouseEvent& e) override;
    void mouseMoved(const ZENTMouseEvent& e) override { ZENTControl::mouseMoved(e); }
    // Under the lock: the background (hatched when greyed), the text and,
    // while editing with the focus, the caret.
    void draw(const ZENTDrawContext& context) override;
    // While editing: Left, Right, Home and End move the caret, Delete takes
    // the character after it; every other key does the control's.
    void keyDown(const ZENTKeyEvent& e) override;
    void keyUp(const ZENTKeyEvent& e) override { ZENTControl::keyUp(e); }
    // Backspace, Enter and Escape edit, commit and revert; other codes are
    // inserted.
    void character(const ZENTKeyEvent& e) override;
    // Losing the focus while editing commits.
    void setHasFocus(bool focus) override;
    void createMessageHandler() override;

protected:
    // Greyed, the text is drawn over the hatch.
    bool getGreysItsOwnDrawing() const override { return true; }

private:
    void startEditing();
    void commitText(bool notify);
    void revertText();
    void repaintSelf();
    bool accepts(char16_t code) const;
    // The text as shown (asterisks for a password box).
    ZENTString masked(const ZENTString& text) const;
    // The part of the shown text that can be seen: all of it when it has
    // several lines or fits the box; otherwise the characters from the view
    // up to the first that reaches past the box's right edge, so that
    // drawing costs the same however long the text grows.
    ZENTString getVisibleText() const;
    // Where the text starts, from the font's height.
    ZENTPoint2 getTextOrigin(std::uint32_t fontHeight, std::uint32_t lines) const;
    // The width of the shown character at the index (a password's mask).
    std::int64_t getShownWidth(std::uint32_t index) const;
    // True when the characters from `from` to before `to` are together no
    // wider than room; measures no further than room.
    bool getFits(std::uint32_t from, std::uint32_t to, std::int64_t room) const;
    // The first index from which the characters up to before `end` fit room.
    std::uint32_t getStartShowing(std::uint32_t end, std::int64_t room) const;
    // The width a caret inside the box can be placed in: the box less the
    // text's margin at each side.
    std::int64_t getCaretRoom() const;
    // The x of the left edge of the first drawn character of a one-line
    // text.
    std::int32_t getLineStartX() const;
    // Moves the view just as far as the caret needs to be seen while
    // editing (and as far back as the text's end leaves room); 0 otherwise.
    void keepCaretInView();
    // Puts the caret at the index while editing, keeps it in view and
    // repaints.
    void moveCaret(std::uint32_t caret);
    // Takes the character at the index out, keeps the caret in view and
    // repaints.
    void removeCharacterAt(std::uint32_t index);

    ZENTString m_text { true };
    ZENTString m_committedText { true };
    std::uint32_t m_caret = 0;
    std::uint32_t m_viewStart = 0; // first character drawn while editing
    bool m_isCreated = false;
    bool m_isEditable = true;
    bool m_isEditing = false;
    Nods<const ZENTString&> m_textSignal;
    Nods<const ZENTEditBox*> m_changeSignal;
    std::int32_t m_justification = justifyLeft;
    std::int32_t m_fontSizeNumerator = 3;
    std::int32_t m_fontSizeDenominator = 4;
    std::int32_t m_mode = modeNumeric;
    bool m_fontStyle = false;
    bool m_isPassword = false;
    bool m_isBold = false;
    bool m_isVerticallyCentred = true;
    bool m_fitsText = false;
    ZENTBitmapFont* m_font = nullptr; // shared by the font factory
    ZENTCriticalSection* m_lock = nullptr; // owned until destroy
};

ZENT_CLASS_KEY(ZENTEditBox)

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionEditBoxInvalidFontSizeRatio, ZENTException, "ZENTExceptionEditBoxInvalidFontSizeRatio")
