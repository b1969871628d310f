#pragma once

// The master state of an instance: one block [1, 211752] spanning every
// setting of every sphere (n = 70,584), which holds the definition (value,
// bounds, unit, short name) of every value index. Its init is the setting
// registration: it defines the version settings and runs the thirteen
// catalogues in their fixed order (Shared, A-scan, B-scan, C-scan, Gates,
// TCG, T-scan, Instance, colour map, Wizard, 3D, Evaluation, colour-map
// editor), then leaves the registry, so that the sphere states, which copy
// their parts from it, are found instead.
//
// Each catalogue operation lives in a source file of its own
// (ZENTVQMasterState<Catalogue>.cpp) and lays its table down with
// ZENTVQSettingCatalogue::define, adding typed definitions where a value is
// only known at run time. A copy definition finds its source through the
// instance's registry, where the master is while the catalogues run.
//
// Life: made through the class factory by the instance sphere, which calls
// setInstanceSphereIndex and setVersion, then init once; the temporary
// masters of file operations skip setVersion (the version fields are 0
// then). Destroyed with its owner, leaving the registry if still in it.
// Threads: the user-interface thread.

#include "ZENTClassKey.h"
#include "ZENTVQState.h"

#include <cstdint>

class ZENTVQProgrammableColourLUTFactorySingleton;

class ZENTVQMasterState : public ZENTVQState {
public:
    static constexpr std::int32_t firstIndex = 1;
    static constexpr std::int32_t lastIndex = 211752;
    // The Shared state's "SharedSuggestAllInProgress".
    static constexpr std::int32_t suggestAllFlagIndex = 783;

    // Takes the colour-map library's pointer, making the library when there
    // is none yet (which reads its default map's name from the system INI
    // file, and throws the INI file's exception when that is missing).
    ZENTVQMasterState();
    ~ZENTVQMasterState() override;

    // The process's colour-map library, not owned; null only in programs
    // built without the views (the settings' own tools).
    ZENTVQProgrammableColourLUTFactorySingleton* getColourLutFactory() const { return m_colourLutFactory; }

    // The running program's version, the minimums of the version settings
    // 70132 to 70134. Called before init.
    void setVersion(std::int32_t major, std::int32_t branch, std::int32_t minor);

    // The registration. Throws ZENTExceptionVQStateMissingInstanceSphereIndex
    // before anything is defined when no instance was given. Whatever a
    // catalogue throws passes on, with the master out of the registry.
    void init() override;
    std::int32_t getSuggestAllFlagIndex() override { return suggestAllFlagIndex; }

    // The catalogues, in the order init calls them.
    void defineSharedSettings();
    void defineAScanSettings();
    void defineBScanSettings();
    void defineCScanSettings();
    void defineGatesSettings();
    void defineTCGSettings();
    void defineTScanSettings();
    void defineInstanceSettings();
    void defineColourMapSettings();
    void defineWizardSettings();
    void define3DSettings();
    void defineEvaluationSettings();
    void defineColourMapEditorSettings();

protected:
    // Runs the thirteen catalogue operations in order; called by init while
    // the master is registered.
    virtual void defineCatalogues();

private:
    std::int32_t m_versionMajor = 0;
    std::int32_t m_versionBranch = 0;
    std::int32_t m_versionMinor = 0;
    // The colour-map library, not owned. Nothing here reads it.
    ZENTVQProgrammableColourLUTFactorySingleton* m_colourLutFactory = nullptr;
};
ZENT_CLASS_KEY(ZENTVQMasterState)
