#pragma once

// The base of the dialogs that show and change one sphere's settings: a
// panel in the main window whose setting widgets are laid out in rows,
// left to right, and bound to settings of the sphere's state. The sphere
// binds the dialog to its state (setState) before create; create builds the
// widgets (buildTab0Controls), after which the sphere connects each
// widget's suggester part (getSuggester) to its negotiator. As a recipient
// the dialog follows committed settings (nothing to follow for command
// buttons).
//
// The widgets are children of the dialog, which owns them. User-interface
// thread only.

#include "ZENTClassKey.h"
#include "ZENTDialog.h"
#include "ZENTException.h"
#include "ZENTSize2.h"
#include "ZENTString.h"
#include "ZENTVQStateRecipient.h"

#include <cstdint>

class ZENTButton;
class ZENTVQState;
class ZENTVQStateGUISuggester;

class ZENTVQControlDialog : public ZENTDialog, public ZENTVQStateRecipient {
public:
    // The toolkit's standard row height and button size, design units.
    static constexpr std::int32_t standardRowHeight = 3263;
    static constexpr std::int32_t standardButtonWidth = 3630;
    static constexpr std::int32_t standardButtonHeight = 2171;

    ZENTVQControlDialog();
    ~ZENTVQControlDialog() override;

    void setState(ZENTVQState* state) { m_state = state; }
    ZENTVQState* getState() const { return m_state; }

    // Throws ZENTExceptionVQControlDialogMissingVQState without a state;
    // otherwise the gizmo's create, the platform window, then the widgets.
    void create() override;
    // Follows committed settings: nothing for the base.
    void accept(const ZENTVQSetting& setting) override;

    // The child at index as a setting widget, or null.
    ZENTVQStateGUISuggester* getSuggester(std::uint32_t index) const;
    // The first child bound to the setting index, or null.
    ZENTVQStateGUISuggester* findSuggester(std::int32_t settingIndex) const;
    // The child bound to the setting index as a gizmo, or null.
    ZENTGizmo* findWidget(std::int32_t settingIndex) const;

    // The dialog's own entries: the name of its language text section.
    virtual const ZENTString& getEntriesSectionName() const = 0;

protected:
    // Builds the dialog's widgets; the base builds none.
    virtual void buildTab0Controls();
    void setRowHeight(std::int32_t rowHeight) { m_rowHeight = rowHeight; }
    // Places the dialog across the top of the main window: at the origin,
    // the screen's design width wide and one row high.
    void placeAsTopBar(std::int32_t rowHeight);
    // Adds a push button bound to the setting (unit 28, this dialog's
    // state's instance) titled with text, at the next place of the row;
    // a disabled button when locked. Throws
    // ZENTExceptionVQControlDialogInsufficientSpaceForControl when the
    // button does not fit into the dialog's width.
    ZENTButton* addButton(std::int32_t settingIndex, const ZENTSize2& designSize, const ZENTString& text, bool locked,
        const ZENTString& upSkin, const ZENTString& downSkin);

private:
    ZENTVQState* m_state = nullptr; // not owned
    std::int32_t m_rowHeight = standardRowHeight;
    std::int32_t m_nextX = 0; // design units
};

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQControlDialogMissingVQState, ZENTException, "ZENTExceptionVQControlDialogMissingVQState")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQControlDialogInsufficientSpaceForControl, ZENTException,
    "ZENTExceptionVQControlDialogInsufficientSpaceForControl")
