/*
 * Checks how selection moves between four radio buttons, three in group 1 and one in group 2.
 * Every button reports its selection changes to the fixture's shared journal, so tests can check
 * the order across buttons; the journal is cleared once the starting selection is made.
 */
#include "ui/third/cegui/widgets/RadioButton.h"

#include "tests/ui/third/cegui/widgets/TButtonFixture.h"

#include <gtest/gtest.h>

// Radio buttons of one type and group under one parent: selecting one unselects the others of
// its group, and only of its group.
namespace
{
using TRadioButton = TButtonOf<CEGUI::RadioButton>;

class RadioButtonTest : public TButtonFixture
{
protected:
    RadioButtonTest()
    {
        for (int i = 0; i < 4; ++i)
        {
            const std::string name = "r" + std::to_string(i);
            radios[i] = MakeButton<TRadioButton>(name.c_str(), 100.0f + 120.0f * i, 100);
            Watch(radios[i], CEGUI::EventSelectStateChanged);
        }
        // r0, r1 and r2 share a group; r3 is the outsider that must keep its selection when they
        // change.
        for (int i = 0; i < 3; ++i)
            radios[i]->setGroupID(1);
        radios[3]->setGroupID(2);
    }

    TRadioButton* radios[4] = {};
};

TEST_F(RadioButtonTest, SelectingOneUnselectsTheSelectedOneOfItsGroupOnly)
{
    radios[0]->setSelected(true);
    radios[3]->setSelected(true);
    journal.clear();
    radios[1]->setSelected(true);
    EXPECT_FALSE(radios[0]->isSelected());
    EXPECT_TRUE(radios[1]->isSelected());
    EXPECT_FALSE(radios[2]->isSelected());
    EXPECT_TRUE(radios[3]->isSelected()) << "another group";
    // The unselected one fires its own event, before the newly selected one's.
    EXPECT_EQ(journal, (std::vector<std::string>{"r0 112", "r1 112"}));
    EXPECT_EQ(radios[0]->getSelectedButtonInGroup(), radios[1]);
    EXPECT_EQ(radios[3]->getSelectedButtonInGroup(), radios[3]);
}

TEST_F(RadioButtonTest, MovingASelectedButtonToAGroupUnselectsThatGroupsSelection)
{
    radios[1]->setSelected(true);
    radios[3]->setSelected(true);
    // The moved button wins over r3, and group 1 is left with nothing selected.
    radios[1]->setGroupID(2);
    EXPECT_TRUE(radios[1]->isSelected());
    EXPECT_FALSE(radios[3]->isSelected());
    EXPECT_EQ(radios[0]->getSelectedButtonInGroup(), nullptr);
    EXPECT_EQ(radios[1]->getProperty("RadioGroupID"), "2");
    radios[1]->setProperty("RadioGroupID", "7");
    EXPECT_EQ(radios[1]->getGroupID(), 7u);
}

// Both are selected under one parent, yet the plain button keeps its state.
TEST_F(RadioButtonTest, OtherClassesOfTheSameTypeAreNoGroupMembers)
{
    auto* plain = MakeButton<TButtonOf<CEGUI::ButtonBase>>("plain", 100, 300);
    plain->setSelected(true);
    radios[0]->setSelected(true);
    EXPECT_TRUE(plain->isSelected());
}

TEST_F(RadioButtonTest, ALeftClickSelectsButATapOnlyReleases)
{
    Tap(150, 125, 150, 125);
    EXPECT_FALSE(radios[0]->isSelected());
    EXPECT_FALSE(radios[0]->isPushed());
    Click(150, 125, 150, 125);
    EXPECT_TRUE(radios[0]->isSelected());
    // Clicking it again keeps it selected.
    Click(150, 125, 150, 125);
    EXPECT_TRUE(radios[0]->isSelected());
    // The second click changes nothing, so only the first fires the event.
    EXPECT_EQ(Fired(radios[0], CEGUI::EventSelectStateChanged), 1);
}
} // namespace
