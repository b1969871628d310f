#include "ZENTVQMasterState.h"

#include "ZENTString.h"

// The colour-map library lives in the views, above the settings. Programs
// that link the views (the program and its tests) provide it; the settings'
// own small tools and benchmarks link without it, and the reference is
// then null.
ZENTVQProgrammableColourLUTFactorySingleton* getProgrammableColourLUTFactory() __attribute__((weak));

ZENTVQMasterState::ZENTVQMasterState()
    : m_colourLutFactory(getProgrammableColourLUTFactory != nullptr ? getProgrammableColourLUTFactory() : nullptr)
{
}

ZENTVQMasterState::~ZENTVQMasterState()
{
    try {
        cleanup();
    } catch (ZENTException* e) {
        delete e;
    }
}

void ZENTVQMasterState::setVersion(std::int32_t major, std::int32_t branch, std::int32_t minor)
{
    m_versionMajor = major;
    m_versionBranch = branch;
    m_versionMinor = minor;
}

void ZENTVQMasterState::init()
{
    setName(ZENTString("Master"));
    setBlock(firstIndex, lastIndex);
    setMasterState(this);
    ZENTVQState::init();
    // Gives the first element this instance, which registration reads; the
    // Shared catalogue replaces it.
    define(1, ZENTString("First"), 1, true, false, true);
    registerInInstance();
    try {
        constexpr std::uint32_t noLimit = 0xFFFFFFFFu;
        define(70132, ZENTString("VersionMajor"), 1, 0u, std::uint32_t(m_versionMajor), noLimit);
        define(70133, ZENTString("VersionBranch"), 1, 0u, std::uint32_t(m_versionBranch), noLimit);
        define(70134, ZENTString("VersionMinor"), 1, 0u, std::uint32_t(m_versionMinor), noLimit);
        defineCatalogues();
    } catch (...) {
        // Left registered, the half-made master would shadow the sphere
        // states of its instance for every later lookup.
        unregisterFromInstance();
        throw;
    }
    unregisterFromInstance();
}

void ZENTVQMasterState::defineCatalogues()
{
    // A catalogue may copy settings of any catalogue before it: most copy
    // Shared settings, the C-scan catalogue defines copies in the B-scan
    // block, and the colour-map editor copies Shared settings last.
    defineSharedSettings();
    defineAScanSettings();
    defineBScanSettings();
    defineCScanSettings();
    defineGatesSettings();
    defineTCGSettings();
    defineTScanSettings();
    defineInstanceSettings();
    defineColourMapSettings();
    defineWizardSettings();
    define3DSettings();
    defineEvaluationSettings();
    defineColourMapEditorSettings();
}
