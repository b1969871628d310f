// A control dialog's menu switch over the C-scan state (6994 values, each
// with its minimum and maximum), on the headless display:
// - BM_MenuSwitch: a dialog of two menus of 30 controls each (edit boxes
//   and switches bound to the state's numeric and boolean values) switches
//   menus: the old controls are unbound and deleted, the new ones made,
//   placed, bound to the negotiator, and the state suggests all its
//   settings, every commit reaching the dialog, which shows it on its
//   control when one is bound to it.
// - BM_SuggestAllWithDialog: the suggest-all alone with the dialog
//   listening, the dialog's share of a switch that grows with the state.
// - BM_SuggestAllAlone: the state's suggest-all with no dialog registered,
//   in the same run: the reference.
#include "../support/BenchSystemINI.h"
#include "ZENTAutoRepeatMouseListener.h"
#include "ZENTBitmapFont.h"
#include "ZENTButtonMessageHandler.h"
#include "ZENTButtonMessageHandlerMFC.h"
#include "ZENTChildWindowMessageHandler.h"
#include "ZENTChildWindowMessageHandlerMFC.h"
#include "ZENTClassFactory.h"
#include "ZENTControlRR.h"
#include "ZENTControlRRArbitrator.h"
#include "ZENTDialogMessageHandler.h"
#include "ZENTDialogMessageHandlerMFC.h"
#include "ZENTEditBox.h"
#include "ZENTEditBoxMessageHandler.h"
#include "ZENTEditBoxMessageHandlerMFC.h"
#include "ZENTGizmoMessageHandler.h"
#include "ZENTGlobalClassFactoryMFC.h"
#include "ZENTParentWindow.h"
#include "ZENTParentWindowMessageHandler.h"
#include "ZENTParentWindowMessageHandlerMFC.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTRenderSurfaceImageFactory.h"
#include "ZENTRendererDD.h"
#include "ZENTSwitchMessageHandler.h"
#include "ZENTSwitchMessageHandlerMFC.h"
#include "ZENTTitledEditBoxMessageHandler.h"
#include "ZENTTitledEditBoxMessageHandlerMFC.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQEditBoxSuggester.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQSwitchSuggester.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t instance = 2;
constexpr std::uint32_t controlsPerMenu = 30;
constexpr std::uint32_t switchesPerMenu = 6;

class BenchRegistry : public ZENTGlobalClassFactoryMFC {
public:
    BenchRegistry()
    {
        registerClass<ZENTRenderSurface, ZENTRenderSurfaceDD>();
        registerClass<ZENTRenderSurfaceImageFactory, ZENTRenderSurfaceImageFactory>();
        registerClass<ZENTRenderer, ZENTRendererDD>();
        registerClass<ZENTBitmapFont, ZENTBitmapFont>();
        registerClass<ZENTGizmoMessageHandler, ZENTGizmoMessageHandler>();
        registerClass<ZENTParentWindowMessageHandler, ZENTParentWindowMessageHandlerMFC>();
        registerClass<ZENTChildWindowMessageHandler, ZENTChildWindowMessageHandlerMFC>();
        registerClass<ZENTDialogMessageHandler, ZENTDialogMessageHandlerMFC>();
        registerClass<ZENTButtonMessageHandler, ZENTButtonMessageHandlerMFC>();
        registerClass<ZENTAutoRepeatMouseListener, ZENTAutoRepeatMouseListener>();
        registerClass<ZENTControlRRArbitrator, ZENTControlRRArbitrator>();
        registerClass<ZENTEditBox, ZENTEditBox>();
        registerClass<ZENTEditBoxMessageHandler, ZENTEditBoxMessageHandlerMFC>();
        registerClass<ZENTTitledEditBoxMessageHandler, ZENTTitledEditBoxMessageHandlerMFC>();
        registerClass<ZENTSwitchMessageHandler, ZENTSwitchMessageHandlerMFC>();
        registerClass<ZENTVQEditBoxSuggester, ZENTVQEditBoxSuggester>();
        registerClass<ZENTVQSwitchSuggester, ZENTVQSwitchSuggester>();
    }
};

// Two menus, each of 24 edit boxes in columns of three and 6 switches.
class BenchDialog : public ZENTVQControlDialog {
public:
    std::uint32_t getNumberOfMenus() const override { return 2; }

    std::vector<std::int32_t> numbers; // value indices for edit boxes
    std::vector<std::int32_t> switches; // value indices of booleans

protected:
    void createMenu0Controls() override { createControls(0); }
    void createMenu1Controls() override { createControls(1); }

private:
    void createControls(std::uint32_t menu)
    {
        setLayoutHeight(3 * 3263);
        ZENTVQCustomerDialogEntry entry;
        entry.text = ZENTString("Value");
        const std::uint32_t boxes = controlsPerMenu - switchesPerMenu;
        for (std::uint32_t i = 0; i < boxes; ++i) {
            const std::int32_t index = numbers[menu * boxes + i];
            createEditBox(index, entry, getState()->getSetting(index).getUnit(), ZENTSize2(2400, 3263), i % 3 == 0, 0,
                0, 0, 1, true, 1, 2);
        }
        for (std::uint32_t i = 0; i < switchesPerMenu; ++i) {
            createSwitch(switches[menu * switchesPerMenu + i], ZENTSize2(1800, 3263), entry);
        }
    }
};

struct Scene : BenchProgramEnvironment<BenchRegistry> {
    ZENTVQMasterState master;
    ZENTVQSharedState shared;
    ZENTVQCScanState cScan;
    ZENTVQStateNegotiator negotiator;
    std::unique_ptr<ZENTParentWindow> frame;
    std::unique_ptr<BenchDialog> dialog;
    std::uint32_t menu = 0;

    Scene()
    {
        master.setInstanceSphereIndex(instance);
        master.setVersion(5, 1, 34);
        master.init();
        for (ZENTVQState* state : { static_cast<ZENTVQState*>(&shared), static_cast<ZENTVQState*>(&cScan) }) {
            state->setInstanceSphereIndex(instance);
            state->setMasterState(&master);
            state->init();
        }
        negotiator.setSphereInstanceIndex(instance);
        negotiator.checkReady();
        negotiator.setRange(ZENTVQCScanState::block.first, ZENTVQCScanState::block.last);
        negotiator.addSuggester(&cScan);
        negotiator.setAnteRecipient(&cScan);
        ZENTControlRR::ensureArbitrator();

        frame = std::make_unique<ZENTParentWindow>();
        const ZENTSize2 screen = ZENTGizmo::getScreenSize();
        frame->setLocation(ZENTPoint2(0, 0));
        frame->setWindowSize(screen);
        frame->setSize(screen);
        frame->create();
        frame->createMessageHandler();
        frame->setIsVisible(true);

        dialog = std::make_unique<BenchDialog>();
        pickSettings(*dialog);
        dialog->setParent(frame.get());
        const ZENTPoint2 at(0, screen.getdY() - 200);
        dialog->setPosition(at);
        dialog->setLocation(at);
        dialog->setWindowSize(ZENTSize2(screen.getdX(), 200));
        dialog->setSize(ZENTSize2(screen.getdX(), 200));
        dialog->setState(&cScan);
        try {
            dialog->create();
            dialog->setNegotiator(&negotiator);
            negotiator.addRecipient(dialog.get());
            dialog->bindControls();
        } catch (ZENTException* e) {
            std::string text;
            ZENTString(e->getText()).toStdString(text);
            std::fprintf(stderr, "the dialog cannot be made: %s\n", text.c_str());
            delete e;
            std::abort();
        }
        frame->addChild(dialog.get());
    }

    // Ranged plain values of the state: doubles and unsigned numbers for
    // the edit boxes, booleans for the switches, spread over the block.
    void pickSettings(BenchDialog& d)
    {
        const std::int32_t first = ZENTVQCScanState::block.first;
        std::vector<std::int32_t> numbers;
        std::vector<std::int32_t> booleans;
        for (std::int32_t index = first; index < first + cScan.getValueCount(); ++index) {
            const ZENTVQSetting& setting = cScan.getSetting(index);
            if (setting.getKind() != ZENTVQValue::kindPlain || !isRangedUnit(setting.getUnit())) {
                continue;
            }
            if (setting.getType() == ZENTValue::typeBool) {
                booleans.push_back(index);
            } else if (setting.getType() == ZENTValue::typeDouble || setting.getType() == ZENTValue::typeUnsigned) {
                numbers.push_back(index);
            }
        }
        spread(numbers, 2 * (controlsPerMenu - switchesPerMenu), d.numbers);
        spread(booleans, 2 * switchesPerMenu, d.switches);
    }
    // count of the candidates, evenly spaced over them.
    static void spread(const std::vector<std::int32_t>& candidates, std::size_t count, std::vector<std::int32_t>& out)
    {
        if (candidates.size() < count) {
            std::fprintf(stderr, "the C-scan state has %zu values for %zu controls\n", candidates.size(), count);
            std::abort();
        }
        for (std::size_t i = 0; i < count; ++i) {
            out.push_back(candidates[i * candidates.size() / count]);
        }
    }

    void switchMenu()
    {
        menu = 1 - menu;
        dialog->showMenu(menu, false);
        if (dialog->getNumberOfControls() != controlsPerMenu) {
            std::abort();
        }
    }
};

Scene& scene()
{
    static Scene* made = new Scene; // lives to the end: windows go with the process
    return *made;
}

void BM_MenuSwitch(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        s.switchMenu();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(controlsPerMenu));
}
BENCHMARK(BM_MenuSwitch)->Unit(benchmark::kMillisecond);

void BM_SuggestAllWithDialog(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        s.cScan.suggestAll();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(s.cScan.getValueCount()));
}
BENCHMARK(BM_SuggestAllWithDialog)->Unit(benchmark::kMillisecond);

void BM_SuggestAllAlone(benchmark::State& state)
{
    Scene& s = scene();
    s.negotiator.removeRecipient(s.dialog.get());
    for (auto _ : state) {
        s.cScan.suggestAll();
    }
    s.negotiator.addRecipient(s.dialog.get());
    state.SetItemsProcessed(state.iterations() * std::int64_t(s.cScan.getValueCount()));
}
BENCHMARK(BM_SuggestAllAlone)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
