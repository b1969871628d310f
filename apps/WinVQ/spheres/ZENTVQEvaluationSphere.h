#pragma once

// The sphere of the evaluation tools: it owns the Evaluation block of
// settings (70429-70584, ZENTVQEvaluationState), binds the evaluation
// dialog and turns the active scan image (a C-scan or T-scan image, named
// by the ActiveImageScan setting) into defect indications: a threshold
// view of the image, its connected regions and the rectangles handed to the
// image-scan sphere, the defect mask those leave and the statistics of
// shapes the operator drops on the image.
//
// Transient values (texts, shapes, rectangles) go out as pulses: two
// suggestions of the setting through the sphere's own suggester, the value
// and then no value, so that the state never keeps a pointer to something
// the sphere frees and the same value pulsed again is again a change.
//
// Wiring before init (the instance's builder): setMainWindow,
// setMasterState, setInstanceSphereIndex, setInstanceSphere. Ownership: the
// state, the negotiator and its bounds checks (the owned objects), the
// defect mask and the defect records are the sphere's; the active image,
// the shapes and the instance are not; the dialog belongs to the main
// window. User-interface thread only, inside mediation.

#include "ZENTClassKey.h"
#include "ZENTVQDefectRecord.h"
#include "ZENTVQSphere.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQStateSuggester.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ZENTImageScan;
class ZENTMonochromeImage;
class ZENTString;
class ZENTVQDefectPrimitive;
class ZENTVQInstanceSphere;

class ZENTVQEvaluationSphere : public ZENTVQSphere, public ZENTVQStateRecipient, public ZENTVQStateSuggester {
public:
    // The block.
    static constexpr std::int32_t firstIndex = 70429;
    static constexpr std::int32_t lastIndex = 70584;
    // Settings of the block the sphere reads, suggests or reacts to.
    static constexpr std::int32_t indexAnnotationString = 70440;
    static constexpr std::int32_t indexDeleteAllPrimitives = 70444;
    static constexpr std::int32_t indexDefectPrimitiveColourIndex = 70447;
    static constexpr std::int32_t indexApplicationState = 70448;
    static constexpr std::int32_t indexGenPresetDefect = 70450;
    static constexpr std::int32_t indexAreaCalcType = 70453;
    static constexpr std::int32_t indexReferenceAmplitude = 70457;
    static constexpr std::int32_t indexDeltaAmplitude = 70458;
    static constexpr std::int32_t indexReferenceTimeOfFlight = 70459;
    static constexpr std::int32_t indexDeltaTimeOfFlight = 70460;
    static constexpr std::int32_t indexMaskStatus = 70461;
    static constexpr std::int32_t indexSNRMultipier = 70463;
    static constexpr std::int32_t indexUpdateDefectStats = 70464;
    static constexpr std::int32_t indexSaveCSV = 70465;
    static constexpr std::int32_t indexActiveImageScan = 70466;
    static constexpr std::int32_t indexGenerateMinDefectRects = 70467;
    static constexpr std::int32_t indexGenerateAllDefectRects = 70468;
    static constexpr std::int32_t indexGenRect = 70469;
    static constexpr std::int32_t indexDefectSepScalar = 70470;
    static constexpr std::int32_t indexMinDefectLength = 70471;
    static constexpr std::int32_t indexMaxDefectLength = 70472;
    static constexpr std::int32_t indexMaxDefectArea = 70473;
    static constexpr std::int32_t indexActiveDefectDrop = 70474;
    static constexpr std::int32_t indexActiveAreaStatsString = 70475;
    static constexpr std::int32_t indexDefectAreaThreshold = 70476;
    static constexpr std::int32_t indexSnap = 70477;
    static constexpr std::int32_t indexSaveDefectScan = 70478;
    static constexpr std::int32_t indexSuggestAllInProgress = 70480;

    ZENTVQEvaluationSphere();
    // Runs the teardown; the mask and the records go with the sphere.
    ~ZENTVQEvaluationSphere() override;

    void setInstanceSphere(ZENTVQInstanceSphere* instance) { m_instanceSphere = instance; }
    ZENTVQInstanceSphere* getInstanceSphere() const { return m_instanceSphere; }

    // The base's checks, then the Evaluation state (given the instance index
    // and the master state), the negotiator over the block with the state
    // and the sphere as suggesters, the bounds checks, the state as ante
    // and the sphere as post recipient, and a suggest-all. Class-factory and
    // state failures are thrown.
    void init() override;
    // Makes the evaluation dialog over the state, gives it the sphere,
    // creates it, makes it the control dialog, connects its proposer part to
    // the negotiator, binds it and lets the state suggest all again.
    void buildDialogs() override;
    // Takes the dialog's recipient and proposer parts off the negotiator,
    // then the base's operation.
    ZENTVQSphere* removeControlDialog() override;
    void teardown() override;

    // Every committed setting of the block, dispatched on its index:
    // threshold settings and SNRMultipier ask for new defect statistics
    // (UpdateDefectStats = true); a non-null ActiveImageScan becomes the
    // active image; GenerateMinDefectRects = true generates the defect
    // rectangles; ActiveDefectDrop asks for the statistics of the shape;
    // Snap and AreaCalcType go to the shapes' class-wide values; a
    // DefectPrimitiveColourIndex that the sphere did not suggest itself is
    // kept as the user's colour; an annotation holding a character above
    // 7-bit ASCII repaints the main window (unless a suggest-all is
    // running). Others are ignored.
    void accept(const ZENTVQSetting& setting) override;

    ZENTImageScan* getActiveImageScan() const { return m_activeImageScan; }
    const ZENTMonochromeImage* getDefectMask() const { return m_defectMask.get(); }
    std::uint32_t getUserColourIndex() const { return m_userColourIndex; }
    // The records of the last generation (one per rectangle handed out, in
    // the order of their labels) and the counts the statistics use.
    const std::vector<ZENTVQDefectRecord>& getDefectRecords() const { return m_defectRecords; }
    std::uint32_t getMarkedPixelCount() const { return m_markedPixelCount; }
    std::uint32_t getValidSampleCount() const { return m_validSampleCount; }
    bool getIsGeneratingRectangles() const { return m_generatingRectangles; }
    std::uint32_t getCurrentRecordIndex() const { return m_currentRecordIndex; }
    bool getIsSuggestingOwnColour() const { return m_suggestingOwnColour; }
    // Whether the last statistics text said that the defect indications are
    // missing (the text the page shows).
    bool getIsSayingIndicationsMissing() const { return m_saidIndicationsMissing; }

protected:
    // Suggests the setting through the sphere's own suggester; a refusal
    // that only limits the value is ignored.
    void suggestOwn(const ZENTVQSetting& setting);
    // A text pulse of ActiveAreaStatsString: the text, then no text.
    void pulseStatisticsText(const ZENTString& text);
    // Suggests DefectPrimitiveColourIndex with the sphere's own colour
    // flag raised, so that the commit does not count as the user's choice.
    void suggestOwnColour(std::uint32_t colour);

    // The detection on the active image (see
    // ZENTVQEvaluationSphereGeneration.cpp): threshold view, regions, the
    // merged and selected rectangles handed out largest first through
    // GenRect pulses labelled "1", "2" ..., a new defect mask and new
    // records. Without an active image it only says so ("No scan selected.
    // Please click on a scan."); without a mask (status None) it changes
    // nothing. A run that keeps no rectangle (no region, or none within the
    // limits) still removes the earlier ones and leaves an empty mask, no
    // records and the text "No defect indications found.".
    // Statistics requested before any generation say that the indications
    // are missing ("Missing defect indications."), but not on a scan
    // loaded with its defect shapes.
    void generateDefectRectangles();
    // See ZENTVQEvaluationSphereDefects.cpp. paintPresetDefect: every cell
    // of the shape inside the image is set in the defect mask and counted
    // (again when already set); nothing without a shape, mask or image. A
    // rectangle being generated has its statistics text published again
    // once its cells are marked (its highest share, record and colour stay
    // those of its drop).
    // updateDefectStatistics: the defective share of the dropped shape
    // (cells set in the mask of all its cells), the highest share of its
    // earlier drops and the marked share of the image, pulsed as a text;
    // while rectangles are handed out, the record of the current one is
    // filled (also while another page is shown); the next colour is
    // suggested when the share lies above DefectAreaThreshold. The text and
    // colour only while the dialog shows its annotation menu.
    // saveDefectRecords: the records as a CSV file the operator chooses.
    void paintPresetDefect(ZENTVQDefectPrimitive* primitive);
    void updateDefectStatistics(ZENTVQDefectPrimitive* primitive);
    void saveDefectRecords();

private:
    // Whether the dialog (when there is one) shows the annotation menu,
    // where the statistics are read.
    bool getIsShowingStatistics() const;
    // The share of the shape's cells set in the defect mask, in percent
    // (0 for a shape without cells).
    double getDefectivePercent(ZENTVQDefectPrimitive& primitive) const;
    // While rectangles are handed out: the record of the current one from
    // the rectangle's dimensions (other shapes fill none).
    void fillRecord(ZENTVQDefectPrimitive& primitive);
    // Pulses the shape's information text and its figures.
    void pulseDefectFigures(ZENTVQDefectPrimitive& primitive, double percent, double previousMax);
    // Whether the instance is a C-scan or T-scan loaded from a file whose
    // image holds defect shapes.
    bool getHasLoadedDefectShapes() const;
    // Statistics asked for without a defect mask: "Missing defect
    // indications.", except on a loaded scan with defect shapes: there the
    // dropped shape's information text (on the annotation menu), or, for
    // no shape, an empty text in place of an earlier claim that the
    // indications are missing.
    void reportWithoutMask(ZENTVQDefectPrimitive* primitive);

    // The acceptance threshold in the image's fixed-point sample units: the
    // amplitude limit (reference + delta in dB, as percent of full scale)
    // for an amplitude image, else the time-of-flight limit (reference +
    // delta in mm).
    std::int32_t computeThreshold(const ZENTImageScan& image) const;
    // The committed setting of the block (or of the instance) at index.
    ZENTVQSetting getCommitted(std::int32_t index) const;
    // Whether the state's suggest-all is running.
    bool getIsSuggestAllInProgress() const;

    static constexpr const char* missingIndicationsText = "Missing defect indications.";
    // What a detection that kept no rectangle says.
    static constexpr const char* noIndicationsText = "No defect indications found.";

    ZENTImageScan* m_activeImageScan = nullptr; // not owned
    bool m_saidIndicationsMissing = false; // the last statistics text said so
    ZENTVQDefectPrimitive* m_lastDroppedPrimitive = nullptr; // not owned
    std::map<ZENTVQDefectPrimitive*, double> m_maxDefectivePercent;
    std::unique_ptr<ZENTMonochromeImage> m_defectMask;
    std::uint32_t m_markedPixelCount = 0;
    std::uint32_t m_validSampleCount = 0;
    bool m_suggestingOwnColour = false;
    std::uint32_t m_userColourIndex = 0;
    bool m_generatingRectangles = false;
    std::vector<ZENTVQDefectRecord> m_defectRecords;
    std::uint32_t m_currentRecordIndex = 0;
    ZENTVQInstanceSphere* m_instanceSphere = nullptr; // not owned
};

ZENT_CLASS_KEY(ZENTVQEvaluationSphere)
