#include "ZENTVQControlDialog.h"

#include "ZENTButton.h"
#include "ZENTClassFactory.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQState.h"

#include <memory>

ZENTVQControlDialog::ZENTVQControlDialog() = default;

ZENTVQControlDialog::~ZENTVQControlDialog() = default;

void ZENTVQControlDialog::create()
{
    if (m_state == nullptr) {
        throw new ZENTExceptionVQControlDialogMissingVQState;
    }
    ZENTDialog::create();
    createMessageHandler();
    m_nextX = 0;
    buildTab0Controls();
}

void ZENTVQControlDialog::accept(const ZENTVQSetting& setting)
{
    (void)setting;
}

void ZENTVQControlDialog::buildTab0Controls() { }

ZENTVQStateGUISuggester* ZENTVQControlDialog::getSuggester(std::uint32_t index) const
{
    if (index >= getNumberOfChildren()) {
        return nullptr;
    }
    return dynamic_cast<ZENTVQStateGUISuggester*>(getChild(index));
}

ZENTVQStateGUISuggester* ZENTVQControlDialog::findSuggester(std::int32_t settingIndex) const
{
    for (std::uint32_t i = 0; i < getNumberOfChildren(); ++i) {
        ZENTVQStateGUISuggester* suggester = getSuggester(i);
        if (suggester != nullptr && suggester->getSettingIndex() == settingIndex) {
            return suggester;
        }
    }
    return nullptr;
}

ZENTGizmo* ZENTVQControlDialog::findWidget(std::int32_t settingIndex) const
{
    return dynamic_cast<ZENTGizmo*>(findSuggester(settingIndex));
}

void ZENTVQControlDialog::placeAsTopBar(std::int32_t rowHeight)
{
    const ZENTPoint2 origin(0, 0);
    setPosition(origin);
    setLocation(origin);
    const ZENTSize2 size(getScreenSize().getdX(), toPixels(ZENTSize2(0, rowHeight)).getdY());
    setSize(size);
    setWindowSize(size);
}

ZENTButton* ZENTVQControlDialog::addButton(std::int32_t settingIndex, const ZENTSize2& designSize,
    const ZENTString& text, bool locked, const ZENTString& upSkin, const ZENTString& downSkin)
{
    const ZENTSize2 size = toPixels(designSize);
    const ZENTPoint2 at = toPixels(ZENTPoint2(m_nextX, 0));
    if (at.getX() + size.getdX() > getSize().getdX()) {
        throw new ZENTExceptionVQControlDialogInsufficientSpaceForControl;
    }
    std::unique_ptr<ZENTVQButtonSuggester> button(createFromClassFactory<ZENTVQButtonSuggester>(globalClassFactory));
    button->setParent(this);
    button->setPosition(at);
    button->setLocation(at);
    button->setSize(size);
    button->setWindowSize(size);
    button->setSkinsAtSize(upSkin, downSkin, size, false);
    button->setIsLatching(false);
    button->setCanUnlatch(true);
    button->setIsLocked(locked);
    button->setTitle(text);
    button->setInstanceIndex(m_state->getInstanceSphereIndex());
    button->bind(28, settingIndex, false);
    button->setState(m_state);
    button->refreshRange();
    button->create();
    ZENTVQButtonSuggester* added = button.release();
    addChild(added);
    added->setIsVisible(true);
    m_nextX += designSize.getdX();
    return added;
}
