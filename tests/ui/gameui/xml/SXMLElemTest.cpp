/*
 * Checks an SXMLElem by itself: attributes are stored as text under their name and turned into
 * numbers when read, and children hang below a parent that owns them. The cases fix what callers
 * may rely on for odd input, such as text without digits, an empty attribute name, a null child or
 * an index past the end.
 */
#include "ui/gameui/xml/SXMLElem.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace
{
TEST(SXMLElemTest, NumbersAreReadFromTheStartOfTheText)
{
    SXMLElem elem;
    elem.SetAttr("a", "12abc");
    elem.SetAttr("b", " 7");
    elem.SetAttr("c", "abc");
    elem.SetAttr("d", "");
    elem.SetAttr("e", "-3");
    elem.SetAttr("f", "2.5x");
    EXPECT_EQ(elem.GetAttrInt("a", 99), 12);
    EXPECT_EQ(elem.GetAttrInt("b", 99), 7);
    // Text without a leading number reads as 0, not as the default; the default 99 is returned
    // when the attribute is missing or empty.
    EXPECT_EQ(elem.GetAttrInt("c", 99), 0);
    EXPECT_EQ(elem.GetAttrInt("d", 99), 99);
    EXPECT_EQ(elem.GetAttrInt("missing", 99), 99);
    EXPECT_EQ(elem.GetAttrInt("e", 99), -3);
    EXPECT_EQ(elem.GetAttrUInt("a", 5u), 12u);
    EXPECT_EQ(elem.GetAttrUInt("c", 5u), 0u);
    EXPECT_EQ(elem.GetAttrUInt("d", 5u), 5u);
    EXPECT_FLOAT_EQ(elem.GetAttrFloat("f", 1.0f), 2.5f);
    EXPECT_FLOAT_EQ(elem.GetAttrFloat("c", 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(elem.GetAttrFloat("missing", 1.5f), 1.5f);
}

TEST(SXMLElemTest, AttributesAreKeptByNameAndReplaced)
{
    SXMLElem elem;
    elem.SetAttr("b", "1");
    elem.SetAttr("a", "2");
    elem.SetAttr("b", "3");
    // An empty name is dropped, so the size below is 2: "b" was replaced, not added twice.
    elem.SetAttr("", "ignored");
    EXPECT_EQ(elem.GetAttrs().size(), 2u);
    EXPECT_EQ(elem.GetAttr("b", "x"), "3");
    EXPECT_EQ(elem.GetAttr("none", "x"), "x");
    std::map<std::string, std::string> map = {{"a", "old"}, {"z", "kept"}};
    elem.CopyAttrs(map);
    EXPECT_EQ(map, (std::map<std::string, std::string>{{"a", "2"}, {"b", "3"}, {"z", "kept"}}));
}

TEST(SXMLElemTest, ChildrenAreOwnedInOrderAndResetKeepsTheParent)
{
    SXMLElem root;
    SXMLElem* group = new SXMLElem();
    root.AddChild(group);
    SXMLElem* first = new SXMLElem();
    SXMLElem* second = new SXMLElem();
    group->AddChild(first);
    group->AddChild(second);
    group->SetName("g");
    group->SetAttr("k", "v");
    root.AddChild(nullptr);
    EXPECT_EQ(root.GetChildCount(), 1u);
    EXPECT_EQ(group->GetParent(), &root);
    EXPECT_EQ(group->GetChild(0), first);
    EXPECT_EQ(group->GetChild(1), second);
    EXPECT_EQ(group->GetChild(2), nullptr);
    EXPECT_EQ(root.GetParent(), nullptr);
    // Reset frees first and second, so neither pointer may be used after this.
    group->Reset();
    EXPECT_EQ(group->CopyString(), "");
    EXPECT_TRUE(group->GetAttrs().empty());
    EXPECT_EQ(group->GetChildCount(), 0u);
    EXPECT_EQ(group->GetParent(), &root);
}
} // namespace
