#pragma once

// The 3D sphere in a started program: a live C-scan instance on the
// recording board with [Wizard] IsAvailable and IsShapeCreateAvailable, a
// real wizard folder tree and the stock templates in the test's program
// folder, and the program's own A-scan, B-scan, C-scan, gates, TCG,
// colour-map, evaluation, wizard and 3D spheres. The 3D dialog is the
// program's own, registered in front under a recorder of what the sphere
// tells it (and on which thread).

#include "WizardSphereTestSupport.h"

#include "ZENTVQ3DDialog.h"
#include "ZENTVQ3DSphere.h"
#include "ZENTVQWizardShapeCreateState.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ThreeDSphereTest {

using namespace WizardSphereTest;
using ThreeD = ZENTVQ3DSphere;

// The 3D dialog, noting the sphere's calls.
class Recording3DDialog : public ZENTVQ3DDialog {
public:
    struct JobControls {
        bool enabled;
        std::int32_t jobKind;
        std::thread::id thread;
    };

    // The flag the sphere raises for the dialog's next shape-name check,
    // which consumes it, as it stood when the part list was refreshed.
    void updateListMaxima() override
    {
        ++listUpdates;
        ignoredLastPartAtListUpdate = s_ignoreLastPart;
    }
    void setJobControlsEnabled(bool enabled, std::int32_t jobKind) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_jobControls.push_back({ enabled, jobKind, std::this_thread::get_id() });
    }
    std::vector<JobControls> jobControls() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_jobControls;
    }

    int listUpdates = 0;
    bool ignoredLastPartAtListUpdate = false;

private:
    mutable std::mutex m_lock;
    std::vector<JobControls> m_jobControls;
};

class ThreeDFixture : public WizardFixture {
protected:
    static constexpr const char* shapeCreationKeys
        = "[Wizard]\r\nIsAvailable = \"true\"\r\nIsShapeCreateAvailable = \"true\"\r\n";

    // Starts the program with the wizard and shape creation available and
    // the program's own spheres, then a live C-scan set-up whose 3D dialog
    // is built; the tree must be there before.
    void open3D(const std::string& keys = "", bool shapeCreation = true)
    {
        std::vector<std::uint32_t> own = programSphereKinds();
        own.push_back(Kind::kindWizard);
        own.push_back(Kind::kind3D);
        start(std::string(shapeCreation ? shapeCreationKeys : "[Wizard]\r\nIsAvailable = \"true\"\r\n") + keys, own);
        m_registry->addName<RecordingWizardDialog>("ZENTVQWizardDialog");
        moveLastRowToFront(*m_registry);
        m_registry->addName<Recording3DDialog>("ZENTVQ3DDialog");
        moveLastRowToFront(*m_registry);
        SpyInstance& sphere = make("", &m_enumerator.board, &m_enumerator);
        initOrFail(sphere);
        sphere.suppressDefaultSettingsSave();
        for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
            ADD_FAILURE() << "box: " << box.text;
        }
        ASSERT_TRUE(sphere.getIsWizardAvailable());
        ASSERT_NE(nullptr, wizard());
        if (!shapeCreation) {
            return;
        }
        ASSERT_TRUE(sphere.getIsShapeCreationAvailable());
        ASSERT_NE(nullptr, threeD());
        sphere.selectSphere(Kind::kind3D, 0);
        ASSERT_NE(nullptr, threeDDialog());
        outside::win::headless::takeMessageBoxRecords();
        takePosted();
    }

    ThreeD* threeD() const { return dynamic_cast<ThreeD*>(m_instance->getSphere(Kind::kind3D, 0)); }
    Recording3DDialog* threeDDialog() const { return dynamic_cast<Recording3DDialog*>(threeD()->getControlDialog()); }
    ZENTVQWizardShapeCreateState& createState() const { return *m_instance->getWizardCreateState(); }

    bool commit3D(const ZENTVQSetting& setting) const { return commitIn(*threeD(), setting); }
    bool press3D(std::int32_t index, bool value = true) const { return commit3D(ZENTVQSetting(2, index, 28, value)); }

    // The stock templates of the encoders' "stripe" and the plane: part and
    // scan pictures holding their names.
    void writeTemplates() const
    {
        const std::string folder = m_program + "/objects3d/templates/";
        std::filesystem::create_directories(folder);
        for (const char* object : { "stripe", "plane" }) {
            std::ofstream(folder + object + "_part.bmp", std::ios::binary) << object << " part";
            std::ofstream(folder + object + "_scan.bmp", std::ios::binary) << object << " scan";
        }
    }

    // The encoder, the stripe and the first tool, and the new part's name.
    void chooseShape(const std::string& name, std::uint32_t device = 0) const
    {
        std::uint32_t old = 0;
        ASSERT_TRUE(createState().setDeviceIndex(device, old));
        ASSERT_TRUE(createState().setObjectIndex(0, old));
        ASSERT_TRUE(createState().setToolIndex(0, old));
        ASSERT_TRUE(createState().setObjectName(name));
    }

    // The entries of the parts folder, by name.
    std::vector<std::string> partFolders() const
    {
        std::vector<std::string> names;
        if (std::filesystem::exists(m_tree.path("parts"))) {
            for (const auto& entry : std::filesystem::directory_iterator(m_tree.path("parts"))) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The settings posted to this thread so far (taken off its queue), in
    // posting order.
    static std::vector<ZENTVQSetting> takePosted()
    {
        std::vector<ZENTVQSetting> posted;
        const auto isPostedSetting = [](const outside::win::ThreadMessage& message) {
            if (message.message != ZENTApplicationMessage::threadMessageNumber || message.window != nullptr) {
                return false;
            }
            auto* carried
                = dynamic_cast<ZENTVQApplicationMessage*>(reinterpret_cast<ZENTApplicationMessage*>(message.lParam));
            return carried != nullptr && carried->getPayloadKind() == ZENTVQApplicationMessage::payloadSetting;
        };
        outside::win::ThreadMessage message;
        while (outside::win::peekSelectedMessage(message, true, isPostedSetting)) {
            std::unique_ptr<ZENTVQApplicationMessage> carried(
                dynamic_cast<ZENTVQApplicationMessage*>(reinterpret_cast<ZENTApplicationMessage*>(message.lParam)));
            posted.push_back(carried->getSetting());
        }
        return posted;
    }
    // The values of the posted settings of an index.
    static std::vector<std::uint32_t> valuesOf(const std::vector<ZENTVQSetting>& posted, std::int32_t index)
    {
        std::vector<std::uint32_t> values;
        for (const ZENTVQSetting& setting : posted) {
            if (setting.getSettingIndex() == index) {
                values.push_back(setting.getUnsignedLong());
            }
        }
        return values;
    }
};

} // namespace ThreeDSphereTest
