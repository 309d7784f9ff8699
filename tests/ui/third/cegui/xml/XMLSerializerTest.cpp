/*
 * Checks the exact text XMLSerializer writes for tags, attributes, text and escapes, and how it
 * behaves once an error is set. Each test writes to a string stream from a serializer held in an
 * inner scope. The stream is compared after that scope ends, because the closing line break
 * appears only once the serializer is gone.
 */
#include "ui/third/cegui/xml/XMLSerializer.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace
{
using CEGUI::String;
using CEGUI::XMLSerializer;

const std::string DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

TEST(XMLSerializerTest, WritesIndentedElementsWithEscapes)
{
    std::ostringstream out;
    {
        XMLSerializer xml(out);
        xml.openTag(String("A"));
        xml.attribute(String("k"), String("<&\">"));
        xml.openTag(String("B"));
        xml.closeTag();
        xml.text(String("x\ny"));
        EXPECT_TRUE(xml);
        // The count is of tags opened, not of tags still open: A and B make 2 although B is
        // already closed.
        EXPECT_EQ(xml.getTagCount(), 2u);
    }
    EXPECT_EQ(out.str(), DECLARATION + "\n<A k=\"&lt;&amp;&quot;&gt;\" >\n    <B />x\ny\n");
}

TEST(XMLSerializerTest, LayoutShape)
{
    std::ostringstream out;
    {
        XMLSerializer xml(out, 4);
        xml.openTag(String("GUILayout"));
        xml.openTag(String("Window")).attribute(String("Type"), String("T"));
        xml.attribute(String("Name"), String("W"));
        xml.openTag(String("Property")).attribute(String("Name"), String("Alpha"));
        xml.attribute(String("Value"), String("0.5")).closeTag();
        xml.closeTag();
        xml.closeTag();
    }
    EXPECT_EQ(out.str(), DECLARATION + "\n<GUILayout >\n"
                                       "    <Window Type=\"T\" Name=\"W\" >\n"
                                       "        <Property Name=\"Alpha\" Value=\"0.5\" />\n"
                                       "    </Window>\n"
                                       "</GUILayout>\n");
}

TEST(XMLSerializerTest, AttributeValuesKeepLineFeedsAsBackslashN)
{
    std::ostringstream out;
    {
        XMLSerializer xml(out, 2);
        // In an attribute a line feed becomes a backslash and an n, while the first test shows
        // text keeping it raw.
        xml.openTag(String("E")).attribute(String("v"), String("a\nb'c")).closeTag();
    }
    EXPECT_EQ(out.str(), DECLARATION + "\n<E v=\"a\\nb&apos;c\" />\n");
}

TEST(XMLSerializerTest, AttributeAfterTextIsAnErrorAndStopsOutput)
{
    std::ostringstream out;
    {
        XMLSerializer xml(out);
        xml.openTag(String("A")).text(String("t"));
        xml.attribute(String("k"), String("v"));
        EXPECT_FALSE(xml);
        xml.openTag(String("B")).closeTag().text(String("more"));
        // B is refused after the error, so only A has been counted.
        EXPECT_EQ(xml.getTagCount(), 1u);
    }
    // The error leaves the open element unterminated; the final line break
    // still follows.
    EXPECT_EQ(out.str(), DECLARATION + "\n<A >t\n");
}
} // namespace
