#pragma once

// The product side of the settings directory: every accessor of
// ZENTSettingsIFDInterface over the master state of an instance, the store
// manager and the colour-map library.
//
// Writing takes each value from the master state by setting index,
// converts it to the tag's unit and codes it as the tag says. Reading builds
// a setting of the instance in the tag's unit and hands it to applySetting:
// the first negotiator whose range holds the index negotiates it as a
// suggestion (a veto leaves that sphere's state as it was), then the master
// state stores it as read, so the master holds the file's value whatever
// the sphere made of it, and the importer's loaded-settings flag of the
// index is set.
//
// The picture: tags 256 and 257 give 2051 columns and one row per colour
// map of the programmable colour-LUT library; pixel (r, c) is colour
// (n x c) / 2051 of map r's table (bounds 0 and 2051, not reversed, n its
// colours), written as the bytes blue, green, red although tag 262 says
// RGB. Reading puts the bytes back in the same order into the colour-map
// store, one new map per row.
//
// Older files: the version record (tag 65148) comes before every tag whose
// layout changed, and the interface keeps it as the file's version; the
// quick-normalisation record and the defect tool records are read in the
// layout of that version. Reading the record also sets the program-wide
// loadedFileVersion. The sources are split by concern: this class's own
// file (the first tags), ...Further (option words, views, version,
// acceptance, evaluation-limit (65272) and quick-normalisation records),
// ...Texts (65176, 65265, 65271), ...DefectTools (65266, 65517, 65518,
// 65530, 65531) and ...TScanComposition (65199, 65508 to 65515, 65520 to 65526, 65528,
// 65529: the T-scan's sets, their placement, merge order and index table,
// the placement records and group values).
//
// Program-wide values, shared by every interface: loadedFileVersion, the
// two acceptance markers, the origin offset's U word and the configuration
// text, each safe to read from any thread, and the texts read from tag
// 65271, which live until the program ends because settings refer to them.
//
// Set-up by the serialiser factory; for reading: content flags,
// setStoreManager, setColourMapStore, setLoadedSettingsFlags, check,
// setNegotiatorSequence; for writing: setNegotiatorSequence, content flags,
// setStoreManager, check. One directory, one thread: reading negotiates, so
// it runs on the user-interface thread.

#include "ZENTException.h"
#include "ZENTSequence.h"
#include "ZENTSettingsIFDInterface.h"
#include "ZENTString.h"
#include "ZENTVQFileVersion.h"
#include "ZENTVQSetting.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZENTColourMapStore;
class ZENTVQBoundedColourLUT;
class ZENTVQMasterState;
class ZENTVQStateNegotiator;
class ZENTVQStoreManager;
class ZENTVQUniversalDataStore;

ZENT_DECLARE_EXCEPTION(ZENTExceptionStateSpanTooNarrow, ZENTException, "ZENTExceptionStateSpanTooNarrow")
ZENT_DECLARE_EXCEPTION(
    ZENTVQSettingsIFDInterfaceMissingMasterState, ZENTException, "ZENTVQSettingsIFDInterfaceMissingMasterState")
ZENT_DECLARE_EXCEPTION(ZENTVQSettingsIFDInterfaceMissingInstanceSpecifier, ZENTException,
    "ZENTVQSettingsIFDInterfaceMissingInstanceSpecifier")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQSettingIFDInterfaceUnappliedSetting, ZENTException,
    "ZENTExceptionVQSettingIFDInterfaceUnappliedSetting")
ZENT_DECLARE_EXCEPTION(ZENTVQSettingsIFDInterfaceUnsupportedTScanIndicesFormat, ZENTException,
    "ZENTVQSettingsIFDInterfaceUnsupportedTScanIndicesFormat")
ZENT_DECLARE_EXCEPTION(ZENTVQSettingsIFDInterfaceUnsupportedDefectToolInternalIndex, ZENTException,
    "ZENTVQSettingsIFDInterfaceUnsupportedDefectToolInternalIndex")
ZENT_DECLARE_EXCEPTION(ZENTVQSettingsIFDInterfaceDefectToolCountOutOfRange, ZENTException,
    "ZENTVQSettingsIFDInterfaceDefectToolCountOutOfRange")
ZENT_DECLARE_EXCEPTION(ZENTVQSettingsIFDInterfaceTScanSetCountOutOfRange, ZENTException,
    "ZENTVQSettingsIFDInterfaceTScanSetCountOutOfRange")
ZENT_DECLARE_EXCEPTION(
    ZENTVQSettingsIFDInterfaceInvalidTScanIndexTable, ZENTException, "ZENTVQSettingsIFDInterfaceInvalidTScanIndexTable")

class ZENTVQSettingsIFDInterface : public ZENTSettingsIFDInterface {
public:
    using NegotiatorSequence = ZENTSequence<ZENTVQStateNegotiator*>;

    // The span the master state must cover.
    static constexpr std::int32_t firstSpannedIndex = 1;
    static constexpr std::int32_t lastSpannedIndex = 211752;
    // The highest setting index whose loaded-settings flag is set.
    static constexpr std::int32_t lastFlaggedIndex = 70584;

    ZENTVQSettingsIFDInterface();
    ~ZENTVQSettingsIFDInterface() override;

    // Keeps the manager and takes its master state, then throws
    // ZENTExceptionStateSpanTooNarrow when that state does not span 1 to
    // 211752.
    void setStoreManager(ZENTVQStoreManager* manager);
    // The store that receives the picture's maps on reading; none ignores
    // the picture.
    void setColourMapStore(ZENTColourMapStore* store) { m_colourMapStore = store; }
    // One byte per setting index, at least 70585; null records nothing.
    void setLoadedSettingsFlags(std::uint8_t* flags) { m_loadedSettingsFlags = flags; }
    // Null: read settings go to the master state only.
    void setNegotiatorSequence(NegotiatorSequence* negotiators) { m_negotiators = negotiators; }

    // A master state and an instance are required
    // (ZENTVQSettingsIFDInterfaceMissingMasterState,
    // ZENTVQSettingsIFDInterfaceMissingInstanceSpecifier).
    void check() override;

    // Applies one read setting (see the class comment). Throws
    // ZENTExceptionVQSettingIFDInterfaceUnappliedSetting when neither a
    // negotiator nor the master state took it.
    void applySetting(ZENTVQSetting setting);

    std::int32_t getInstanceSphereIndex() const { return m_instanceSphereIndex; }
    std::uint32_t getImageWidthValue() const { return m_imageWidth; }
    std::uint32_t getImageLengthValue() const { return m_imageLength; }
    std::uint32_t getTScanCellsU() const { return m_tScanCellsU; }
    std::uint32_t getTScanCellsV() const { return m_tScanCellsV; }

    // The format of the T-scan indices last read (tag 65260), one word for
    // the whole program.
    static std::uint32_t getReadTScanIndicesFormat();
    static void setReadTScanIndicesFormat(std::uint32_t format);

    // The version of the program that wrote the directory being read (tag
    // 65148); 0.0.0 until that tag is read. Reading it also sets the
    // program-wide loadedFileVersion (ZENTVQFileVersion.h).
    const ZENTVQFileVersion& getFileVersion() const { return m_fileVersion; }

    // Element 0 of the last acceptance-threshold record read (tags 65262 for
    // the C-scan, 65263 for the T-scan), for the whole program. While a
    // marker is not 0, its tag's values are ignored when read and the tag is
    // written with none.
    static std::int32_t getCScanAcceptanceMarker();
    static std::int32_t getTScanAcceptanceMarker();
    // The text of the configuration INI file that the last tag 65265 read
    // named, for the whole program; Shared.ConfigIniFile refers to it.
    static const ZENTString& getConfigurationText();

    // The file's code of a defect tool's internal type index (0 line, 1
    // rectangle, 2 circle, 3 ellipse, 4 point, 5 polygon), and back. Any
    // other value throws
    // ZENTVQSettingsIFDInterfaceUnsupportedDefectToolInternalIndex.
    static std::uint32_t defectToolTypeCode(std::int32_t internalIndex);
    static std::int32_t defectToolInternalIndex(std::uint32_t code);
    // The indices of the C-scan's or the T-scan's defect tool settings.
    struct DefectToolSettings;

    // The most C-scan sets a T-scan file may hold: one per placement
    // record of the T-scan state. A larger count read refuses the file
    // (ZENTVQSettingsIFDInterfaceTScanSetCountOutOfRange) before any set is
    // made.
    static constexpr std::uint32_t maximumTScanSets = 1024;

    // The longest text tags 65176 and 65265 read; more characters are cut
    // and logged.
    static constexpr std::uint32_t textBufferCharacters = 511;

    // Baseline accessors.
    void getNewSubfileType(std::uint32_t index, void* value) override;
    void setNewSubfileType(std::uint32_t, const void*) override { }
    void getImageWidth(std::uint32_t index, void* value) override;
    void setImageWidth(std::uint32_t index, const void* value) override;
    void getImageLength(std::uint32_t index, void* value) override;
    void setImageLength(std::uint32_t index, const void* value) override;
    void getBitsPerSample(std::uint32_t index, void* value) override;
    void setBitsPerSample(std::uint32_t, const void*) override { }
    void getBitsPerSampleCount(std::uint32_t* count) override { *count = 3; }
    void getCompression(std::uint32_t index, void* value) override;
    void setCompression(std::uint32_t, const void*) override { }
    void getPhotometricInterpretation(std::uint32_t index, void* value) override;
    void setPhotometricInterpretation(std::uint32_t, const void*) override { }
    void getModel(std::uint32_t index, void* value) override;
    void setModel(std::uint32_t index, const void* value) override;
    void getModelCount(std::uint32_t* count) override;
    void getStripOffsets(std::uint32_t pixelCount, ZENTTiffTagStream& stream) override;
    void setStripOffsets(std::uint32_t index, const void* value) override;
    void getSamplesPerPixel(std::uint32_t index, void* value) override;
    void setSamplesPerPixel(std::uint32_t, const void*) override { }
    void getRowsPerStrip(std::uint32_t index, void* value) override;
    void setRowsPerStrip(std::uint32_t, const void*) override { }
    void getStripByteCounts(std::uint32_t index, void* value) override;
    void setStripByteCounts(std::uint32_t, const void*) override { }
    void getXResolution(std::uint32_t index, void* value) override;
    void setXResolution(std::uint32_t, const void*) override { }
    void getYResolution(std::uint32_t index, void* value) override;
    void setYResolution(std::uint32_t, const void*) override { }
    void getPlanarConfiguration(std::uint32_t index, void* value) override;
    void setPlanarConfiguration(std::uint32_t, const void*) override { }
    void getResolutionUnit(std::uint32_t index, void* value) override;
    void setResolutionUnit(std::uint32_t, const void*) override { }

    void getCountTwo(std::uint32_t* count) override { *count = 2; }
    void getCountThree(std::uint32_t* count) override { *count = 3; }
    void getCountFour(std::uint32_t* count) override { *count = 4; }
    void getCountFive(std::uint32_t* count) override { *count = 5; }
    void getCountEight(std::uint32_t* count) override { *count = 8; }
    void getCountSixteen(std::uint32_t* count) override { *count = 16; }
    void getCountTwenty(std::uint32_t* count) override { *count = 20; }
    void getCountThirtyTwo(std::uint32_t* count) override { *count = 32; }
    void getCountSixty(std::uint32_t* count) override { *count = 60; }
    void getCountOneHundredTwentyEight(std::uint32_t* count) override { *count = 128; }
    void getCountThreeHundredTwenty(std::uint32_t* count) override { *count = 320; }
    void getCountNineHundredSixty(std::uint32_t* count) override { *count = 960; }
    void getCountOneThousandTwentyFour(std::uint32_t* count) override { *count = 1024; }
    void getCountTScanSets(std::uint32_t* count) override;

#define ZENT_VQ_SETTINGS_IFD_DECLARE_yes(Name)                                                                         \
    void get##Name(std::uint32_t index, void* value) override;                                                         \
    void set##Name(std::uint32_t index, const void* value) override;
#define ZENT_VQ_SETTINGS_IFD_DECLARE_counted(Name)                                                                     \
    ZENT_VQ_SETTINGS_IFD_DECLARE_yes(Name) void get##Name##Count(std::uint32_t* count) override;
#define ZENT_VQ_SETTINGS_IFD_DECLARE_no(Name)
#define ZENT_VQ_SETTINGS_IFD_DECLARE_ROW(Tag, Name, Type, Selector, Count, Declares)                                   \
    ZENT_VQ_SETTINGS_IFD_DECLARE_##Declares(Name)
    ZENT_SETTINGS_IFD_PRIVATE_ROWS(ZENT_VQ_SETTINGS_IFD_DECLARE_ROW)
#undef ZENT_VQ_SETTINGS_IFD_DECLARE_ROW
#undef ZENT_VQ_SETTINGS_IFD_DECLARE_no
#undef ZENT_VQ_SETTINGS_IFD_DECLARE_counted
#undef ZENT_VQ_SETTINGS_IFD_DECLARE_yes

private:
    // Writing: the master's setting of index in unit (taken as stored when
    // the unit is the stored one, or -1), as a number, a word or a flag.
    ZENTVQSetting storedIn(std::int32_t index, std::int32_t unit) const;
    double numberOf(std::int32_t index, std::int32_t unit) const;
    std::uint32_t wordOf(std::int32_t index) const;
    bool flagOf(std::int32_t index) const;
    std::int32_t maximumIndexOf(std::int32_t index) const;

    // Reading: a setting of the instance in the value type the unit asks
    // for; a unit-1 value takes the type the master state holds.
    void applyNumber(std::int32_t index, std::int32_t unit, double value);
    void applyWord(std::int32_t index, std::int32_t unit, std::uint32_t value);
    void applyFlag(std::int32_t index, bool value);
    void applySigned(std::int32_t index, std::int32_t value);
    void applyFixedPoint(std::int32_t index, double value);

    // Colour-map thresholds of parameter i (tags 65029, 65030, 65100, 65101)
    // and reversed flags (65031, 65102).
    float thresholdOf(std::int32_t index, std::uint32_t element) const;
    void applyThreshold(std::int32_t index, std::uint32_t element, float value);
    void applyReversed(std::int32_t sharedOption, std::uint32_t word);

    struct DefectToolCounts {
        std::uint32_t tools = 0;
        std::uint32_t storedPoints = 0; // half the point values
        std::uint32_t characters = 0;
        std::uint32_t getRecordLength() const { return 3 + 2 * tools + storedPoints + characters; }
    };
    DefectToolCounts defectToolCountsOf(const DefectToolSettings& settings) const;
    void getDefectToolRecord(const DefectToolSettings& settings, std::uint32_t index, void* value);
    void setDefectToolRecord(const DefectToolSettings& settings, std::uint32_t index, const void* value);
    void getDefectFraction(const DefectToolSettings& settings, std::uint32_t index, void* value);
    void setDefectFraction(const DefectToolSettings& settings, std::uint32_t index, const void* value);

    // The T-scan composition: the universal store (made if absent, marked
    // used), a set index checked against its sets, a placement record's
    // setting (65520 to 65526) and a cell of its index table.
    ZENTVQUniversalDataStore& universalStore() const;
    void checkTScanSetIndex(std::uint32_t index) const;
    double tScanRecordValue(std::uint32_t record, std::int32_t setting) const;
    void applyTScanRecordValue(std::uint32_t record, std::int32_t setting, float value);
    void getTScanSetPoint(std::uint32_t set, bool pivot, bool v, void* value) const;
    void setTScanSetPoint(std::uint32_t set, bool pivot, bool v, const void* value);

    // Acceptance-threshold records (tags 65262 and 65263).
    void getAcceptanceThreshold(std::int32_t first, std::int32_t marker, std::uint32_t index, void* value) const;
    void setAcceptanceThreshold(
        std::int32_t first, std::atomic<std::int32_t>& marker, std::uint32_t index, const void* value);

    // Text tags: collects the low byte of each element read; at its zero
    // the text is complete (returns true). Element 0 starts a new text.
    // A limit of 0 takes any length.
    bool collectTextByte(std::uint16_t tag, std::uint32_t index, std::uint8_t byte, std::uint32_t limit);
    // The collected bytes as text: UTF-8 when they are valid UTF-8, else one
    // character per byte.
    ZENTString takeCollectedText();

    ZENTVQMasterState* m_masterState = nullptr;
    NegotiatorSequence* m_negotiators = nullptr;
    std::int32_t m_instanceSphereIndex = 0;
    ZENTVQStoreManager* m_storeManager = nullptr;
    ZENTColourMapStore* m_colourMapStore = nullptr;
    std::uint8_t* m_loadedSettingsFlags = nullptr;
    std::uint32_t m_imageWidth = 0;
    std::uint32_t m_imageLength = 0;
    std::unique_ptr<ZENTVQBoundedColourLUT> m_rowColourTable;
    std::uint32_t m_rowColourMap = 0;
    std::uint32_t m_tScanCellsU = 0;
    std::uint32_t m_tScanCellsV = 0;
    // The C-scan length read (65027), in metres, for the pitch read after it.
    std::optional<float> m_readCScanLength;
    // The gain code read (65013), which the gain as set (65014) must match.
    std::optional<std::int32_t> m_readGainCode;
    // The model text being written, made once per write.
    std::string m_modelText;

    ZENTVQFileVersion m_fileVersion;
    // The text tag being read: its bytes so far, and whether it was cut.
    std::string m_textBuffer;
    bool m_isTextCut = false;
    // Written by the count accessors of the text tags, element by element.
    std::string m_schemeNames;
    std::string m_configText;
    std::string m_partRegionText;
    // Reading tag 65176: the scheme whose name is being collected.
    std::uint32_t m_schemeCounter = 0;
    // Reading a defect tool record: its counts as elements 0 to 2 set them.
    DefectToolCounts m_readDefectCounts;
    // Reading tag 65514 of an older file: its cell words, by cell number,
    // until tag 65529 makes the index table.
    std::vector<std::uint32_t> m_olderIndexTableWords;
};
