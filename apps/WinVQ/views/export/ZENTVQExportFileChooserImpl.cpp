#include "ZENTVQExportFileChooserImpl.h"

#include "ZENTClassFactory.h"
#include "ZENTGizmo.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQMainWindow.h"

#include <memory>

namespace {

// Hides the window for the scope.
class HiddenWindow {
public:
    explicit HiddenWindow(ZENTGizmo* window)
        : m_window(window)
    {
        if (m_window != nullptr) {
            m_window->setIsShown(false);
        }
    }
    ~HiddenWindow()
    {
        if (m_window != nullptr) {
            m_window->setIsShown(true);
        }
    }
    HiddenWindow(const HiddenWindow&) = delete;
    HiddenWindow& operator=(const HiddenWindow&) = delete;

private:
    ZENTGizmo* m_window;
};

ZENTGizmo* findMainWindow(ZENTGizmo& view)
{
    for (ZENTGizmo* gizmo = view.getParent(); gizmo != nullptr; gizmo = gizmo->getParent()) {
        if (dynamic_cast<ZENTVQMainWindow*>(gizmo) != nullptr) {
            return gizmo;
        }
    }
    return nullptr;
}

// One choice of the file selector in the dialog type, while the main window
// is hidden.
bool runFileSelector(ZENTGizmo& view, std::uint32_t dialogType, const ZENTString& title, const ZENTString* defaultName,
    std::uint32_t fileTypes, std::uint32_t defaultDirectoryType, ZENTString& path)
{
    // Shown again also when the selector throws.
    HiddenWindow hidden(findMainWindow(view));
    // Destroying the selector finishes the choice (the folder and filter are
    // remembered).
    std::unique_ptr<ZENTVQFileSelector> selector(createFromClassFactory<ZENTVQFileSelector>(globalClassFactory));
    selector->setDialogType(dialogType);
    if (defaultName != nullptr) {
        selector->setInitialFileName(*defaultName);
    }
    selector->setFileTypes(fileTypes);
    selector->setDefaultDirectoryType(defaultDirectoryType);
    // init replaces the title by the standard title of the dialog type,
    // which the dialog shows and macros key their answers on.
    selector->setTitle(title);
    selector->init();
    selector->run();
    if (!selector->getIsOK()) {
        return false;
    }
    path = selector->getPathName();
    return true;
}

} // namespace

bool ZENTVQExportFileChooserImpl::chooseSaveFile(
    ZENTGizmo& view, const ZENTString& title, const ZENTString& defaultName, std::uint32_t fileTypes, ZENTString& path)
{
    return runFileSelector(view, ZENTFileSelector::dialogTypeSave, title, &defaultName, fileTypes,
        ZENTVQFileSelector::directoryScan, path);
}

bool ZENTVQExportFileChooserImpl::chooseOpenFile(ZENTGizmo& view, const ZENTString& title, std::uint32_t fileTypes,
    std::uint32_t defaultDirectoryType, ZENTString& path)
{
    return runFileSelector(
        view, ZENTFileSelector::dialogTypeLoad, title, nullptr, fileTypes, defaultDirectoryType, path);
}
