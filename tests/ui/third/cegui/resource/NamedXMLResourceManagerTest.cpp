/*
 * Checks the named resource manager with a tiny resource type and a handler that reads it from
 * XML. Creating a resource runs the handler over a file, takes the object it built and files it
 * under its name. The existing-name action settles what happens to duplicates. A static count of
 * live objects shows whether rejected, replaced and destroyed objects are really freed.
 */
#include "ui/third/cegui/resource/NamedXMLResourceManager.h"
#include "tests/engine/base/support/TTempDir.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/xml/RapidXMLParser.h"
#include "ui/third/cegui/xml/XMLAttributes.h"
#include "ui/third/cegui/xml/XMLHandler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace
{
using CEGUI::String;

// A small named resource read from "<Thing Name='…' Value='…'/>", counting live objects.
class TThing
{
public:
    TThing(const String& name, const String& value) : m_name(name), m_value(value) { ++live; }
    ~TThing() { --live; }
    const String& getName() const { return m_name; }
    const String& getValue() const { return m_value; }

    // Shared by all objects, so the fixture sets it back to 0 before each test.
    static inline int live = 0;

private:
    String m_name;
    String m_value;
};

// Parsing is done within the constructor, so the object can be fetched as soon as the handler
// exists.
class TThingHandler : public CEGUI::XMLHandler
{
public:
    TThingHandler(const String& filename, const String& resourceGroup)
    {
        // The parser calls back into elementStart during this call. That works because m_object is
        // initialised before the constructor body runs and the handler's own override is already
        // in effect.
        parser->parseXMLFile(*this, filename, "Thing.xsd", resourceGroup);
    }
    void elementStart(const String& element, const CEGUI::XMLAttributes& attributes) override
    {
        // Other elements are skipped, so a file without a Thing leaves m_object null.
        if (element == "Thing")
            m_object = std::make_unique<TThing>(attributes.getValueAsString("Name"),
                                                attributes.getValueAsString("Value"));
    }
    // Ownership passes to the caller; the result is null if no Thing was read.
    TThing* releaseObject() { return m_object.release(); }

    // Static because the constructor takes only a file and a group. It must be set before a
    // handler is built.
    static inline CEGUI::XMLParser* parser = nullptr;

private:
    std::unique_ptr<TThing> m_object;
};

class TThingManager : public CEGUI::NamedXMLResourceManager<TThing, TThingHandler>
{
public:
    TThingManager() : NamedXMLResourceManager("Thing") {}
    std::string added;

protected:
    void doPostObjectAdditionAction(TThing& object) override
    {
        // Each addition appends its name and a semicolon, so repeated additions stay countable.
        added += std::string(object.getName().c_str()) + ";";
    }
};

class NamedXMLResourceManagerTest : public ::testing::Test
{
protected:
    NamedXMLResourceManagerTest()
    {
        TThing::live = 0;
        provider.setResourceGroupDirectory("things", dir.Path());
        parser.setResourceProvider(&provider);
        // Set before a manager creates anything, since each handler parses through this pointer.
        TThingHandler::parser = &parser;
        manager = std::make_unique<TThingManager>();
        manager->setResourceProvider(&provider);
    }
    ~NamedXMLResourceManagerTest() override
    {
        // The manager goes first, while the parser and provider it worked with still exist; then
        // the static pointer is cleared so that it does not dangle.
        manager.reset();
        TThingHandler::parser = nullptr;
    }

    void Write(const std::string& file, const std::string& name, const std::string& value)
    {
        // The stream is a temporary, so the file is written and closed when the statement ends.
        std::ofstream(dir / file) << "<Thing Name=\"" << name << "\" Value=\"" << value << "\"/>";
    }

    TTempDir dir;
    CEGUI::DefaultResourceProvider provider;
    CEGUI::RapidXMLParser parser;
    std::unique_ptr<TThingManager> manager;
};

TEST_F(NamedXMLResourceManagerTest, ExistingNameFollowsTheAction)
{
    Write("first.thing", "n", "1");
    Write("second.thing", "n", "2");
    TThing& first = manager->create("first.thing", "things");
    EXPECT_EQ(manager->added, "n;");

    // Return: the first object, the second deleted.
    EXPECT_EQ(&manager->create("second.thing", "things", CEGUI::XREA_RETURN), &first);
    // A count of 2 would mean that the duplicate parsed from the second file had leaked.
    EXPECT_EQ(TThing::live, 1);

    // Throw: the first kept, the second deleted.
    EXPECT_THROW(manager->create("second.thing", "things", CEGUI::XREA_THROW),
                 CEGUI::AlreadyExistsException);
    EXPECT_EQ(&manager->get("n"), &first);
    EXPECT_EQ(TThing::live, 1);

    // 7 is no known action: the call must throw and still free the newly parsed object.
    EXPECT_THROW(
        manager->create("second.thing", "things", static_cast<CEGUI::XMLResourceExistsAction>(7)),
        CEGUI::InvalidRequestException);
    EXPECT_EQ(TThing::live, 1);

    // Replace: the second object, the first destroyed.
    TThing& second = manager->create("second.thing", "things", CEGUI::XREA_REPLACE);
    // From here on `first` refers to a destroyed object and must not be used.
    EXPECT_EQ(second.getValue(), "2");
    EXPECT_EQ(&manager->get("n"), &second);
    EXPECT_EQ(TThing::live, 1);
    // The hook ran for the first creation and for the replacement, but not for the returned or
    // refused duplicates.
    EXPECT_EQ(manager->added, "n;n;");
}

TEST_F(NamedXMLResourceManagerTest, UnknownNamesAndBadFiles)
{
    // Caught by hand rather than with EXPECT_THROW so that the message can be compared too.
    try
    {
        manager->get("none");
        FAIL() << "no exception";
    }
    catch (const CEGUI::UnknownObjectException& error)
    {
        EXPECT_STREQ(error.what(), "NamedXMLResourceManager::get: No object of type 'Thing' named "
                                   "'none' is present in the collection.");
    }
    // The attribute is cut off, so parsing itself fails.
    std::ofstream(dir / "broken.thing") << "<Thing Name=\"x";
    EXPECT_THROW(manager->create("broken.thing", "things"), CEGUI::FileIOException);
    // Well-formed XML, but without a Thing the handler has no object to give, which is a different
    // exception.
    std::ofstream(dir / "empty.thing") << "<Other/>";
    EXPECT_THROW(manager->create("empty.thing", "things"), CEGUI::InvalidRequestException);
    EXPECT_EQ(manager->getCount(), 0u);
    EXPECT_EQ(TThing::live, 0);
}

// Names that collide must still be told apart by their text: 65 * 31 + 97 and 66 * 31 + 66 both
// make 2112.
TEST_F(NamedXMLResourceManagerTest, NamesOfOneHashStayApart)
{
    // "Aa" and "BB" share the hash h * 31 + byte.
    ASSERT_EQ(String("Aa").hash(), String("BB").hash());
    Write("aa.thing", "Aa", "1");
    Write("bb.thing", "BB", "2");
    manager->create("aa.thing", "things");
    manager->create("bb.thing", "things");
    EXPECT_EQ(manager->get("Aa").getValue(), "1");
    EXPECT_EQ(manager->get("BB").getValue(), "2");
    // Destroying one of the colliding names must leave the other in place.
    manager->destroy("BB");
    EXPECT_TRUE(manager->isDefined("Aa"));
    EXPECT_FALSE(manager->isDefined("BB"));
    manager->destroy("BB"); // not there: nothing happens
    // The overload that takes the object instead of its name.
    manager->destroy(manager->get("Aa"));
    EXPECT_EQ(manager->getCount(), 0u);
    EXPECT_EQ(TThing::live, 0);
}

TEST_F(NamedXMLResourceManagerTest, CreateAllLoadsEveryMatchingFileAndIterates)
{
    Write("a.thing", "a", "1");
    Write("b.thing", "b", "2");
    // Does not match the pattern, so "c" must be missing from the names.
    Write("c.other", "c", "3");
    manager->createAll("*.thing", "things");
    // Collected in a set because the test does not rely on an iteration order.
    std::set<std::string> names;
    for (auto it = manager->getIterator(); !it.isAtEnd(); ++it)
    {
        EXPECT_EQ(it.getCurrentKey(), it.getCurrentValue()->getName());
        names.insert(it.getCurrentKey().c_str());
    }
    EXPECT_EQ(names, (std::set<std::string>{"a", "b"}));
    manager->destroyAll();
    EXPECT_EQ(TThing::live, 0);
    // Filled again so that the manager's destructor has objects to free; the fixture's own reset
    // then finds an empty pointer and does nothing.
    manager->createAll("*.thing", "things");
    manager.reset(); // the destructor destroys what is left
    EXPECT_EQ(TThing::live, 0);
}
} // namespace
