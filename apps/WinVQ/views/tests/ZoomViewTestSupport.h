#pragma once

// What the zoom view tests share: a fixture that puts created zoom views of
// the instance's C-scan state on the headless screen and suggests
// parameters records as a C-scan sphere does (the record, then at once a
// null one), over a 16 x 8 C-scan whose sample (u, v) is 1 + u + 16 v and a
// table that gives each sample its own colour; the drawn texts are
// recorded.

#include "ImageOverlayTestSupport.h"

#include "ZENTFileSelectorMFC.h"
#include "ZENTVQEvaluationZoomImageScanControl.h"
#include "ZENTVQExportFileChooserImpl.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQUserINIFile.h"
#include "ZENTVQZoomImageScanControlParameters.h"
#include "ZENTWaitCursorInternalMFC.h"

#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace WinVQViewsTest {

inline constexpr std::int32_t zoomMillimetres = 8;
inline constexpr std::uint32_t zoomBackground = 0xFFFF0000u;
inline constexpr std::uint32_t opaqueBlack = 0xFF000000u;

class ZoomViewFixture : public ImageOverlayFixture {
protected:
    // A created, unfrozen zoom view of the size whose surface shows the
    // background colour.
    template <typename View> View* addZoomView(const ZENTSize2& size)
    {
        View* view = addControl<View>(size);
        view->setState(&m_rig->state(Sphere::cScan));
        view->setIsFrozen(false);
        view->getRenderSurface()->clear(zoomBackground);
        return view;
    }

    // A record of the fixture's image and table at the focus sample with
    // the pitches in millimetres.
    ZENTVQZoomImageScanControlParameters record(
        ZENTPoint2 focus, double pitchU = 1.0, double pitchV = 1.0, ZENTImageScan* image = nullptr)
    {
        ZENTVQZoomImageScanControlParameters parameters;
        parameters.mutex = m_recordMutex.get();
        parameters.image = image != nullptr ? image : m_image.get();
        parameters.colourLUT = m_table.get();
        parameters.focusSample = focus;
        parameters.pitchU = ZENTVQSetting(instance, 0, zoomMillimetres, pitchU);
        parameters.pitchV = ZENTVQSetting(instance, 0, zoomMillimetres, pitchV);
        return parameters;
    }

    // The record, then at once a null record, as the sphere suggests them.
    static void suggest(ZENTVQEvaluationZoomImageScanControl& view, ZENTVQZoomImageScanControlParameters& parameters)
    {
        view.accept(ZENTVQSetting(instance, view.getParametersSettingIndex(), 1, &parameters));
        view.accept(ZENTVQSetting(instance, view.getParametersSettingIndex(), 1,
            static_cast<ZENTVQZoomImageScanControlParameters*>(nullptr)));
    }

    static void setSideLength(ZENTVQEvaluationZoomImageScanControl& view, std::uint32_t s)
    {
        view.accept(ZENTVQSetting(instance, view.getSideLengthSettingIndex(), 1, s));
    }

    // The colour the fixture's table gives sample (u, v) of the test image.
    std::uint32_t colourOfSample(std::uint32_t u, std::uint32_t v) const
    {
        return m_table->getColourForValue(sampleAt(u, v));
    }

    // A pixel of the focus box over a colour: the box's white is mixed
    // evenly with what it is drawn on.
    static std::uint32_t boxOver(std::uint32_t colour) { return ZENTRendererDD::blendColours(white, colour, 7); }

    // A one-cell image of one sample, with the metric and fraction bits.
    static std::unique_ptr<ZENTCScan> singleSample(std::int32_t sample, std::int32_t metric, std::uint32_t bits)
    {
        auto image = std::make_unique<ZENTCScan>(1, 1, ZENTCScanParameter(0, metric, 0, 0));
        image->setNumberOfUSamples(1);
        image->setNumberOfVSamples(1);
        image->setNumberOfFractionBits(bits);
        image->setSample(0, 0, sample);
        return image;
    }

    // The texts drawn since the last call.
    static std::vector<std::string> takeTextStrings()
    {
        std::vector<std::string> texts;
        for (const DrawnText& text : takeTexts()) {
            texts.push_back(text.text);
        }
        return texts;
    }

    std::unique_ptr<ZENTMutex> m_recordMutex { createFromClassFactory<ZENTMutex>(globalClassFactory) };
};

// The zoom views' exports as the program has them: the file selector's
// dialogs answered with names in an exports folder, a main window above the
// views (the selector's owner) and the C-scan pitches of 1 mm.
class ZoomExportFixture : public ZoomViewFixture {
protected:
    ZoomExportFixture()
    {
        m_registry.add<ZENTVQExportFileChooser, ZENTVQExportFileChooserImpl>();
        m_registry.add<ZENTVQFileSelector, ZENTFileSelectorMFC<ZENTVQFileSelector>>();
        m_registry.add<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>();
    }

    void TearDown() override
    {
        if (m_mainWindow) {
            outside::win::setFileDialogHandler({});
            outside::win::headless::resetFileDialogs();
            outside::win::headless::takeMessageBoxRecords();
            // Recording is on for the whole test process: give back what it was.
            outside::win::headless::setMessageBoxRecording(m_wasRecordingBoxes.value_or(false));
            m_wasRecordingBoxes.reset();
            for (ZENTVQEvaluationZoomImageScanControl* view : m_placed) {
                view->setParent(m_root.get());
            }
            m_mainWindow.reset();
            releaseUserINIFile();
        }
        ZoomViewFixture::TearDown();
    }

    void prepareExports(ZENTVQEvaluationZoomImageScanControl& view)
    {
        setINI("EnglishWindowNamesText", "FileToSave", "Save title");
        releaseUserINIFile();
        getUserINIFile()->setFileName(ZENTString(drivePath("WinVQUser.ini")));
        outside::win::headless::resetFileDialogs();
        const bool wasRecording = outside::win::headless::setMessageBoxRecording(true);
        if (!m_wasRecordingBoxes) {
            m_wasRecordingBoxes = wasRecording;
        }
        outside::win::headless::takeMessageBoxRecords();
        std::filesystem::create_directories(nativePath("exports"));
        if (!m_mainWindow) {
            m_mainWindow = std::make_unique<ZENTVQMainWindow>();
            m_mainWindow->setTitle(ZENTString("Zoom"));
            m_mainWindow->setIsShown(true);
        }
        view.setParent(m_mainWindow.get());
        m_placed.push_back(&view);
        m_rig->store(ZENTVQSetting(instance, 2973, zoomMillimetres, 1.0));
        m_rig->store(ZENTVQSetting(instance, 2991, zoomMillimetres, 1.0));
    }

    // The file selector's next answers: OK with this name in the exports
    // folder.
    void answerWith(const char* name)
    {
        outside::win::setFileDialogHandler([this, name = std::string(name)](const outside::win::FileDialogRequest&) {
            return outside::win::FileDialogAnswer { outside::win::idOk, drivePath("exports"), { name }, 0 };
        });
    }

    std::string exported(const std::string& name) { return nativePath("exports/" + name); }

    std::unique_ptr<ZENTVQMainWindow> m_mainWindow;
    std::vector<ZENTVQEvaluationZoomImageScanControl*> m_placed;
    std::optional<bool> m_wasRecordingBoxes;
};

} // namespace WinVQViewsTest
