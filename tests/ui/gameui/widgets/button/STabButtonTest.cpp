/*
 * Checks that tabs with the same parent and group id exclude each other. Selecting one clears its
 * selected sibling, and the changed event fires on both. The fixture puts A, B and C in group 1
 * and D in group 2, side by side, so the pointer tests pick a tab by x alone. Selection is reached
 * by a direct call and by a pointer release.
 */
#include "ui/gameui/widgets/button/STabButton.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/third/cegui/widgets/TButtonFixture.h"

namespace
{
using namespace CEGUI;

using TTab = TButtonOf<STabButton>;

class STabButtonTest : public TButtonFixture
{
protected:
    STabButtonTest()
    {
        a = MakeTab("A", 0, 1);
        b = MakeTab("B", 110, 1);
        c = MakeTab("C", 220, 1);
        d = MakeTab("D", 330, 2);
        for (TTab* tab : {a, b, c, d})
            Watch(tab, EventSelectStateChanged);
    }

    TTab* MakeTab(const char* name, float x, uint group)
    {
        TTab* tab = MakeButton<TTab>(name, x, 100);
        tab->SetGroupID(group);
        return tab;
    }

    TTab* a = nullptr;
    TTab* b = nullptr;
    TTab* c = nullptr;
    TTab* d = nullptr;
};

TEST_F(STabButtonTest, SelectingOneDeselectsTheOthersOfItsGroupOnly)
{
    a->setSelected(true);
    c->setSelected(true); // deselects A
    d->setSelected(true);
    EXPECT_FALSE(a->isSelected());
    // Drops what the first three selections left behind, so the counts below belong to B's
    // selection alone.
    journal.clear();
    b->setSelected(true);
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(c->isSelected());
    EXPECT_TRUE(d->isSelected());
    // C was the selected tab of the group and fires for losing that state.
    EXPECT_EQ(Fired(c, EventSelectStateChanged), 1);
    EXPECT_EQ(Fired(b, EventSelectStateChanged), 1);
    EXPECT_EQ(Fired(d, EventSelectStateChanged), 0);
}

TEST_F(STabButtonTest, SameGroupUnderAnotherParentIsUntouched)
{
    TInputWindow* other = Make("other");
    sheet->addChildWindow(other);
    other->setArea(Box(0, 300, 400, 100));
    TTab* e = Make<TTab>("E");
    other->addChildWindow(e);
    // The same id as B's group, so only the parent sets the two tabs apart.
    e->SetGroupID(1);
    e->setSelected(true);
    b->setSelected(true);
    EXPECT_TRUE(e->isSelected());
}

TEST_F(STabButtonTest, PointerReleaseSelectsAndCanSelectGuardsTouchOnly)
{
    Tap(150, 120, 150, 120);
    EXPECT_TRUE(b->isSelected());
    Tap(30, 120, 900, 700); // released outside: nothing
    EXPECT_FALSE(a->isSelected());
    c->SetCanSelect(0);
    EXPECT_EQ(c->CanSelect(), 0u);
    Tap(250, 120, 250, 120);
    EXPECT_FALSE(c->isSelected());
    // The flag is still 0 here: the click selects C anyway and clears B.
    Click(250, 120, 250, 120);
    EXPECT_TRUE(c->isSelected());
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(std::string(c->getProperty("TabGroupID").c_str()), "1");
}
} // namespace
