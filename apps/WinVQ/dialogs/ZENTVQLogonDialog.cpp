#include "ZENTVQLogonDialog.h"

#include "ZENTApplicationMessage.h"
#include "ZENTButton.h"
#include "ZENTClassFactory.h"
#include "ZENTEditBox.h"
#include "ZENTINIFile.h"
#include "ZENTKeyEvent.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTTextDialComposite.h"
#include "ZENTTitledEditBox.h"
#include "ZENTVQLogonSingleton.h"
#include "ZENTVQSystemINIFile.h"

#include <memory>

namespace {

// The toolkit's standard row height and button size, in design units.
constexpr std::int32_t rowHeight = 3263;
constexpr std::int32_t buttonWidth = 3630;
constexpr std::int32_t buttonHeight = 2171;

ZENTString dialogText(const char* key)
{
    return ZENTVQSystemINIFile::getInstance()->getTextString(ZENTString("LogonDialog"), ZENTString(key));
}

} // namespace

ZENTVQLogonDialog::ZENTVQLogonDialog()
    : m_logon(getLogonSingleton())
{
}

ZENTVQLogonDialog::~ZENTVQLogonDialog()
{
    try {
        destroy();
    } catch (ZENTException* e) {
        delete e;
    }
}

void ZENTVQLogonDialog::create()
{
    // Texts first: a missing one throws before anything is made.
    const ZENTString userNameText = dialogText("Username");
    const ZENTString passwordText = dialogText("Password");
    const ZENTString okText = dialogText("OK");
    const ZENTString cancelText = dialogText("Cancel");

    const ZENTSize2 screen = getScreenSize();
    const auto width = static_cast<std::int32_t>(
        (3LL * screen.getdX() * 18000) / (4LL * (screen.getdY() == 0 ? 1 : screen.getdY())));
    const std::int32_t height = heightInDesignUnits;
    const ZENTSize2 design = getDesignScale();
    setLocationInDesignUnits(ZENTPoint2((design.getdX() >> 1) - (width >> 1), (design.getdY() >> 2) - (height >> 1)));
    setSizeInDesignUnits(ZENTSize2(width, height));
    setBackgroundSkin(ZENTString("skins\\login_bg.bmp"));
    ZENTDialog::create();
    createMessageHandler();
    setIsBuffered(true);

    const std::int32_t gap = rowHeight / 6;
    const ZENTSize2 boxSize(3 * width / 4, 2 * rowHeight / 3);
    const std::int32_t boxX = width / 2 - boxSize.getdX() / 2;
    const std::int32_t userNameY = height / 3 - buttonHeight;
    const std::int32_t passwordY = userNameY + boxSize.getdY() + gap;
    m_userName = makeBox(ZENTPoint2(boxX, userNameY), boxSize, userNameText, false);
    m_password = makeBox(ZENTPoint2(boxX, passwordY), boxSize, passwordText, true);
    const std::int32_t buttonY = passwordY + boxSize.getdY() + 3 * gap;
    const ZENTSize2 buttonSize(buttonWidth, buttonHeight);
    m_ok = makeButton(ZENTPoint2(width / 2 - buttonWidth - gap, buttonY), buttonSize, okText);
    m_cancel = makeButton(ZENTPoint2(width / 2 + gap, buttonY), buttonSize, cancelText);
    m_ok->getButtonSignal().connect(
        new NodWinkFunction<ZENTVQLogonDialog, const ZENTButtonEvent&>(this, &ZENTVQLogonDialog::onOkButton));
    m_cancel->getButtonSignal().connect(
        new NodWinkFunction<ZENTVQLogonDialog, const ZENTButtonEvent&>(this, &ZENTVQLogonDialog::onCancelButton));
}

void ZENTVQLogonDialog::destroy()
{
    m_userName = nullptr;
    m_password = nullptr;
    m_ok = nullptr;
    m_cancel = nullptr;
    ZENTDialog::destroy();
}

ZENTEditBox* ZENTVQLogonDialog::makeBox(
    const ZENTPoint2& at, const ZENTSize2& size, const ZENTString& title, bool password)
{
    auto made = ZENTTextDialComposite::place<ZENTTitledEditBox>(*this, toPixels(at), toPixels(size));
    made->setTitle(title);
    made->setIsStacked(false);
    made->setTitleWidthRatio(5, 12);
    made->setMode(ZENTEditBox::modeText);
    made->create();
    ZENTTitledEditBox* box = ZENTTextDialComposite::adopt(*this, std::move(made), nullptr);
    // Shown twice: the first shows the box, the second its title and value.
    box->setIsVisible(true);
    box->setIsVisible(true);
    ZENTEditBox* value = box->getEditBox();
    value->setIsPassword(password);
    value->addKeyListener(this);
    return value;
}

ZENTButton* ZENTVQLogonDialog::makeButton(const ZENTPoint2& at, const ZENTSize2& size, const ZENTString& title)
{
    auto made = ZENTTextDialComposite::place<ZENTButton>(*this, toPixels(at), toPixels(size));
    made->setSkins(ZENTString("skins\\lower_button_off.bmp"), ZENTString("skins\\lower_button_on.bmp"));
    made->setTitle(title);
    made->create();
    ZENTButton* button = ZENTTextDialComposite::adopt(*this, std::move(made), nullptr);
    button->setIsVisible(true);
    return button;
}

// Keys --------------------------------------------------------------------------

void ZENTVQLogonDialog::keyDown(const ZENTKeyEvent&) { }

void ZENTVQLogonDialog::character(const ZENTKeyEvent&) { }

void ZENTVQLogonDialog::keyUp(const ZENTKeyEvent& e)
{
    if (e.getKey() != ZENTKeyEvent::keyEnter || m_userName == nullptr || m_password == nullptr) {
        return;
    }
    if (m_userName->getText().getLength() == 0) {
        return;
    }
    // An empty password box leaves the singleton's password, which its last
    // check cleared: the empty password is checked, never an earlier one.
    if (m_password->getText().getLength() != 0) {
        m_logon->setPassword(m_password->getText());
    }
    m_logon->setUserName(m_userName->getText());
    // Enter in the name box may only mean the password comes next: a
    // refusal then is no failed attempt yet.
    m_isLoggedOn = m_logon->checkLogon(e.getGizmo() != m_userName);
    if (m_isLoggedOn) {
        return;
    }
    if (e.getGizmo() == m_userName) {
        // Perhaps only the password is missing: no message yet.
        focusAndSelect(m_password);
    } else if (e.getGizmo() == m_password) {
        showLogonFailure(); // which puts the focus back in the user-name box
        logFailure();
    }
}

// Buttons -----------------------------------------------------------------------

void ZENTVQLogonDialog::onOkButton(const ZENTButtonEvent& e)
{
    if (e.getState() != 0 || m_userName == nullptr || m_password == nullptr) {
        return; // only the release that ends a click or a key press
    }
    m_logon->setUserName(m_userName->getText());
    m_logon->setPassword(m_password->getText());
    m_isLoggedOn = m_logon->checkLogon();
    if (!m_isLoggedOn) {
        showLogonFailure();
        logFailure();
    }
}

void ZENTVQLogonDialog::onCancelButton(const ZENTButtonEvent& e)
{
    if (e.getState() == 0) {
        m_isCancelled = true;
    }
}

// Failure -----------------------------------------------------------------------

void ZENTVQLogonDialog::showLogonFailure()
{
    const ZENTString text
        = ZENTVQSystemINIFile::getInstance()->getTextString(ZENTString("MessageBox"), ZENTString("LogonFailure"));
    {
        ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
        box->show(ZENTMessageBox::styleExclamation, text);
    }
    auto* idle = new ZENTApplicationMessage;
    idle->setKind(ZENTApplicationMessage::kindIdle);
    idle->post();
    focusAndSelect(m_userName);
}

void ZENTVQLogonDialog::logFailure()
{
    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    if (log == nullptr) {
        return;
    }
    log->log(ZENTSysLogSingleton::levelWarning, u"A logon attempt has failed\n");
    // Which user tried, so that failures can be audited. A name the logon
    // file does not hold is not written: it may be a password typed into
    // the wrong box.
    const ZENTString name = m_logon->getUserName();
    ZENTINIFile* file = m_logon->getLogonFile();
    if (name.getLength() != 0 && file != nullptr && file->getIsKeyPresent(ZENTString("UserGroups"), name)) {
        log->log(ZENTSysLogSingleton::levelWarning, u"The failed logon attempt was for user %s\n", name);
    } else {
        log->log(ZENTSysLogSingleton::levelWarning, u"The failed logon attempt was for no user of the logon file\n");
    }
}

// Focus -------------------------------------------------------------------------

void ZENTVQLogonDialog::focusAndSelect(ZENTEditBox* box)
{
    if (box == nullptr) {
        return;
    }
    box->setFocus();
    // A box that is not editing holds its whole text as a selection: the
    // first character typed replaces it.
    box->setText(box->getText(), false);
    box->paint(ZENTPaintEvent(false, true, false));
}

void ZENTVQLogonDialog::setHasFocus(bool focus)
{
    ZENTDialog::setHasFocus(focus);
    if (ZENTGizmo* parent = getParent()) {
        parent->repaint(ZENTPaintEvent(false, true, false));
    }
    if (focus) {
        focusAndSelect(m_userName);
    }
    compose(ZENTPaintEvent(false, true, false));
    paint(ZENTPaintEvent(true, true, false));
}
