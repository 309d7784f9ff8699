/*
 * Writes small XML documents into a temporary directory, runs the RapidXML-backed parser on them
 * and compares what reaches a handler with an expected list of text lines. The fixture's Parse
 * turns a file error into its message, so a successful parse shows as an empty string. The handler
 * only appends events and the provider keeps a running balance of loaded blocks, and both last for
 * one test, so a test that parses repeatedly has to clear the events in between. The nesting
 * counter is also tested directly on strings, without a file or a handler.
 */
#include "ui/third/cegui/xml/RapidXMLParser.h"
#include "tests/engine/base/support/TTempDir.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/resource/RawDataContainer.h"
#include "ui/third/cegui/xml/XMLAttributes.h"
#include "ui/third/cegui/xml/XMLHandler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
using CEGUI::String;

// Records every report as one line: "start A {x=1}", "end A", "text [t1]".
class TOrderHandler : public CEGUI::XMLHandler
{
public:
    // Attributes are written in index order, so the line shows the order XMLAttributes holds them
    // in and not the one in the document.
    void elementStart(const String& element, const CEGUI::XMLAttributes& attributes) override
    {
        std::string line = std::string("start ") + element.c_str();
        if (attributes.getCount() > 0)
        {
            line += " {";
            for (size_t i = 0; i < attributes.getCount(); ++i)
                line += std::string(i ? "," : "") + attributes.getName(i).c_str() + "=" +
                        attributes.getValue(i).c_str();
            line += "}";
        }
        events.push_back(line);
    }
    void elementEnd(const String& element) override
    {
        events.push_back(std::string("end ") + element.c_str());
    }
    void text(const String& text) override
    {
        events.push_back(std::string("text [") + text.c_str() + "]");
    }

    std::vector<std::string> events;
};

// The default provider, counting loads and the blocks still loaded.
class TLoadCountingProvider : public CEGUI::DefaultResourceProvider
{
public:
    // Counting after the base call leaves out a load that throws. A container without a data
    // pointer is not counted either, which matches the test made on unloading.
    void loadRawDataContainer(const String& filename, CEGUI::RawDataContainer& output,
                              const String& resourceGroup) override
    {
        DefaultResourceProvider::loadRawDataContainer(filename, output, resourceGroup);
        if (output.getDataPtr())
            ++loaded;
    }
    void unloadRawDataContainer(CEGUI::RawDataContainer& data) override
    {
        // The pointer is tested before the base call, since afterwards it may no longer tell
        // whether there was a block to give back.
        if (data.getDataPtr())
            --loaded;
        DefaultResourceProvider::unloadRawDataContainer(data);
    }

    // Loads minus unloads, so 0 after a parse means that no block is still held, whether the parse
    // succeeded or threw.
    int loaded = 0;
};

class RapidXMLParserTest : public ::testing::Test
{
protected:
    // Maps the group "xml" to the temporary directory, so a parse has to name that group to find
    // what Write put there.
    RapidXMLParserTest()
    {
        provider.setResourceGroupDirectory("xml", dir.Path());
        parser.setResourceProvider(&provider);
    }

    void Write(const std::string& name, const std::string& bytes)
    {
        // Binary mode and the explicit size keep line feeds and zero bytes as given. The temporary
        // stream closes at the end of the statement, so the file is complete before the parser
        // opens it.
        std::ofstream(dir / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Parses `bytes` as a file; the message of the error thrown, or "" when none.
    std::string Parse(const std::string& bytes)
    {
        Write("doc.xml", bytes);
        try
        {
            // No Doc.xsd is ever written, so the tests that expect "" also show that the parse
            // does not depend on the schema file. Exceptions other than FileIOException pass
            // through and fail the test.
            parser.parseXMLFile(handler, "doc.xml", "Doc.xsd", "xml");
        }
        catch (const CEGUI::FileIOException& error)
        {
            return error.what();
        }
        return "";
    }

    // Members are destroyed in reverse order, so the parser goes before the provider it was given
    // a pointer to, and the directory goes last.
    TTempDir dir;
    TLoadCountingProvider provider;
    CEGUI::RapidXMLParser parser;
    TOrderHandler handler;
};

TEST_F(RapidXMLParserTest, ReportsElementsAttributesAndTextInDocumentOrder)
{
    // The comment gives no event but splits the text into two runs, t1 and t2. The two blanks
    // before the closing tag are not reported, and &amp; arrives as a plain &.
    EXPECT_EQ(Parse("<?xml version=\"1.0\"?>\n"
                    "<A x=\"1\"><B/>t1<!-- c -->t2<C y=\"&amp;\"/>  </A>"),
              "");
    const std::vector<std::string> expected = {
        "start A {x=1}", "start B",       "end B", "text [t1]",
        "text [t2]",     "start C {y=&}", "end C", "end A",
    };
    EXPECT_EQ(handler.events, expected);
    EXPECT_EQ(provider.loaded, 0);
}

TEST_F(RapidXMLParserTest, EachEndNamesItsOwnStartAcrossNestedSubtrees)
{
    // When A ends, the element started last is D, so an end that took its name from the latest
    // start would show up here. C reports its end before B's text "c", which follows it.
    EXPECT_EQ(Parse("<R><A><B><C/>c</B><D/></A>r<E a=\"1\"><F/></E></R>"), "");
    const std::vector<std::string> expected = {
        "start R", "start A", "start B", "start C", "end C",    "text [c]",
        "end B",   "start D", "end D",   "end A",   "text [r]", "start E {a=1}",
        "start F", "end F",   "end E",   "end R",
    };
    EXPECT_EQ(handler.events, expected);
}

// A handler's exception leaves the parse at once: nothing after the element that threw is
// reported, and the file is given back.
TEST_F(RapidXMLParserTest, AHandlerThatThrowsGetsNoFurtherReports)
{
    struct TThrowingHandler : TOrderHandler
    {
        // Records before throwing, so "start Stop" is the last event expected, with no end for
        // Stop or for the still open A.
        void elementStart(const String& element, const CEGUI::XMLAttributes& attributes) override
        {
            TOrderHandler::elementStart(element, attributes);
            if (element == "Stop")
                throw CEGUI::InvalidRequestException("stop");
        }
    } throwing;
    // Calls the parser directly, because Parse is tied to the fixture's own handler.
    Write("doc.xml", "<A><B/><Stop/><C/>text</A>");
    EXPECT_THROW(parser.parseXMLFile(throwing, "doc.xml", "", "xml"),
                 CEGUI::InvalidRequestException);
    const std::vector<std::string> expected = {"start A", "start B", "end B", "start Stop"};
    EXPECT_EQ(throwing.events, expected);
    EXPECT_EQ(provider.loaded, 0);
}

TEST_F(RapidXMLParserTest, TextRunsKeepBlanksLineFeedsAndTranslatedEntities)
{
    // Blanks around line1 and line2 stay because the run holds other characters, while the blank
    // runs between elements give no event. &#xE9; becomes the two bytes C3 A9, the same as the raw
    // character in U.
    EXPECT_EQ(Parse("<T>\n  <L> line1\nline2 </L>\n  <E>&lt;&gt;&apos;&quot;&#65;&#xE9;</E>\n"
                    "<U>\xC3\xA9</U></T>"),
              "");
    const std::vector<std::string> expected = {
        "start T", "start L", "text [ line1\nline2 ]", "end L", "start E", "text [<>'\"A\xC3\xA9]",
        "end E",   "start U", "text [\xC3\xA9]",       "end U", "end T",
    };
    EXPECT_EQ(handler.events, expected);
}

TEST_F(RapidXMLParserTest, AttributesReachTheHandlerSortedByName)
{
    EXPECT_EQ(Parse("<W b='2' a=\"1\" c=\"x&#10;y\"/>"), "");
    ASSERT_EQ(handler.events.size(), 2u);
    EXPECT_EQ(handler.events[0], "start W {a=1,b=2,c=x\ny}");
}

TEST_F(RapidXMLParserTest, MalformedFilesThrowWithOffsetReportNothingAndAreUnloaded)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* expectedPart;
    };
    // The zero byte case needs its length spelled out: 4 bytes, the zero and 4 more make 9, while
    // a string built from the literal alone would stop after "<A/>".
    const Case cases[] = {
        {"cut in an attribute", "<A><B x=\"12", "at offset"},
        {"unclosed element", "<A><B/>", "at offset"},
        {"text outside the root", "junk", "at offset 0: expected <"},
        {"zero byte", std::string("<A/>\0<B/>", 9), "zero byte"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        handler.events.clear();
        const std::string error = Parse(c.bytes);
        EXPECT_NE(error.find("RapidXMLParser::parseXMLFile - RapidXML error in 'doc.xml'"),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find(c.expectedPart), std::string::npos) << error;
        // Holds even for "<A><B/>", where B is complete: the whole document must be read before
        // the first report goes out.
        EXPECT_TRUE(handler.events.empty());
        EXPECT_EQ(provider.loaded, 0);
    }
}

TEST_F(RapidXMLParserTest, NestingBeyondTheLimitIsRefusedBeforeParsing)
{
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<e>";
    for (int i = 0; i < 300; ++i)
        deep += "</e>";
    EXPECT_NE(Parse(deep).find("nested deeper than 256"), std::string::npos);
    EXPECT_TRUE(handler.events.empty());
    EXPECT_EQ(provider.loaded, 0);

    // Nesting exactly at the limit is accepted. The '>' inside the quoted value must not end the
    // tag, and each element gives one start and one end, hence twice the limit in events.
    std::string limit;
    for (uint32_t i = 0; i < CEGUI::RapidXMLParser::MAX_NESTING; ++i)
        limit += "<e a='>'>";
    for (uint32_t i = 0; i < CEGUI::RapidXMLParser::MAX_NESTING; ++i)
        limit += "</e>";
    EXPECT_EQ(Parse(limit), "");
    EXPECT_EQ(handler.events.size(), 2u * CEGUI::RapidXMLParser::MAX_NESTING);
}

TEST(RapidXMLParserNestingTest, CountsOnlyElementsThatOpenALevel)
{
    struct Case
    {
        const char* text;
        uint32_t depth;
    };
    // The depth is the deepest level reached, not the number of elements: "<a></a><b></b>" gives
    // 1. In "</x></y><a>" the stray end tags must not take the level below zero, so a still counts
    // as 1. A tag that is cut off, such as "<b" or an open quote, adds nothing.
    const Case cases[] = {
        {"", 0},
        {"<a/>", 0},
        {"<a><b/><c></c></a>", 2},
        {"<a></a><b></b>", 1},
        {"<a><b><c/></b></a>", 2},
        {"<a x='/'><b y=\"<c>\"></b></a>", 2},
        {"<a><!-- <b><c> --><![CDATA[<d><e>]]><?pi <f> ?></a>", 1},
        {"<!DOCTYPE a [<!ELEMENT a (b)>]><a><b></b></a>", 2},
        // Only a real document type hides brackets; RapidXML ends other "<!" at the first '>'.
        {"<!X [ ><a><b>]><c>", 3},
        {"<!DOCTYPEx [ ><a><b>]>", 2},
        {"<a><b", 1},
        {"</x></y><a>", 1},
        // A tag closes itself only by a '/' right before its '>', outside quotes.
        {"<a/ >", 1},
        {"<a x='/>'>", 1},
        {"<a x=\"/>\"/>", 0},
        {"<a x='1'/><b>", 1},
        {"<a\n/>", 0},
        {"<>", 1},
        {"<a x=\"open", 0},
        {"text only, no tag", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CEGUI::RapidXMLParser::measureNesting(c.text, 256), c.depth);
    }
}

TEST_F(RapidXMLParserTest, RandomBytesAreAnError)
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated. Which error
    // is met first does not matter, only that there is one and that nothing was reported.
    std::mt19937 random(113);
    std::string bytes(1u << 20, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    EXPECT_NE(Parse(bytes), "");
    EXPECT_TRUE(handler.events.empty());
    EXPECT_EQ(provider.loaded, 0);
}

TEST_F(RapidXMLParserTest, AFileThatCannotBeLoadedThrows)
{
    // Caught by hand because the exact message is compared as well as the type.
    try
    {
        parser.parseXMLFile(handler, "none.xml", "", "xml");
        FAIL() << "no exception";
    }
    catch (const CEGUI::FileIOException& error)
    {
        EXPECT_STREQ(error.what(),
                     "RapidXMLParser::parseXMLFile - unable to load the file 'none.xml'.");
    }
    // A parser that was given no provider fails with a different exception type, so wiring
    // mistakes can be told from missing files.
    CEGUI::RapidXMLParser unwired;
    EXPECT_THROW(unwired.parseXMLFile(handler, "doc.xml", "", "xml"), CEGUI::NullObjectException);
}

TEST_F(RapidXMLParserTest, AnEmptyFileReportsNothing)
{
    // Empty input counts as a success without events, unlike text outside the root, which is an
    // error.
    EXPECT_EQ(Parse(""), "");
    EXPECT_TRUE(handler.events.empty());
}
} // namespace
