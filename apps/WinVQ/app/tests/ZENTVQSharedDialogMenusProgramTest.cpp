// The shared dialog's normalisation menu and colour-map menu in the whole
// program: the built WinVQ run headless as a child process on the
// simulated board (a fixed seed), from a demo run folder, playing a macro
// and leaving the images of its main window (WINVQ_SNAPSHOT). A playing
// macro records nothing of its own, so what it did shows in the log (a box
// the macro answered leaves no time-out) and in the images.
#include "ZENTTempFolderTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

std::string textOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string inQuotes(const std::string& text)
{
    return "'" + text + "'";
}

// The exit status of a bash script (-1 when it did not run to its end).
int shell(const std::string& script)
{
    // Quoted once more for bash -c: each ' becomes '\''.
    std::string quoted;
    for (char c : script) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    const int status = std::system(("bash -c " + inQuotes(quoted)).c_str());
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A macro line as the program records it.
std::string played(const std::string& time, int instance, const std::string& name, const std::string& value)
{
    return "12/13/2026 " + time + " debug MacroPlayer instance " + std::to_string(instance) + " setting \"" + name
        + "\" to \"" + value + "\"\r\n";
}

// Where the bottom dialog's controls stand on the 1280 x 1024 screen (in the
// frame's client area, below its title bar of 22 + 1 pixels and its own 8,
// the dialog's lowest row on the screen's last: "up" rows above where the
// boxes were first measured), and how they differ from the empty right end of the dialog: the three
// side tabs (red less blue: lit above 0), then each control of the menu;
// for the colour-map menu last the width of the text in the dial's value
// box.
const char* const measureScript = R"(from PIL import Image, ImageStat; import sys
im = Image.open(sys.argv[1]).convert("RGB"); menu = sys.argv[2]
up = 9
shifted = lambda box: (box[0], box[1] - up, box[2], box[3] - up)
mean = lambda box: ImageStat.Stat(im.crop(shifted(box))).mean
bg = mean((1100, 923, 1200, 1013))
differs = lambda box: max(abs(a - b) for a, b in zip(mean(box), bg))
out = []
for y in (884, 914, 944):
    r, g, b = mean((8, y, 44, y + 17)); out.append(r - b)
if menu == "2":
    boxes = ((70, 883, 155, 973), (165, 883, 250, 973), (260, 876, 392, 897), (260, 905, 392, 925),
             (420, 880, 554, 900), (562, 883, 650, 973), (680, 877, 812, 897), (838, 880, 972, 901))
else:
    boxes = ((70, 880, 202, 900), (70, 905, 202, 925), (70, 935, 202, 955), (212, 883, 298, 973),
             (326, 880, 460, 900), (326, 910, 460, 930), (326, 939, 460, 959), (326, 973, 460, 993),
             (468, 880, 602, 900), (610, 903, 1070, 1008))
out.extend(differs(box) for box in boxes)
if menu == "0":
    box = im.crop(shifted((213, 981, 296, 998))); w, h = box.size
    ground = box.getpixel((w - 3, h // 2))
    marked = [x for x in range(w)
              if any(max(abs(a - b) for a, b in zip(box.getpixel((x, y)), ground)) > 40 for y in range(h))]
    out.append(marked[-1] - marked[0] if marked else 0)
print(" ".join("%.1f" % v for v in out))
)";

class WinVQProgramProcessSharedDialogMenus : public ZENTTempFolderTest {
protected:
    // A demo run folder playing the macro: New C-scan (its internal-error
    // boxes of the sphere kinds still missing answered, more offers than
    // boxes), the shared sphere selected, the test's lines, then Close
    // answered No and Close again. The program's exit status.
    int runMacro(const std::string& title, const std::string& lines)
    {
        const std::string internal = "MessageBox.An internal error has occurred. The subsequent behaviour of the "
                                     "program is undefined.\\n\\nError string: ZENTExceptionClassFactoryInvalidClass:1";
        std::string macro = title + "\r\n" + played("10:00:00.000", 1, "App.NewCScan", "true");
        for (int i = 0; i < 6; ++i) {
            macro += "12/13/2026 10:00:00.00" + std::to_string(i + 1)
                + " debug MacroPlayer instance 0 escaped setting \"" + internal + "\" to \"1\"\r\n";
        }
        macro += played("10:00:00.010", 2, "Instance.SelectSharedSphere", "true") + lines
            + played("10:00:01.000", 1, "App.Close", "true")
            + played("10:00:01.001", 0, "MessageBox.Do you want to save the scan before it is closed?:17", "2")
            + played("10:00:01.100", 1, "App.Close", "true");
        std::ofstream(nativePath("session.mac"), std::ios::binary) << macro;

        const std::string bin = std::filesystem::path(WINVQ_PROGRAM_PATH).parent_path().string();
        const std::string session = WINVQ_DEMO_SESSION_DIR;
        const std::string script = "set -u; run=" + inQuotes(run()) + "; " + inQuotes(session + "/prepare.sh") + " "
            + inQuotes(bin) + " \"$run\" >/dev/null || exit 90; cp " + inQuotes(nativePath("session.mac"))
            + " \"$run/drive_c/demo/session.mac\"; cd \"$run\"; . " + inQuotes(session + "/environment.sh")
            + "; export WINVQ_DISPLAY=headless WINVQ_SIM_SEED=7; "
              "timeout -s KILL 300 ./program/WinVQ </dev/null 2>stderr";
        return shell(script);
    }
    std::string log() const { return textOf(run() + "/common_appdata/Zent Labs/Vortaq 2/syslog.txt"); }
    // The numbers of the measuring script for an image of the run and the
    // menu; none when Python with Pillow is missing or the script fails.
    std::vector<double> measure(const std::string& image, const char* menu) const
    {
        std::ofstream(nativePath("measure.py"), std::ios::binary) << measureScript;
        const std::string out = nativePath("measures.txt");
        const std::string command = "for p in python3 /usr/bin/python3; do $p -c \"import PIL\" 2>/dev/null && exec $p "
            + inQuotes(nativePath("measure.py")) + " " + inQuotes(run() + "/" + image) + " " + menu + " > "
            + inQuotes(out) + " 2>&1; done; echo no python3 with Pillow, python3-pil is needed > " + inQuotes(out)
            + "; exit 3";
        std::vector<double> values;
        if (shell(command) != 0) {
            ADD_FAILURE() << textOf(out);
            return values;
        }
        std::istringstream numbers(textOf(out));
        for (double x = 0; numbers >> x;) {
            values.push_back(x);
        }
        return values;
    }

    // The run folder, in the test's own folder.
    std::string run() const { return nativePath("run"); }
};

// Menu 2 shown while the instance is live and idle, and QuickNormalise
// pressed: the interface gate sees the simulated test piece on every
// element, so quick normalisation sets the corrections without a refusal.
TEST_F(WinVQProgramProcessSharedDialogMenus, QuickNormaliseOnTheNormalisationMenuNormalisesWithoutARefusal)
{
    const int exitCode = runMacro("The normalisation menu and quick normalisation, Close answered No, Close.",
        played("10:00:00.011", 2, "Shared.ViewIndex", "2") + played("10:00:00.012", 2, "Shared.QuickNormDelay", "0.5")
            + played("10:00:00.013", 2, "Shared.QuickNorm", "true"));
    EXPECT_EQ(exitCode, 0) << textOf(run() + "/stderr");
    const std::string text = log();
    EXPECT_NE(text.find("Exited Application"), std::string::npos) << text;
    EXPECT_EQ(text.find("Macro Player skipped the line"), std::string::npos) << text;
    // No refusal: neither the calculator's nor the corrections' check.
    EXPECT_EQ(text.find("ZENTExceptionVQNormalisationCalculator"), std::string::npos) << text;
    EXPECT_EQ(text.find("Quick normalisation stopped"), std::string::npos) << text;

    // The image before Close: the tab "Normalise" lit, and the element and
    // level dials, reset, normalise, quick normalise, the gate dial, the
    // subset button and set, each where the menu puts it.
    ASSERT_TRUE(std::filesystem::exists(run() + "/snapshot-1.bmp"));
    const std::vector<double> v = measure("snapshot-1.bmp", "2");
    ASSERT_EQ(v.size(), 11u);
    EXPECT_LT(v[0], 0.0) << "side tab Maps";
    EXPECT_LT(v[1], 0.0) << "side tab Probe";
    EXPECT_GT(v[2], 40.0) << "side tab Normalise";
    const char* const controls[]
        = { "element dial", "level dial", "reset", "normalise", "quick normalise", "gate dial", "subset", "set" };
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        EXPECT_GT(v[3 + i], 30.0) << controls[i];
    }
}

// Menu 0 shown, with ApplicationState 1 committed by the macro so that the
// colour-map dial and the printing buttons may be used: with the program's
// one colour map the dial's box reads "All maps", a word rather than a
// number.
TEST_F(WinVQProgramProcessSharedDialogMenus, TheMapsMenuShowsItsButtonsAndTheColourMapDialReadsAllMaps)
{
    const int exitCode = runMacro("The colour-map and printing menu offline and idle, Close answered No, Close.",
        played("10:00:00.011", 2, "Shared.ApplicationState", "1") + played("10:00:00.012", 2, "Shared.ViewIndex", "0"));
    EXPECT_EQ(exitCode, 0) << textOf(run() + "/stderr");
    const std::string text = log();
    EXPECT_NE(text.find("Exited Application"), std::string::npos) << text;
    EXPECT_EQ(text.find("Macro Player skipped the line"), std::string::npos) << text;
    EXPECT_EQ(text.find("ZENTVQSharedDialogSuggestFailed"), std::string::npos) << text;

    ASSERT_TRUE(std::filesystem::exists(run() + "/snapshot-1.bmp"));
    const std::vector<double> v = measure("snapshot-1.bmp", "0");
    ASSERT_EQ(v.size(), 14u);
    EXPECT_GT(v[0], 40.0) << "side tab Maps";
    EXPECT_LT(v[1], 0.0) << "side tab Probe";
    EXPECT_LT(v[2], 0.0) << "side tab Normalise";
    const char* const controls[] = { "merge", "import", "export", "colour-map dial", "print scan", "actual size",
        "aspect ratio", "print settings", "print to file", "last settings file" };
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        EXPECT_GT(v[3 + i], 30.0) << controls[i];
    }
    // "All maps" spans some 40 pixels; a number would be a few wide, a
    // hatched (disabled) box the whole box.
    EXPECT_GT(v[13], 30.0) << "dial text";
    EXPECT_LT(v[13], 60.0) << "dial text";
}

} // namespace

} // namespace WINVQ_TEST_FILE
