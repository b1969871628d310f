#pragma once

// The "Settings" sphere of a scan instance: the sphere of the shared
// settings block (1 to 2430: the probe and array, encoders, water pump,
// normalisation, colour-map options, printing and file transfer), which
// every other sphere of the instance mirrors. The instance's builder makes
// it first.
//
// It wires the instance's data source (the acquisition board) into the
// block's mediation, in each role the source has: as a participant it may
// veto shared settings, as a proposer it may propose them, as a recipient
// it learns every committed one. The block's own rules (bounds checks, the
// shared participant and arbitrator) and its consequences (the shared
// recipient) are made and owned here.
//
// As a recipient of its own block it reacts to five triggers whatever
// value they carry: QuickNorm (quick normalisation), UnitDomain (the
// process-wide unit domain), Merge, ImportNew and Export (file transfer).
// It contributes the shared section and the array-normalisation table to
// the printed machine settings.
//
// Wiring before init: setMainWindow, setDataSource, setMasterState,
// setInstanceSphereIndex, setInstanceSphere (plain stores but
// setDataSource, which may also be called after init). Ownership: the
// state and the objects made in init are the sphere's; the data source and
// the instance are not; the control dialog belongs to the main window.
// User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTVQSphere.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQStateSuggester.h"

#include <cstdint>
#include <vector>

class ZENTGenericDataSource;
class ZENTVQInstanceSphere;

class ZENTVQSharedSphere : public ZENTVQSphere, public ZENTVQStateRecipient, public ZENTVQStateSuggester {
public:
    // The shared block.
    static constexpr std::int32_t firstIndex = 1;
    static constexpr std::int32_t lastIndex = 2430;
    // Settings of the block the sphere reads or reacts to.
    static constexpr std::int32_t indexNumberArrayElementsAbsolute = 9;
    static constexpr std::int32_t indexConfigIniFile = 34;
    static constexpr std::int32_t indexFirstNormalisationValue = 42;
    static constexpr std::int32_t indexUnitDomain = 791;
    static constexpr std::int32_t indexQuickNorm = 793;
    static constexpr std::int32_t indexMerge = 800;
    static constexpr std::int32_t indexImportNew = 801;
    static constexpr std::int32_t indexExport = 802;
    static constexpr std::int32_t indexCMapIndex = 809;
    // The language texts of the report are those of the shared dialog.
    static constexpr const char* textSection = "SharedDialog";

    ZENTVQSharedSphere();
    // Runs the teardown.
    ~ZENTVQSharedSphere() override;

    void setInstanceSphere(ZENTVQInstanceSphere* instance) { m_instanceSphere = instance; }
    ZENTVQInstanceSphere* getInstanceSphere() const { return m_instanceSphere; }
    // Takes the roles of the source held so far out of the block's
    // mediation, stores the new one and, once init has made the negotiator,
    // connects its roles (participant, recipient, proposer: each it has).
    // Null connects nothing.
    void setDataSource(ZENTGenericDataSource* source);
    ZENTGenericDataSource* getDataSource() const { return m_dataSource; }

    // The base's checks, then the shared state (given the instance index,
    // the data source and the master state), the negotiator over the block
    // and its roles, an empty ConfigIniFile stored directly, and a
    // suggest-all. Class-factory failures and the base's checks are thrown.
    void init() override;
    // Makes the shared dialog over the state, connects its suggester part,
    // creates it, makes it the control dialog, binds it and lets the state
    // suggest all its settings again so that the dialog shows them.
    void buildDialogs() override;
    // Takes the data source's proposer part off the negotiator, then the
    // base's teardown. May run more than once.
    void teardown() override;

    // Every committed setting of the block. QuickNorm runs quick
    // normalisation first, its exceptions going to the caller unchanged;
    // the unit domain and the file triggers show an exception of the family
    // once in the generic error box and throw it on.
    void accept(const ZENTVQSetting& setting) override;

    // The shared section of the machine-settings report: ten settings of
    // the probe, the sampling, the encoder and the array.
    ZENTVQSphereReportSection getReportSection() override;
    // The array-normalisation table: the "ArrayNorm" text, a blank line and
    // one line per array element with its normalisation level in dB. A
    // missing text or text section throws the INI file's exception.
    void printReportTables(ZENTStringPrinter& printer) override;

    // The work of the triggers.
    //
    // Quick normalisation: nothing outside application state 0, without a
    // data source, or when the board's C-scan of the QuickNormDateIndex gate
    // cannot be read. Otherwise Normalise is suggested off, the
    // QuickNormDelay passes (ending with a count-down of beeps with
    // BeepAlways), the normalisation calculator measures one correction per
    // fired element, limited by [SettingNormalisation] MaximumLevel; a
    // calculator that finds clipped or untriggered gate values, a correction
    // beyond MaximumLevel or one that would take the gain out of 0 to 80 dB
    // is reported in a warning and changes nothing more. Then the normalisation is reset,
    // correction i is suggested for the element fired i-th, Normalise on,
    // the A-scan index again and QuickNormComplete. Blocks the thread for
    // the delay, under the render lock from the measurement on.
    virtual void quickNormalise();
    // Lets the operator choose a settings file (merge: a probe, TCG, colour
    // map or gate file, only a colour map into a T-scan with sets), under
    // the render lock and with the main window hidden, and loads it.
    virtual void importFile(bool merge, bool flag);
    // Loads a file into the instance through a store manager over the
    // instance's stores; a scan file becomes the instance's file name.
    // What the import throws has been reported and is dropped.
    virtual void loadFile(const ZENTString& path, std::uint32_t types, bool merge, bool flag);
    // Lets the operator choose a name, under the render lock and with the
    // main window hidden, and saves what the name asks for: scan files
    // (scans: the C-scan, ABC-scan or T-scan the instance holds, or a
    // common waveform file) or settings-type files (settings, gate, TCG,
    // probe, colour map). An ABC-scan is saved with its C-scan companion
    // first and a picture last. Scan files are never saved into the
    // scan-setup wizard's folder (a deferred warning says so). A name the
    // file system cannot hold is refused with a box that says so, before
    // anything is named or written. A file the save would replace beside
    // the chosen one (the C-scan companion, the picture) is replaced only
    // when the operator agrees; otherwise the name is asked for again. A
    // file error is shown, the file removed when this save made it and
    // failed on a full disk or an unknown error, and thrown on; the scan
    // keeps its name and stays unsaved.
    virtual void saveFile(bool scans);
    // Writes one file of the given contents (the serialiser's file-content
    // flags) with everything the instance holds now, its program version
    // line and the colour map CMapIndex names (none for 0). A ".vq2" file's
    // folder becomes the settings-file folder. Errors are thrown.
    virtual void writeFile(std::uint32_t contents, const ZENTString& path);

private:
    // The files a save of the chosen name writes beside it (the C-scan
    // companion of an ABC-scan, the scan's picture).
    std::vector<ZENTString> companionsOf(const ZENTString& name, const ZENTString& path) const;
    // True when every file the save writes can be named in the file system;
    // otherwise one box says which name is too long.
    bool acceptsNameLengths(const ZENTString& path, const std::vector<ZENTString>& companions);
    // True when none of the files the save writes (the chosen one and its
    // companions) exists, or the operator agrees in one question that names
    // every one that does.
    bool confirmsReplacing(const ZENTString& path, const std::vector<ZENTString>& companions);
    // The save of a chosen name: what it asks for, written in order.
    void saveChosenFile(const ZENTString& name, const ZENTString& path);
    // The instance's scan as a common waveform file; a failure is shown.
    void saveWaveform(const ZENTString& path);
    // writeFile between the save's log lines; a file error is shown (and
    // the file removed, see saveFile) and thrown on.
    void writeLogged(std::uint32_t contents, const ZENTString& path);
    // Connects (or takes out) each role the source has.
    void connectDataSource(ZENTGenericDataSource* source);
    void disconnectDataSource(ZENTGenericDataSource* source);
    // The new unit domain: the committed one, or the deferred one while a
    // T-scan layout is in use.
    static void applyUnitDomain(std::uint32_t committed);

    ZENTGenericDataSource* m_dataSource = nullptr; // not owned
    ZENTVQInstanceSphere* m_instanceSphere = nullptr; // not owned
};

ZENT_CLASS_KEY(ZENTVQSharedSphere)
