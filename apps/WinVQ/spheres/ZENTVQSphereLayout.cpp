// The sphere base's window layouts: which INI section and keys a layout
// reads, how many of a sphere's views it names, and the placing, showing,
// hiding and freezing of the views; and the number of configurable layouts
// the edition offers.
#include "ZENTVQSphere.h"

#include "ZENTVQChildWindow.h"
#include "ZENTVQScanControl.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQSystemInfo.h"

namespace {

// The key stems of the named fixed layouts 19 to 25, in layout order.
constexpr const char* fixedLayoutStems[] = {
    "TScan",
    "ABT",
    "CScanCMapEdit",
    "TScanCMapEdit",
    "WizardSelect",
    "ShapeCreateSelect",
    "ThreeDCalibrate",
};

ZENTString decimal(std::uint32_t n)
{
    ZENTString text;
    text.format(u"%lu", n);
    return text;
}

} // namespace

void ZENTVQSphere::getWindowLayoutSectionAndKey(std::uint32_t layout, ZENTString& section, ZENTString& key)
{
    if (layout < firstFixedLayout) {
        section = ZENTVQSystemInfo::getConfigurableWindowLayoutsSection();
        key = ZENTString("Layout") + decimal(layout);
        return;
    }
    section = ZENTString("FixedWindowLayouts");
    if (layout <= lastNamedFixedLayout) {
        key = ZENTString(fixedLayoutStems[layout - firstFixedLayout]) + ZENTString("Layout");
    } else {
        key = ZENTString("Layout");
    }
}

ZENTString ZENTVQSphere::makeViewKey(const ZENTString& key, std::uint32_t position)
{
    if (getNumberOfViews() > 1) {
        return key + decimal(position);
    }
    return key;
}

std::uint32_t ZENTVQSphere::countLayoutViews(const ZENTString& section, const ZENTString& key)
{
    const std::uint32_t views = getNumberOfViews();
    std::uint32_t count = 0;
    for (std::uint32_t position = 0; position < views; ++position) {
        const ZENTString viewKey = makeViewKey(key, position);
        if (!m_systemINIFile->getIsKeyPresent(section, viewKey)) {
            continue;
        }
        ZENTString value;
        m_systemINIFile->getString(section, viewKey, value);
        if (!(value == ZENTString("none"))) {
            ++count;
        }
    }
    return count;
}

void ZENTVQSphere::applyWindowLayout(std::uint32_t layout)
{
    ZENTString section;
    ZENTString key;
    getWindowLayoutSectionAndKey(layout, section, key);
    key = key + getKeySubString();
    const std::uint32_t shown = countLayoutViews(section, key);

    // The positions named run from 0 without gaps: a key missing among them
    // throws out of getString, leaving the views placed so far.
    for (std::uint32_t position = 0; position < shown; ++position) {
        const std::uint32_t view = getViewForLayoutPosition(position, shown);
        ZENTVQChildWindow* window = getViewWindow(view);
        ZENTVQScanControl* control = getScanControl(view);
        const ZENTString viewKey = makeViewKey(key, position);
        ZENTString value;
        m_systemINIFile->getString(section, viewKey, value);
        if (value == ZENTString("hidden")) {
            if (window != nullptr) {
                window->setIsVisible(false);
                viewWindowHidden(view);
            }
            if (control != nullptr) {
                control->setIsFrozen(true);
            }
            continue;
        }
        if (window != nullptr) {
            window->setLocationFromINI(section, viewKey);
            viewWindowPlaced(view);
            window->setIsVisible(true);
        }
        if (control != nullptr) {
            // The view names itself by its place in the layout.
            control->setViewNumber(position);
            control->setIsFrozen(false);
            control->setIsVisible(true);
            control->updateWindowLayout();
        }
    }
    const std::uint32_t views = getNumberOfViews();
    for (std::uint32_t position = shown; position < views; ++position) {
        const std::uint32_t view = getViewForLayoutPosition(position, shown);
        if (ZENTVQChildWindow* window = getViewWindow(view)) {
            window->setIsVisible(false);
            viewWindowHidden(view);
        }
        if (ZENTVQScanControl* control = getScanControl(view)) {
            control->setIsFrozen(true);
        }
    }
    setNumberOfShownViews(shown);
    m_currentWindowLayout = layout;
    windowLayoutApplied();
}

void ZENTVQSphere::reapplyWindowLayout()
{
    applyWindowLayout(m_currentWindowLayout);
}

std::uint32_t ZENTVQSphere::getNumberOfConfigurableLayouts()
{
    // The instance view dialog lists one entry per layout it offers, in its
    // language texts.
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    const std::uint32_t section = ini->getTextSectionIndex(ZENTVQSystemInfo::getInstanceViewDialogSection());
    std::uint32_t count = 0;
    while (ini->getIsKeyPresent(section, ZENTString("Layout") + decimal(count))) {
        ++count;
    }
    return count;
}

// The base's answers for spheres without views of their own.

ZENTVQChildWindow* ZENTVQSphere::getViewWindow(std::uint32_t view)
{
    (void)view;
    return nullptr;
}

ZENTVQScanControl* ZENTVQSphere::getScanControl(std::uint32_t view)
{
    (void)view;
    return nullptr;
}

const ZENTString& ZENTVQSphere::getKeySubString()
{
    static const ZENTString text("getKeySubString  not implemented for this sphere");
    return text;
}

std::uint32_t ZENTVQSphere::getViewForLayoutPosition(std::uint32_t position, std::uint32_t shownViews)
{
    (void)shownViews;
    return position;
}

std::uint32_t ZENTVQSphere::getNumberOfViews()
{
    return 1;
}

void ZENTVQSphere::viewWindowPlaced(std::uint32_t view)
{
    (void)view;
}

void ZENTVQSphere::viewWindowHidden(std::uint32_t view)
{
    (void)view;
}

ZENTVQSphere* ZENTVQSphere::setNumberOfShownViews(std::uint32_t shownViews)
{
    m_numberOfShownViews = shownViews;
    return this;
}
