/*
 * Checks tree items one at a time: what their setters keep, the size they report and the quads
 * they draw. Items tested without a tree are held by unique_ptr, while those that need buttons,
 * brushes or an item area are added to a tree from MakeTree. Drawing is judged through recorded
 * quads, recognised by their size, their grey flag or their number. Most tests change one setting
 * and then measure or draw again, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/gameui/widgets/tree/TTreeTest.h"
#include "ui/gameui/widgets/tree/SCenterAlignedTreeItem.h"
#include "ui/gameui/widgets/tree/SLayoutTreeItem.h"
#include "ui/gameui/widgets/tree/SMultiColumnItem.h"
#include "ui/third/cegui/falagard/PropertyDefinitionTmpl.h"

// The tree's items: their kinds and script setters, the room of the buttons, the button, frame
// and brush drawing, multi-column sizes and the layout and centred kinds.
namespace
{
using namespace CEGUI;

// Adds a quad counter to the tree fixture; sizes serve as the mark of an image, since Open is 12 x
// 8 and Close is 10 x 12.
class STreeItemTest : public TTreeTest
{
protected:
    /// The quads of `quads` as large as `width` x `height`.
    static size_t CountSized(const std::vector<FakeGeometryBuffer::Quad>& quads, float width,
                             float height)
    {
        // Sizes are compared exactly, so an image drawn scaled is not counted.
        size_t count = 0;
        for (const auto& quad : quads)
            if (quad.rect.getWidth() == width && quad.rect.getHeight() == height)
                ++count;
        return count;
    }
};

TEST_F(STreeItemTest, KindsAndScriptSettersKeepWhatTheyAreGiven)
{
    std::unique_ptr<STreeItem> text(CreateSTreeItem("a", 7));
    std::unique_ptr<SMultiColumnItem> columns(CreateSMultiColumnItem("b", 0, nullptr, true));
    std::unique_ptr<SLayoutTreeItem> layout(CreateLayoutTreeItem("c"));
    std::unique_ptr<SCenterAlignedTreeItem> centred(CreateCenterAlignedTreeItem("d"));
    EXPECT_EQ(TVK_TreeItemType_Text, text->GetType());
    EXPECT_EQ(TVK_TreeItemType_MultiCol, columns->GetType());
    EXPECT_EQ(TVK_TreeItemType_Layout, layout->GetType());
    EXPECT_EQ(3u, centred->GetType());
    EXPECT_EQ(4u, static_cast<uint32_t>(TVK_TreeItemType_Num));
    // The disabled argument of the multi-column creator is not used.
    EXPECT_FALSE(columns->isDisabled());
    // A layout item's markup goes to the layout, not to its text.
    EXPECT_EQ(String(), layout->getText());
    EXPECT_EQ(7u, text->getID());

    // 266 comes back as 10, which is 266 - 256: only the low eight bits of the size survive.
    text->SetFontSize(266);
    EXPECT_EQ(10, text->getFontSize());
    text->SetUserID(42);
    text->SetCanEdit(1);
    text->Open();
    EXPECT_EQ(42u, text->GetUserID());
    EXPECT_EQ(1u, text->GetCanEdit());
    EXPECT_TRUE(text->getIsOpen());
    // Each pair is a scale and an offset. On 100 x 50 this gives left 0 + 1, top 0 + 2, right 100
    // - 1 = 99 and bottom 50 - 2 = 48.
    text->SetFrameArea("{{0,1},{0,2},{1,-1},{1,-2}}");
    EXPECT_EQ(Rect(1.0f, 2.0f, 99.0f, 48.0f), text->GetFrameArea().asAbsolute(Size(100.0f, 50.0f)));
    // A null string is accepted and leaves an empty area.
    text->SetBrushArea(nullptr);
    EXPECT_EQ(Rect(0.0f, 0.0f, 0.0f, 0.0f), text->GetBrushArea().asAbsolute(Size(100.0f, 50.0f)));
}

TEST_F(STreeItemTest, ButtonRoomIsNothingWithoutATreeAndTheLargerButtonWithOne)
{
    std::unique_ptr<STreeItem> loose(CreateSTreeItem(""));
    // With no default font the text has no height of its own, so button room is all that is left
    // to measure. The fixture's constructor sets the font again for the next test.
    System::getSingleton().setDefaultFont(nullptr);
    EXPECT_EQ(Size(0.0f, 0.0f), loose->getPixelSize());

    STree* tree = MakeTree("t", false);
    tree->setProperty("OpenButton", "set:Frame image:Open");
    tree->setProperty("CloseButton", "set:Frame image:Close");
    auto* item = CreateSTreeItem("");
    tree->addItem(item);
    // Open 12 + 5 against close 10 + 5, and the taller of 8 and 12.
    EXPECT_EQ(Size(17.0f, 12.0f), item->getPixelSize());
}

TEST_F(STreeItemTest, ClosedItemsShowTheOpenButtonAtTheirLocationPlusOffset)
{
    STree* tree = MakeTree("t", false);
    tree->setProperty("OpenButton", "set:Frame image:Open");
    tree->setProperty("CloseButton", "set:Frame image:Close");
    auto* group = CreateSTreeItem("g");
    group->SetBtnOffset(3.0f, 4.0f);
    group->addItem(CreateSTreeItem("m"));
    tree->addItem(group);

    std::vector<FakeGeometryBuffer::Quad> quads = Draw(tree);
    const Rect& location = group->getButtonLocation();
    // This must be fatal and exactly one: with no matching quad the loop below would check nothing
    // and still pass.
    ASSERT_EQ(1u, CountSized(quads, 12.0f, 8.0f));
    EXPECT_EQ(0u, CountSized(quads, 10.0f, 12.0f));
    for (const auto& quad : quads)
        if (quad.rect.getWidth() == 12.0f && quad.rect.getHeight() == 8.0f)
        {
            // The offset is added when the button is drawn and is not part of getButtonLocation(),
            // so the quad starts 3 further right and 4 further down.
            EXPECT_FLOAT_EQ(location.d_left + 3.0f, quad.rect.d_left);
            EXPECT_FLOAT_EQ(location.d_top + 4.0f, quad.rect.d_top);
        }

    // Opening swaps one picture for the other; the two are not drawn together.
    group->Open();
    quads = Draw(tree);
    EXPECT_EQ(0u, CountSized(quads, 12.0f, 8.0f));
    EXPECT_EQ(1u, CountSized(quads, 10.0f, 12.0f));
}

TEST_F(STreeItemTest, FrameIsGreyForDisabledItemsAndBrushShowsWhenSelectedOrHovered)
{
    STree* tree = MakeTree("t", false);
    // A look would define these; the tree reads them by name.
    PropertyStringTmpl frame("ItemBackground", "", "string", false, false, false);
    PropertyStringTmpl brush("BrushBackground", "", "string", false, false, false);
    tree->addProperty(&frame);
    tree->addProperty(&brush);
    tree->setProperty("ItemBackground", "set:Frame image:White");
    tree->setProperty("BrushBackground", "set:Frame image:Brush");
    // The last argument creates the item disabled, which turns its frame grey. Selection and hover
    // are set directly on the item below, so being disabled does not stop them.
    auto* item = CreateSTreeItem("x", 0, nullptr, true);
    item->SetFrameArea("{{0,0},{0,0},{1,0},{1,0}}");
    item->SetBrushArea("{{0,2},{0,2},{1,-2},{1,-2}}");
    tree->addItem(item);

    // Draws the tree afresh on every call and counts the quads with the given grey flag. One grey
    // quad means the frame alone is grey and the text is not.
    const auto frameQuads = [&](bool grey)
    {
        size_t count = 0;
        for (const auto& quad : Draw(tree))
            if (quad.grey == grey)
                ++count;
        return count;
    };
    EXPECT_EQ(1u, frameQuads(true));
    // The number of quads with neither selection nor hover; the brush must add exactly one to it.
    const size_t plain = Draw(tree).size();

    item->setSelected(true);
    EXPECT_EQ(plain + 1, Draw(tree).size());
    item->setSelected(false);
    item->SetHovered(1);
    EXPECT_EQ(plain + 1, Draw(tree).size());
    // The item is still hovered here; the tree's switch alone takes the hover brush away.
    tree->SetIsDrawHover(0);
    EXPECT_EQ(plain, Draw(tree).size());
    // `frame` and `brush` are locals of this test and the tree outlives them, so they must be
    // taken off before the body ends.
    tree->removeProperty("ItemBackground");
    tree->removeProperty("BrushBackground");
}

TEST_F(STreeItemTest, MultiColumnItemIsAsTallAsItsTallestColumn)
{
    STree* tree = MakeTree("t", false);
    auto* item = CreateSMultiColumnItem("");
    tree->addItem(item);
    item->AddColItem("a", 30.0f);
    // A null text adds no column: the count below is 2 and the width 30 + 40 = 70, without the 99.
    item->AddColItem(nullptr, 99.0f);
    // Measured while "a" is the only column, so it is the height of one line; "b\nc" then has two.
    const float oneLine = item->getPixelSize().d_height;
    item->AddColItem("b\nc", 40.0f, 1);
    ASSERT_EQ(2u, item->GetColCount());
    EXPECT_FLOAT_EQ(2.0f * oneLine, item->getPixelSize().d_height);
    EXPECT_FLOAT_EQ(70.0f, item->getPixelSize().d_width);

    item->SetColColor(1, 0xFF00FF00u);
    // Index 5 is past the two columns. The call is ignored, and column 0 keeps its opaque white.
    item->SetColColor(5, 0xFFFF0000u);
    EXPECT_EQ(colour(0xFF00FF00u), item->GetCol(1).colours.d_top_left);
    EXPECT_EQ(colour(0xFFFFFFFFu), item->GetCol(0).colours.d_top_left);
}

TEST_F(STreeItemTest, CentredItemIsCentredAgainAfterItsTextChanges)
{
    STree* tree = MakeTree("t", false);
    auto* item = CreateCenterAlignedTreeItem("ab");
    tree->addItem(item);
    const Rect row(0.0f, 0.0f, 200.0f, 20.0f);
    // Draws the item alone into a buffer of its own and returns the left edge of its text. The
    // start value 1e9 is larger than any real edge, so the first quad replaces it.
    const auto leftmost = [&]
    {
        FakeGeometryBuffer drawn("items", nullptr);
        item->draw(drawn, row, 1.0f, &row, 0, 1.0f);
        float left = 1e9f;
        for (const auto& quad : drawn.Quads())
            left = std::min(left, quad.rect.d_left);
        return left;
    };
    // Drawing before the text changes matters: a position kept from this draw would show up in the
    // second one. In a row of 200, centred text starting beyond 80 is less than 40 wide.
    const float before = leftmost();
    EXPECT_GT(before, 80.0f);
    item->setAnsiText("abcdefgh");
    EXPECT_LT(leftmost(), before);
    // As wide as the tree's item area at least.
    EXPECT_FLOAT_EQ(200.0f, item->getPixelSize().d_width);
}

TEST_F(STreeItemTest, LayoutItemTakesItsLayoutSize)
{
    std::unique_ptr<SLayoutTreeItem> item(
        CreateLayoutTreeItem("<Layout w=100><Seg a=b><a>ab</a></Seg></Layout>"));
    const Size one = item->getPixelSize();
    EXPECT_GT(one.d_height, 0.0f);
    // The markup keeps w=100 and only the text grows, so the wider result comes from the text.
    item->setAnsiText("<Layout w=100><Seg a=b><a>abababab</a></Seg></Layout>");
    EXPECT_GT(item->getPixelSize().d_width, one.d_width);
    const Size longer = item->getPixelSize();
    // Null leaves the present layout as it was, hence the unchanged size.
    item->setAnsiText(nullptr);
    EXPECT_EQ(longer, item->getPixelSize());
    EXPECT_EQ(String(), item->getText());
}
} // namespace
