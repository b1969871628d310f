// The instance's settings files in use and its save request: the names of
// the settings, gate, probe and TCG files the instance works with, published
// for its dialog; the application's Save; the instance's warnings about
// files.
#include "ZENTVQInstanceSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTGizmo.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQSharedSphere.h"
#include "ZENTVQState.h"
#include "ZENTVQSystemINIFile.h"

namespace {

void showWarning(const ZENTString& text)
{
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    box->show(ZENTMessageBox::styleExclamation, text);
}

} // namespace

// The key picks the text from the MessageBox section of the system INI file. Once the box has been
// shown, the control dialog's first child is repainted; with no dialog or no children only that
// repaint is left out.
void ZENTVQInstanceSphere::showMessage(const char* key)
{
    showWarning(getSystemINIFile()->getTextString(ZENTString("MessageBox"), ZENTString(key)));
    ZENTVQControlDialog* dialog = getControlDialog();
    if (dialog != nullptr && dialog->getNumberOfChildren() != 0) {
        if (ZENTGizmo* first = dialog->getChild(0)) {
            first->repaint(ZENTPaintEvent(true, true, false));
        }
    }
}

// The flag only chooses the verb. The wording is fixed here, unlike showMessage, which takes its
// text from the INI file.
void ZENTVQInstanceSphere::showCommonFileFormatError(bool loading)
{
    ZENTString text("An error has occurred while ");
    text += ZENTString(loading ? "loading" : "saving");
    text += ZENTString(" a common file format (.wfm) file).");
    showWarning(text);
}

void ZENTVQInstanceSphere::saveScanFiles(bool option)
{
    // The shared sphere does the saving, so an instance without one returns without a word.
    auto* shared = dynamic_cast<ZENTVQSharedSphere*>(getSphere(kindShared, 0));
    if (shared == nullptr) {
        return;
    }
    const ZENTVQState* state = shared->getState();
    // Any scan state other than 0 refuses the save with a warning. A shared sphere that has no
    // state is not held back.
    if (state != nullptr && state->getSetting(indexSharedCScanState).getAsLong() != 0) {
        showWarning(ZENTString(scanningInProgressText));
        return;
    }
    shared->saveFile(option);
}

// importSettingsFile calls this last. A full settings or scan file sets all four names, while a
// gate, probe or TCG file then replaces its own alone: a.vq2 followed by b.gat leaves settings,
// probe and TCG at a and gate at b.
void ZENTVQInstanceSphere::updateLastSettingsFile(const ZENTString& fileName)
{
    ZENTVQSystemINIFile* ini = getSystemINIFile();
    const ZENTString section("SharedDialog");
    auto text = [&](const char* key) { return ini->getTextString(section, ZENTString(key)); };

    const ZENTVQSetting context(getInstanceSphereIndex());
    ZENTString probeIni;
    // The probe INI setting is read only if a state holds it, and used only if it is a non-null
    // text; otherwise the name stays empty.
    if (context.hasState(indexProbeIniFile)) {
        const ZENTVQSetting probe = context.getCurrentSetting(indexProbeIniFile);
        if (probe.getKind() == ZENTVQValue::kindText && probe.getText() != nullptr) {
            probeIni = probe.getText()->getFileNameStem();
        }
    }
    // Stays empty without a probe name, so the summary below gains no bare label.
    ZENTString probeLine;
    if (probeIni.getLength() != 0) {
        probeLine = ZENTString("\n") + text("ProbeINIFile") + probeIni;
    }

    if (m_mode != 1 && m_mode != 2) {
        // A T-scan's sets each carry their own settings.
        m_lastSettingsFileInfo = ZENTString();
    } else {
        const ZENTString label = text("SettingsFile");
        for (const char* kind : { ".vq2", ".cscan.tif", ".abcscan.tif", ".tscan.tif" }) {
            if (fileName.contains(ZENTString(kind))) {
                m_settingsFileName = fileName.getFileNameStem();
                m_gateFileName = m_settingsFileName;
                m_probeFileName = m_settingsFileName;
                m_tcgFileName = m_settingsFileName;
                m_settingsFileNote = ZENTString(" ") + label + m_settingsFileName + ZENTString(".");
                // Built from the saved title, not from the last one made, so a second file
                // replaces the note instead of adding another.
                m_windowTitle = m_savedMainWindowTitle + m_settingsFileNote;
                break;
            }
        }
        try {
            bool showName = false;
            ini->getBool(ZENTString("CScan"), ZENTString("ShowVQ2FileName"), showName);
            if (showName && getMainWindow() != nullptr) {
                getMainWindow()->setTitle(m_windowTitle);
                getMainWindow()->repaint(ZENTPaintEvent(true, true, false));
            }
        } catch (ZENTException* e) {
            // Exceptions are thrown as pointers from new, so the handler that ends one must delete
            // it.
            delete e; // without the key the title stays
        }
        if (fileName.contains(ZENTString(".gat"))) {
            m_gateFileName = fileName.getFileNameStem();
        } else if (fileName.contains(ZENTString(".pro"))) {
            m_probeFileName = fileName.getFileNameStem();
        } else if (fileName.contains(ZENTString(".tcg"))) {
            m_tcgFileName = fileName.getFileNameStem();
        }
        // Four lines, and a fifth for the probe INI file, whose text brings its own line break.
        m_lastSettingsFileInfo = label + m_settingsFileName + ZENTString("\n") + text("GateFile") + m_gateFileName
            + ZENTString("\n") + text("ProbeFile") + m_probeFileName + ZENTString("\n") + text("TCGFile")
            + m_tcgFileName + probeLine;
    }
    const std::int32_t instance = getInstanceSphereIndex();
    // Both values point at members, which outlive this call as a local string would not. A T-scan
    // proposes them too: its summary is empty, its settings file name unchanged.
    proposeSetting(ZENTVQSetting(instance, indexLastSettingsFile, unitPlain, ZENTVQValue(&m_settingsFileName)));
    proposeSetting(ZENTVQSetting(instance, indexLastSettingsFileInfo, unitPlain, ZENTVQValue(&m_lastSettingsFileInfo)));
}
