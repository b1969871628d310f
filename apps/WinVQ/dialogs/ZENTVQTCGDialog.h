#pragma once

// The TCG sphere's control dialog, at the bottom of the main window and
// bound to the TCG state: the gain, the TCG mode (logarithmic, custom points
// or off), the trigger point ("Interface"), the logarithmic gradient with a
// coarse or fine step and the command converting it into points, and the
// editing of the custom points. One custom point is shown at a time: the
// point selector moves the depth and level controls, made for point 0, to
// the selected point's settings. The controls are enabled by the TCG mode,
// the application state and the number of points; the sphere itself acts
// on the add, remove and convert commands when they are committed.
//
// Made through the class factory by the TCG sphere, which sets the parent
// and the state, creates it and hands it to the main window (which owns
// it). The gradient dial is a child of the dialog. User-interface thread
// only.

#include "ZENTClassKey.h"
#include "ZENTVQControlDialog.h"

#include <cstdint>

class ZENTVQTCGDialog : public ZENTVQControlDialog {
public:
    // Settings of the TCG state.
    static constexpr std::int32_t onlineStateSettingIndex = 23947;
    static constexpr std::int32_t applicationStateSettingIndex = 23948;
    static constexpr std::int32_t gainSettingIndex = 23951;
    static constexpr std::int32_t triggerPointSettingIndex = 23952;
    static constexpr std::int32_t activeStateSettingIndex = 23954;
    static constexpr std::int32_t logGradientSettingIndex = 23955;
    static constexpr std::int32_t gradientCoarseFineSettingIndex = 23956;
    static constexpr std::int32_t addPointSettingIndex = 23957;
    static constexpr std::int32_t removePointSettingIndex = 23958;
    static constexpr std::int32_t convertSettingIndex = 23959;
    static constexpr std::int32_t viewIndexSettingIndex = 23960;
    static constexpr std::int32_t activeIndexSettingIndex = 23961;
    static constexpr std::int32_t numberOfPointsSettingIndex = 23962;
    // Point p's depth at firstPointSettingIndex + pointStride * p, its
    // delta gain right after it.
    static constexpr std::int32_t firstPointSettingIndex = 23963;
    static constexpr std::int32_t pointStride = 2;
    static constexpr std::uint32_t numberOfPoints = 16;
    // The TCG modes (TCGActiveState).
    static constexpr std::uint32_t modeLog = 0;
    static constexpr std::uint32_t modeCustom = 1;
    static constexpr std::uint32_t modeOff = 2;
    static constexpr std::uint32_t numberOfModes = 3;
    // One step of the gradient dial, dB/mm: coarse and fine.
    static constexpr double coarseGradientStep = 0.1;
    static constexpr double fineGradientStep = 0.02;

    // Sizes, design units.
    static constexpr std::int32_t dialWidth = 4840;
    static constexpr std::int32_t dialHeight = 8960;
    static constexpr std::int32_t buttonHeight = 1628;
    static constexpr std::int32_t columnGapWidth = 1024;
    static constexpr std::int32_t buttonSpacer = 275;

    ZENTVQTCGDialog();
    // The dialog's destroy (run when the main window lets it go) has
    // unbound its controls.
    ~ZENTVQTCGDialog() override;

    std::int32_t getMenuSettingIndex() const override { return viewIndexSettingIndex; }
    const ZENTString& getDialogName() const override;
    // The base's refresh, then the enabling, the gradient's step or the
    // move of the point controls to the selected point.
    void accept(const ZENTVQSetting& setting) override;

    // Enables and disables the controls by the application state, the TCG
    // mode, the number of points and the selected point.
    void updateControlStates();
    // The gradient dial of the page; null when the user may not see it.
    ZENTVQTextDialArrowsSuggester* getGradientDial() const { return m_gradientDial; }

protected:
    void createMenu0Controls() override;
    void releaseMenu0Controls() override { m_gradientDial = nullptr; }

private:
    const ZENTVQSetting& stored(std::int32_t settingIndex) const;
    // The point the point controls are on for a selected index: the index
    // itself, or the last point for one beyond them.
    static std::uint32_t shownPoint(std::uint32_t activeIndex);
    static double gradientStep(std::uint32_t coarseFine);

    ZENTVQTextDialArrowsSuggester* m_gradientDial = nullptr; // a child, owned by the child list
};

ZENT_CLASS_KEY(ZENTVQTCGDialog)
