#include "ZENTVQLogonDialog.h"

#include "ZENTApplicationMessage.h"
#include "ZENTButton.h"
#include "ZENTClassFactory.h"
#include "ZENTKeyEvent.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQLogonSingleton.h"
#include "ZENTVQLogonTextField.h"
#include "ZENTVQSystemINIFile.h"

#include <memory>

namespace {

constexpr std::int32_t dialogHeight = 13000;
constexpr std::int32_t rowHeight = 3263;
constexpr std::int32_t buttonWidth = 3630;
constexpr std::int32_t buttonHeight = 2171;

ZENTString dialogText(const char* key)
{
    return ZENTVQSystemINIFile::getInstance()->getTextString(ZENTString("LogonDialog"), ZENTString(key));
}

} // namespace

ZENTVQLogonDialog::ZENTVQLogonDialog() = default;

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
    const ZENTSize2 design = getDesignScale();
    (void)design;
    const std::int32_t width = static_cast<std::int32_t>(
        (3LL * screen.getdX() * 18000) / (4LL * (screen.getdY() == 0 ? 1 : screen.getdY())));
    const ZENTSize2 designArea = toDesignUnits(screen);
    const ZENTPoint2 location(
        (designArea.getdX() >> 1) - (width >> 1), (designArea.getdY() >> 2) - (dialogHeight >> 1));
    const ZENTSize2 size(width, dialogHeight);
    setPosition(toPixels(location));
    setLocationInDesignUnits(location);
    setSizeInDesignUnits(size);
    setBackgroundSkin(ZENTString("skins\\login_bg.bmp"));
    ZENTDialog::create();
    createMessageHandler();
    setIsBuffered(true);

    const std::int32_t gap = rowHeight / 6;
    const ZENTSize2 fieldSize(3 * width / 4, 2 * rowHeight / 3);
    const std::int32_t fieldX = width / 2 - fieldSize.getdX() / 2;
    const std::int32_t userY = dialogHeight / 3 - buttonHeight;
    const std::int32_t passwordY = userY + fieldSize.getdY() + gap;
    m_userName = makeField(ZENTPoint2(fieldX, userY), fieldSize, userNameText, false);
    m_password = makeField(ZENTPoint2(fieldX, passwordY), fieldSize, passwordText, true);
    const std::int32_t buttonY = passwordY + fieldSize.getdY() + 3 * gap;
    m_ok = makeButton(ZENTPoint2(width / 2 - buttonWidth - gap, buttonY), ZENTSize2(buttonWidth, buttonHeight), okText);
    m_cancel = makeButton(ZENTPoint2(width / 2 + gap, buttonY), ZENTSize2(buttonWidth, buttonHeight), cancelText);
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

ZENTVQLogonTextField* ZENTVQLogonDialog::makeField(
    const ZENTPoint2& at, const ZENTSize2& size, const ZENTString& title, bool password)
{
    std::unique_ptr<ZENTVQLogonTextField> field(createFromClassFactory<ZENTVQLogonTextField>(globalClassFactory));
    field->setParent(this);
    field->setPosition(toPixels(at));
    field->setLocation(toPixels(at));
    field->setSize(toPixels(size));
    field->setWindowSize(toPixels(size));
    field->setTitle(title);
    field->setIsPassword(password);
    field->setTitleWidthRatio(5, 12);
    field->setKeyListener([this](ZENTVQLogonTextField& from, std::uint16_t key) {
        if (key == ZENTKeyEvent::keyEnter) {
            onEnter(from);
        } else if (&from == m_userName && m_password != nullptr) {
            m_password->setFocus();
        } else if (m_userName != nullptr) {
            m_userName->setFocus();
        }
    });
    field->create();
    ZENTVQLogonTextField* added = field.release();
    addChild(added);
    added->setIsVisible(true);
    return added;
}

ZENTButton* ZENTVQLogonDialog::makeButton(const ZENTPoint2& at, const ZENTSize2& size, const ZENTString& title)
{
    std::unique_ptr<ZENTButton> button(createFromClassFactory<ZENTButton>(globalClassFactory));
    button->setParent(this);
    button->setPosition(toPixels(at));
    button->setLocation(toPixels(at));
    button->setSize(toPixels(size));
    button->setWindowSize(toPixels(size));
    button->setSkinsAtSize(
        ZENTString("skins\\lower_button_off.bmp"), ZENTString("skins\\lower_button_on.bmp"), toPixels(size), false);
    button->setTitle(title);
    button->create();
    ZENTButton* added = button.release();
    addChild(added);
    added->setIsVisible(true);
    return added;
}

void ZENTVQLogonDialog::onOkButton(const ZENTButtonEvent& e)
{
    if (e.getState() == 0) {
        onOk();
    }
}

void ZENTVQLogonDialog::onCancelButton(const ZENTButtonEvent& e)
{
    if (e.getState() == 0) {
        onCancel();
    }
}

void ZENTVQLogonDialog::onOk()
{
    ZENTVQLogonSingleton* logon = getLogonSingleton();
    logon->setUserName(m_userName != nullptr ? m_userName->getText() : ZENTString());
    logon->setPassword(m_password != nullptr ? m_password->getText() : ZENTString());
    m_isLoggedOn = logon->checkLogon();
    if (!m_isLoggedOn) {
        showLogonFailure();
    }
}

void ZENTVQLogonDialog::onEnter(ZENTVQLogonTextField& field)
{
    if (m_userName == nullptr || m_userName->getText().getLength() == 0) {
        return;
    }
    ZENTVQLogonSingleton* logon = getLogonSingleton();
    if (m_password != nullptr && m_password->getText().getLength() != 0) {
        logon->setPassword(m_password->getText());
    }
    logon->setUserName(m_userName->getText());
    m_isLoggedOn = logon->checkLogon();
    if (m_isLoggedOn) {
        return;
    }
    if (&field == m_userName && m_password != nullptr) {
        // Perhaps only the password is missing: no message yet.
        m_password->setFocus();
    } else if (&field == m_password) {
        showLogonFailure();
    }
}

void ZENTVQLogonDialog::onCancel()
{
    m_isCancelled = true;
}

void ZENTVQLogonDialog::showLogonFailure()
{
    const ZENTString text
        = ZENTVQSystemINIFile::getInstance()->getTextString(ZENTString("MessageBox"), ZENTString("LogonFailure"));
    {
        ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
        box->show(ZENTMessageBox::styleExclamation, text);
    }
    if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
        log->log(ZENTSysLogSingleton::levelWarning, u"A logon attempt has failed\n");
    }
    auto* idle = new ZENTApplicationMessage;
    idle->setKind(ZENTApplicationMessage::kindIdle);
    idle->post();
    if (m_userName != nullptr) {
        m_userName->setFocus();
    }
}

void ZENTVQLogonDialog::setHasFocus(bool focus)
{
    ZENTDialog::setHasFocus(focus);
    if (focus && m_userName != nullptr) {
        m_userName->setFocus();
    }
}
