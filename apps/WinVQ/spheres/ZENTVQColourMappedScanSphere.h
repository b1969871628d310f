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
// The views tell the sphere when they gain or lose the focus and when they
// rebuild their colour tables (SphereNotices): the focused view becomes the
// colour-map view (the block's mirror of ColourMapView holds its view
// number less one), and the colour-map view's table and data range go into
// the block's colour-table and focus-data settings, from where the
// colour-map sphere's colour bar takes them.
//
// Ownership as the sphere base's. User-interface thread only.

#include "ZENTException.h"
#include "ZENTVQColourMappedScanControl.h"
#include "ZENTVQSphere.h"
#include "ZENTVQStateProposer.h"
#include "ZENTVQStateRecipient.h"

#include <cstdint>

class ZENTCScanParameter;
class ZENTColourLUT;
class ZENTVQColourMappedScanControl;

class ZENTVQColourMappedScanSphere : public ZENTVQSphere,
                                     public ZENTVQStateRecipient,
                                     public ZENTVQStateProposer,
                                     public ZENTVQColourMappedScanControl::SphereNotices {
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

    // A view of view number n (as it reports itself) gained the focus: the
    // colour table is emptied, the colour-map view becomes n - 1
    // (ZENTExceptionVQColourMappedScanSphereProposeFailed when refused), the
    // view's table and data range follow. Losing the focus changes nothing.
    void viewFocusChanged(std::int32_t n, ZENTVQColourMappedScanControl* view, bool focus) override;
    // Only for the colour-map view (n - 1): while it rebuilds, the colour
    // table is emptied; afterwards it is the view's new table, and the data
    // range follows. Refusals are ignored.
    void viewColourLUTChanged(std::int32_t n, ZENTVQColourMappedScanControl* view, bool changing) override;
    // The view's data range as focus data: in percent of full scale for an
    // amplitude view, as fractions of full scale (unit 7) for a
    // time-of-flight view; nothing for a view without data. Another metric
    // throws ZENTExceptionVQColourMappedScanSphereUnsupportedScanMetric.
    void updateFocusData(ZENTVQColourMappedScanControl* view);

    // The colour bar beside the views shows one of the views on the screen:
    // while the colour-map view is hidden (or not there), the sphere's
    // colour-bar view, when shown and drawing, becomes the colour-map view
    // as if it had gained the focus. Called after a layout and after the
    // colour-bar view rebuilt its table.
    void takeColourBarFromHiddenView();

protected:
    // The view that takes the colour bar from a hidden one; null (the
    // base's answer) for a sphere whose views never do.
    virtual ZENTVQColourMappedScanControl* getColourBarView() { return nullptr; }
    void windowLayoutApplied() override { takeColourBarFromHiddenView(); }

private:
    // Proposes the colour-table setting; true when it was taken.
    bool proposeColourLUT(ZENTColourLUT* table);

    std::int32_t m_firstOptionIndex = 0;
    std::int32_t m_lastOptionIndex = 0;
    std::int32_t m_createHistogramIndex = 0;
    std::int32_t m_autoSetIndex = 0;
};

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQColourMappedScanSphereProposeFailed, ZENTException,
    "ZENTExceptionVQColourMappedScanSphereProposeFailed")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQColourMappedScanSphereUnsupportedScanMetric, ZENTException,
    "ZENTExceptionVQColourMappedScanSphereUnsupportedScanMetric")
