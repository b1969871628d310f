/*
 * Builds the single page of A-scan controls and keeps their usability in step with the application
 * state. createMenu0Controls ties each control to a setting index, with titles and rights taken
 * from the dialog's entry list. Settings then arrive through accept, which lets the base refresh
 * the controls before setControlStates reads the stored application state. The state must have
 * been set by then, because getState() is dereferenced unchecked.
 */
#include "ZENTVQAScanDialog.h"

#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQCustomerDialogEntries.h"
#include "ZENTVQState.h"
#include "ZENTVQSystemINIFile.h"

namespace {

constexpr std::int32_t unitKilohertz = 3;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitMetresPerSecond = 9;
constexpr std::int32_t unitDecibels = 10;
// The A-scan number is shown as it is stored.
constexpr std::int32_t unitUnconverted = 42;

} // namespace

ZENTVQAScanDialog::ZENTVQAScanDialog()
{
    // Where every sphere's dialog sits: across the bottom of the main window.
    setBottomViewType(0);
    // The installation must say whether it works with the arm, and without
    // one whether settings files may be read; the dialog itself offers
    // neither.
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    // Neither value is kept; what counts is that a missing key throws out of the constructor.
    // INIFileEnable is looked up only when ArmEnable is false, so an installation with the arm can
    // do without that key.
    bool armEnable = false;
    ini->getBool(ZENTString("CScan"), ZENTString("ArmEnable"), armEnable);
    if (!armEnable) {
        bool iniFileEnable = false;
        ini->getBool(ZENTString("CScan"), ZENTString("INIFileEnable"), iniFileEnable);
    }
}

ZENTVQAScanDialog::~ZENTVQAScanDialog() = default;

const ZENTString& ZENTVQAScanDialog::getDialogName() const
{
    static const ZENTString name("AScanDialog");
    return name;
}

void ZENTVQAScanDialog::createMenu0Controls()
{
    ZENTSmartPointer2<ZENTVQCustomerDialogEntries> entries(
        createFromClassFactory<ZENTVQCustomerDialogEntries>(globalClassFactory));
    // The name selects the entry list, so it is set before the access rights are loaded and before
    // any entry is asked for.
    entries->setDialogName(getDialogName(), true);
    entries->loadAccess();
    const ZENTSize2 dial(dialWidth, dialHeight);
    const ZENTSequence<ZENTString> noStrings(0);
    auto gap = [this] { placeControl(ZENTSize2(gapWidth, 0), true); };
    auto addDial = [&](const char* key, std::int32_t index, std::int32_t unit, ZENTValue step, std::int32_t decimals) {
        createTextDialArrows(index, entries->getEntry(ZENTString(key)), unit, step, dial, noStrings, decimals, nullptr);
    };

    addDial("Gain", indexGain, unitDecibels, ZENTValue(1.0), 1);
    gap();
    addDial("Range", indexRange, unitMillimetres, ZENTValue(0.1), 1);
    addDial("Delay", indexDelay, unitMillimetres, ZENTValue(0.1), 1);
    addDial("RepRate", indexRepetitionRate, unitKilohertz, ZENTValue(0.1), 1);
    gap();
    addDial("MatVel", indexMaterialVelocity, unitMetresPerSecond, ZENTValue(100.0), 0);
    gap();
    addDial("ASNo", indexAScanIndex, unitUnconverted, ZENTValue(std::uint32_t(1)), 1);
    gap();

    // Skin i belongs to rectification value i, so both skin arrays in the header must keep the
    // same order and length.
    ZENTString offSkins[numberOfRectifications];
    ZENTString onSkins[numberOfRectifications];
    for (std::uint32_t i = 0; i < numberOfRectifications; ++i) {
        offSkins[i] = ZENTString(rectificationOffSkins[i]);
        onSkins[i] = ZENTString(rectificationOnSkins[i]);
    }
    const ZENTSize2 option(optionWidth, optionHeight);
    // Only the access right is taken from the entries; the options carry no texts because their
    // skins tell them apart.
    createRadioButtons(indexRectification, entries->getAccess(ZENTString("RectificationRadioButtons")),
        numberOfRectifications, nullptr, offSkins, onSkins, nullptr, &option, optionGap, optionGap, 2, nullptr, true, 0,
        false);
    gap();
    gap();

    createButton(indexExtrema, ZENTSize2(dialWidth, extremaHeight), entries->getEntry(ZENTString("Extrema")), true,
        false, false, 1, 0, nullptr, true);
}

void ZENTVQAScanDialog::accept(const ZENTVQSetting& setting)
{
    ZENTVQControlDialog::accept(setting);
    if (setting.getSettingIndex() == indexApplicationState) {
        setControlStates();
    }
}

void ZENTVQAScanDialog::setControlStates()
{
    // Any value other than 0 disables: state 2 locks all six settings listed below, and a return
    // to 0 frees them again.
    const bool disabled = getState()->getSetting(indexApplicationState).getAsLong() != 0;
    for (std::int32_t index :
        { indexGain, indexRange, indexDelay, indexRepetitionRate, indexMaterialVelocity, indexRectification }) {
        setControlsDisabled(disabled, index, -1);
    }
    setControlsDisabled(false, indexAScanIndex, -1);
}
