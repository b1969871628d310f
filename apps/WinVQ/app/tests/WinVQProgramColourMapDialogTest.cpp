// The colour-map dialog in the whole program: the application started
// in-process as main() starts it, on the headless display and one simulated
// board, logged on automatically. After New C-scan, the instance's
// colour-map tab makes the colour-map sphere's dialog on the scheme tab; turning the Scheme dial commits the
// listed map into the active colour-map group and the C-scan view rebuilds
// its table with that map; the editor tab builds its pickers, and a pick on
// the HSV wheel commits the block colour, which the colour block shows.
#include "ScriptedUserSupport.h"

#include "ZENTLogHook.h"
#include "ZENTMouseEvent.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQColourBlockControl.h"
#include "ZENTVQColourMapDialog.h"
#include "ZENTVQColourMapSphere.h"
#include "ZENTVQColourMappedScanControl.h"
#include "ZENTVQEditBoxSuggester.h"
#include "ZENTVQHSVColourSwatchControl.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQSettingPoster.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include "ZENTSystemInfo.h"
#include "ZENTVQSystemINIFile.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMessage = 28;
using Dialog = ::ZENTVQColourMapDialog;

class WinVQProgramColourMapDialog : public SimulatedBoardProgramFixture {
protected:
    void TearDown() override
    {
        if (m_instance != nullptr) {
            closeProgram();
            m_instance = nullptr;
        }
        SimulatedBoardProgramFixture::TearDown();
    }

    static void expectNoInternalError()
    {
        for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
            EXPECT_EQ(box.text.rfind("An internal error", 0), std::string::npos) << box.text;
        }
    }

    // The program started, a new C-scan opened on the simulated board, and
    // its colour-map dialog.
    Dialog* openColourMapDialog()
    {
        m_instance = openNewCScan();
        if (m_instance == nullptr) {
            return nullptr;
        }
        m_colourMap
            = dynamic_cast<ZENTVQColourMapSphere*>(m_instance->getSphere(ZENTVQInstanceSphere::kindColourMap, 0));
        if (m_colourMap == nullptr) {
            return nullptr;
        }
        // The colour-map tab of the instance: the sphere's dialog is made.
        const std::int32_t select
            = ZENTVQInstanceSphere::sphereKinds[ZENTVQInstanceSphere::kindColourMap].selectSetting;
        send(ZENTVQSetting(m_instance->getInstanceSphereIndex(), select, unitMessage, true));
        return dynamic_cast<Dialog*>(m_colourMap->getControlDialog());
    }

    ZENTVQInstanceSphere* m_instance = nullptr;
    ZENTVQColourMapSphere* m_colourMap = nullptr;
};

TEST_F(WinVQProgramColourMapDialog, TheSchemeDialRecoloursTheCScanViewAndAWheelPickCommitsTheBlockColour)
{
    Dialog* dialog = openColourMapDialog();
    ASSERT_NE(nullptr, dialog);
    expectNoInternalError();
    const std::int32_t index = m_instance->getInstanceSphereIndex();
    EXPECT_EQ(0, dialog->getCurrentMenu());
    ASSERT_NE(nullptr, dialog->findSuggester(Dialog::schemeIndexSetting));
    EXPECT_NE(nullptr, dialog->getHistogram());

    // A second map, made by the editor's New; the C-scan
    // view 1 is worked on: its group and its scheme list.
    const std::uint32_t maps = getProgrammableColourLUTFactory()->getNumberOfColourMaps();
    send(ZENTVQSetting(index, Dialog::newMapSetting, unitMessage, true));
    ASSERT_EQ(maps + 1, getProgrammableColourLUTFactory()->getNumberOfColourMaps());
    send(ZENTVQSetting(index, Dialog::colourMapViewSetting, unitPlain, 1u));
    const std::uint32_t group = stored(index, Dialog::activeIndexSetting).getUnsignedLong();
    EXPECT_EQ(1u, group / 32) << "a C-scan parameter";
    const ZENTVQCMapNameStrings& names = dialog->getSchemeNames();
    ASSERT_GE(names.getCount(), 2u) << "the program's library offers more than the default map";
    EXPECT_EQ(
        names.getCount() - 1, stored(index, Dialog::schemeIndexSetting + Dialog::maximumOffset).getUnsignedLong());

    const std::uint32_t position = names.getCount() - 1;
    const std::uint32_t map = names.getMapIndex(position);
    send(ZENTVQSetting(index, Dialog::schemeIndexSetting, unitPlain, position));
    EXPECT_EQ(position, stored(index, Dialog::schemeIndexSetting).getUnsignedLong());
    EXPECT_EQ(
        map, stored(index, Dialog::firstGroupSetting + Dialog::groupSize * std::int32_t(group)).getUnsignedLong());
    // The C-scan view of that group takes the map.
    ZENTVQSphere* cScan = m_instance->getSphere(ZENTVQInstanceSphere::kindCScan, 0);
    ASSERT_NE(nullptr, cScan);
    auto* view = dynamic_cast<ZENTVQColourMappedScanControl*>(cScan->getScanControl(0));
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(pumpUntil([&] { return !view->getIsRebuildPending() && view->getColourLUT() != nullptr; }));
    EXPECT_EQ(getProgrammableColourLUTFactory()->getColourMapName(map), view->getColourMapName());
    expectNoInternalError();

    // The editor tab: a pick on the wheel becomes the edited block's colour.
    send(ZENTVQSetting(index, Dialog::viewIndexSetting, unitPlain, 1u));

    ASSERT_EQ(1, dialog->getCurrentMenu());
    EXPECT_TRUE(stored(index, Dialog::colourMapEditorOpenSetting).getBool());
    ZENTVQHSVColourSwatchControl* wheel = dialog->getHSVSwatch();
    ASSERT_NE(nullptr, wheel);
    ASSERT_NE(nullptr, dialog->getColourBlock());
    wheel->layout(wheel->getSize());
    const ZENTRect2 disc = wheel->getWheelRect();
    ASSERT_GT(disc.getdX(), 8);
    const ZENTPoint2 at(disc.getPoint().getX() + disc.getdX() / 4, disc.getPoint().getY() + disc.getdY() / 3);
    std::uint32_t picked = 0;
    struct Recorder {
        std::uint32_t* colour;
        void take(const ZENTColourEvent& e) { *colour = e.getColour(); }
    };
    Recorder recorder { &picked };
    wheel->getColourSignal().connect(new NodWinkFunction<Recorder, const ZENTColourEvent&>(&recorder, &Recorder::take));
    wheel->mouseButton(
        ZENTMouseEvent(wheel, ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonLeft, 0, at, 0, false));
    pumpFor(std::chrono::milliseconds(200));
    wheel->getColourSignal().disconnect(&recorder);
    EXPECT_EQ((picked >> 16) & 0xFFu, stored(index, Dialog::blockRedSetting).getUnsignedLong());
    EXPECT_EQ((picked >> 8) & 0xFFu, stored(index, Dialog::blockGreenSetting).getUnsignedLong());
    EXPECT_EQ(picked & 0xFFu, stored(index, Dialog::blockBlueSetting).getUnsignedLong());
    EXPECT_EQ(0xFF000000u | (picked & 0xFFFFFFu), dialog->getColourBlock()->getColour());

    send(ZENTVQSetting(index, Dialog::viewIndexSetting, unitPlain, 0u));
    EXPECT_EQ(0, dialog->getCurrentMenu());
    EXPECT_FALSE(stored(index, Dialog::colourMapEditorOpenSetting).getBool());
    expectNoInternalError();
}

// A map the C-scan view's metric does not offer, on the view's group (a
// scheme chosen while another view's list was shown, or stored with a
// scan): with the editor open, working on the view again keeps its map,
// the scheme dial lists and shows it, and no error line is written.
TEST_F(WinVQProgramColourMapDialog, AViewsMapItsMetricDoesNotOfferStaysShownWhenTheViewIsWorkedOnAgain)
{
    Dialog* dialog = openColourMapDialog();
    ASSERT_NE(nullptr, dialog);
    const std::int32_t index = m_instance->getInstanceSphereIndex();
    ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
    send(ZENTVQSetting(index, Dialog::newMapSetting, unitMessage, true));
    const std::uint32_t map = library->getNumberOfColourMaps() - 1;
    send(ZENTVQSetting(index, Dialog::colourMapViewSetting, unitPlain, 1u));
    const std::uint32_t group = stored(index, Dialog::activeIndexSetting).getUnsignedLong();
    const std::int32_t scheme = Dialog::firstGroupSetting + Dialog::groupSize * std::int32_t(group);
    // Offered for the other metric only.
    const bool amplitude = stored(index, Dialog::firstCScanMetricSetting).getUnsignedLong() == 0;
    library->setIsAmplitude(map, !amplitude);
    library->setIsTimeOfFlight(map, amplitude);
    send(ZENTVQSetting(index, scheme, unitPlain, map));
    ASSERT_EQ(map, stored(index, scheme).getUnsignedLong());
    send(ZENTVQSetting(index, Dialog::viewIndexSetting, unitPlain, 1u));
    ASSERT_EQ(1, dialog->getCurrentMenu());

    static std::vector<std::u16string> errors;
    errors.clear();
    const ZENTLogHook::Hook previous = ZENTLogHook::getExceptionEntryHook();
    ZENTLogHook::setExceptionEntryHook([](const char16_t* entry) { errors.emplace_back(entry); });
    send(ZENTVQSetting(index, Dialog::colourMapViewSetting, unitPlain, 0u));
    const std::uint32_t other = stored(index, Dialog::activeIndexSetting).getUnsignedLong();
    send(ZENTVQSetting(index, Dialog::colourMapViewSetting, unitPlain, 1u));
    ZENTLogHook::setExceptionEntryHook(previous);
    EXPECT_NE(group, other) << "the other view has a group of its own";
    EXPECT_EQ(group, stored(index, Dialog::activeIndexSetting).getUnsignedLong());
    EXPECT_TRUE(errors.empty()) << std::string(errors.front().begin(), errors.front().end());

    EXPECT_EQ(map, stored(index, scheme).getUnsignedLong());
    const ZENTVQCMapNameStrings& names = dialog->getSchemeNames();
    const std::uint32_t shown = stored(index, Dialog::schemeIndexSetting).getUnsignedLong();
    ASSERT_LT(shown, names.getCount());
    EXPECT_EQ(map, names.getMapIndex(shown));
    ZENTVQSphere* cScan = m_instance->getSphere(ZENTVQInstanceSphere::kindCScan, 0);
    ASSERT_NE(nullptr, cScan);
    auto* view = dynamic_cast<ZENTVQColourMappedScanControl*>(cScan->getScanControl(0));
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(pumpUntil([&] { return view->getColourMapName() == library->getColourMapName(map); }));
    expectNoInternalError();
}

// How a typed name is confirmed.
enum class Confirm { enter, tab, clickElsewhere };

// The editor page of a scan's colour-map dialog: the map's name box typed
// into as the operator types (a click, Backspace over the old name, the
// new one) and confirmed.
class WinVQProgramColourMapRename : public WinVQProgramColourMapDialog {
protected:
    std::int32_t m_clickOffset = 0;
    static constexpr std::int32_t keyBackspace = 0x08;
    static constexpr std::int32_t keyTab = 0x09;
    static constexpr std::int32_t keyEnter = 0x0D;
    static constexpr std::int32_t keyEscape = 0x1B;
    static constexpr std::int32_t paletteIndexSetting = 68035;

    // The colour-map tab of the instance and its editor page.
    Dialog* openEditor(ZENTVQInstanceSphere* instance)
    {
        m_instance = instance;
        if (instance == nullptr) {
            return nullptr;
        }
        m_colourMap = dynamic_cast<ZENTVQColourMapSphere*>(instance->getSphere(ZENTVQInstanceSphere::kindColourMap, 0));
        if (m_colourMap == nullptr) {
            return nullptr;
        }
        if (m_colourMap->getControlDialog() == nullptr) {
            const std::int32_t select
                = ZENTVQInstanceSphere::sphereKinds[ZENTVQInstanceSphere::kindColourMap].selectSetting;
            send(ZENTVQSetting(instance->getInstanceSphereIndex(), select, unitMessage, true));
        }
        auto* dialog = dynamic_cast<Dialog*>(m_colourMap->getControlDialog());
        if (dialog == nullptr) {
            return nullptr;
        }
        send(ZENTVQSetting(instance->getInstanceSphereIndex(), Dialog::viewIndexSetting, unitPlain, 1u));
        return dialog->getCurrentMenu() == 1 ? dialog : nullptr;
    }
    ZENTEditBox* valueBoxOf(Dialog* dialog, std::int32_t setting)
    {
        auto* box = dynamic_cast<ZENTVQEditBoxSuggester*>(dialog->findSuggester(setting));
        return box != nullptr ? box->getEditBox() : nullptr;
    }
    std::uint32_t editedMap() const
    {
        return stored(m_instance->getInstanceSphereIndex(), paletteIndexSetting).getUnsignedLong();
    }
    static std::string nameOf(std::uint32_t map)
    {
        return toStd(getProgrammableColourLUTFactory()->getColourMapName(map));
    }
    static std::string toStd(const ZENTString& text)
    {
        std::string out;
        text.toStdString(out);
        return out;
    }

    // A click on the gizmo, each a little way from the one before: two
    // clicks in one place in quick succession make a double click.
    void clickAside(ZENTGizmo* gizmo)
    {
        m_clickOffset = m_clickOffset > 0 ? -8 : 8;
        const ZENTPoint2 at = gizmo->getAbsolutePosition(
            ZENTPoint2(gizmo->getSize().getdX() / 2 + m_clickOffset, gizmo->getSize().getdY() / 2));
        outside::display::headless::injectMove(outside::display::ScreenPoint { at.getX(), at.getY() });
        outside::display::headless::injectClick(outside::display::MouseButton::left);
    }

    // Types name into the name box over its old name and confirms it; true
    // when the box took the keys and the confirmation ended its editing.
    bool rename(Dialog* dialog, const std::string& name, Confirm confirm)
    {
        ZENTEditBox* value = valueBoxOf(dialog, Dialog::paletteNameSetting);
        if (value == nullptr) {
            return false;
        }
        clickAside(value);
        if (!pumpUntil([&] { return value->getHasFocus() && value->getIsEditing(); })) {
            return false;
        }
        outside::display::headless::injectKey(keyBackspace, int(value->getText().getLength()));
        if (!pumpUntil([&] { return value->getText().getLength() == 0; })) {
            return false;
        }
        outside::display::headless::injectText(name);
        if (!pumpUntil([&] { return toStd(value->getText()) == name; })) {
            return false;
        }
        switch (confirm) {
        case Confirm::enter:
            outside::display::headless::injectKey(keyEnter);
            break;
        case Confirm::tab:
            outside::display::headless::injectKey(keyTab);
            break;
        case Confirm::clickElsewhere:
            clickAside(valueBoxOf(dialog, Dialog::blockCountSetting));
            break;
        }
        return pumpUntil(
            [&] { return !value->getIsEditing() && (confirm == Confirm::enter || !value->getHasFocus()); });
    }
};

TEST_F(WinVQProgramColourMapRename, TheNameBoxRenamesTheMapForTheLibraryItsViewsAndItsFile)
{
    Dialog* dialog = openColourMapDialog();
    ASSERT_NE(nullptr, dialog);
    const std::int32_t index = m_instance->getInstanceSphereIndex();
    // A new map, shown by C-scan view 1.
    send(ZENTVQSetting(index, Dialog::newMapSetting, unitMessage, true));
    send(ZENTVQSetting(index, Dialog::colourMapViewSetting, unitPlain, 1u));
    const std::uint32_t position = dialog->getSchemeNames().getCount() - 1;
    send(ZENTVQSetting(index, Dialog::schemeIndexSetting, unitPlain, position));
    auto* view = dynamic_cast<ZENTVQColourMappedScanControl*>(
        m_instance->getSphere(ZENTVQInstanceSphere::kindCScan, 0)->getScanControl(0));
    ASSERT_NE(nullptr, view);
    ASSERT_EQ(dialog, openEditor(m_instance));
    const std::uint32_t map = editedMap();
    ASSERT_EQ(getProgrammableColourLUTFactory()->getNumberOfColourMaps() - 1, map) << "the new map is edited";
    ASSERT_TRUE(pumpUntil(
        [&] { return view->getColourMapName() == getProgrammableColourLUTFactory()->getColourMapName(map); }));
    outside::win::headless::takeMessageBoxRecords();

    struct Case {
        const char* name;
        Confirm confirm;
    };
    for (const Case& c : { Case { "abc", Confirm::enter }, Case { "weld", Confirm::tab },
             Case { "Weld map #2", Confirm::clickElsewhere } }) {
        ASSERT_TRUE(rename(dialog, c.name, c.confirm)) << c.name;
        EXPECT_EQ(nameOf(map), c.name);
        EXPECT_EQ(editedMap(), map);
        EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty()) << c.name;
        EXPECT_EQ(toStd(valueBoxOf(dialog, Dialog::paletteNameSetting)->getText()), c.name);
        // The view draws with the renamed map.
        EXPECT_TRUE(pumpUntil([&] { return toStd(view->getColourMapName()) == c.name; })) << c.name;
    }
    ASSERT_EQ(1u, m_application->getAppSphere()->getNumberOfInstances());

    // A rename is written to the library's file at once, so a set-up that
    // names the map finds it after a restart: closing has nothing of the
    // maps to ask, and a library read from that file holds the new name.
    EXPECT_FALSE(getProgrammableColourLUTFactory()->getIsChanged());
    m_instance->saveDefaultSettingsFiles();
    EXPECT_TRUE(outside::win::headless::takeMessageBoxRecords().empty());
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    const ZENTString file = info->getDataFolder() + ZENTString("\\colourmapdef.cmap.tif");
    std::vector<std::string> names;
    {
        closeProgram();
        m_instance = nullptr;
        delete ZENTVQProgrammableColourLUTFactorySingleton::releaseInstance();
        getProgrammableColourLUTFactory()->loadColourMapFile(file, 16);
        for (std::uint32_t m = 0; m < getProgrammableColourLUTFactory()->getNumberOfColourMaps(); ++m) {
            names.push_back(nameOf(m));
        }
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "Weld map #2"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "abc"), names.end());
    expectNoInternalError();
}

// A name the library refuses, however it is confirmed: one box that says
// why, and the map keeps its name, in the library and in the box.
TEST_F(WinVQProgramColourMapRename, ARefusedNameShowsOneBoxAndTheOldNameStays)
{
    ASSERT_NE(nullptr, openColourMapDialog());
    // A new map of the operator's beside the default map, edited.
    send(ZENTVQSetting(m_instance->getInstanceSphereIndex(), Dialog::newMapSetting, unitMessage, true));
    Dialog* dialog = openEditor(m_instance);
    ASSERT_NE(nullptr, dialog);
    const std::uint32_t map = editedMap();
    ASSERT_NE(0u, map);
    ASSERT_TRUE(rename(dialog, "kept", Confirm::enter));
    ASSERT_EQ(nameOf(map), "kept");
    outside::win::headless::takeMessageBoxRecords();
    const std::uint32_t other = 0;
    struct Case {
        std::string name;
        Confirm confirm;
        const char* key;
    };
    const Case cases[] = {
        { nameOf(other), Confirm::enter, "ColourMapNameTaken" },
        { nameOf(other), Confirm::tab, "ColourMapNameTaken" },
        { "", Confirm::enter, "ColourMapNameEmpty" },
        { "", Confirm::clickElsewhere, "ColourMapNameEmpty" },
        { "a/b", Confirm::enter, "ColourMapNameNotAFileName" },
        { "what?", Confirm::tab, "ColourMapNameNotAFileName" },
        { "end.", Confirm::clickElsewhere, "ColourMapNameNotAFileName" },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(rename(dialog, c.name, c.confirm)) << c.name;
        ASSERT_TRUE(pumpUntil([&] {
            return toStd(valueBoxOf(dialog, Dialog::paletteNameSetting)->getText()) == "kept";
        })) << c.name;
        pumpFor(std::chrono::milliseconds(100));
        const auto boxes = outside::win::headless::takeMessageBoxRecords();
        ASSERT_EQ(1u, boxes.size()) << c.name;
        ZENTString expected;
        expected.format(getMessageBoxText(ZENTString(c.key)).getWideString(), ZENTString("kept"));
        EXPECT_EQ(boxes[0].text, toStd(expected)) << c.name;
        EXPECT_EQ(nameOf(map), "kept") << c.name;
        EXPECT_EQ(editedMap(), map);
    }
    ASSERT_EQ(1u, m_application->getAppSphere()->getNumberOfInstances());
    expectNoInternalError();
}

TEST_F(WinVQProgramColourMapRename, ATScansMapIsRenamedToo)
{
    Dialog* dialog = openEditor(openNewTScan());
    ASSERT_NE(nullptr, dialog);
    const std::uint32_t map = editedMap();
    ASSERT_TRUE(rename(dialog, "T weld", Confirm::enter));
    EXPECT_EQ(nameOf(map), "T weld");
    ASSERT_TRUE(rename(dialog, "", Confirm::tab));
    EXPECT_EQ(nameOf(map), "T weld");
    ASSERT_EQ(1u, m_application->getAppSphere()->getNumberOfInstances());
    expectNoInternalError();
}

// 5,000 characters typed into the map's name box in pieces, each piece
// once the box holds the one before: the pieces at the end of the long name
// cost what the first ones cost (the times compared with each other, in the
// same run), and Escape then gives the map its name back.
TEST_F(WinVQProgramColourMapRename, ALongNameTypedIntoTheNameBoxCostsPerCharacterWhatItsFirstCharactersCost)
{
    ASSERT_NE(nullptr, openColourMapDialog());
    send(ZENTVQSetting(m_instance->getInstanceSphereIndex(), Dialog::newMapSetting, unitMessage, true));
    Dialog* dialog = openEditor(m_instance);
    ASSERT_NE(nullptr, dialog);
    const std::uint32_t map = editedMap();
    const std::string before = nameOf(map);
    ZENTEditBox* value = valueBoxOf(dialog, Dialog::paletteNameSetting);
    ASSERT_NE(nullptr, value);
    clickAside(value);
    ASSERT_TRUE(pumpUntil([&] { return value->getHasFocus() && value->getIsEditing(); }));
    outside::display::headless::injectKey(keyBackspace, int(value->getText().getLength()));
    ASSERT_TRUE(pumpUntil([&] { return value->getText().getLength() == 0; }));

    using Clock = std::chrono::steady_clock;
    constexpr std::uint32_t length = 5000;
    constexpr std::uint32_t piece = 50;
    std::vector<Clock::duration> costs;
    for (std::uint32_t at = 0; at < length; at += piece) {
        const auto start = Clock::now();
        outside::display::headless::injectText(std::string(piece, char('a' + at / piece % 26)));
        ASSERT_TRUE(pumpUntil([&] { return value->getText().getLength() == at + piece; }, std::chrono::seconds(30)))
            << "the box held " << value->getText().getLength() << " characters, not " << at + piece;
        costs.push_back(Clock::now() - start);
    }
    // The middle one of the first ten pieces' times and of the last ten, so
    // that a pause of a loaded machine counts for neither.
    const auto median = [](std::vector<Clock::duration> times) {
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    const Clock::duration first = median({ costs.begin(), costs.begin() + 10 });
    const Clock::duration last = median({ costs.end() - 10, costs.end() });
    // Instrumented builds pay more for each copy of the text; the cost this
    // guards against grew twenty times over the 5,000 characters.
#if defined(WINVQ_ADDRESS_SANITIZER) || defined(WINVQ_THREAD_SANITIZER)
    constexpr int allowed = 10;
#else
    constexpr int allowed = 3;
#endif
    EXPECT_LT(last, allowed * first + std::chrono::milliseconds(30))
        << std::chrono::duration<double, std::milli>(first).count() << " ms for a piece at the start, "
        << std::chrono::duration<double, std::milli>(last).count() << " ms for one after 4,500 characters";

    outside::display::headless::injectKey(keyEscape);
    EXPECT_TRUE(pumpUntil([&] { return !value->getIsEditing() && toStd(value->getText()) == before; }));
    EXPECT_EQ(nameOf(map), before);
    ASSERT_EQ(1u, m_application->getAppSphere()->getNumberOfInstances());
    expectNoInternalError();
}

} // namespace

} // namespace WINVQ_TEST_FILE
