#pragma once

// What the colour swatch and colour block tests share: a fixture that puts
// created controls on the headless screen, a recorder of colour signals,
// and mouse presses and releases.

#include "HistogramViewTestSupport.h"

#include "Nods.h"
#include "ZENTColourEvent.h"
#include "ZENTMouseEvent.h"

#include <cstdint>
#include <string>
#include <vector>

namespace WinVQViewsTest {

// Keeps the colours a signal fired, in order, under its name in a shared log.
class ColourRecorder {
public:
    explicit ColourRecorder(std::string name = {}, std::vector<std::string>* order = nullptr)
        : m_name(std::move(name))
        , m_order(order)
    {
    }
    void take(const ZENTColourEvent& event)
    {
        m_colours.push_back(event.getColour());
        if (m_order != nullptr) {
            m_order->push_back(m_name);
        }
    }
    void listenTo(Nods<const ZENTColourEvent&>& signal)
    {
        signal.connect(new NodWinkFunction<ColourRecorder, const ZENTColourEvent&>(this, &ColourRecorder::take));
    }

    std::vector<std::uint32_t> m_colours;

private:
    std::string m_name;
    std::vector<std::string>* m_order;
};

class ColourControlFixture : public HistogramViewFixture {
protected:
    void TearDown() override
    {
        for (ZENTControlRR* control : m_controls) {
            control->destroy();
            m_root->removeChild(control); // deletes it
        }
        m_controls.clear();
        HistogramViewFixture::TearDown();
    }

    // A created, visible control of the size on the root at (0, 0).
    template <typename Control> Control* addControl(const ZENTSize2& size)
    {
        auto* control = new Control;
        control->setParent(m_root.get());
        control->setPosition(ZENTPoint2(0, 0));
        control->setLocation(ZENTPoint2(0, 0));
        control->setSize(size);
        control->setWindowSize(size);
        control->create();
        control->setIsVisible(true);
        m_root->addChild(control);
        m_controls.push_back(control);
        unlockRenderThread();
        return control;
    }

    static void mouse(ZENTGizmo& control, std::int32_t action, std::uint32_t button, std::int32_t x, std::int32_t y)
    {
        control.mouseButton(ZENTMouseEvent(&control, action, button, 0, ZENTPoint2(x, y), 0, false));
    }

    static void drawControl(ZENTControlRR& control)
    {
        ZENTRenderSurface* surface = control.getRenderSurface();
        control.drawContent(ZENTRect2(ZENTPoint2(0, 0), surface->getSize()), surface);
    }

    // Saves the control's surface as a bitmap file in the test's folder and
    // reads it back.
    outside::bmp::Image saveAndReadControl(ZENTControlRR& control, const std::string& name)
    {
        control.getRenderSurface()->saveBitmap(ZENTString(drivePath(name).c_str()));
        std::optional<outside::bmp::Image> image = outside::bmp::readFile(nativePath(name));
        EXPECT_TRUE(image.has_value()) << name;
        return image ? *image : outside::bmp::Image {};
    }

    std::vector<ZENTControlRR*> m_controls; // owned by the root
};

} // namespace WinVQViewsTest
