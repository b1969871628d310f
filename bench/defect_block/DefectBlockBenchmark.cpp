// The stored-defect block of a C-scan sphere, full: 511 free-text
// primitives, 2048 point values, 2048 annotation characters and 511
// angles, through the sphere's own negotiator (bounds check, arbitrator,
// the C-scan state and the sphere as recipients):
// - BM_ReplayFullBlock: every setting of the block negotiated in index
//   order into a sphere without primitives, as the load of a settings file
//   or the macro player brings it: the primitives are made and filled.
// - BM_ReplayFullBlockStraightIntoState: the same settings set straight
//   into the C-scan state, in the same run: the reference.
// - BM_DeleteAll: the deletion of all 511 primitives, which proposes the
//   receivers' deletions and empties every stored entry, one nested
//   mediation per entry.
// - BM_DeleteAllStraightIntoState: the settings that deletion proposes, set
//   straight into the state: its reference.
#include "../support/BenchRatios.h"
#include "../support/BenchSystemINI.h"

#include "ZENTBitmapFont.h"
#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTGaussianAlphaLUT.h"
#include "ZENTGlobalClassFactoryMFC.h"
#include "ZENTINIFile.h"
#include "ZENTMutexMFC.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTRenderSurfaceImageFactory.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQStateRecipient.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t instance = 2;
constexpr std::uint32_t primitives = 511;
constexpr std::uint32_t pool = 2048;
constexpr std::int32_t freeText = 4;

// The block's indices in the C-scan state.
constexpr std::int32_t indexNumber = 3267;
constexpr std::int32_t indexFirstType = 3269;
constexpr std::int32_t indexTotalPoints = 3781;
constexpr std::int32_t indexFirstPoint = 3782;
constexpr std::int32_t indexTotalCharacters = 5830;
constexpr std::int32_t indexFirstCharacter = 5831;
constexpr std::int32_t indexFirstTheta = 7879;
constexpr std::int32_t indexLastTheta = 9926;

// Every entry is open to everybody: the rights of a logged-on user are not
// what is measured here.
class OpenDialogEntries : public ZENTVQCustomerDialogEntries {
public:
    void setDialogName(const ZENTString&, bool) override { }
    void loadAccess() override { }
    ZENTVQCustomerDialogEntry getEntry(const ZENTString& key) override
    {
        ZENTVQCustomerDialogEntry entry;
        entry.text = key;
        return entry;
    }
    ZENTString getText(const ZENTString& key) override { return key; }
    bool hasText(const ZENTString&) override { return true; }
    std::uint32_t getAccess(const ZENTString&) override { return 0; }
};

class BenchRegistry : public ZENTGlobalClassFactoryMFC {
public:
    BenchRegistry()
    {
        registerClass<ZENTMutex, ZENTMutexMFC>();
        registerClass<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        registerClass<ZENTFile, ZENTFileMFC>();
        registerClass<ZENTINIFile, ZENTINIFile>();
        registerClass<ZENTSystemInfo, ZENTSystemInfoMFC>();
        registerClass<ZENTGaussianAlphaLUT, ZENTGaussianAlphaLUT>();
        registerClass<ZENTBitmapFont, ZENTBitmapFont>();
        registerClass<ZENTSize2, ZENTSize2>();
        registerClass<ZENTRenderSurface, ZENTRenderSurfaceDD>();
        registerClass<ZENTRenderSurfaceImageFactory, ZENTRenderSurfaceImageFactory>();
        registerClass<ZENTVQCustomerDialogEntries, OpenDialogEntries>();
    }
};

// A C-scan sphere over its state and negotiator, without views or dialogs:
// the view operations answer for one image of 4096 x 4096 samples.
class BenchSphere : public ZENTVQCScanSphere {
public:
    BenchSphere()
        : m_image(4096, 4096, ZENTCScanParameter())
    {
    }
    void init() override
    {
        ZENTVQImageScanSphere::init();
        auto* state = new ZENTVQCScanState();
        state->setInstanceSphereIndex(getInstanceSphereIndex());
        state->setMasterState(getMasterState());
        setState(state);
        state->init();
        auto* negotiator = addOwnedObject(new ZENTVQStateNegotiator());
        negotiator->setSphereInstanceIndex(getInstanceSphereIndex());
        negotiator->checkReady();
        negotiator->setRange(ZENTVQCScanState::block.first, ZENTVQCScanState::block.last);
        setMediator(negotiator);
        negotiator->addSuggester(state);
        auto* bounds = addOwnedObject(new ZENTVQStateParticipantBoundsCheck());
        bounds->addIndexRange(ZENTVQCScanState::block.first, ZENTVQCScanState::block.last);
        negotiator->addParticipant(bounds);
        auto* arbitrator = addOwnedObject(new ZENTVQStateArbitratorBoundsCheck());
        arbitrator->addIndexRange(ZENTVQCScanState::block.first, ZENTVQCScanState::block.last);
        negotiator->addArbitrator(arbitrator);
        negotiator->setAnteRecipient(state);
        negotiator->addRecipient(static_cast<ZENTVQStateRecipient*>(this));
        negotiator->addProposer(static_cast<ZENTVQStateProposer*>(this));
    }
    void buildDialogs() override { }
    ZENTImageScan& getViewImageScan(std::uint32_t) override { return m_image; }
    void getViewSizeInMetres(std::uint32_t, std::uint32_t, double& u, double& v) override
    {
        u = 0.4;
        v = 0.4;
    }
    void getViewCentre(ZENTPoint2& out, std::uint32_t) override { out = ZENTPoint2(2048, 2048); }
    void getViewOrigin(ZENTPoint2& out, std::uint32_t) override { out = ZENTPoint2(0, 0); }
    void getViewExtent(ZENTSize2& out, std::uint32_t) override { out = ZENTSize2(4096, 4096); }
    void getViewImageSize(ZENTSize2& out, std::uint32_t) override { out = ZENTSize2(4096, 4096); }

private:
    ZENTCScan m_image;
};

// Keeps what the sphere proposes while it deletes, for the reference.
class Recorder : public ZENTObject, public ZENTVQStateRecipient {
public:
    void accept(const ZENTVQSetting& setting) override
    {
        if (recording) {
            settings.push_back(setting);
        }
    }
    bool recording = false;
    std::vector<ZENTVQSetting> settings;
};

struct Scene : BenchProgramEnvironment<BenchRegistry> {
    ZENTVQMasterState master;
    BenchSphere sphere;
    Recorder recorder;
    std::vector<ZENTVQSetting> emptyBlock; // the block as a new state holds it
    std::vector<ZENTVQSetting> fullBlock;
    std::vector<ZENTVQSetting> deletion; // what deleting all proposes

    Scene()
    {
        master.setInstanceSphereIndex(instance);
        master.setVersion(5, 1, 34);
        master.init();
        // The main window is only stored: nothing of it is used here.
        sphere.setMainWindow(reinterpret_cast<ZENTVQMainWindow*>(&sphere));
        sphere.setMasterState(&master);
        sphere.setInstanceSphereIndex(instance);
        sphere.setConfirmDeleteAll(false);
        try {
            sphere.init();
        } catch (ZENTException* e) {
            fail("the sphere cannot be made", e);
        }
        sphere.getNegotiator()->addRecipient(&recorder);
        for (std::int32_t i = indexNumber; i <= indexLastTheta; ++i) {
            emptyBlock.push_back(state()->getSetting(i));
        }
        makeFullBlock();
        // One deletion, recorded, for the reference.
        replay();
        recorder.recording = true;
        sphere.deleteAllPrimitives();
        recorder.recording = false;
        deletion = recorder.settings;
        if (deletion.size() < 2 * pool) {
            std::fprintf(stderr, "the deletion proposed only %zu settings\n", deletion.size());
            std::abort();
        }
    }

    ZENTVQState* state() { return sphere.getState(); }

    [[noreturn]] static void fail(const char* what, ZENTException* e)
    {
        std::string text;
        ZENTString(e->getText()).toStdString(text);
        std::fprintf(stderr, "%s: %s\n", what, text.c_str());
        delete e;
        std::abort();
    }

    // 511 free texts, the first 256 with anchors and label points (2048
    // values), named with three letters and their zeros and the first one
    // with seven (2048 characters), and their angles.
    void makeFullBlock()
    {
        auto add
            = [&](std::int32_t index, auto value) { fullBlock.push_back(ZENTVQSetting(instance, index, 1, value)); };
        for (std::int32_t i = indexNumber; i <= indexLastTheta; ++i) {
            if (i == indexNumber) {
                add(i, primitives);
            } else if (i >= indexFirstType && i < indexFirstType + std::int32_t(primitives)) {
                add(i, freeText);
            } else if (i == indexTotalPoints) {
                add(i, pool);
            } else if (i >= indexFirstPoint && i < indexFirstPoint + std::int32_t(pool)) {
                const std::uint32_t entry = std::uint32_t(i - indexFirstPoint);
                const std::uint32_t p = entry / 8;
                const std::uint32_t v = entry - 8 * p;
                add(i, PackedField9x7x16 { p, v, v % 2 == 0 ? std::int32_t(8 * (p % 400) + v) : 0 });
            } else if (i == indexTotalCharacters) {
                add(i, pool);
            } else if (i >= indexFirstCharacter && i < indexFirstCharacter + std::int32_t(pool)) {
                const std::uint32_t entry = std::uint32_t(i - indexFirstCharacter);
                // Primitive 0 takes the first eight, the others four each.
                const std::uint32_t p = entry < 8 ? 0 : (entry - 8) / 4 + 1;
                const std::uint32_t c = entry < 8 ? entry : (entry - 8) % 4;
                const std::uint32_t last = p == 0 ? 7 : 3;
                add(i, PackedField9x7x16u { p, c, c == last ? 0u : std::uint32_t(u'A' + (p + c) % 26) });
            } else if (i >= indexFirstTheta && i < indexFirstTheta + std::int32_t(primitives)) {
                add(i, PackedField9x16 { std::uint32_t(i - indexFirstTheta), 0 });
            } else {
                const ZENTVQSetting& empty = emptyBlock[std::size_t(i - indexNumber)];
                fullBlock.push_back(
                    ZENTVQSetting(instance, i, empty.getUnit(), static_cast<const ZENTVQValue&>(empty)));
            }
        }
    }

    // The sphere without primitives and the state's block as it was new.
    void reset()
    {
        sphere.deletePrimitiveObjects();
        for (const ZENTVQSetting& setting : emptyBlock) {
            state()->setSetting(setting);
        }
    }
    void replay()
    {
        ZENTVQStateNegotiator* negotiator = sphere.getNegotiator();
        try {
            for (const ZENTVQSetting& setting : fullBlock) {
                ZENTVQSetting result;
                negotiator->negotiate(setting, result);
            }
        } catch (ZENTException* e) {
            fail("the block does not replay", e);
        }
        if (sphere.getNumberOfDefectPrimitives() != primitives) {
            std::fprintf(stderr, "the replay made %u primitives\n", sphere.getNumberOfDefectPrimitives());
            std::abort();
        }
    }
    void setStraight(const std::vector<ZENTVQSetting>& settings)
    {
        ZENTVQState* target = state();
        for (const ZENTVQSetting& setting : settings) {
            target->setSetting(setting);
        }
    }
};

Scene& scene()
{
    static Scene* made = new Scene; // lives to the end of the process
    return *made;
}

void BM_ReplayFullBlock(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
        s.replay();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(s.fullBlock.size()));
}
BENCHMARK(BM_ReplayFullBlock)->Unit(benchmark::kMillisecond);

void BM_ReplayFullBlockStraightIntoState(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
        s.setStraight(s.fullBlock);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(s.fullBlock.size()));
}
BENCHMARK(BM_ReplayFullBlockStraightIntoState)->Unit(benchmark::kMillisecond);

void BM_DeleteAll(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        state.PauseTiming();
        s.reset();
        s.replay();
        state.ResumeTiming();
        s.sphere.deleteAllPrimitives();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(s.deletion.size()));
}
BENCHMARK(BM_DeleteAll)->Unit(benchmark::kMillisecond);

void BM_DeleteAllStraightIntoState(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        state.PauseTiming();
        s.reset();
        s.setStraight(s.fullBlock);
        state.ResumeTiming();
        s.setStraight(s.deletion);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(s.deletion.size()));
}
BENCHMARK(BM_DeleteAllStraightIntoState)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN_WITH_RATIOS({ { "BM_ReplayFullBlock", "BM_ReplayFullBlockStraightIntoState" },
    { "BM_DeleteAll", "BM_DeleteAllStraightIntoState" } });
