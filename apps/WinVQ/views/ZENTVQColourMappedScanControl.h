#pragma once

// The base of every scan view that shows sample values through a colour map
// (the B-scan, C-scan and T-scan views and the zoom views). It links the
// view to its block of six colour-map settings in its state (which map,
// which value range, the histogram zoom, reversed or not), owns the bounded
// colour table the view draws with and rebuilds it on the user-interface
// thread whenever the block or the map changes, sets the block's range from
// the view's own data (autoRange), keeps the histogram of the view's data
// for its histogram view, and tells the colour-mapped sphere when the table
// changes and when the view gains or loses the focus.
//
// The block of a view starts at colourMapSettingBase + 6 x the packed index
// (without scan type) of its colour-map parameter: CMOScheme (the map's
// library index), CMOLowThreshold, CMOHighThreshold (in "mm" for
// time-of-flight blocks, in "%" otherwise), CMOZoom, CMOReversedThreshold,
// CMOMeanCoord (not read here). Settings are read for the instance of the
// view's state.
//
// Rebuilds: requestColourLUTRebuild posts one application message of kind 3
// whose payload is this view, however often it is called before the message
// is handled. The application's handler passes the payload to
// rebuildColourLUTOfPostedView, which rebuilds only a view that still
// exists: colour-mapped views enter a process-wide table of live views when
// they are constructed and leave it when they are destroyed, so the message
// of a view destroyed meanwhile is dropped.
//
// Threads: construction, destruction, rebuildColourLUT, autoRange and
// setHasFocus run on the user-interface thread; getColourLUT runs on the
// render thread while the view draws, and may request a rebuild from
// there. The rebuild replaces the table under the counted render lock, so
// the render thread never draws with a table being replaced. The pending
// flag is atomic; the live-view table has a lock of its own.
//
// Ownership: the view owns its table, histogram and setting poster; the
// colour-mapped sphere (which outlives its views), the state and the
// colour-map library are not owned.

#include "ZENTCScanParameter.h"
#include "ZENTException.h"
#include "ZENTString.h"
#include "ZENTVQHistogram.h"
#include "ZENTVQScanControl.h"

#include <atomic>
#include <cstdint>
#include <memory>

class ZENTVQBoundedColourLUT;
class ZENTVQProgrammableColourLUTFactorySingleton;
class ZENTVQSettingPoster;

ZENT_DECLARE_EXCEPTION(
    ZENTVQColourMappedScanControlMissingColourMap, ZENTException, "ZENTVQColourMappedScanControlMissingColourMap")

class ZENTVQColourMappedScanControl : public ZENTVQScanControl {
public:
    // What the colour-mapped sphere hears from its views: position is the
    // view's place in the sphere's list of views as its settings count it.
    // viewColourLUTChanged comes with changing true before a view's table
    // is replaced and with false after every rebuild, whether it made a new
    // table or not; viewFocusChanged when the view gains or loses the focus.
    class SphereNotices {
    public:
        virtual ~SphereNotices() = default;
        virtual void viewColourLUTChanged(std::int32_t position, ZENTVQColourMappedScanControl* view, bool changing)
            = 0;
        virtual void viewFocusChanged(std::int32_t position, ZENTVQColourMappedScanControl* view, bool focus) = 0;
    };

    // Takes the colour-map library (made on first use), makes the setting
    // poster and enters the table of live views.
    ZENTVQColourMappedScanControl();
    // Leaves the table of live views, then deletes the table.
    ~ZENTVQColourMappedScanControl() override;

    // The settings of the view's state the derived view sets at its create:
    // the first setting of block 0 and the pointer setting CMSCP through
    // which the sphere publishes the focused view (the base less one).
    void setColourMapSettingBase(std::int32_t base) { m_colourMapSettingBase = base; }
    std::int32_t getColourMapSettingBase() const { return m_colourMapSettingBase; }
    void setViewPointerSettingIndex(std::int32_t index) { m_viewPointerSettingIndex = index; }
    std::int32_t getViewPointerSettingIndex() const { return m_viewPointerSettingIndex; }
    // The first setting of this view's block.
    std::int32_t getColourMapBlockIndex();

    void setColourMappedSphere(SphereNotices* sphere) { m_colourMappedSphere = sphere; }
    SphereNotices* getColourMappedSphere() const { return m_colourMappedSphere; }

    // The table to draw with (null before the first rebuild). When the map
    // it was made from has changed in the library since (or is gone), a
    // rebuild is requested and this table is returned once more.
    ZENTVQBoundedColourLUT* getColourLUT();
    // The name of the map the table was made from.
    const ZENTString& getColourMapName() const { return m_colourMapName; }

    // Posts the rebuild message unless one is pending already. Any thread.
    void requestColourLUTRebuild();
    bool getIsRebuildPending() const { return m_rebuildPending.load(); }
    // The rebuild, under the render lock: the sphere is told "changing";
    // the block's map m gives a new table, bounded by the block's low and
    // high thresholds (or the map's own scale when the map has a fixed
    // range) in raw sample values and reversed as the block says; then the
    // sphere is told "changed". Low above high keeps the new table's own
    // bounds. A map m the library does not hold keeps the old table and,
    // after "changed", throws ZENTVQColourMappedScanControlMissingColourMap.
    // A view without a state does nothing.
    void rebuildColourLUT();
    // The handler's entry point for the payload of a rebuild message:
    // rebuilds the view when it is still alive and returns true; returns
    // false, touching nothing, otherwise. User-interface thread.
    static bool rebuildColourLUTOfPostedView(void* view);
    // Whether the view is in the table of live views.
    static bool getIsLiveView(const void* view);
    // The live view of the instance that reports itself as view number n
    // to its colour-mapped sphere; null when there is none.
    static ZENTVQColourMappedScanControl* findLiveView(std::int32_t instance, std::int32_t n);

    // Posts the block's low and high thresholds taken from the view's data
    // (a range running through 0 becomes 0 to the larger magnitude; an
    // empty or single-valued range 0 to 1000 raw units), then requests a
    // rebuild. Under the render lock; a view without a state does nothing.
    void autoRange();

    ZENTVQSettingPoster* getSettingPoster() const { return m_settingPoster.get(); }

    // The toolkit's focus handling, then the sphere's focus notice.
    void setHasFocus(bool focus) override;

    // Operations of the derived views.
    virtual void notifyColourLUTChanging();
    virtual void notifyColourLUTChanged();
    virtual std::int32_t getSphereViewPosition() = 0;
    // Fraction bits of the view's fixed-point samples.
    virtual std::int32_t getSampleBitDepth() = 0;
    virtual ZENTCScanParameter getColourMapParameter() = 0;
    // The smallest and largest valid sample (of their magnitudes when
    // absolute). A view without a valid sample sets both to the same value.
    virtual void getDataRange(std::int32_t& minimum, std::int32_t& maximum, bool absolute) = 0;
    // Refills the histogram from the view's data and returns it; null when
    // the view has none to give. Called by the histogram view while it
    // holds the view's data mutexes.
    virtual ZENTVQHistogram* updateHistogram() = 0;

protected:
    ZENTVQHistogram& getHistogram() { return m_histogram; }

private:
    // The instance whose settings the view reads; 0 without a state.
    std::int32_t getInstance() const;

    std::int32_t m_colourMapSettingBase = 0;
    std::int32_t m_viewPointerSettingIndex = -1;
    // Replaced under the render lock; read while the view draws. Shared: the
    // colour bar keeps the table it shows until it is handed another, so a
    // rebuild or the view's end never frees a table the bar still draws.
    std::shared_ptr<ZENTVQBoundedColourLUT> m_colourLUT;
    ZENTVQHistogram m_histogram;
    std::unique_ptr<ZENTVQSettingPoster> m_settingPoster;
    SphereNotices* m_colourMappedSphere = nullptr; // not owned
    std::atomic<bool> m_rebuildPending { false };
    ZENTString m_colourMapName;
    ZENTVQProgrammableColourLUTFactorySingleton* m_colourLUTFactory; // not owned
};
