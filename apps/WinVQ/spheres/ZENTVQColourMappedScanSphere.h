#pragma once

// The base of the spheres whose views draw samples through a colour map
// (the image-scan spheres and the B-scan sphere). It binds those views to
// the colour-map settings of the sphere's block: a committed colour-map
// option asks every view of that colour-map parameter to rebuild its
// colour table, the auto-set setting runs the matching views' automatic
// range, and the create-histogram setting links the first matching view to
// the histogram.
//
// Where the block's settings lie is the derived sphere's: it gives the
// range of its mirrors of the shared colour-map options (six per
// colour-map parameter), its mirrors of CreateHistogram and
// AutoSetColourMap (setColourMapSettingIndices, before this class's init),
// and answers which of its views shows a colour-map parameter
// (findColourMappedScanControl) and where its colour-map view, colour
// table and focus-data settings are.
//
// Ownership as the sphere base's. User-interface thread only.

#include "ZENTException.h"
#include "ZENTVQSphere.h"
#include "ZENTVQStateProposer.h"
#include "ZENTVQStateRecipient.h"

#include <cstdint>

class ZENTCScanParameter;
class ZENTVQColourMappedScanControl;

class ZENTVQColourMappedScanSphere : public ZENTVQSphere, public ZENTVQStateRecipient, public ZENTVQStateProposer {
public:
    static constexpr std::int32_t settingsPerOptionSet = 6;

    ZENTVQColourMappedScanSphere();
    ~ZENTVQColourMappedScanSphere() override;

    void init() override;
    void teardown() override;

    // The block's colour-map settings; all 0 until set.
    void setColourMapSettingIndices(
        std::int32_t firstOption, std::int32_t lastOption, std::int32_t createHistogram, std::int32_t autoSet);
    std::int32_t getFirstOptionSettingIndex() const { return m_firstOptionIndex; }
    std::int32_t getLastOptionSettingIndex() const { return m_lastOptionIndex; }
    std::int32_t getCreateHistogramSettingIndex() const { return m_createHistogramIndex; }
    std::int32_t getAutoSetSettingIndex() const { return m_autoSetIndex; }

    // The next view from position on (which is advanced past it) that shows
    // the colour-map parameter; null when there is none. The parameter's
    // scan type is not set: views compare gate, metric and relative flag.
    virtual ZENTVQColourMappedScanControl* findColourMappedScanControl(
        const ZENTCScanParameter& parameter, std::uint32_t& position)
        = 0;
    virtual std::int32_t getColourMapViewSettingIndex() = 0;
    virtual std::int32_t getColourLUTSettingIndex() = 0;
    virtual std::int32_t getFocusDataSettingIndex(bool amplitude, bool maximum) = 0;

    // A committed colour-map option: a rebuild request to every view of its
    // colour-map parameter. The auto-set setting (a packed parameter): the
    // automatic range of every matching view. The create-histogram setting
    // (a packed parameter): the view's histogram link proposed with the
    // first matching view (ZENTExceptionVQColourMappedScanSphereProposeFailed
    // when refused). Derived spheres call this first from their own.
    void accept(const ZENTVQSetting& setting) override;

private:
    std::int32_t m_firstOptionIndex = 0;
    std::int32_t m_lastOptionIndex = 0;
    std::int32_t m_createHistogramIndex = 0;
    std::int32_t m_autoSetIndex = 0;
};

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQColourMappedScanSphereProposeFailed, ZENTException,
    "ZENTExceptionVQColourMappedScanSphereProposeFailed")
