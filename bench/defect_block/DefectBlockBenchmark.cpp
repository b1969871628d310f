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
#include "../support/BenchCScanSphere.h"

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

struct Scene : BenchProgramEnvironment<BenchCScanSphereRegistry> {
    ZENTVQMasterState master;
    BenchCScanSphere sphere;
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
            benchFail("the sphere cannot be made", e);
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
            benchFail("the block does not replay", e);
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
