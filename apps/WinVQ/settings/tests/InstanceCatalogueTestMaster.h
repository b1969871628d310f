#pragma once

// The catalogue fixture with the instance, wizard, 3D and evaluation states
// registered as well, so that their full names ("Wizard.PartNumber")
// resolve in both directions. The instance state runs in mode 3.

#include "CatalogueTestMaster.h"
#include "ZENTReferenceHandles.h"
#include "ZENTVQ3DState.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTVQInstanceState.h"
#include "ZENTVQWizardState.h"

#include <cstdint>
#include <set>
#include <span>
#include <string>

class InstanceCatalogueTest : public CatalogueTest {
protected:
    static constexpr std::int32_t instanceMode = 3;

    void SetUp() override
    {
        CatalogueTest::SetUp();
        m_instance.setMode(instanceMode);
        for (ZENTVQState* state : { static_cast<ZENTVQState*>(&m_instance), static_cast<ZENTVQState*>(&m_wizard),
                 static_cast<ZENTVQState*>(&m_threeD), static_cast<ZENTVQState*>(&m_evaluation) }) {
            state->setInstanceSphereIndex(instance);
            state->setMasterState(&m_master);
            state->init();
        }
    }

    // Whether index holds the whole definition of source: name, value
    // type, kind, unit, value and bounds.
    void expectSameDefinition(std::int32_t index, std::int32_t source) const
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(nameOf(index), nameOf(source));
        for (std::int32_t third : { 0, n, 2 * n }) {
            const ZENTVQSetting& copied = m_master.getSetting(index + third);
            const ZENTVQSetting& original = m_master.getSetting(source + third);
            EXPECT_EQ(copied.getSettingIndex(), index + third);
            EXPECT_EQ(copied.getType(), original.getType());
            EXPECT_EQ(copied.getKind(), original.getKind());
            EXPECT_EQ(copied.getUnit(), original.getUnit());
            EXPECT_TRUE(static_cast<const ZENTValue&>(copied) == static_cast<const ZENTValue&>(original)) << third;
        }
    }

    // A copy entry and its source.
    struct Copy {
        std::int32_t index;
        std::int32_t source;
    };

    void expectCopies(std::span<const Copy> copies) const
    {
        for (const Copy& c : copies) {
            expectSameDefinition(c.index, c.source);
        }
    }

    // Checks that every name of the state's values in [first, last] that is
    // defined there is its own: its full name resolves back to it. Returns
    // the number of names.
    std::size_t expectOwnNames(const ZENTVQState& state, std::int32_t first, std::int32_t last) const
    {
        std::set<std::u16string> names;
        for (std::int32_t index = first; index <= last; ++index) {
            SCOPED_TRACE(index);
            if (value(index).getSettingIndex() != index) {
                EXPECT_EQ(state.getSetting(index).getSettingIndex(), 0);
                continue;
            }
            EXPECT_EQ(state.getSetting(index).getSettingIndex(), index);
            const std::u16string fullName = fullNameOf(index);
            EXPECT_TRUE(names.insert(fullName).second);
            EXPECT_EQ(indexOf(std::string(fullName.begin(), fullName.end()).c_str()), index);
        }
        return names.size();
    }

    // A reference entry: its kind in all three settings, unit 1, and any
    // handle up to all ones allowed.
    struct Reference {
        std::int32_t index;
        std::int32_t kind;
    };

    void expectReferences(std::span<const Reference> cases) const
    {
        for (const Reference& r : cases) {
            SCOPED_TRACE(r.index);
            EXPECT_EQ(value(r.index).getKind(), r.kind);
            EXPECT_EQ(minimum(r.index).getKind(), r.kind);
            EXPECT_EQ(maximum(r.index).getKind(), r.kind);
            EXPECT_EQ(value(r.index).getUnit(), 1);
            EXPECT_EQ(minimum(r.index).getKind6Value(), 0u);
            EXPECT_EQ(maximum(r.index).getKind6Value(), ZENTReferenceHandles::allOnesHandle);
        }
    }

    ZENTVQInstanceState m_instance;
    ZENTVQWizardState m_wizard;
    ZENTVQ3DState m_threeD;
    ZENTVQEvaluationState m_evaluation;
};
