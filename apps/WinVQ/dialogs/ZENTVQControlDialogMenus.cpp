// The control dialog's menus: the menus the logged-on user may see, the
// side tabs that choose among them through the menu setting, the menu
// switch, and the check of the stored menu setting.

#include "ZENTVQControlDialog.h"

#include "ZENTClassFactory.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQRadioButtonsSuggester.h"
#include "ZENTVQState.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint32_t accessUsable = 0;
constexpr std::uint32_t accessDisabled = 1;
constexpr std::uint32_t accessLeftOut = 2;

const ZENTPaintEvent repaintWhole(true, true, true);

} // namespace

ZENTVQCustomerDialogEntry ZENTVQControlDialog::getMenuAccess(std::uint32_t menuIndex)
{
    if (getDialogName().getLength() == 0) {
        return ZENTVQCustomerDialogEntry();
    }
    ZENTSmartPointer2<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    entries->setDialogName(getDialogName(), true);
    entries->loadAccess();
    ZENTString key;
    key.format(u"Menu%d", static_cast<std::int32_t>(menuIndex) + 1);
    return entries->getEntry(key);
}

std::int32_t ZENTVQControlDialog::buildMenuList()
{
    // A dialog of no menus still builds its first.
    const std::uint32_t menus = std::max<std::uint32_t>(getNumberOfMenus(), 1);
    m_accessibleMenus.setSize(menus);
    m_menuEntries.assign(menus, ZENTVQCustomerDialogEntry());
    m_accessibleMenuCount = 0;
    m_firstUsableMenu = -1;
    std::uint32_t position = 0;
    if (getMenuSettingIndex() >= 0) {
        position = m_state->getSetting(getMenuSettingIndex()).getUnsignedLong();
    }
    if (menus == 1) {
        // Its only menu, whatever its entry says.
        m_accessibleMenus[0] = 0;
        m_accessibleMenuCount = 1;
        m_firstUsableMenu = 0;
    } else {
        for (std::uint32_t i = 0; i < menus; ++i) {
            m_menuEntries[i] = getMenuAccess(i);
            if (m_menuEntries[i].access != accessLeftOut) {
                m_accessibleMenus[m_accessibleMenuCount++] = i;
            }
            if (m_menuEntries[i].access == accessUsable && m_firstUsableMenu < 0) {
                m_firstUsableMenu = static_cast<std::int32_t>(i);
            }
        }
    }
    if (position >= m_accessibleMenuCount) {
        return m_firstUsableMenu;
    }
    const auto menu = static_cast<std::uint32_t>(m_accessibleMenus[position]);
    if (getIsMenuUsable(menu)) {
        return static_cast<std::int32_t>(menu);
    }
    // A stored position naming a disabled tab: the first usable menu, and
    // the state says so.
    if (m_firstUsableMenu >= 0) {
        storeMenuPosition(getPositionOfMenu(m_firstUsableMenu));
    }
    return m_firstUsableMenu;
}

void ZENTVQControlDialog::createSideTabs()
{
    // The tabs choose through the menu setting; without one there is
    // nothing for them to be bound to.
    if (getMenuSettingIndex() < 0) {
        return;
    }
    const std::uint32_t count = m_accessibleMenuCount;
    std::vector<ZENTString> texts(count);
    const std::vector<ZENTString> firstSkins(count, ZENTString("skins\\side_tab_off.bmp"));
    const std::vector<ZENTString> secondSkins(count, ZENTString("skins\\side_tab_on.bmp"));
    ZENTSequence<bool> disabled(false, count);
    for (std::uint32_t j = 0; j < count; ++j) {
        const ZENTVQCustomerDialogEntry& entry = m_menuEntries[m_accessibleMenus[j]];
        texts[j] = entry.text;
        disabled[j] = entry.access == accessDisabled;
    }
    if (getNumberOfMenus() == 1) {
        // The only menu is shown whatever its entry says, but its tab still
        // carries the entry's caption.
        texts[0] = getMenuAccess(0).text;
    }
    const ZENTSize2 screen = getScreenSize();
    const ZENTString background(screen.getdX() <= 1024 ? "skins\\side_tab_bg_1024.bmp" : "skins\\side_tab_bg_1280.bmp");
    if (screen.getdX() > screen.getdY() * 4 / 3) {
        // Wider than 4:3: an empty column first.
        placeControl(ZENTSize2(600, 0), true);
    }
    const ZENTSize2 tab(sideTabWidth, sideTabHeight);
    if (count > 0) {
        m_sideTabs = createRadioButtons(getMenuSettingIndex(), accessUsable, count, texts.data(), firstSkins.data(),
            secondSkins.data(), &background, &tab, 0, 384, 1, &disabled, true, 0, true);
    } else {
        // Every menu left out: a selector without options could show no
        // value of the menu setting, so the column stays empty.
        placeControl(ZENTSize2(tab.getdX(), 0), true);
    }
    placeControl(ZENTSize2(256, 0), true);
}

void ZENTVQControlDialog::showMenu(std::uint32_t menu, bool force)
{
    if (static_cast<std::int32_t>(menu) == m_currentMenu && !force) {
        return;
    }
    ZENTVQControlRR::Lock lock;
    unbindControls();
    // The side tabs stay for the dialog's life; every other child goes.
    const std::uint32_t kept = m_sideTabs != nullptr && getNumberOfChildren() > 0 && getChild(0) == m_sideTabs ? 1 : 0;
    while (getNumberOfChildren() > kept) {
        removeChild(getChild(getNumberOfChildren() - 1));
    }
    refreshControlIndex();
    releaseMenuControls(m_currentMenu);
    setIsBuffered(true);
    repaint(repaintWhole);
    m_columnX = getNumberOfChildren() > 0 ? getChild(0)->getWindowSizeInDesignUnits().getdX() + 1024 : 0;
    m_columnWidth = 0;
    m_columnY = 0;
    m_rowIndex = 0;
    m_currentItem = 0;
    createMenuControls(static_cast<std::int32_t>(menu));
    m_currentMenu = static_cast<std::int32_t>(menu);
    bindControls();
    const ZENTVQSetting instance(m_state->getInstanceSphereIndex());
    if (instance.hasState(unitDomainSettingIndex)) {
        setUnitDomain(instance.getCurrentSetting(unitDomainSettingIndex).getUnsignedLong());
    }
    setIsVisible(m_visibleOnAttach);
    for (std::uint32_t i = 0; i < getNumberOfChildren(); ++i) {
        ZENTGizmo* child = getChild(i);
        child->setIsVisible(m_visibleOnAttach);
        if (m_visibleOnAttach) {
            // Once shown, showing it again shows its own children: the
            // options of a selector, made hidden.
            child->setIsVisible(true);
        }
    }
    m_visibleOnAttach = true;
    repaint(repaintWhole);
}

void ZENTVQControlDialog::showMenuAtPosition(std::uint32_t position)
{
    const auto menu = static_cast<std::uint32_t>(m_accessibleMenus[position]);
    if (getIsMenuUsable(menu)) {
        showMenu(menu, false);
        return;
    }
    // A disabled tab's menu, reached by a macro, a settings file or a
    // mirror: the user may not use it.
    if (m_firstUsableMenu < 0) {
        warnNoUsableMenu();
        return;
    }
    storeMenuPosition(getPositionOfMenu(m_firstUsableMenu));
    showMenu(static_cast<std::uint32_t>(m_firstUsableMenu), false);
}

void ZENTVQControlDialog::checkMenuSetting()
{
    if (m_negotiator == nullptr || getMenuSettingIndex() < 0) {
        return;
    }
    if (m_state->getSetting(getMenuSettingIndex()).getUnsignedLong() != 0) {
        return;
    }
    for (std::uint32_t p = 0; p < m_accessibleMenuCount; ++p) {
        if (getIsMenuUsable(static_cast<std::uint32_t>(m_accessibleMenus[p]))) {
            storeMenuPosition(p);
            return;
        }
    }
    warnNoUsableMenu();
}

void ZENTVQControlDialog::storeMenuPosition(std::uint32_t position)
{
    m_state->setSetting(ZENTVQSetting(m_state->getInstanceSphereIndex(), getMenuSettingIndex(), 1, position));
    if (m_sideTabs != nullptr) {
        m_sideTabs->showValue(ZENTVQValue(position));
    }
}

std::uint32_t ZENTVQControlDialog::getPositionOfMenu(std::int32_t menu) const
{
    for (std::uint32_t p = 0; p < m_accessibleMenuCount; ++p) {
        if (static_cast<std::int32_t>(m_accessibleMenus.getAt(p)) == menu) {
            return p;
        }
    }
    return 0;
}

bool ZENTVQControlDialog::getIsMenuUsable(std::uint32_t menu) const
{
    return menu < m_menuEntries.size() && m_menuEntries[menu].access == accessUsable;
}

void ZENTVQControlDialog::warnNoUsableMenu()
{
    if (m_warnedNoUsableMenu) {
        return;
    }
    m_warnedNoUsableMenu = true;
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    box->show(
        ZENTMessageBox::styleExclamation, ZENTString("The current user has no access to any menu in this dialog"));
}
