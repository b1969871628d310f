// The groups of a T-scan sphere over a T-scan of 50 C-scan sets of 200 x
// 100 cells (an amplitude and a time-of-flight C-scan of gate 0 each), laid
// in a 10 x 5 grid with overlaps on 1900 x 560 T-scans, merged by largest
// peak, through the sphere's own negotiator (bounds check, T-scan rules,
// arbitrator, the T-scan state and the sphere as recipients):
// - BM_CollapseWholeGroup: the 50 sets in one group, lifted out of the
//   composite (untimed), then collapsed: the sphere reads every set's
//   placement from its settings and has the store compose them.
// - BM_ComposeSameSetsInStore: the store composing the same 50 sets at the
//   same places, lifted the same way: the reference.
// - BM_MoveGroupOfTen: a group of ten of the 50 sets expanded (lifted, the
//   other 40 composed again) and collapsed, as one drag of the group does.
// - BM_LiftAndComposeTenInStore: the store lifting and composing the same
//   ten alone: its reference.
#include "../support/BenchCScanSphere.h"
#include "../support/BenchRatios.h"

#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQStateParticipantTScan.h"
#include "ZENTVQTScanSphere.h"
#include "ZENTVQTScanState.h"
#include "ZENTVQUniversalDataStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr std::int32_t instance = 3;
constexpr std::uint32_t sets = 50;
constexpr std::uint32_t columns = 10;
constexpr std::uint32_t setU = 200;
constexpr std::uint32_t setV = 100;
// Neighbours overlap by 20 cells across and 10 down.
constexpr std::uint32_t strideU = 180;
constexpr std::uint32_t strideV = 90;
constexpr std::uint32_t tScanU = strideU * (columns - 1) + setU + 80;
constexpr std::uint32_t tScanV = strideV * (sets / columns - 1) + setV + 100;

// A T-scan sphere over its own state and negotiator, without a window,
// view or dialog.
class BenchTScanSphere : public ZENTVQTScanSphere {
public:
    void init() override
    {
        ZENTVQImageScanSphere::init();
        auto* state = new ZENTVQTScanState();
        state->setInstanceSphereIndex(getInstanceSphereIndex());
        state->setMasterState(getMasterState());
        setState(state);
        state->init();
        auto* negotiator = addOwnedObject(new ZENTVQStateNegotiator());
        negotiator->setSphereInstanceIndex(getInstanceSphereIndex());
        negotiator->setRange(firstIndex, lastIndex);
        setMediator(negotiator);
        negotiator->addSuggester(state);
        auto* bounds = addOwnedObject(new ZENTVQStateParticipantBoundsCheck());
        bounds->addIndexRange(firstIndex, lastIndex);
        negotiator->addParticipant(bounds);
        auto* rules = addOwnedObject(new ZENTVQStateParticipantTScan());
        rules->setState(state);
        negotiator->addParticipant(rules);
        auto* arbitrator = addOwnedObject(new ZENTVQStateArbitratorBoundsCheck());
        arbitrator->addIndexRange(firstIndex, lastIndex);
        negotiator->addArbitrator(arbitrator);
        negotiator->setAnteRecipient(state);
        negotiator->addRecipient(static_cast<ZENTVQStateRecipient*>(this));
        negotiator->addProposer(static_cast<ZENTVQStateProposer*>(this));
    }
    void buildDialogs() override { }
};

struct Scene : BenchProgramEnvironment<BenchCScanSphereRegistry> {
    ZENTVQMasterState master;
    ZENTVQUniversalDataStore store;
    BenchTScanSphere sphere;
    ZENTSequence<std::uint32_t> allSets { 0u };
    ZENTSequence<ZENTPoint2> allOrigins { 0u };
    ZENTSequence<std::uint32_t> tenSets { 0u };
    ZENTSequence<ZENTPoint2> tenOrigins { 0u };
    std::uint32_t groupOfTen = 0;

    Scene()
    {
        master.setInstanceSphereIndex(instance);
        master.setVersion(5, 1, 34);
        master.init();
        store.setRequestedTScanWidth(tScanU);
        store.setRequestedTScanHeight(tScanV);
        store.reset();
        store.setMergeAlgorithm(ZENTTScan::mergeLargestPeak);
        // The main window is only stored: nothing of it is used here.
        sphere.setMainWindow(reinterpret_cast<ZENTVQMainWindow*>(&sphere));
        sphere.setMasterState(&master);
        sphere.setInstanceSphereIndex(instance);
        sphere.setUniversalDataStore(&store);
        try {
            sphere.init();
            negotiate(ZENTVQTScanSphere::indexPitchU, 8, 1.0);
            negotiate(ZENTVQTScanSphere::indexPitchV, 8, 1.0);
            for (std::uint32_t s = 0; s < sets; ++s) {
                addSet(s);
            }
            for (std::uint32_t s = 0; s < columns; ++s) {
                tenSets.append(s);
                tenOrigins.append(origin(s));
            }
        } catch (ZENTException* e) {
            benchFail("the T-scan cannot be made", e);
        }
    }

    void negotiate(std::int32_t index, std::int32_t unit, double value)
    {
        ZENTVQSetting result;
        if (!sphere.getNegotiator()->negotiate(ZENTVQSetting(instance, index, unit, value), result)) {
            std::fprintf(stderr, "setting %d is refused\n", index);
            std::abort();
        }
    }

    ZENTPoint2 origin(std::uint32_t s) const
    {
        return ZENTPoint2(std::int32_t(strideU * (s % columns)), std::int32_t(strideV * (s / columns)));
    }

    // A set as loading adds it: its store, its placement settings, a group
    // of its own, composed.
    void addSet(std::uint32_t s)
    {
        ZENTGenericDataStore* made = nullptr;
        store.getGenericDataStoreForWriting(s, &made);
        auto& scan = *static_cast<ZENTVQGenericDataStore*>(made);
        scan.setDataExtentU(setU);
        scan.setDataExtentV(setV);
        for (std::int32_t metric = 0; metric < 2; ++metric) {
            ZENTCScan cScan(setU, setV, ZENTCScanParameter(0, metric, 0, 0));
            for (std::uint32_t v = 0; v < setV; ++v) {
                for (std::uint32_t u = 0; u < setU; ++u) {
                    cScan.getRow(v)[u] = std::int32_t((u * 13 + v * 7 + s * 101) % 4000);
                }
            }
            scan.putCScan(std::uint32_t(metric), cScan);
        }
        const std::int32_t first
            = ZENTVQTScanSphere::firstSetSetting + ZENTVQTScanSphere::settingsPerSet * std::int32_t(s);
        const ZENTPoint2 at = origin(s);
        negotiate(first + ZENTVQTScanSphere::setSpanUOffset, 8, double(setU));
        negotiate(first + ZENTVQTScanSphere::setSpanVOffset, 8, double(setV));
        negotiate(first + ZENTVQTScanSphere::setPositionUOffset, 8, double(at.getX()));
        negotiate(first + ZENTVQTScanSphere::setPositionVOffset, 8, double(at.getY()));
        sphere.makeSingleSetGroup(s, false);
        sphere.setGroupExpanded(sphere.getNumberOfGroups() - 1, false);
        allSets.append(s);
        allOrigins.append(at);
    }

    // The ten sets of the first row in one group, the others alone.
    void groupTheFirstRow()
    {
        if (sphere.getNumberOfGroups() == 1) {
            sphere.ungroup(0);
        }
        sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(10, 10), ZENTSize2(int(tScanU) - 100, 20)), nullptr);
        sphere.compactGroups();
        groupOfTen = sphere.getSetGroup(0);
        if (sphere.getGroupElementCount(groupOfTen) != columns) {
            std::fprintf(stderr, "the first row grouped %u sets\n", sphere.getGroupElementCount(groupOfTen));
            std::abort();
        }
    }

    // Every set in one group.
    void groupEverything()
    {
        if (sphere.getNumberOfGroups() == 1) {
            return;
        }
        sphere.groupSetsInRectangle(ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(int(tScanU), int(tScanV))), nullptr);
        sphere.compactGroups();
        if (sphere.getNumberOfGroups() != 1 || sphere.getGroupElementCount(0) != sets) {
            std::fprintf(stderr, "grouping everything left %u groups\n", sphere.getNumberOfGroups());
            std::abort();
        }
    }
};

Scene& scene()
{
    static Scene* made = new Scene; // lives to the end of the process
    return *made;
}

void fail(benchmark::State& state, ZENTException* e)
{
    std::string text;
    ZENTString(e->getText()).toStdString(text);
    delete e;
    state.SkipWithError(text.c_str());
}

void BM_CollapseWholeGroup(benchmark::State& state)
{
    Scene& s = scene();
    try {
        s.groupEverything();
        for (auto _ : state) {
            state.PauseTiming();
            s.store.removeGenericDataStoresFromTScans(s.allSets, sets);
            state.ResumeTiming();
            s.sphere.setGroupExpanded(0, false);
        }
    } catch (ZENTException* e) {
        fail(state, e);
    }
    state.SetItemsProcessed(state.iterations() * sets);
}
BENCHMARK(BM_CollapseWholeGroup)->Unit(benchmark::kMillisecond);

void BM_ComposeSameSetsInStore(benchmark::State& state)
{
    Scene& s = scene();
    try {
        for (auto _ : state) {
            state.PauseTiming();
            s.store.removeGenericDataStoresFromTScans(s.allSets, sets);
            state.ResumeTiming();
            s.store.placeGenericDataStores(s.allOrigins, s.allSets, sets);
        }
    } catch (ZENTException* e) {
        fail(state, e);
    }
    state.SetItemsProcessed(state.iterations() * sets);
}
BENCHMARK(BM_ComposeSameSetsInStore)->Unit(benchmark::kMillisecond);

void BM_MoveGroupOfTen(benchmark::State& state)
{
    Scene& s = scene();
    try {
        s.groupTheFirstRow();
        for (auto _ : state) {
            s.sphere.setGroupExpanded(s.groupOfTen, true);
            s.sphere.setGroupExpanded(s.groupOfTen, false);
        }
    } catch (ZENTException* e) {
        fail(state, e);
    }
    state.SetItemsProcessed(state.iterations() * columns);
}
BENCHMARK(BM_MoveGroupOfTen)->Unit(benchmark::kMillisecond);

void BM_LiftAndComposeTenInStore(benchmark::State& state)
{
    Scene& s = scene();
    try {
        for (auto _ : state) {
            s.store.removeGenericDataStoresFromTScans(s.tenSets, columns);
            s.store.placeGenericDataStores(s.tenOrigins, s.tenSets, columns);
        }
    } catch (ZENTException* e) {
        fail(state, e);
    }
    state.SetItemsProcessed(state.iterations() * columns);
}
BENCHMARK(BM_LiftAndComposeTenInStore)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN_WITH_RATIOS({ { "BM_CollapseWholeGroup", "BM_ComposeSameSetsInStore" },
    { "BM_MoveGroupOfTen", "BM_LiftAndComposeTenInStore" } });
