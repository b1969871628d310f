// The evaluation settings of a scan saved and loaded again in a started
// program, with the program's own spheres: every setting the evaluation
// pages set (the Detect page's thresholds and mask, the limits of Find
// defects, the Tools page's area type, snapping and preset size, the tool
// tip, cross hair, label and shape colours) comes back as it was saved, in
// a T-scan and in a C-scan alike; a file saved with the defaults loads
// with the defaults.
#include "CScanSetFileSupport.h"
#include "InstanceSphereTestSupport.h"

#include "ZENTVQEvaluationSphere.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQStateNegotiator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
using Content = ZENTVQIFDSerialiserFactory::FileContent;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitDecibels = 10;
constexpr std::int32_t unitPercent = 20;
constexpr std::int32_t unitSquareMillimetres = 43;

// A setting of the evaluation block, the value set (none of them its
// default) and the unit it is set and compared in.
struct Row {
    const char* name;
    std::int32_t index;
    std::int32_t unit;
    std::variant<double, std::uint32_t, bool> value;
};
const Row rows[] = {
    { "Ref. amplitude", 70457, unitPercent, 40.0 },
    { "Amp. tol.", 70458, unitDecibels, 6.0 },
    { "Ref. time of flight", 70459, unitMillimetres, 12.5 },
    { "Time-of-flight tol.", 70460, unitMillimetres, -2.5 },
    { "Mask (Above)", 70461, unitPlain, std::uint32_t(0) },
    { "Mask colour", 70462, unitPlain, std::uint32_t(3) },
    { "SNR multiplier", 70463, unitPlain, 4.5 },
    { "Area type", 70453, unitPlain, std::uint32_t(1) },
    { "Separation", 70470, unitPlain, 0.5 },
    { "Min. length", 70471, unitMillimetres, 9.0 },
    { "Max. length", 70472, unitMillimetres, 22.5 },
    { "Max. area", 70473, unitSquareMillimetres, 250.0 },
    { "Area limit", 70476, unitPercent, 37.5 },
    { "All rectangles", 70468, unitPlain, false },
    { "Snap", 70477, unitPlain, true },
    { "Preset width", 70451, unitMillimetres, 12.0 },
    { "Preset height", 70452, unitMillimetres, 7.5 },
    { "Tool tip", 70430, unitPlain, false },
    { "Tool tip floating", 70431, unitPlain, false },
    { "Tool tip colour", 70432, unitPlain, std::uint32_t(2) },
    { "Cross hair", 70433, unitPlain, true },
    { "Cross hair colour", 70434, unitPlain, std::uint32_t(4) },
    { "Labels verbose", 70436, unitPlain, false },
    { "Label colour", 70438, unitPlain, std::uint32_t(6) },
    { "Shape colour", 70447, unitPlain, std::uint32_t(3) },
};

class ZENTVQScanEvaluationSettings : public Fixture {
protected:
    static ZENTVQEvaluationSphere& evaluationOf(ZENTVQInstanceSphere& instance)
    {
        auto* sphere = dynamic_cast<ZENTVQEvaluationSphere*>(instance.getSphere(Kind::kindEvaluation, 0));
        if (sphere == nullptr) {
            throw std::runtime_error("no evaluation sphere");
        }
        return *sphere;
    }
    // Set as the evaluation dialog sets it: through the sphere's negotiator.
    static void set(ZENTVQInstanceSphere& instance, const Row& row)
    {
        ZENTVQSetting result;
        const std::int32_t index = instance.getInstanceSphereIndex();
        const ZENTVQSetting setting
            = std::visit([&](auto value) { return ZENTVQSetting(index, row.index, row.unit, value); }, row.value);
        EXPECT_TRUE(evaluationOf(instance).getNegotiator()->negotiate(setting, result)) << row.name;
    }
    // The committed value, as the row's text.
    static std::string valueOf(ZENTVQInstanceSphere& instance, const Row& row)
    {
        const ZENTVQSetting now = ZENTVQSetting(instance.getInstanceSphereIndex()).getCurrentSetting(row.index);
        if (std::holds_alternative<bool>(row.value)) {
            return now.getBool() ? "true" : "false";
        }
        if (std::holds_alternative<std::uint32_t>(row.value)) {
            return std::to_string(now.getUnsignedLong());
        }
        // Files keep single precision: six figures are all they promise.
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", now.convert(row.unit, false).getDouble());
        return text;
    }
    static std::string expected(const Row& row)
    {
        if (const bool* flag = std::get_if<bool>(&row.value)) {
            return *flag ? "true" : "false";
        }
        if (const std::uint32_t* number = std::get_if<std::uint32_t>(&row.value)) {
            return std::to_string(*number);
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", std::get<double>(row.value));
        return text;
    }

    // Made (from file, or new), every row set, saved as saved, closed;
    // loaded again: the values each row reads then.
    void saveAndLoad(const std::string& file, const std::string& saved, std::uint32_t contents,
        const std::function<void(ZENTVQInstanceSphere&)>& change)
    {
        {
            SpyInstance& made = make(file.empty() ? "" : drive(file));
            initOrFail(made);
            made.suppressDefaultSettingsSave();
            change(made);
            made.saveSettingsFile(ZENTString(drive(saved)), contents, false);
            ASSERT_TRUE(std::filesystem::exists(native(saved)));
            close();
        }
        SpyInstance& loaded = make(drive(saved));
        initOrFail(loaded);
        loaded.suppressDefaultSettingsSave();
    }
    static void setEveryRow(ZENTVQInstanceSphere& made)
    {
        for (const Row& row : rows) {
            set(made, row);
        }
    }
    // A scan of the mode (made from file, or new) with every row set, saved
    // as saved and loaded again: every row reads as set.
    void expectRowsComeBack(const std::string& file, const std::string& saved, std::uint32_t contents, int mode)
    {
        saveAndLoad(file, saved, contents, setEveryRow);
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_EQ(mode, instance().getInstanceMode());
        for (const Row& row : rows) {
            EXPECT_EQ(expected(row), valueOf(instance(), row)) << row.name;
        }
    }
};

TEST_F(ZENTVQScanEvaluationSettings, ATScanLoadsWithTheEvaluationSettingsItWasSavedWith)
{
    start("", { Kind::kindTScan, Kind::kindEvaluation });
    expectRowsComeBack("", "evaluated.tscan.tif", Content::FileContentTScan, 3);
}

TEST_F(ZENTVQScanEvaluationSettings, ACScanLoadsWithTheEvaluationSettingsItWasSavedWith)
{
    startWithProgramSpheres();
    CScanSetFile::write(ZENTString(drive("plate.cscan.tif")), 60, 40, 1.0, 1);
    expectRowsComeBack("plate.cscan.tif", "evaluated.cscan.tif", Content::FileContentCScan, 2);
}

// Saved with the defaults after a scan with other settings was open: the
// load shows the defaults, not what the program held before.
TEST_F(ZENTVQScanEvaluationSettings, ATScanSavedWithTheDefaultsLoadsWithTheDefaults)
{
    start("", { Kind::kindTScan, Kind::kindEvaluation });
    std::vector<std::string> defaults;
    saveAndLoad("", "plain.tscan.tif", Content::FileContentTScan, [&](ZENTVQInstanceSphere& made) {
        for (const Row& row : rows) {
            defaults.push_back(valueOf(made, row));
        }
    });
    if (HasFatalFailure()) {
        return;
    }
    close();
    saveAndLoad("", "evaluated.tscan.tif", Content::FileContentTScan, setEveryRow);
    close();
    SpyInstance& loaded = make(drive("plain.tscan.tif"));
    initOrFail(loaded);
    loaded.suppressDefaultSettingsSave();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(defaults[i], valueOf(loaded, rows[i])) << rows[i].name;
        EXPECT_NE(expected(rows[i]), defaults[i]) << rows[i].name << " is set to its default";
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
