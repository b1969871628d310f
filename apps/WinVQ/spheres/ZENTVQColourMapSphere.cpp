// The colour-map sphere: its editor and colour bar, its mediation, its
// dialog, and the block colour and view link the editor is given.
#include "ZENTVQColourMapSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTColourEvent.h"
#include "ZENTVQCMapEditControl.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQColourMapDialog.h"
#include "ZENTVQColourMapState.h"
#include "ZENTVQColourMapZoomImageScanControl.h"
#include "ZENTVQColourMappedScanControl.h"
#include "ZENTVQLUTColourBarControl.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQStateParticipantCMapEdit.h"
#include "ZENTVQStateParticipantColourMap.h"
#include "ZENTVQStateRecipientCMapEdit.h"
#include "ZENTVQStateRecipientColourMap.h"
#include "ZENTVQSystemINIFile.h"

#include <memory>

namespace {

constexpr std::int32_t unitPlain = 1;

// The colour bar's window: made at a first place, then moved beside the
// right edge of the main window, design units.
constexpr std::int32_t colourBarFirstX = 400;
constexpr std::int32_t colourBarFirstY = 4000;
constexpr std::int32_t colourBarFirstWidth = 2000;
constexpr std::int32_t colourBarFirstHeight = 10000;
constexpr std::int32_t colourBarWidth = 3900;
constexpr std::int32_t colourBarHeight = 47500;
constexpr std::int32_t colourBarX = 64300 - colourBarWidth - 500;
constexpr std::int32_t colourBarY = 5200;

} // namespace

ZENTVQColourMapSphere::ZENTVQColourMapSphere() = default;

ZENTVQColourMapSphere::~ZENTVQColourMapSphere()
{
    teardown();
}

void ZENTVQColourMapSphere::buildEditor(ZENTVQState* state)
{
    ZENTVQMainWindow* mainWindow = getMainWindow();
    std::unique_ptr<ZENTVQChildWindow> window(createFromClassFactory<ZENTVQChildWindow>(globalClassFactory));
    window->setIsTransparent(true);
    window->setParent(mainWindow);
    window->setLocationInDesignUnits(
        getHasViewLocation() ? getViewLocation() : ZENTPoint2(defaultEditorX, defaultEditorY));
    window->setSizeInDesignUnits(getHasViewSize() ? getViewSize() : ZENTSize2(defaultEditorWidth, defaultEditorHeight));
    ZENTVQSystemINIFile& ini = *getSystemINIFile();
    window->setName(ini.getString(ini.getTextSectionIndex(ZENTString("WindowNames")), ZENTString("CMapEdit")));
    window->create();

    std::unique_ptr<ZENTVQCMapEditControl> editor(createFromClassFactory<ZENTVQCMapEditControl>(globalClassFactory));
    editor->setParent(window.get());
    m_editorWindow = window.get();
    m_editor = editor.get();
    layOutEditor();
    editor->setSelectedBlockInfo(&m_selectedBlock);
    editor->setState(state);
    editor->create();
    // Shown with its window: the layouts place and show the window only,
    // and the render thread draws no control that is not visible.
    editor->setIsVisible(true);

    window->addChild(editor.release());
    mainWindow->addChild(window.release());
    addViewControl(m_editorWindow, m_editor);
    m_editor->setIsFrozen(false);
}

void ZENTVQColourMapSphere::layOutEditor()
{
    if (m_editorWindow == nullptr || m_editor == nullptr) {
        return;
    }
    // The window size first, as for the colour bar (layOutColourBar). The
    // editor keeps the place it was made at, the top left of the window's
    // content, where the pointer's events and its drawing agree.
    const ZENTSize2 size = m_editorWindow->getSize();
    m_editor->setWindowSize(size);
    m_editor->setSize(size);
}

void ZENTVQColourMapSphere::buildColourBar(ZENTVQState* state)
{
    ZENTVQMainWindow* mainWindow = getMainWindow();
    std::unique_ptr<ZENTVQChildWindow> window(createFromClassFactory<ZENTVQChildWindow>(globalClassFactory));
    window->setIsTransparent(true);
    window->setParent(mainWindow);
    window->setLocationInDesignUnits(ZENTPoint2(colourBarFirstX, colourBarFirstY));
    window->setSizeInDesignUnits(ZENTSize2(colourBarFirstWidth, colourBarFirstHeight));
    // A fixed name: the colour bar's window is not named in the texts.
    window->setName(ZENTString("Colour Bar"));
    window->create();
    window->setLocationInDesignUnits(ZENTPoint2(colourBarX, colourBarY));
    window->setSizeInDesignUnits(ZENTSize2(colourBarWidth, colourBarHeight));
    m_colourBarWindow = window.get();

    std::unique_ptr<ZENTVQLUTColourBarControl> bar(
        createFromClassFactory<ZENTVQLUTColourBarControl>(globalClassFactory));
    bar->setParent(window.get());
    m_colourBar = bar.get();
    layOutColourBar();
    bar->setNegotiator(getNegotiator());
    bar->setState(state);
    bar->create();
    bar->setIsFrozen(false);
    // Shown with its window: the layouts place and show the window only.
    bar->setIsVisible(true);
    addViewControl(m_colourBarWindow, m_colourBar);
    window->addChild(bar.release());

    std::unique_ptr<ZENTVQColourMapZoomImageScanControl> zoom(
        createFromClassFactory<ZENTVQColourMapZoomImageScanControl>(globalClassFactory));
    zoom->setParent(window.get());
    m_zoomView = zoom.get();
    layOutColourBar();
    zoom->create();
    ZENTVQColourMapZoomImageScanControl* zoomView = zoom.get();
    window->addChild(zoom.release());
    addViewControl(m_colourBarWindow, zoomView);
    zoomView->setIsVisible(true);
    zoomView->setIsFrozen(false);
    zoomView->repaint(ZENTPaintEvent(false, true, false));
    getNegotiator()->addRecipient(static_cast<ZENTVQStateRecipient*>(zoomView));

    mainWindow->addChild(window.release());
}

void ZENTVQColourMapSphere::layOutColourBar()
{
    if (m_colourBarWindow == nullptr) {
        return;
    }
    // Below the window's title bar, which stays readable (the bar keeps its
    // length: the gap under it is wider than the title bar).
    const std::int32_t title = m_colourBarWindow->getHasTitleBar() ? ZENTGizmo::getTitleBarHeight() : 0;
    const std::int32_t w = m_colourBarWindow->getSize().getdX();
    const std::int32_t h = m_colourBarWindow->getSize().getdY();
    const std::int32_t inner = w - (w >> 3);
    const std::int32_t margin = w >> 4;
    const std::int32_t top = (3 * inner) / 2;
    const ZENTSize2 barSize(inner, h - (3 * top) / 2);
    // The window size first: once a control is made, its platform window
    // passes a new size on to it (and it makes its surfaces again) only
    // when it differs from the content size the control holds.
    if (m_colourBar != nullptr) {
        m_colourBar->setLocation(ZENTPoint2(margin, title + top));
        m_colourBar->setWindowSize(barSize);
        m_colourBar->setSize(barSize);
    }
    if (m_zoomView != nullptr) {
        m_zoomView->setLocation(ZENTPoint2(margin, title + margin));
        m_zoomView->setWindowSize(ZENTSize2(inner, inner));
        m_zoomView->setSize(ZENTSize2(inner, inner));
    }
}

void ZENTVQColourMapSphere::viewWindowPlaced(std::uint32_t view)
{
    if (view == 0) {
        layOutColourBar();
    } else if (view == 1 && m_editor != nullptr) {
        layOutEditor();
        m_editor->setIsFrozen(false);
    }
}

void ZENTVQColourMapSphere::viewWindowHidden(std::uint32_t view)
{
    if (view == 1 && m_editor != nullptr) {
        m_editor->setIsFrozen(true);
    }
}

void ZENTVQColourMapSphere::init()
{
    ZENTVQSphere::init();
    const std::int32_t instance = getInstanceSphereIndex();
    m_selectedBlock.setInstanceIndex(instance);

    std::unique_ptr<ZENTVQColourMapState> made(createFromClassFactory<ZENTVQColourMapState>(globalClassFactory));
    made->setInstanceSphereIndex(instance);
    made->setMasterState(getMasterState());
    made->init();
    ZENTVQColourMapState* state = made.release();
    setState(state);

    buildEditor(state);

    auto* negotiator = addOwnedObject(createFromClassFactory<ZENTVQStateNegotiator>(globalClassFactory));
    negotiator->setSphereInstanceIndex(instance);
    negotiator->checkReady();
    negotiator->setRange(firstIndex, lastIndex);
    negotiator->setAnteRecipient(state);
    setMediator(negotiator);

    negotiator->addSuggester(state);
    negotiator->addSuggester(&m_selectedBlock);
    negotiator->addSuggester(static_cast<ZENTVQStateSuggester*>(m_editor));
    negotiator->addProposer(static_cast<ZENTVQStateProposer*>(this));

    auto* bounds = addOwnedObject(createFromClassFactory<ZENTVQStateParticipantBoundsCheck>(globalClassFactory));
    bounds->addIndexRange(firstIndex, lastIndex);
    negotiator->addParticipant(bounds);
    auto* colourMapRules = addOwnedObject(createFromClassFactory<ZENTVQStateParticipantColourMap>(globalClassFactory));
    colourMapRules->setState(state);
    negotiator->addParticipant(colourMapRules);
    negotiator->addProposer(colourMapRules);
    auto* editorRules = addOwnedObject(createFromClassFactory<ZENTVQStateParticipantCMapEdit>(globalClassFactory));
    editorRules->setState(state);
    editorRules->setSelectedBlockInfo(&m_selectedBlock);
    negotiator->addParticipant(editorRules);
    // Hears each setting of the block once the rules have taken it, so its
    // suggestions are committed together with it.
    auto* colourMapRecipient
        = addOwnedObject(createFromClassFactory<ZENTVQStateRecipientColourMap>(globalClassFactory));
    negotiator->addGroupRecipient(colourMapRecipient);
    negotiator->addSuggester(colourMapRecipient);
    m_editorRecipient = addOwnedObject(createFromClassFactory<ZENTVQStateRecipientCMapEdit>(globalClassFactory));
    m_editorRecipient->setSelectedBlockInfo(&m_selectedBlock);
    m_editorRecipient->setEditControl(m_editor);
    negotiator->addRecipient(m_editorRecipient);
    negotiator->addSuggester(m_editorRecipient);

    m_selectedBlock.refreshColourMapNames();

    auto* arbitrator = addOwnedObject(createFromClassFactory<ZENTVQStateArbitratorBoundsCheck>(globalClassFactory));
    arbitrator->addIndexRange(firstIndex, lastIndex);
    negotiator->addArbitrator(arbitrator);

    buildColourBar(state);
    state->suggestAll();
    m_colourBar->setIsFrozen(false);
}

void ZENTVQColourMapSphere::createControlDialog()
{
    std::unique_ptr<ZENTVQColourMapDialog> dialog(createFromClassFactory<ZENTVQColourMapDialog>(globalClassFactory));
    dialog->setParent(getMainWindow());
    dialog->setState(getState());
    getNegotiator()->addSuggester(static_cast<ZENTVQStateSuggester*>(dialog.get()));
    dialog->setColourMapSphere(this);
    dialog->create();
    ZENTVQColourMapDialog* made = dialog.release();
    setControlDialog(made);
    m_selectedBlock.setControlDialog(made);
    m_selectedBlock.refreshColourMapNames();
}

void ZENTVQColourMapSphere::buildDialogs()
{
    createControlDialog();
    bindControlDialog(getControlDialog(), getNegotiator());
    suggestAllSettings();
}

ZENTVQSphere* ZENTVQColourMapSphere::removeControlDialog()
{
    propose(ZENTVQSetting(getInstanceSphereIndex(), indexCreateHistogram, unitPlain, std::int32_t(-1)));
    // The record fills the dialog's selectors: it must not reach the
    // dialog once the main window has deleted it.
    m_selectedBlock.setControlDialog(nullptr);
    return ZENTVQSphere::removeControlDialog();
}

void ZENTVQColourMapSphere::teardown()
{
    m_selectedBlock.setControlDialog(nullptr);
    ZENTVQSphere::teardown();
    m_colourBarWindow = nullptr;
    m_colourBar = nullptr;
    m_zoomView = nullptr;
    m_editorWindow = nullptr;
    m_editor = nullptr;
    m_editorRecipient = nullptr;
}

ZENTVQChildWindow* ZENTVQColourMapSphere::getViewWindow(std::uint32_t view)
{
    switch (view) {
    case 0:
        return m_colourBarWindow;
    case 1:
        return m_editorWindow;
    default:
        throw new ZENTException("ZENTVQColourMapSphere::getChildWindow invalid WindowIndex");
    }
}

ZENTVQScanControl* ZENTVQColourMapSphere::getScanControl(std::uint32_t view)
{
    // The colour bar and the editor are not scan views: the layouts place
    // their windows and leave the controls as they are.
    switch (view) {
    case 0:
    case 1:
        return nullptr;
    default:
        throw new ZENTException("ZENTVQColourMapSphere::getScanControl invalid WindowIndex");
    }
}

const ZENTString& ZENTVQColourMapSphere::getKeySubString()
{
    static const ZENTString key("ColourMap");
    return key;
}

void ZENTVQColourMapSphere::setBlockColour(std::uint32_t colour)
{
    const std::int32_t instance = getInstanceSphereIndex();
    const ZENTVQSetting components[] = {
        ZENTVQSetting(instance, indexBlockRed, unitPlain, std::uint32_t((colour >> 16) & 255u)),
        ZENTVQSetting(instance, indexBlockGreen, unitPlain, std::uint32_t((colour >> 8) & 255u)),
        ZENTVQSetting(instance, indexBlockBlue, unitPlain, std::uint32_t(colour & 255u)),
    };
    for (const ZENTVQSetting& component : components) {
        ZENTVQMacroPlayerSingleton::getInstance()->logSetting(component);
        propose(component);
    }
}

void ZENTVQColourMapSphere::onColourEvent(const ZENTColourEvent& event)
{
    setBlockColour(event.getColour());
}

void ZENTVQColourMapSphere::setCScanControl(ZENTVQColourMappedScanControl* view)
{
    if (m_editor == nullptr) {
        return;
    }
    m_editor->setColourMappedScanControl(view);
    // Unlinked, the editor has no map of a view to select.
    if (view == nullptr) {
        return;
    }
    const std::int32_t instance = getInstanceSphereIndex();
    std::uint32_t map = ZENTVQSetting(instance)
                            .getCurrentSetting(m_editor->getColourMapSettingIndex())
                            .convert(unitPlain, false)
                            .getUnsignedLong();
    // Map 0 is the default map, which the selector does not offer.
    if (map == 0) {
        map = 1;
    }
    // A map the selector does not list (its names not read yet) leaves the
    // selection as it is.
    std::uint32_t position = 0;
    if (m_selectedBlock.getNameStrings().findPosition(map, position)) {
        propose(ZENTVQSetting(instance, indexMapIndex, unitPlain, position));
    }
}

ZENTMutex* ZENTVQColourMapSphere::getFirstEditorMutex() const
{
    return m_editor != nullptr ? m_editor->getFirstDrawMutex() : nullptr;
}

ZENTMutex* ZENTVQColourMapSphere::getSecondEditorMutex() const
{
    return m_editor != nullptr ? m_editor->getSecondDrawMutex() : nullptr;
}
