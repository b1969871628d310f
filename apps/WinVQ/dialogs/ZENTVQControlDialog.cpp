/*
 * Runs a control dialog: it opens and closes the window, connects the controls to the negotiator,
 * shows committed settings on them and moves them to other units or settings. A state must be set
 * before create, and a negotiator before bindControls, which otherwise does nothing. Commits
 * arrive in accept, which finds its controls through a map from setting index to suggesters. That
 * map is filled on demand, so code that changes children or bindings has to mark it stale.
 */
#include "ZENTVQControlDialog.h"

#include "ZENTClassFactory.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQState.h"
#include "ZENTVQStateGUISuggester.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQTextDialArrowsSuggester.h"
#include "ZENTVQTextDialSuggester.h"

#include <algorithm>

namespace {

const ZENTPaintEvent repaintWhole(true, true, true);

// Binds a control again, its range and value read in the new binding; a
// plain text dial's text follows its unit, and a text dial with arrows
// rescales its step and decimals to a new unit as it binds.
void rebind(ZENTVQStateGUISuggester& control, std::int32_t unit, std::int32_t settingIndex)
{
    if (auto* dial = dynamic_cast<ZENTVQTextDialSuggester*>(&control)) {
        dial->bindWithUnit(unit, settingIndex);
        control.refreshRange();
    } else {
        control.bind(unit, settingIndex, true);
    }
    // Read last, once the unit, setting and range the value is shown in are in place.
    control.refreshValue();
}

} // namespace

ZENTVQControlDialog::ZENTVQControlDialog()
    : m_accessibleMenus(0u)
{
}

ZENTVQControlDialog::~ZENTVQControlDialog() = default;

const ZENTString& ZENTVQControlDialog::getDialogName() const
{
    // Returned by reference, so the empty name has to outlive the call.
    static const ZENTString none;
    return none;
}

void ZENTVQControlDialog::create()
{
    ZENTDialog::create();
    if (m_state == nullptr) {
        throw new ZENTExceptionVQControlDialogMissingVQState;
    }
    const std::int32_t initialMenu = buildMenuList();
    // A skin chosen before create is kept; this is only the default.
    if (getBackgroundSkin().getLength() == 0) {
        setBackgroundSkin(ZENTString("skins\\bottom_dialog_background.bmp"));
    }
    setIsBuffered(true);
    // placeControl fills columns up to this height. A dialog 10204 units high is cut to 10076,
    // while one 2299 high keeps 2299.
    m_layoutHeight = std::min<std::int32_t>(getSizeInDesignUnits().getdY(), maximumLayoutHeight);
    createMessageHandler();
    // A dialog that reports no menus shows its first without tabs.
    if (getHasSideTabs() && getNumberOfMenus() > 0) {
        createSideTabs();
    }
    // -1 means there is no menu to start with; cast to unsigned it would become a huge menu
    // number.
    if (initialMenu >= 0) {
        showMenu(static_cast<std::uint32_t>(initialMenu), false);
    }
}

void ZENTVQControlDialog::destroy()
{
    // Comes first because it walks the children to reach their signals.
    unbindControls();
    ZENTDialog::destroy();
}

void ZENTVQControlDialog::paint(const ZENTPaintEvent& e)
{
    ZENTVQControlRR::Lock lock;
    ZENTDialog::paint(e);
}

void ZENTVQControlDialog::accept(const ZENTVQSetting& setting)
{
    // A dialog without a menu setting reports -1, which must not match a setting's index. With
    // three menus in use, positions 0 to 2 pass the check below and 3 is turned away.
    const bool menuSetting = getMenuSettingIndex() >= 0 && setting.getSettingIndex() == getMenuSettingIndex();
    if (menuSetting && setting.getUnsignedLong() >= m_accessibleMenuCount) {
        // A position no shown menu has (nor a side tab to show it): the
        // shown menu stays.
        ZENTSysLogSingleton::getInstance()->log(4,
            "Control dialog: menu position %u is beyond the %u menus in use; the menu is left as it is",
            setting.getUnsignedLong(), m_accessibleMenuCount);
        return;
    }
    if (const auto* controls = controlsBoundTo(setting.getSettingIndex())) {
        for (ZENTVQStateGUISuggester* control : *controls) {
            // A control that is suggesting is passed over and the next one bound to the setting is
            // tried. The loop stops after the first control that shows the value.
            if (!control->getIsSuggesting()) {
                control->showValue(setting.convert(control->getUnit(), false));
                break;
            }
        }
    }
    // Comes last: a menu switch deletes controls, so the list used above must not be touched after
    // it.
    if (menuSetting) {
        showMenuAtPosition(setting.getUnsignedLong());
    }
}

void ZENTVQControlDialog::bindControls()
{
    if (m_negotiator == nullptr) {
        return;
    }
    for (std::uint32_t i = 0; i < getNumberOfChildren(); ++i) {
        if (ZENTVQStateGUISuggester* control = getSuggester(i)) {
            m_negotiator->addSuggester(control);
        }
    }
    // Checked before the state suggests its settings, so that a corrected position is the one that
    // goes out.
    checkMenuSetting();
    if (m_state != nullptr) {
        m_state->suggestAll();
    }
}

void ZENTVQControlDialog::unbindControls()
{
    if (m_negotiator == nullptr) {
        return;
    }
    using Negotiator = ZENTGroupNegotiator<ZENTVQSetting, ZENTVQStateMediator>;
    const Negotiator* negotiator = m_negotiator;
    for (std::uint32_t i = 0; i < getNumberOfChildren(); ++i) {
        if (ZENTVQStateGUISuggester* control = getSuggester(i)) {
            // Every connection to this negotiator (a control bound twice
            // over leaves none behind).
            while (control->getNegotiatorSignal().disconnect(negotiator)) { }
        }
    }
}

ZENTVQStateGUISuggester* ZENTVQControlDialog::getSuggester(std::uint32_t index) const
{
    if (index >= getNumberOfChildren()) {
        throw new ZENTExceptionSequenceInvalidIndex;
    }
    return dynamic_cast<ZENTVQStateGUISuggester*>(getChild(index));
}

ZENTVQStateGUISuggester* ZENTVQControlDialog::findSuggester(std::int32_t settingIndex) const
{
    const auto* controls = controlsBoundTo(settingIndex);
    // A list is made only when a control is pushed into it, so one that is found has a front.
    return controls != nullptr ? controls->front() : nullptr;
}

// The result points into the map and holds until the next rebuild. A caller must not look up
// another setting while it still uses the list, since that lookup may rebuild the map.
const std::vector<ZENTVQStateGUISuggester*>* ZENTVQControlDialog::controlsBoundTo(std::int32_t settingIndex) const
{
    // The child count reveals children added or removed without a call to refreshControlIndex; a
    // one-for-one replacement leaves it unchanged.
    if (m_controlIndexStale || m_indexedChildren != getNumberOfChildren()) {
        rebuildControlIndex();
    }
    auto found = m_controlsBySetting.find(settingIndex);
    if (found == m_controlsBySetting.end()) {
        return nullptr;
    }
    // This notices controls that have left the setting. One that was rebound to it from another
    // setting is found only after refreshControlIndex.
    for (const ZENTVQStateGUISuggester* control : found->second) {
        if (control->getSettingIndex() != settingIndex) {
            // Rebound behind the index's back: look again.
            rebuildControlIndex();
            // The rebuild cleared the map, so the old iterator is no longer valid.
            found = m_controlsBySetting.find(settingIndex);
            return found != m_controlsBySetting.end() ? &found->second : nullptr;
        }
    }
    return &found->second;
}

void ZENTVQControlDialog::rebuildControlIndex() const
{
    m_controlsBySetting.clear();
    // Filling in child order puts the earliest child at the front of its list, the one
    // findSuggester returns and accept tries first.
    for (std::uint32_t i = 0; i < getNumberOfChildren(); ++i) {
        if (ZENTVQStateGUISuggester* control = getSuggester(i)) {
            m_controlsBySetting[control->getSettingIndex()].push_back(control);
        }
    }
    m_indexedChildren = getNumberOfChildren();
    m_controlIndexStale = false;
}

ZENTGizmo* ZENTVQControlDialog::findWidget(std::int32_t settingIndex) const
{
    return dynamic_cast<ZENTGizmo*>(findSuggester(settingIndex));
}

void ZENTVQControlDialog::setControlsDisabled(
    bool disabled, std::int32_t firstSettingIndex, std::int32_t lastSettingIndex)
{
    // With first 5 and last -1 only index 5 is handled; with last 8, indices 5 to 8. A last below
    // first, other than -1, does nothing.
    const std::int32_t last = lastSettingIndex == -1 ? firstSettingIndex : lastSettingIndex;
    for (std::int32_t index = firstSettingIndex; index <= last; ++index) {
        auto* control = dynamic_cast<ZENTControl*>(findSuggester(index));
        if (control != nullptr && control->getIsDisabled() != disabled) {
            control->setIsDisabled(disabled);
            control->repaint(repaintWhole);
        }
    }
}

void ZENTVQControlDialog::setTextDialStrings(std::int32_t settingIndex, const string_vector& strings)
{
    auto* dial = dynamic_cast<ZENTVQTextDialArrowsSuggester*>(findSuggester(settingIndex));
    if (dial == nullptr) {
        return;
    }
    ZENTSequence<ZENTString> converted(static_cast<std::uint32_t>(strings.strings.size()));
    for (std::uint32_t i = 0; i < converted.getSize(); ++i) {
        converted[i] = ZENTString(strings.strings[i].c_str());
    }
    dial->setStrings(converted);
}

void ZENTVQControlDialog::setUnitDomain(std::uint32_t unitDomain)
{
    for (std::uint32_t i = 0; i < getNumberOfChildren(); ++i) {
        ZENTVQStateGUISuggester* control = getSuggester(i);
        if (control == nullptr || control->getUnit() == 1 || control->getUnit() == 28) {
            continue;
        }
        // The setting index stays the same, so the control map remains valid.
        rebind(*control, ZENTVQSetting::getCounterpartUnit(static_cast<std::int32_t>(unitDomain), control->getUnit()),
            control->getSettingIndex());
    }
}

void ZENTVQControlDialog::setCurrentItem(std::uint32_t item, std::int32_t firstIndex, std::int32_t stride)
{
    if (item == m_currentItem) {
        return;
    }
    // With firstIndex 100 and stride 4, going from item 0 to item 2 gives from 100 and to 108, so
    // the control on setting 101 moves to 109.
    const std::int32_t from = firstIndex + static_cast<std::int32_t>(m_currentItem) * stride;
    const std::int32_t to = firstIndex + static_cast<std::int32_t>(item) * stride;
    for (std::int32_t k = 0; k < stride; ++k) {
        ZENTVQStateGUISuggester* control = findSuggester(from + k);
        if (control == nullptr) {
            continue;
        }
        rebind(*control, control->getUnit(), to + k);
    }
    // The map still lists the moved controls under their old settings.
    refreshControlIndex();
    m_currentItem = item;
}

void ZENTVQControlDialog::createMenuControls(std::int32_t menu)
{
    switch (menu) {
    case 1:
        createMenu1Controls();
        break;
    case 2:
        createMenu2Controls();
        break;
    case 3:
        createMenu3Controls();
        break;
    // Menu 0 and any number outside 1 to 3 end up here. releaseMenuControls has to choose in the
    // same way, so that each menu's release matches its creation.
    default:
        createMenu0Controls();
        break;
    }
}

void ZENTVQControlDialog::releaseMenuControls(std::int32_t menu)
{
    switch (menu) {
    case 1:
        releaseMenu1Controls();
        break;
    case 2:
        releaseMenu2Controls();
        break;
    case 3:
        releaseMenu3Controls();
        break;
    default:
        releaseMenu0Controls();
        break;
    }
}

void ZENTVQControlDialog::placeAsTopBar(std::int32_t rowHeight)
{
    const ZENTPoint2 origin(0, 0);
    setPosition(origin);
    setLocation(origin);
    // The screen width is used as it is; only the row height is in design units and needs
    // converting.
    const ZENTSize2 size(getScreenSize().getdX(), toPixels(ZENTSize2(0, rowHeight)).getdY());
    setSize(size);
    setWindowSize(size);
}
