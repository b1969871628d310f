#pragma once

// The settings directory: the first image file directory of every settings
// file and scan file, which carries the system's settings in private TIFF
// tags over a baseline 8-bit RGB picture of the programmable colour maps
// (one row of 2051 pixels per map), so that any TIFF reader shows them.
//
// Which tags a file holds is chosen by a word of content flags, set before
// the tag list is built:
//   0x001 C-scan data          0x040 (selects no settings tag)
//   0x002 B-scan data          0x080 TCG settings
//   0x004 T-scan data          0x100 the T-scan set-up
//   0x008 gate settings        0x200 probe settings
//   0x010 colour maps          0x400 the T-scan set-up with its gates
//   0x020 the whole C-scan set-up
// A settings file is written with 0x2B8, a scan file loaded with 0x2FF.
// The gain travels as a code of about 0.35 dB steps (65013) in every file
// with the set-up; a whole settings file (0x020) carries the gain as set
// beside it (65014), so that a set-up loaded from one, the next new
// set-up's defaults among them, starts at the gain set, while a scan shows
// the step it was stored with. Readers that do not know 65014 pass it over.
//
// This class declares the tag list and the accessors and holds the flags;
// it holds no setting. The concrete interface implements every accessor.
// The list stays in ascending tag order whatever the flags, so the reader
// matches entries by walking forward. Tag 65264 has two rows (the settings
// file's option bits and the scan file's form), which share their setter;
// tag 65269 has two rows under one selector (the unit domain, then the
// quick-normalisation record), written in that order and told apart by
// their order alone when read.
//
// Accessor signatures are those of ZENTTIFFTagListItemTemplate.

#include "ZENTGenericIFDInterface.h"
#include "ZENTTIFFFields.h"

#include <cstdint>

// The selectors of the rows: a row is in the list when the flags have any
// bit of its selector (always: no condition).
namespace ZENTSettingsIFDSelector {
constexpr std::uint32_t always = 0;
constexpr std::uint32_t scan = 0x027;
constexpr std::uint32_t gates = 0x42F;
constexpr std::uint32_t tcg = 0x0A7;
constexpr std::uint32_t probe = 0x227;
constexpr std::uint32_t tScanSetUp = 0x104;
constexpr std::uint32_t tScanData = 0x004;
constexpr std::uint32_t cOrBScanData = 0x003;
constexpr std::uint32_t cScanDefaults = 0x020;
constexpr std::uint32_t scanOrTScan = 0x127;
constexpr std::uint32_t scanData = 0x007;
} // namespace ZENTSettingsIFDSelector

// The private rows in tag order: X(tag, accessor name, field type,
// selector, count accessor, whether this row declares its accessors).
// Rows that share a pair of accessors declare them once. A row whose count
// is Own has a count accessor of its own, get<Name>Count, declared with
// its accessors (counted).
#define ZENT_SETTINGS_IFD_PRIVATE_ROWS(X)                                                                              \
    X(65000, SampleFrequency, typeLong, scan, One, yes)                                                                \
    X(65001, Range, typeFloat, scan, One, yes)                                                                         \
    X(65003, Delay, typeFloat, scan, One, yes)                                                                         \
    X(65005, Rectification, typeLong, scan, One, yes)                                                                  \
    X(65008, DefaultMaterialVelocity, typeFloat, scan, One, yes)                                                       \
    X(65009, CScanLengthForPan, typeFloat, scan, One, yes)                                                             \
    X(65010, ElementPitchAbsolute, typeFloat, probe, One, yes)                                                         \
    X(65011, ElPchRt, typeLong, scan, One, yes)                                                                        \
    X(65012, AScanIndex, typeLong, scan, One, yes)                                                                     \
    X(65013, Gain, typeLong, scan, One, yes)                                                                           \
    X(65014, GainAsSet, typeDouble, cScanDefaults, One, yes)                                                           \
    X(65015, Zero, typeLong, scan, One, yes)                                                                           \
    X(65018, NumberArrayElementsAbsolute, typeLong, probe, One, yes)                                                   \
    X(65019, FlattenInterface, typeLong, scan, One, yes)                                                               \
    X(65024, ReferenceVelocity, typeFloat, scan, One, yes)                                                             \
    X(65026, NoValue, typeLong, scan, One, yes)                                                                        \
    X(65027, CScanLength, typeFloat, scan, One, yes)                                                                   \
    X(65029, CScanLowThresholds, typeFloat, scan, ThirtyTwo, yes)                                                      \
    X(65030, CScanHighThresholds, typeFloat, scan, ThirtyTwo, yes)                                                     \
    X(65031, CScanReversedThresholds, typeLong, scan, ThirtyTwo, yes)                                                  \
    X(65041, CScanZoom, typeFloat, scan, One, yes)                                                                     \
    X(65043, NumberOfActiveGates, typeLong, gates, One, yes)                                                           \
    X(65044, ActiveGateIndex, typeLong, scan, One, yes)                                                                \
    X(65045, TCGActiveState, typeLong, tcg, One, yes)                                                                  \
    X(65046, TCGLogGradient, typeFloat, tcg, One, yes)                                                                 \
    X(65047, TCGZero, typeLong, tcg, One, yes)                                                                         \
    X(65048, TCGDepths, typeFloat, tcg, Sixteen, yes)                                                                  \
    X(65049, TCGGains, typeFloat, tcg, Sixteen, yes)                                                                   \
    X(65050, TCGCustomActiveIndex, typeLong, tcg, One, yes)                                                            \
    X(65051, GateStarts, typeFloat, gates, Eight, yes)                                                                 \
    X(65052, GateWidths, typeFloat, gates, Eight, yes)                                                                 \
    X(65053, GateThresholds, typeFloat, gates, Eight, yes)                                                             \
    X(65054, GatePolarities, typeLong, gates, Eight, yes)                                                              \
    X(65055, GateEdgeLevels, typeLong, gates, Eight, yes)                                                              \
    X(65056, GateTriggeredBy, typeLong, gates, Eight, yes)                                                             \
    X(65057, GateAmplitudePeaks, typeLong, gates, Eight, yes)                                                          \
    X(65058, GateVelocities, typeFloat, gates, Eight, yes)                                                             \
    X(65059, GateDepthPeaks, typeLong, gates, Eight, yes)                                                              \
    X(65060, GateDepthFeatures, typeLong, gates, Eight, yes)                                                           \
    X(65061, ViewGateIndices, typeLong, scan, Four, yes)                                                               \
    X(65062, TScanSpanU, typeFloat, tScanSetUp, One, yes)                                                              \
    X(65063, TScanSpanV, typeFloat, tScanSetUp, One, yes)                                                              \
    X(65064, TScanPitchU, typeFloat, tScanSetUp, One, yes)                                                             \
    X(65065, TScanPitchV, typeFloat, tScanSetUp, One, yes)                                                             \
    X(65066, TScanCellsU, typeLong, tScanSetUp, One, yes)                                                              \
    X(65067, TScanCellsV, typeLong, tScanSetUp, One, yes)                                                              \
    X(65077, DirectoryKind, typeLong, always, One, yes)                                                                \
    X(65078, AScanExtrema, typeLong, scan, One, yes)                                                                   \
    X(65079, LeadInElements, typeLong, scan, One, yes)                                                                 \
    X(65081, NoValue, typeLong, scan, One, no)                                                                         \
    X(65084, NoValue, typeLong, scan, One, no)                                                                         \
    X(65085, Normalisations, typeFloat, probe, OneHundredTwentyEight, yes)                                             \
    X(65086, Normalise, typeLong, scan, One, yes)                                                                      \
    X(65088, BScanLowThreshold, typeFloat, scan, One, yes)                                                             \
    X(65089, BScanHighThreshold, typeFloat, scan, One, yes)                                                            \
    X(65090, NoFloatValue, typeFloat, scan, One, yes)                                                                  \
    X(65091, BScanReversedThreshold, typeLong, scan, One, yes)                                                         \
    X(65094, BScanVerticalHorizontal, typeLong, scan, One, yes)                                                        \
    X(65096, BScanZoom, typeFloat, scan, One, yes)                                                                     \
    X(65097, BScanAspectRatio, typeLong, scan, One, yes)                                                               \
    X(65100, TScanLowThresholds, typeFloat, tScanSetUp, ThirtyTwo, yes)                                                \
    X(65101, TScanHighThresholds, typeFloat, tScanSetUp, ThirtyTwo, yes)                                               \
    X(65102, TScanReversedThresholds, typeLong, tScanSetUp, ThirtyTwo, yes)                                            \
    X(65103, OptimiseExcitationPattern, typeLong, scan, One, yes)                                                      \
    X(65104, CentreFrequency, typeFloat, probe, One, yes)                                                              \
    X(65105, Zero, typeLong, scan, One, no)                                                                            \
    X(65109, ProbeDelay, typeFloat, scan, One, yes)                                                                    \
    X(65137, CScanPitchU, typeFloat, scan, One, yes)                                                                   \
    X(65138, ViewRelativeIndices, typeLong, scan, Four, yes)                                                           \
    X(65140, ViewMetrics, typeLong, scan, Four, yes)                                                                   \
    X(65142, LeadOutElements, typeLong, scan, One, yes)                                                                \
    X(65148, FileVersion, typeLong, always, Three, yes)                                                                \
    X(65149, ReverseScanningDirection, typeLong, scan, One, yes)                                                       \
    X(65160, NoValue, typeLong, scan, One, no)                                                                         \
    X(65161, NoFloatValue, typeFloat, scan, One, no)                                                                   \
    X(65162, NoValue, typeLong, scan, One, no)                                                                         \
    X(65163, TScanFocusGateMetric, typeLong, tScanData, One, yes)                                                      \
    X(65173, TScanFocusGateIndices, typeLong, tScanData, One, yes)                                                     \
    X(65174, EncoderCalibrationForward, typeFloat, probe, One, yes)                                                    \
    X(65175, EncoderCalibrationForwardCopy, typeFloat, scan, One, yes)                                                 \
    X(65176, ColourMapSchemeNames, typeASCII, scanOrTScan, Own, counted)                                               \
    X(65187, NoValue, typeLong, scan, One, no)                                                                         \
    X(65189, NumberExcitationDivisions, typeLong, scan, One, yes)                                                      \
    X(65190, RepetitionRate, typeLong, scan, One, yes)                                                                 \
    X(65192, NoValue, typeLong, scan, One, no)                                                                         \
    X(65193, NoValue, typeLong, scan, One, no)                                                                         \
    X(65195, NoFloatValue, typeFloat, scan, One, no)                                                                   \
    X(65196, TCGTriggerPoint, typeLong, tcg, One, yes)                                                                 \
    X(65197, TrailingFlankHoldoff, typeLong, scan, One, yes)                                                           \
    X(65198, NoValue, typeLong, scan, One, no)                                                                         \
    X(65199, TScanGroupValues, typeLong, tScanData, Own, counted)                                                      \
    X(65250, TScanOptions, typeLong, tScanData, One, yes)                                                              \
    X(65251, GateEndBy, typeLong, gates, Eight, yes)                                                                   \
    X(65252, GateEnds, typeFloat, gates, Eight, yes)                                                                   \
    X(65253, TScanZoom, typeFloat, tScanSetUp, One, yes)                                                               \
    X(65254, TScanPanU, typeFloat, tScanSetUp, One, yes)                                                               \
    X(65255, TScanPanV, typeFloat, tScanSetUp, One, yes)                                                               \
    X(65256, TScanAspectRatio, typeFloat, tScanSetUp, One, yes)                                                        \
    X(65257, TScanIncrements, typeFloat, tScanSetUp, Two, yes)                                                         \
    X(65258, EvaluationColourIndices, typeLong, scanOrTScan, Three, yes)                                               \
    X(65259, ViewIndexPairs, typeLong, scan, Four, yes)                                                                \
    X(65260, TScanIndices, typeLong, tScanSetUp, Five, yes)                                                            \
    X(65261, TScanGateIndices, typeLong, tScanData, Four, yes)                                                         \
    X(65262, CScanAcceptanceThreshold, typeLong, cOrBScanData, Own, counted)                                           \
    X(65263, TScanAcceptanceThreshold, typeLong, tScanSetUp, Own, counted)                                             \
    X(65264, OptionBits, typeLong, cScanDefaults, One, yes)                                                            \
    X(65264, ScanFileForm, typeLong, cOrBScanData, One, yes)                                                           \
    X(65265, ConfigIniText, typeASCII, cScanDefaults, Own, counted)                                                    \
    X(65266, DefectOriginOffset, typeSLong, cOrBScanData, Two, yes)                                                    \
    X(65267, ZeroOffset, typeSLong, scan, One, yes)                                                                    \
    X(65268, EncoderInputNumber, typeLong, scan, One, yes)                                                             \
    X(65269, UnitDomain, typeLong, scan, One, yes)                                                                     \
    X(65269, QuickNormalisation, typeLong, scan, Five, yes)                                                            \
    X(65270, ViewDimensions, typeLong, scan, One, yes)                                                                 \
    X(65271, PartRegionText, typeSLong, scan, Own, counted)                                                            \
    X(65272, EvaluationLimits, typeFloat, scanData, Own, counted)                                                      \
    X(65503, TCGTriggerPoint, typeLong, tcg, One, no)                                                                  \
    X(65507, TCGCustomNumberOfPoints, typeLong, tcg, One, yes)                                                         \
    X(65508, TScanNumberOfSets, typeSLong, tScanData, One, yes)                                                        \
    X(65509, TScanSetPositionsU, typeSLong, tScanData, TScanSets, yes)                                                 \
    X(65510, TScanSetPositionsV, typeSLong, tScanData, TScanSets, yes)                                                 \
    X(65511, TScanSetCentresOfRotationU, typeSLong, tScanData, TScanSets, yes)                                         \
    X(65512, TScanSetCentresOfRotationV, typeSLong, tScanData, TScanSets, yes)                                         \
    X(65513, TScanSetAngles, typeLong, tScanData, TScanSets, yes)                                                      \
    X(65514, TScanIndexTableFirstWords, typeLong, tScanData, TScanSets, yes)                                           \
    X(65515, TScanSetNumbersOfCScans, typeLong, tScanData, TScanSets, yes)                                             \
    X(65516, GateLockOptions, typeLong, gates, One, yes)                                                               \
    X(65517, TScanDefectTools, typeLong, tScanData, Own, counted)                                                      \
    X(65518, CScanDefectTools, typeLong, cOrBScanData, Own, counted)                                                   \
    X(65519, GateIsActive, typeLong, gates, Eight, yes)                                                                \
    X(65520, TScanRecordSpansU, typeFloat, tScanData, OneThousandTwentyFour, yes)                                      \
    X(65521, TScanRecordSpansV, typeFloat, tScanData, OneThousandTwentyFour, yes)                                      \
    X(65522, TScanRecordThetas, typeLong, tScanData, OneThousandTwentyFour, yes)                                       \
    X(65523, TScanRecordCentresOfRotationU, typeLong, tScanData, OneThousandTwentyFour, yes)                           \
    X(65524, TScanRecordCentresOfRotationV, typeLong, tScanData, OneThousandTwentyFour, yes)                           \
    X(65525, TScanRecordPositionsU, typeLong, tScanData, OneThousandTwentyFour, yes)                                   \
    X(65526, TScanRecordPositionsV, typeLong, tScanData, OneThousandTwentyFour, yes)                                   \
    X(65527, BScanOptions, typeLong, scan, One, yes)                                                                   \
    X(65528, TScanSetMergePlaces, typeLong, tScanData, TScanSets, yes)                                                 \
    X(65529, TScanIndexTable, typeLong, tScanData, Own, counted)                                                       \
    X(65530, TScanDefectFractions, typeLong, tScanData, Own, counted)                                                  \
    X(65531, CScanDefectFractions, typeLong, cOrBScanData, Own, counted)                                               \
    X(65532, WPButtonEnabled, typeLong, scan, One, yes)                                                                \
    X(65533, Aperture, typeLong, probe, One, yes)                                                                      \
    X(65534, Options, typeLong, scan, One, yes)                                                                        \
    X(65535, TCGGradientCoarseFine, typeLong, tcg, One, yes)

class ZENTSettingsIFDInterface : public ZENTGenericIFDInterface<ZENTSettingsIFDInterface> {
public:
    // The number of rows the table can hold.
    static constexpr std::uint32_t maximumTagCount = 161;
    // The picture's width: one pixel per source colour of a colour table.
    static constexpr std::uint32_t imageWidth = 2051;
    // The directory kind written in tag 65077.
    static constexpr std::uint32_t directoryKind = 1;

    ZENTSettingsIFDInterface() = default;
    ~ZENTSettingsIFDInterface() override = default;

    // Called by the serialiser factory after making the interface and
    // before init builds the list.
    void setContentFlags(std::uint32_t flags) { m_contentFlags = flags; }
    std::uint32_t getContentFlags() const { return m_contentFlags; }

    // Builds the tag list from the content flags; the option is not used.
    void defineTags(bool option) override;
    TagList& getTagList() override { return m_tagList; }

    // Tags whose count is 0 (a text setting without a text, a record whose
    // values are withheld) are left out: TIFF readers refuse an entry
    // without values, and reading an empty entry applies nothing, as a
    // missing one does.
    void write(ZENTTiffTagStream& stream, bool isLast, std::uint16_t tagFilter) override
    {
        leaveOutEmptyTags();
        writeTags(stream, *this, isLast, tagFilter);
    }
    // The picture is handed over one pixel at a time.
    void read(ZENTTiffTagStream& stream) override { readTags(stream, *this, true, false); }

    // Checks the interface before its one write or read; nothing here.
    virtual void check() { }

    // Baseline tags the generic set lacks.
    // 272: ASCII, length + 1 characters.
    virtual void getModel(std::uint32_t index, void* value) = 0;
    virtual void setModel(std::uint32_t index, const void* value) = 0;
    virtual void getModelCount(std::uint32_t* count) = 0;
    // 277
    virtual void getSamplesPerPixel(std::uint32_t index, void* value) = 0;
    virtual void setSamplesPerPixel(std::uint32_t index, const void* value) = 0;
    // 284
    virtual void getPlanarConfiguration(std::uint32_t index, void* value) = 0;
    virtual void setPlanarConfiguration(std::uint32_t index, const void* value) = 0;

    // The constant counts (1 is getCountOne).
    virtual void getCountTwo(std::uint32_t* count) = 0;
    virtual void getCountThree(std::uint32_t* count) = 0;
    virtual void getCountFour(std::uint32_t* count) = 0;
    virtual void getCountFive(std::uint32_t* count) = 0;
    virtual void getCountEight(std::uint32_t* count) = 0;
    virtual void getCountSixteen(std::uint32_t* count) = 0;
    virtual void getCountTwenty(std::uint32_t* count) = 0;
    virtual void getCountThirtyTwo(std::uint32_t* count) = 0;
    virtual void getCountSixty(std::uint32_t* count) = 0;
    virtual void getCountOneHundredTwentyEight(std::uint32_t* count) = 0;
    virtual void getCountThreeHundredTwenty(std::uint32_t* count) = 0;
    virtual void getCountNineHundredSixty(std::uint32_t* count) = 0;
    virtual void getCountOneThousandTwentyFour(std::uint32_t* count) = 0;
    // The number of C-scan sets of a T-scan.
    virtual void getCountTScanSets(std::uint32_t* count) = 0;

    // The private tags.
#define ZENT_SETTINGS_IFD_DECLARE_yes(Name)                                                                            \
    virtual void get##Name(std::uint32_t index, void* value) = 0;                                                      \
    virtual void set##Name(std::uint32_t index, const void* value) = 0;
#define ZENT_SETTINGS_IFD_DECLARE_counted(Name)                                                                        \
    ZENT_SETTINGS_IFD_DECLARE_yes(Name) virtual void get##Name##Count(std::uint32_t* count) = 0;
#define ZENT_SETTINGS_IFD_DECLARE_no(Name)
#define ZENT_SETTINGS_IFD_DECLARE_ROW(Tag, Name, Type, Selector, Count, Declares)                                      \
    ZENT_SETTINGS_IFD_DECLARE_##Declares(Name)
    ZENT_SETTINGS_IFD_PRIVATE_ROWS(ZENT_SETTINGS_IFD_DECLARE_ROW)
#undef ZENT_SETTINGS_IFD_DECLARE_ROW
#undef ZENT_SETTINGS_IFD_DECLARE_no
#undef ZENT_SETTINGS_IFD_DECLARE_counted
#undef ZENT_SETTINGS_IFD_DECLARE_yes

private:
    void leaveOutEmptyTags();

    TagList m_tagList;
    std::uint32_t m_contentFlags = 0;
};
