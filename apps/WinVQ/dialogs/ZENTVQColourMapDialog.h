#pragma once

// The colour-map sphere's control dialog, across the bottom of the main
// window, bound to the colour-map state. It holds no colour-map data of its
// own: every control is bound to a setting of the "ColourMap" block.
//
//   tab 0  the view whose colour map is worked on (B-1, C-1 to C-4, T-1),
//          the scheme (the maps offered for the view's metric), the range
//          of the active colour-map parameter group (Low, High, Pan, Auto,
//          Rev, Zoom) and the view's histogram;
//   tab 1  the map editor: new, copy and delete maps, the map's name,
//          kinds and scale, its blocks and their colours, with the colour
//          block, the HSV colour wheel and the block swatch as pickers.
//
// The tab shown is the value of ColourMap.ViewIndex (the side tabs). The
// pickers' colour signals go to the colour-map sphere, which makes them the
// edited block's colour; the committed red, green and blue are folded into
// blockColour and shown on the colour block, whose signal (fired on blue
// only) feeds the block swatch's recent colours.
//
// As a recipient it follows committed settings: the scheme list follows the
// metric of the view worked on, the range controls follow the active
// parameter group (groups 97 and 98 while a map's range is fixed), one map
// is remembered per C-scan view, the controls lock while a scan runs.
// Its own suggestions go through its ZENTVQStateSuggester part, which the
// sphere connects to its negotiator; a refused one throws
// ZENTExceptionVQColourMapDialogSuggestFailed.
//
// Made through the class factory by the colour-map sphere, which sets the
// parent, the state and itself (setColourMapSphere, before tab 1 is
// built), creates it and hands it to the main window (which owns it). The
// controls are children of the dialog; the pointers kept to them are
// cleared when their tab is left. The sphere is not owned.
// User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTSequence.h"
#include "ZENTVQCMapNameStrings.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateSuggester.h"

#include <array>
#include <cstdint>

class ZENTControl;
class ZENTVQBlockColourSwatchControl;
class ZENTVQColourBlockControl;
class ZENTVQColourMapSphere;
class ZENTVQColourMappedScanHistogramControl;
class ZENTVQHSVColourSwatchControl;
class ZENTVQTextDialArrowsSuggester;

ZENT_DECLARE_EXCEPTION(
    ZENTExceptionVQColourMapDialogSuggestFailed, ZENTException, "ZENTExceptionVQColourMapDialogSuggestFailed")

class ZENTVQColourMapDialog : public ZENTVQControlDialog, public ZENTVQStateSuggester {
public:
    // Settings of the colour-map state.
    static constexpr std::int32_t activeIndexSetting = 68014;
    static constexpr std::int32_t colourMapViewSetting = 68015;
    static constexpr std::int32_t autoSetColourMapSetting = 68016;
    static constexpr std::int32_t applicationStateSetting = 68017;
    static constexpr std::int32_t secondApplicationStateSetting = 68041;
    static constexpr std::int32_t createHistogramSetting = 68018;
    static constexpr std::int32_t autoSetButtonSetting = 68019;
    static constexpr std::int32_t panSetting = 68020;
    static constexpr std::int32_t schemeIndexSetting = 68022;
    static constexpr std::int32_t histogramViewSetting = 68024; // ColourMap.CMSCP
    static constexpr std::int32_t viewIndexSetting = 68025;
    static constexpr std::int32_t paletteNameSetting = 68034;
    static constexpr std::int32_t mapIndexSetting = 68036;
    static constexpr std::int32_t newMapSetting = 68037;
    static constexpr std::int32_t copyMapSetting = 68038;
    static constexpr std::int32_t deleteMapSetting = 68039;
    static constexpr std::int32_t equalBlocksSetting = 68043;
    static constexpr std::int32_t timeOfFlightSetting = 68045;
    static constexpr std::int32_t amplitudeSetting = 68046;
    static constexpr std::int32_t scaleStartSetting = 68047;
    static constexpr std::int32_t scaleEndSetting = 68048;
    static constexpr std::int32_t blockCountSetting = 68049;
    static constexpr std::int32_t lockSetting = 68050;
    static constexpr std::int32_t blockSelectorSetting = 68052;
    static constexpr std::int32_t addBlockSetting = 68053;
    static constexpr std::int32_t deleteBlockSetting = 68054;
    static constexpr std::int32_t smoothSetting = 68055;
    static constexpr std::int32_t linkSetting = 68056;
    static constexpr std::int32_t blockStartSetting = 68057;
    static constexpr std::int32_t blockEndSetting = 68058;
    static constexpr std::int32_t blockRedSetting = 68059;
    static constexpr std::int32_t blockGreenSetting = 68060;
    static constexpr std::int32_t blockBlueSetting = 68061;
    // Parameter group p: setting j (0 scheme, 1 low, 2 high, 3 zoom,
    // 4 reversed, 5 mean) at firstGroupSetting + 6 p + j.
    static constexpr std::int32_t firstGroupSetting = 68062;
    static constexpr std::int32_t groupSize = 6;
    // The groups shown while a map's range is fixed.
    static constexpr std::uint32_t fixedAmplitudeGroup = 97;
    static constexpr std::uint32_t fixedTimeOfFlightGroup = 98;
    // A setting's maximum lies this far above it.
    static constexpr std::int32_t maximumOffset = 1284;
    // Of other states of the instance.
    static constexpr std::int32_t scanCurrentViewSetting = 3007;
    static constexpr std::int32_t firstCScanMetricSetting = 9939; // view k at + 5 k
    static constexpr std::int32_t tScanFocusMetricSetting = 24100;
    static constexpr std::int32_t instanceViewSetting = 69941;
    static constexpr std::int32_t colourMapEditorOpenSetting = 70001; // Instance.CmEdView
    // The view choice's T-scan button and the instance views showing a T-scan.
    static constexpr std::uint32_t tScanViewChoice = 5;
    // What blockColour starts from: opaque black.
    static constexpr std::uint32_t opaqueBlack = 0xFF000000u;
    // The tab-1 controls that lock while a scan runs, in order.
    static constexpr std::array<std::int32_t, 22> editorSettings
        = { newMapSetting, copyMapSetting, deleteMapSetting, mapIndexSetting, paletteNameSetting, timeOfFlightSetting,
              amplitudeSetting, scaleStartSetting, scaleEndSetting, lockSetting, blockCountSetting, equalBlocksSetting,
              blockSelectorSetting, addBlockSetting, deleteBlockSetting, smoothSetting, linkSetting, blockStartSetting,
              blockEndSetting, blockRedSetting, blockGreenSetting, blockBlueSetting };

    // Sizes, design units.
    static constexpr std::int32_t dialWidth = 4840;
    static constexpr std::int32_t dialHeight = 8960;
    static constexpr std::int32_t buttonHeight = 1628;
    static constexpr std::int32_t editBoxHeight = 3263;
    static constexpr std::int32_t radioButtonGap = 512;
    static constexpr std::int32_t columnGapWidth = 1024;
    static constexpr std::int32_t buttonGap = 275;

    // Placed across the bottom of the main window, no controls yet.
    ZENTVQColourMapDialog();
    // The dialog's destroy (run when the main window lets it go) has
    // unbound its controls.
    ~ZENTVQColourMapDialog() override;

    // The sphere the pickers report to (not owned); before tab 1 is built.
    void setColourMapSphere(ZENTVQColourMapSphere* sphere) { m_colourMapSphere = sphere; }
    ZENTVQColourMapSphere* getSphere() const { return m_colourMapSphere; }

    std::int32_t getMenuSettingIndex() const override { return viewIndexSetting; }
    std::uint32_t getNumberOfMenus() const override { return 2; }
    const ZENTString& getDialogName() const override;
    // The base's refresh, then the reactions by the committed index.
    void accept(const ZENTVQSetting& setting) override;
    // Locks or frees the controls of the shown tab (building: tab 0, being
    // built) by the application state; on tab 0 also moves the range
    // controls to the active group. Another tab throws a ZENTException.
    void setControlStates(bool building);

    const ZENTVQCMapNameStrings& getSchemeNames() const { return m_schemeNames; }
    const ZENTSequence<ZENTControl*>& getSchemeControls() const { return m_schemeControls; }
    ZENTVQTextDialArrowsSuggester* getLowControl() const { return m_lowControl; }
    ZENTVQTextDialArrowsSuggester* getHighControl() const { return m_highControl; }
    ZENTVQTextDialArrowsSuggester* getPanControl() const { return m_panControl; }
    ZENTVQColourMappedScanHistogramControl* getHistogram() const { return m_histogram; }
    ZENTVQHSVColourSwatchControl* getHSVSwatch() const { return m_hsvSwatch; }
    ZENTVQBlockColourSwatchControl* getBlockSwatch() const { return m_blockSwatch; }
    ZENTVQColourBlockControl* getColourBlock() const { return m_colourBlock; }
    std::uint32_t getBlockColour() const { return m_blockColour; }
    bool getIsViewChanging() const { return m_viewChanging; }
    // The map last chosen for a view slot (0: none).
    std::uint32_t getRememberedMap(std::uint32_t slot) const { return m_rememberedMap.at(slot); }
    std::uint32_t getLastViewSlot() const { return m_lastViewSlot; }

protected:
    void createMenu0Controls() override;
    void createMenu1Controls() override;
    void releaseMenu0Controls() override;
    void releaseMenu1Controls() override;

private:
    // Suggests through the dialog's own suggester; a refusal throws
    // ZENTExceptionVQColourMapDialogSuggestFailed.
    void suggestOrThrow(const ZENTVQSetting& setting);
    ZENTVQSetting current(std::int32_t settingIndex) const;
    std::int32_t instance() const;
    void postEditorOpen(bool open) const;

    // Tab 0's view choice, its disabled flags by the instance's view.
    ZENTSequence<bool> chooseView();
    void createHistogram();
    // A picker or the colour block, made by the class factory in a new
    // column and shown.
    template <typename Control> Control* createPicker(const ZENTSize2& size);

    void chooseScheme(const ZENTVQSetting& setting);
    void updateSchemeList(const ZENTVQSetting& setting);
    void updateThresholdControls(bool initial);
    void rebindThresholdControls(std::uint32_t group, std::int32_t unit);
    void setBlockColourChannel(const ZENTVQSetting& setting);
    // The map at a position of the scheme list; false when the list does
    // not reach it.
    bool getListedMap(std::uint32_t position, std::uint32_t& map) const;
    // The map editor's selector reads its range again.
    void refreshMapIndexRange();

    ZENTVQCMapNameStrings m_schemeNames;
    ZENTSequence<ZENTControl*> m_schemeControls;
    ZENTVQTextDialArrowsSuggester* m_lowControl = nullptr; // children, owned by the child list
    ZENTVQTextDialArrowsSuggester* m_highControl = nullptr;
    ZENTVQTextDialArrowsSuggester* m_panControl = nullptr;
    ZENTVQColourMappedScanHistogramControl* m_histogram = nullptr;
    ZENTVQHSVColourSwatchControl* m_hsvSwatch = nullptr;
    ZENTVQBlockColourSwatchControl* m_blockSwatch = nullptr;
    ZENTVQColourBlockControl* m_colourBlock = nullptr;
    ZENTVQColourMapSphere* m_colourMapSphere = nullptr; // not owned
    std::uint32_t m_blockColour = opaqueBlack;
    bool m_viewChanging = false;
    std::array<std::uint32_t, 4> m_rememberedMap {};
    std::uint32_t m_lastViewSlot = 0;
};

ZENT_CLASS_KEY(ZENTVQColourMapDialog)
