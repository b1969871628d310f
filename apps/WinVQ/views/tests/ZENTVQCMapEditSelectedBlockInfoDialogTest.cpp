// The colour-map editor's selection with a control dialog: the block
// selector's text dial gets the entry texts whenever the list is rebuilt,
// the map selector's dial the map names and its maximum.
#include "ColourMapEditorRig.h"
#include "ZENTVQSuggesterTestSupport.h"

#include "ZENTVQCMapEditSelectedBlockInfo.h"
#include "ZENTVQStateParticipantCMapEdit.h"
#include "ZENTVQStateRecipientCMapEdit.h"

#include <optional>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace CMapEditTest;
using WinVQSuggesterTest::utf8;

class ZENTVQCMapEditSelectedBlockInfoDialog : public WinVQSuggesterTest::SuggesterFixture {
protected:
    void SetUp() override
    {
        SuggesterFixture::SetUp();
        // The editor's states come from the rig's registry; the widgets
        // from the fixture's again.
        m_rig.emplace();
        m_widgetRegistry.emplace(&m_registry);
        ZENTCMapData map = ColourMapEditorRig::makeMap("mixed", 100.0, { 0.0, 40.0, 70.0 }, true);
        map.blocks[1].isRamp = false;
        map.blocks[3].isLinked = true;
        m_rig->library().setColourMap(&map);
        m_rig->addMapsUpTo(4);
        m_rig->store(mapIndexMaximum, 1, 100u);
    }

    void TearDown() override
    {
        m_rig->info().setControlDialog(nullptr);
        // The dials are bound to the editor's state: they go before it.
        for (::ZENTVQTextDialArrowsSuggester* dial : m_dials) {
            dial->destroy();
            m_host.removeChild(dial); // deletes it
        }
        m_dials.clear();
        m_widgetRegistry.reset();
        m_rig.reset();
        m_recipient.reset();
        m_participant.reset();
        SuggesterFixture::TearDown();
    }

    // A text dial with arrows on the dialog, bound to a setting of the
    // editor's instance, connected to its negotiator.
    ::ZENTVQTextDialArrowsSuggester& openDial(std::int32_t settingIndex, std::int32_t y)
    {
        auto* dial = new ::ZENTVQTextDialArrowsSuggester;
        m_host.addChild(dial);
        dial->setParent(&m_host);
        dial->setLocation(ZENTPoint2(20, y));
        dial->setPosition(ZENTPoint2(20, y));
        dial->setWindowSize(ZENTSize2(128, 120));
        dial->setSize(ZENTSize2(128, 120));
        dial->setInstanceIndex(instance);
        dial->setStep(ZENTValue(std::uint32_t(1)));
        dial->bind(1, settingIndex, false);
        dial->setState(&m_rig->state());
        dial->refreshRange();
        dial->create();
        dial->setIsVisible(true);
        m_rig->negotiator().addSuggester(dial);
        m_dials.push_back(dial);
        pumpUntilIdle();
        return *dial;
    }
    static std::string shown(::ZENTVQTextDialArrowsSuggester& dial) { return utf8(dial.getEditBox()->getText()); }

    std::optional<ColourMapEditorRig> m_rig;
    std::optional<WinVQTest::ScopedRegistry> m_widgetRegistry;
    std::vector<::ZENTVQTextDialArrowsSuggester*> m_dials; // owned by the dialog
    // The editor's rules and controller, for the tests that need them; they
    // outlive the rig's negotiator.
    std::optional<::ZENTVQStateParticipantCMapEdit> m_participant;
    std::optional<::ZENTVQStateRecipientCMapEdit> m_recipient;
};

TEST_F(ZENTVQCMapEditSelectedBlockInfoDialog, TheBlockSelectorShowsTheEntryTexts)
{
    ::ZENTVQTextDialArrowsSuggester& blocks = openDial(blockSelector, 20);
    // Without the dialog the dial is left alone.
    m_rig->info().selectColourMap(1);
    EXPECT_FALSE(blocks.getIsMapping());

    m_rig->info().setControlDialog(&m_host);
    m_rig->info().selectColourMap(1);
    ASSERT_TRUE(blocks.getIsMapping());
    EXPECT_EQ(blocks.getMaximum().getUnsignedLong(), 5u);
    const ZENTSequence<ZENTString>& texts = m_rig->info().getEntryTexts();
    EXPECT_EQ(shown(blocks), utf8(texts.getAt(m_rig->stored(blockSelector).getUnsignedLong())));

    // A rebuilt list selects the block and colour selected before; the
    // dialog shows the committed entry.
    m_rig->info().selectListEntry(3);
    m_rig->info().rebuildEntryList();
    EXPECT_EQ(m_rig->stored(blockSelector).getUnsignedLong(), 3u);
    blocks.refreshValue();
    EXPECT_EQ(shown(blocks), "End 2");
}

TEST_F(ZENTVQCMapEditSelectedBlockInfoDialog, TheMapSelectorShowsTheNamesAndTheirMaximum)
{
    ::ZENTVQTextDialArrowsSuggester& maps = openDial(mapIndex, 150);
    m_rig->info().setControlDialog(&m_host);
    m_rig->info().refreshColourMapNames();
    // Maps 1 to 3 ("mixed", "map2", "map3"); never the default map.
    EXPECT_EQ(m_rig->info().getNameCount(), 3u);
    EXPECT_EQ(m_rig->stored(mapIndexMaximum).getUnsignedLong(), 2u);
    ASSERT_TRUE(maps.getIsMapping());
    EXPECT_EQ(maps.getMaximum().getUnsignedLong(), 2u);
    EXPECT_EQ(shown(maps), utf8(m_rig->info().getNameStrings().getName(m_rig->stored(mapIndex).getUnsignedLong())));
}

TEST_F(ZENTVQCMapEditSelectedBlockInfoDialog, ChoosingAMapSelectsItsFirstBlockOnTheDial)
{
    // The editor's rules and controller, as the colour-map sphere wires them.
    ::ZENTVQStateParticipantCMapEdit& participant = m_participant.emplace(&m_rig->library());
    ::ZENTVQStateRecipientCMapEdit& recipient = m_recipient.emplace(&m_rig->library());
    participant.setState(&m_rig->state());
    participant.setSelectedBlockInfo(&m_rig->info());
    recipient.setSelectedBlockInfo(&m_rig->info());
    ZENTVQStateNegotiator& negotiator = m_rig->negotiator();
    negotiator.addParticipant(&participant);
    negotiator.addRecipient(&recipient);
    negotiator.addSuggester(&recipient);
    ::ZENTVQTextDialArrowsSuggester& blocks = openDial(blockSelector, 20);
    m_rig->info().setControlDialog(&m_host);
    m_rig->info().refreshColourMapNames();

    ASSERT_TRUE(m_rig->rig().propose(RuleTestInstance::Sphere::colourMap, number(paletteIndex, 1)));
    EXPECT_EQ(m_rig->info().getColourMapIndex(), 1u);
    EXPECT_EQ(m_rig->info().getSelectedBlock(), 1u);
    EXPECT_EQ(m_rig->stored(blockSelector).getUnsignedLong(), 1u);
    blocks.refreshValue();
    EXPECT_EQ(shown(blocks), "Solid 1");
}

} // namespace

} // namespace WINVQ_TEST_FILE
