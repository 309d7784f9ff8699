/*
 * Takes XML through its whole way: bytes on disk or in a buffer are parsed by STiXmlDocument,
 * copied by SXMLFileIo into SXMLElem nodes and searched or saved through SXMLFile. Trees are
 * compared as one-line dumps, so a wrong name, attribute, order or nesting shows up in a single
 * string. The failure cases fix the return value, the exact log line and what stays untouched in
 * the caller's tree or on disk. The search cases use a fixture of their own, with a tree built by
 * hand and no files.
 */
#include "ui/gameui/xml/SXMLFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "ui/gameui/xml/STiXmlDocument.h"
#include "ui/gameui/xml/SXMLElem.h"
#include "ui/gameui/xml/SXMLFileIo.h"

namespace
{
// The tree as one line: name{attr=value,...}(children...).
std::string Dump(const SXMLElem& elem)
{
    // Attributes come out in the order the element keeps them, sorted by name, so a dump does not
    // depend on the order they were set in. An element with no name, attributes or children dumps
    // as "{}()". It recurses once per level, so use it on shallow trees only.
    std::string text = elem.CopyString() + "{";
    bool first = true;
    for (const auto& attr : elem.GetAttrs())
    {
        text += (first ? "" : ",") + attr.first + "=" + attr.second.Value;
        first = false;
    }
    text += "}(";
    for (uint32_t i = 0; i < elem.GetChildCount(); ++i)
        text += (i ? " " : "") + Dump(*elem.GetChild(i));
    return text + ")";
}

// Each test gets its own folder and log. Load always writes the same f.xml and reads it into a
// fresh root, so one call leaves nothing in the tree for the next, but the log keeps growing until
// a test clears it.
class SXMLFileTest : public ::testing::Test
{
protected:
    std::string Load(const std::string& bytes, bool* loaded = nullptr)
    {
        TWriteFileBytes(m_dir / "f.xml", bytes);
        SXMLElem root;
        SXMLFile file;
        bool ok = file.Load((m_dir / "f.xml").c_str(), &root, &m_log);
        if (loaded)
            *loaded = ok;
        return Dump(root);
    }

    TTempDir m_dir;
    std::ostringstream m_log;
};

TEST_F(SXMLFileTest, LineEndsOfAnyKindReadAlike)
{
    const std::string lf = "<r a=\"1\">\n<g n=\"x\">\n<s/>\n</g>\n<!-- c -->\n<h/>\n</r>\n";
    std::string crlf;
    std::string cr;
    for (char c : lf)
    {
        // Both arms are strings because a line end grows to two characters here, while the lone
        // carriage return below replaces it one for one.
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    // The comment and the line ends between the tags leave no trace in the tree: h follows g
    // directly as the second child of r.
    const std::string expected = "r{a=1}(g{n=x}(s{}()) h{}())";
    EXPECT_EQ(Load(lf), expected);
    EXPECT_EQ(Load(crlf), expected);
    EXPECT_EQ(Load(cr), expected);
    EXPECT_EQ(m_log.str(), "");
}

TEST_F(SXMLFileTest, FilesWithoutARootElementFail)
{
    const std::string path = m_dir / "f.xml";
    for (const std::string& bytes :
         {std::string(), std::string("<?xml version=\"1.0\"?>\n<!-- only -->\n")})
    {
        // The log is shared by both rounds; without clearing it the second comparison would see
        // the message twice.
        m_log.str("");
        // Starts as true so that the check below passes only if Load reported a failure.
        bool loaded = true;
        EXPECT_EQ(Load(bytes, &loaded), "{}()");
        EXPECT_FALSE(loaded);
        EXPECT_EQ(m_log.str(), "Null point of pRoot in file " + path + ".\n");
    }
    SXMLElem root;
    root.SetName("kept");
    std::ostringstream log;
    // A file that cannot be opened gives another message than one without a root element, and the
    // caller's element keeps its name.
    EXPECT_FALSE(SXMLFile().Load((m_dir / "none.xml").c_str(), &root, &log));
    EXPECT_EQ(log.str(), "Open pack file failed. File name is " + (m_dir / "none.xml") + ".\n");
    EXPECT_EQ(root.CopyString(), "kept");
    // The log is optional: with a null one the result is still false.
    EXPECT_FALSE(SXMLFile().Load((m_dir / "none.xml").c_str(), &root, nullptr));
}

TEST_F(SXMLFileTest, ElementsBeforeAParseErrorAreKept)
{
    bool loaded = false;
    // The parser links the unclosed <b> before it finds the wrong end tag.
    EXPECT_EQ(Load("<r><a x=\"1\"/><b></r>", &loaded), "r{}(a{x=1}() b{}())");
    // Success means that a root element was found, not that the whole text was well formed.
    EXPECT_TRUE(loaded);
}

TEST_F(SXMLFileTest, FilesNestedTooDeeplyHoldNoRootElement)
{
    // 280 KB that would take the parser 40,000 levels down.
    std::string bytes;
    for (int i = 0; i < 40000; ++i)
        bytes += "<a>";
    for (int i = 0; i < 40000; ++i)
        bytes += "</a>";
    TWriteFileBytes(m_dir / "deep.xml", bytes);
    SXMLElem root;
    root.SetName("kept");
    // The document refuses the text before building any node, so the outcome is the same as for a
    // file with no element: the same message, and root is left as it was.
    EXPECT_FALSE(SXMLFile().Load((m_dir / "deep.xml").c_str(), &root, &m_log));
    EXPECT_EQ(m_log.str(), "Null point of pRoot in file " + (m_dir / "deep.xml") + ".\n");
    EXPECT_EQ(Dump(root), "kept{}()");
}

TEST_F(SXMLFileTest, ReadingIntoATreeReplacesAttributesAndAppendsChildren)
{
    STiXmlDocument document;
    const std::string text = "<r a=\"new\" b=\"\"><c/></r>";
    ASSERT_TRUE(document.LoadFromBuffer(text.c_str(), uint32_t(text.size())));
    SXMLElem root;
    root.SetName("old");
    root.SetAttr("a", "old");
    root.SetAttr("z", "kept");
    root.AddChild(new SXMLElem());
    SXMLFileIo().ReadElem(document.FirstChildElement(), &root);
    // Name and equal attributes are overwritten (a), new ones are added even when empty (b) and
    // others stay (z). The unnamed child from before keeps its place ahead of c.
    EXPECT_EQ(Dump(root), "r{a=new,b=,z=kept}({}() c{}())");
}

TEST_F(SXMLFileTest, BufferParsingStopsAtTheLengthOrAZeroByte)
{
    // No terminator inside the length: the bytes after it are never part of the document.
    const char bytes[] = "<a/>\r\n<b/>";
    STiXmlDocument document;
    // The length 4 covers exactly "<a/>", so the parser must stop there although more text follows
    // in the array.
    EXPECT_TRUE(document.LoadFromBuffer(bytes, 4));
    ASSERT_NE(document.FirstChildElement(), nullptr);
    EXPECT_STREQ(document.FirstChildElement()->Value(), "a");
    EXPECT_EQ(document.FirstChildElement()->NextSiblingElement(), nullptr);
    const char zero[] = "<a/>\0<b/>";
    STiXmlDocument second;
    // The length is 9, both elements and the zero between them, so only the zero byte can end the
    // document early.
    EXPECT_TRUE(second.LoadFromBuffer(zero, sizeof(zero) - 1));
    EXPECT_EQ(second.FirstChildElement()->NextSiblingElement(), nullptr);
    STiXmlDocument empty;
    EXPECT_FALSE(empty.LoadFromBuffer("", 0));
}

TEST_F(SXMLFileTest, WrittenTreesReadBackTheSame)
{
    SXMLElem root;
    root.SetName("root");
    root.SetAttr("z", "last");
    // Holds characters that must be escaped in an attribute value, so the round trip fails if
    // writing and reading do not undo each other.
    root.SetAttr("a", "first & <second>");
    for (const char* name : {"one", "two"})
    {
        SXMLElem* child = new SXMLElem();
        child->SetName(name);
        child->SetAttr("k", name);
        root.AddChild(child);
    }
    root.GetChild(1)->AddChild(new SXMLElem());
    root.GetChild(1)->GetChild(0)->SetName("leaf");
    const std::string plain = m_dir / "plain.xml";
    const std::string marked = m_dir / "bom.xml";
    SXMLFile file;
    EXPECT_TRUE(file.Save(plain.c_str(), &root, false));
    EXPECT_TRUE(file.Save(marked.c_str(), &root, true));
    const std::string bytes = TReadFileBytes(plain);
    EXPECT_EQ(bytes.find("<?xml"), std::string::npos);
    EXPECT_EQ(bytes.rfind("<root", 0), 0u);
    // z was set first, yet a is written first: the file follows the order by name.
    EXPECT_LT(bytes.find("a="), bytes.find("z="));
    // The last argument of Save decides only about the three mark bytes in front; the rest is
    // identical, and Load accepts both forms.
    EXPECT_EQ(TReadFileBytes(marked), "\xEF\xBB\xBF" + bytes);
    for (const std::string& path : {plain, marked})
    {
        SXMLElem back;
        ASSERT_TRUE(file.Load(path.c_str(), &back));
        EXPECT_EQ(Dump(back), Dump(root));
    }
}

TEST_F(SXMLFileTest, AWriteThatFailsSaysSoAndLeavesNoPartOfItBehind)
{
    SXMLElem root;
    root.SetName("root");
    root.SetAttr("k", "new");
    // The folder is given content so that the last check can tell whether a failed write removed
    // or emptied what stood in the file's place.
    std::filesystem::create_directories(m_dir / "folder/inside");
    struct Case
    {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"a folder that does not exist", m_dir / "missing/f.xml"},
        {"a folder in the file's place", m_dir / "folder"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(SXMLFileIo().Write(&root, c.path.c_str(), false));
        EXPECT_FALSE(std::filesystem::exists(c.path + ".tmp"));
    }
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "folder/inside"));
}

// The file is replaced whole, never written where it lies: another name of
// the old file (a hard link) keeps the old bytes, and a reader never sees a
// file cut short.
TEST_F(SXMLFileTest, AWriteReplacesTheFileWhole)
{
    const std::string path = m_dir / "f.xml";
    TWriteFileBytes(path, "<old/>");
    std::filesystem::create_hard_link(path, m_dir / "link.xml");
    SXMLElem root;
    root.SetName("new");
    ASSERT_TRUE(SXMLFileIo().Write(&root, path.c_str(), false));
    EXPECT_EQ(TReadFileBytes(m_dir / "link.xml"), "<old/>");
    EXPECT_EQ(TReadFileBytes(path).rfind("<new", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

class SXMLFindTest : public ::testing::Test
{
protected:
    // r(k=1) ─ a(k=2) ─ t(k=3) ─ t(k=4)
    //        ├ t(k=5) ─ t(k=6)
    //        └ b
    void SetUp() override
    {
        m_root.SetName("r");
        m_root.SetAttr("k", "1");
        SXMLElem* a = Add(&m_root, "a", "2");
        // Add returns the new child, so the inner call makes the parent of the outer one: t(3)
        // goes under a, then t(4) under t(3).
        Add(Add(a, "t", "3"), "t", "4");
        Add(Add(&m_root, "t", "5"), "t", "6");
        Add(&m_root, "b", "");
        m_file.SetRoot(&m_root);
    }
    static SXMLElem* Add(SXMLElem* parent, const char* name, const char* key)
    {
        SXMLElem* child = new SXMLElem();
        child->SetName(name);
        // An empty key leaves the attribute off altogether instead of storing an empty one; b is
        // the element without k.
        if (key[0] != '\0')
            child->SetAttr("k", key);
        parent->AddChild(child);
        return child;
    }

    // Declared before m_file and so destroyed after it: the file searches this very object, not a
    // copy, as the search for "r" shows by returning its address.
    SXMLElem m_root;
    SXMLFile m_file;
};

TEST_F(SXMLFindTest, SearchesGoBreadthFirstAndSkipTheSubtreesOfMatches)
{
    std::string keys;
    // FindNext goes on from where the last search in m_file stopped, so FindFirst has to come
    // first. The queue order is r, then a, t(5), b, then t(3).
    for (SXMLElem* e = m_file.FindFirst("t"); e != nullptr; e = m_file.FindNext("t"))
        keys += e->GetAttr("k", "-");
    // t(5) is returned before t(3) (breadth first); t(6) lies below t(5) and t(4) below t(3).
    EXPECT_EQ(keys, "53");
    // Names are compared with case, and the root itself can be a match.
    EXPECT_EQ(m_file.FindFirst("R"), nullptr);
    EXPECT_EQ(m_file.FindFirst("r"), &m_root);
}

TEST_F(SXMLFindTest, AttributeSearchesTreatAMissingAttributeAsEmpty)
{
    SXMLElem* found = m_file.FindFirstByAttr("k", "");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->CopyString(), "b");
    EXPECT_EQ(m_file.FindNextByAttr("k", ""), nullptr);
    // No element has this attribute, so all count as empty and the first one visited, the root,
    // matches.
    EXPECT_EQ(m_file.FindFirstByAttr("none", ""), &m_root);
    EXPECT_EQ(m_file.FindFirstByAttr("k", "4")->CopyString(), "t");
    // t(5) has the right name but the wrong value, so it is no match and its subtree is still
    // searched, which leads to t(6).
    EXPECT_EQ(m_file.FindFirstWithAttr("t", "k", "6")->GetAttr("k", ""), "6");
    EXPECT_EQ(m_file.FindFirstWithAttr("a", "k", "6"), nullptr);
    SXMLFile empty;
    EXPECT_EQ(empty.FindFirst("r"), nullptr);
}
} // namespace
