/*
 * Checks how properties are registered, looked up, iterated, copied and written as XML, using a
 * small class chain built for the purpose. Each test property stores its value in the receiver
 * under a key of its own, so when several properties share a name, the key tells which one
 * answered. Class properties sit in static tables filled before the tests run; instance properties
 * and a reference table are added per object. Lookups go by name hash and then compare the name,
 * and TRecordingLogRoute catches what is logged when a property is refused, missing or misfiled.
 */
#include "ui/third/cegui/property/PropertySet.h"

#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "ui/third/cegui/property/Property.h"
#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/xml/XMLSerializer.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
using CEGUI::Property;
using CEGUI::PropertyChain;
using CEGUI::PropertyChainRoot;
using CEGUI::PropertyInitializer;
using CEGUI::PropertyReceiver;
using CEGUI::PropertySet;
using CEGUI::String;

// Keeps the values of any test property under the property's key.
class TValues
{
public:
    // Ordered by key and empty at first. A missing entry means the property was not set on this
    // object, and get() then falls back to the default.
    std::map<std::string, std::string> values;
};

// A property whose value lives in the receiver under `key`, so a test can
// tell which of two properties of one name answered.
class TValueProperty : public Property
{
public:
    TValueProperty(const char* name, const char* key, const char* defaultValue = "",
                   bool writesXML = true)
        : Property(String(name), String("help of ") + key, String("string"), String(defaultValue),
                   writesXML),
          m_key(key)
    {
    }

    String get(const PropertyReceiver* receiver) const override
    {
        // A cross-cast: the receiver arrives as a PropertyReceiver, and TValues is a separate base
        // of the same object. A receiver without TValues yields an empty string.
        const auto* values = dynamic_cast<const TValues*>(receiver);
        if (values == nullptr)
            return String();
        auto it = values->values.find(m_key);
        return String(it == values->values.end() ? d_default.c_str() : it->second.c_str());
    }
    void set(PropertyReceiver* receiver, const String& value) override
    {
        // A receiver that has no TValues is left alone, without an error.
        if (auto* values = dynamic_cast<TValues*>(receiver))
            values->values[m_key] = value.c_str();
    }
    // Tells apart properties that share a name; KeyOf() relies on each one having a different key.
    const std::string& Key() const { return m_key; }

private:
    std::string m_key;
};

// A three-level class chain: root, middle, leaf. Each class's properties are
// registered from the static initialiser of its table.
class TRoot : public PropertyChainRoot<TRoot>, public TValues
{
public:
    // Same name as the leaf's own Alpha but another key and default, so the tests can see which of
    // the two a lookup reaches.
    static TValueProperty d_alpha;
    static TValueProperty d_rootOnly;
    static TValueProperty d_shared;
    static PropertyInitializer d_propertyInitializer;
};
TValueProperty TRoot::d_alpha("Alpha", "root.Alpha", "1");
TValueProperty TRoot::d_rootOnly("RootOnly", "root.RootOnly");
TValueProperty TRoot::d_shared("Shared", "root.Shared", "s");
// Must stay below the properties it lists. Statics in one source file are constructed in order of
// definition, and registration needs the finished names to hash them. The table holds pointers, so
// the properties have to live as long as it does.
PropertyInitializer TRoot::d_propertyInitializer({&d_alpha, &d_rootOnly, &d_shared});

// Names itself and its parent in the chain, so a lookup that fails in its own table moves on to
// TRoot's. The value store is inherited from TRoot too.
class TMiddle : public PropertyChain<TMiddle, TRoot>
{
public:
    static TValueProperty d_middleOnly;
    static PropertyInitializer d_propertyInitializer;
};
TValueProperty TMiddle::d_middleOnly("MiddleOnly", "middle.MiddleOnly");
PropertyInitializer TMiddle::d_propertyInitializer({&d_middleOnly});

class TLeaf : public PropertyChain<TLeaf, TMiddle>
{
public:
    static TValueProperty d_alpha;
    static TValueProperty d_leafOnly;
    static TValueProperty d_hidden;
    static TValueProperty d_sameHashSecond;
    static PropertyInitializer d_propertyInitializer;
};
// Hides TRoot's Alpha for a leaf. The default of 0.5 differs from the root's 1, so a mix-up of the
// two would show.
TValueProperty TLeaf::d_alpha("Alpha", "leaf.Alpha", "0.5");
TValueProperty TLeaf::d_leafOnly("LeafOnly", "leaf.LeafOnly");
// Its last argument turns XML writing off, which also keeps it out of copyPropertiesFrom().
TValueProperty TLeaf::d_hidden("Hidden", "leaf.Hidden", "", false);
// The same name again: the first registration stays, silently.
TValueProperty TLeaf::d_sameHashSecond("LeafOnly", "leaf.LeafOnlyAgain");
PropertyInitializer TLeaf::d_propertyInitializer({&d_alpha, &d_leafOnly, &d_hidden,
                                                  &d_sameHashSecond});

// A plain set with a value store (as the XML parser's).
class TPlainSet : public PropertySet, public TValues
{
};

std::string KeyOf(const Property* property)
{
    // The cast gives null both for a null property and for one of another type, so a failed lookup
    // reads as "none" and the test reports a mismatch instead of crashing.
    const auto* value = dynamic_cast<const TValueProperty*>(property);
    return value != nullptr ? value->Key() : std::string("none");
}

std::vector<std::string> Iterate(PropertySet& set)
{
    std::vector<std::string> keys;
    // The iteration position is kept in the set itself, so it has to be reset first, and two
    // iterations over one set cannot overlap. A null property marks the end.
    set.beginPropertyIteration();
    while (Property* property = set.nextProperty())
        keys.push_back(KeyOf(property));
    return keys;
}

std::vector<std::string> KeysByHash(std::vector<const TValueProperty*> properties)
{
    // Tables are walked in ascending hash order, not in order of registration. Sorting by hash
    // here gives the expected order without writing hash values into the tests.
    std::map<uint32_t, std::string> byHash;
    // Does not overwrite an existing entry, so of two properties with one hash the first stays, as
    // in registration.
    for (const TValueProperty* property : properties)
        byHash.emplace(property->getName().hash(), property->Key());
    std::vector<std::string> keys;
    for (const auto& entry : byHash)
        keys.push_back(entry.second);
    return keys;
}

TEST(PropertyChainTest, LookupRunsFromTheLeafTowardsTheRoot)
{
    TRecordingLogRoute log;
    TLeaf leaf;
    EXPECT_EQ(KeyOf(leaf.findProperty(String("Alpha"))), "leaf.Alpha") << "the leaf hides it";
    EXPECT_EQ(KeyOf(leaf.findProperty(String("MiddleOnly"))), "middle.MiddleOnly");
    EXPECT_EQ(KeyOf(leaf.findProperty(String("RootOnly"))), "root.RootOnly");
    EXPECT_EQ(KeyOf(leaf.findProperty(String("LeafOnly"))), "leaf.LeafOnly");
    EXPECT_EQ(leaf.findProperty(String("Nope")), nullptr);
    TMiddle middle;
    // Starting at the middle class, the same name reaches the root's Alpha, and the leaf's
    // properties cannot be seen: a lookup goes only towards the root.
    EXPECT_EQ(KeyOf(middle.findProperty(String("Alpha"))), "root.Alpha");
    EXPECT_EQ(middle.findProperty(String("LeafOnly")), nullptr);
    EXPECT_TRUE(log.Messages().empty());

    leaf.setProperty(String("Alpha"), String("0.25"));
    // Setting by name follows the same lookup, so the value lands under the leaf's key and not
    // under "root.Alpha".
    EXPECT_EQ(leaf.values["leaf.Alpha"], "0.25");
    EXPECT_STREQ(leaf.getProperty(String("Alpha")).c_str(), "0.25");
    EXPECT_STREQ(leaf.getPropertyDefault(String("Shared")).c_str(), "s");
    EXPECT_STREQ(leaf.getPropertyHelp(String("MiddleOnly")).c_str(), "help of middle.MiddleOnly");
    // Nothing is stored for Shared, so get() returns its default "s" and it counts as default.
    // Alpha now holds 0.25 against a default of 0.5.
    EXPECT_TRUE(leaf.isPropertyDefault(String("Shared")));
    EXPECT_FALSE(leaf.isPropertyDefault(String("Alpha")));
}

TEST(PropertyChainTest, InstanceMapAndReferenceTableComeBeforeTheRootTable)
{
    TRecordingLogRoute log;
    TLeaf leaf;
    TValueProperty extra("Extra", "instance.Extra");
    leaf.addProperty(&extra);
    EXPECT_EQ(KeyOf(leaf.findProperty(String("Extra"))), "instance.Extra");

    // The reference table is searched after the instance map, before the
    // root class's table.
    TValueProperty refRoot("RootOnly", "reference.RootOnly");
    TValueProperty refExtra("Extra", "reference.Extra");
    TValueProperty refLeaf("LeafOnly", "reference.LeafOnly");
    PropertySet::PropertyMap reference;
    // Each of the three names also exists elsewhere: in the root's table, in the instance map and
    // in the leaf's table. Each therefore tests one step of the search order.
    for (TValueProperty* p : {&refRoot, &refExtra, &refLeaf})
        PropertySet::registerStaticProperty(p, reference);
    leaf.setPropertyReference(&reference);
    // The reference table wins over the root's table for RootOnly, but loses to the instance map
    // for Extra and to the leaf's own table for LeafOnly.
    EXPECT_EQ(KeyOf(leaf.findProperty(String("RootOnly"))), "reference.RootOnly");
    EXPECT_EQ(KeyOf(leaf.findProperty(String("Extra"))), "instance.Extra");
    EXPECT_EQ(KeyOf(leaf.findProperty(String("LeafOnly"))), "leaf.LeafOnly");
    EXPECT_TRUE(log.Messages().empty());

    PropertySet::PropertyMap other;
    leaf.setPropertyReference(&other);
    // A set takes only one reference table. The second is refused with a message and the first
    // stays in use.
    ASSERT_EQ(log.Messages(), std::vector<std::string>{"Dumplicate property reference!."});
    EXPECT_EQ(leaf.getPropertyReference(), &reference);
}

TEST(PropertyChainTest, AddPropertyRefusesNamesTheChainHas)
{
    TRecordingLogRoute log;
    TLeaf leaf;
    TValueProperty alpha("Alpha", "instance.Alpha");
    leaf.addProperty(&alpha);
    TValueProperty rootOnly("RootOnly", "instance.RootOnly");
    // The name is refused although RootOnly is two classes up, so the check covers the whole chain
    // and not just the instance map.
    leaf.addProperty(&rootOnly);
    leaf.addProperty(nullptr);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                                  "A Property named 'Alpha' already exists in the PropertySet.",
                                  "A Property named 'RootOnly' already exists in the "
                                  "PropertySet.",
                                  "The given Property object pointer is invalid."}));
    // The three refused additions left nothing behind, so this is the size with an empty instance
    // map. The one accepted property below adds 12.
    EXPECT_EQ(leaf.GetUsedBytes(), 72u);
    TValueProperty extra("Extra", "instance.Extra");
    leaf.addProperty(&extra);
    EXPECT_EQ(leaf.GetUsedBytes(), 72u + 12u);
    leaf.removeProperty(String("Extra"));
    EXPECT_FALSE(leaf.isPropertyPresent(String("Extra")));
}

TEST(PropertyChainTest, IterationYieldsEachClassTableThenTheInstanceMap)
{
    TLeaf leaf;
    TValueProperty extra("Extra", "instance.Extra");
    TValueProperty more("More", "instance.More");
    leaf.addProperty(&extra);
    leaf.addProperty(&more);
    TValueProperty refOnly("RefOnly", "reference.RefOnly");
    PropertySet::PropertyMap reference;
    PropertySet::registerStaticProperty(&refOnly, reference);
    leaf.setPropertyReference(&reference);

    // The leaf registers four properties, but its second LeafOnly was dropped, so three are
    // expected from its table.
    std::vector<std::string> expected =
        KeysByHash({&TLeaf::d_alpha, &TLeaf::d_leafOnly, &TLeaf::d_hidden});
    expected.push_back("middle.MiddleOnly");
    for (const std::string& key :
         KeysByHash({&TRoot::d_alpha, &TRoot::d_rootOnly, &TRoot::d_shared}))
        expected.push_back(key);
    // Instance properties come last, which makes 3 + 1 + 3 + 2 = 9 keys. Alpha turns up twice,
    // once per class, because iteration does not hide names as lookup does. RefOnly is absent: the
    // reference table serves lookups only.
    for (const std::string& key : KeysByHash({&extra, &more}))
        expected.push_back(key);
    EXPECT_EQ(Iterate(leaf), expected);
    EXPECT_EQ(Iterate(leaf), expected) << "a second iteration starts over";
}

TEST(PropertyChainTest, MissingPropertiesAreLoggedWithNeutralResults)
{
    TRecordingLogRoute log;
    TLeaf leaf;
    const String nope("Nope");
    // The six calls leave five messages. Only getProperty() says "in the get"; the next four say
    // "in the set", and isPropertyPresent() logs nothing.
    EXPECT_TRUE(leaf.getProperty(nope).empty());
    leaf.setProperty(nope, String("x"));
    EXPECT_TRUE(leaf.getPropertyHelp(nope).empty());
    EXPECT_FALSE(leaf.isPropertyDefault(nope));
    EXPECT_TRUE(leaf.getPropertyDefault(nope).empty());
    EXPECT_FALSE(leaf.isPropertyPresent(nope));
    const std::string set = "There is no Property named 'Nope' available in the set.";
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"There is no Property named 'Nope' available in the get.",
                                        set, set, set, set}));
}

TEST(PropertyChainTest, CopyPropertiesFromCopiesOnlyWrittenProperties)
{
    TLeaf source;
    source.values["leaf.Alpha"] = "0.75";
    source.values["leaf.Hidden"] = "secret";
    source.values["middle.MiddleOnly"] = "m";
    TLeaf target;
    target.copyPropertiesFrom(source);
    // Iteration reaches both Alphas. The source has nothing under "root.Alpha", so that property
    // would give its default 1, and setting it by name would end up in "leaf.Alpha" and replace
    // 0.75.
    EXPECT_EQ(target.values["leaf.Alpha"], "0.75") << "not overwritten by the hidden root Alpha";
    EXPECT_EQ(target.values.count("root.Alpha"), 0u);
    EXPECT_EQ(target.values["middle.MiddleOnly"], "m");
    // Hidden has a value in the source but does not write XML, so it is not copied.
    EXPECT_EQ(target.values.count("leaf.Hidden"), 0u);
}

TEST(PropertyTableTest, RegistrationKeepsTheFirstOfAHash)
{
    TRecordingLogRoute log;
    EXPECT_EQ(TLeaf::d_propertyInitializer.getTable().size(), 3u);
    EXPECT_EQ(KeyOf(TLeaf::d_propertyInitializer.find(String("LeafOnly"))), "leaf.LeafOnly");

    PropertySet::PropertyMap table;
    TValueProperty first("Same", "first");
    TValueProperty second("Same", "second");
    PropertySet::registerStaticProperty(&first, table);
    PropertySet::registerStaticProperty(&second, table);
    EXPECT_EQ(KeyOf(table.begin()->second), "first");
    EXPECT_TRUE(log.Messages().empty()) << "no message for the same name";

    PropertySet::registerStaticProperty(nullptr, table);
    EXPECT_EQ(log.Messages(),
              std::vector<std::string>{"The given Property object pointer is invalid."});

    // Names that share a hash are different properties: the second is not
    // registered (logged) and never found under the first's name.
    log.Clear();
    // "Aa" and "BB" are a known pair of twins for a hash that multiplies by 31: 65 * 31 + 97 and
    // 66 * 31 + 66 both give 2112.
    TValueProperty aa("Aa", "twin.Aa");
    TValueProperty bb("BB", "twin.BB");
    PropertySet::registerStaticProperty(&aa, table);
    PropertySet::registerStaticProperty(&bb, table);
    // Unlike the repeated "Same", which was dropped silently, a different name with the same hash
    // is reported.
    EXPECT_EQ(log.Messages().size(), 1u);
    // The hash leads to the entry of "Aa", and the name comparison then rejects it. Without that
    // comparison a caller would get the wrong property.
    EXPECT_EQ(PropertySet::findInTable(table, String("BB")), nullptr);
    EXPECT_EQ(KeyOf(PropertySet::findInTable(table, String("Aa"))), "twin.Aa");
}

TEST(PropertySetTest, PlainSetSearchesInstanceThenReferenceAndLogsMismatchedKeys)
{
    TRecordingLogRoute log;
    TPlainSet set;
    TValueProperty name("Name", "plain.Name");
    set.addProperty(&name);
    EXPECT_EQ(KeyOf(set.findProperty(String("Name"))), "plain.Name");

    // A reference table whose key disagrees with its property's name.
    TValueProperty misfiled("Other", "reference.Other");
    PropertySet::PropertyMap reference;
    // Filed by hand because registerStaticProperty() would use the property's own name. A lookup
    // of "Key" hits this entry, and both its hash and its name turn out to differ, hence two
    // messages and a null result.
    reference[String("Key").hash()] = &misfiled;
    set.setPropertyReference(&reference);
    EXPECT_EQ(set.findProperty(String("Key")), nullptr);
    const std::string detail = "Other hash val: " + std::to_string(String("Other").hash()) +
                               " In pro: Key hash val: " + std::to_string(String("Key").hash());
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Wrong hash val of pro key: " + detail,
                                                        "Wrong name of pro: " + detail}));

    // A hash twin in the reference table is not the property asked for.
    log.Clear();
    TValueProperty aa("Aa", "reference.Aa");
    // The set keeps a pointer to this table, so refilling it is enough. Setting a reference again
    // would be refused.
    reference.clear();
    reference[aa.getName().hash()] = &aa;
    EXPECT_EQ(set.findProperty(String("BB")), nullptr);
    // This time the entry is filed under its proper hash, which "BB" shares, so only the name is
    // reported and not the hash.
    ASSERT_EQ(log.Messages().size(), 1u);
    // A result of 0 from rfind with position 0 means that the message starts with this text; the
    // rest is not checked.
    EXPECT_EQ(log.Messages()[0].rfind("Wrong name of pro: Aa hash val: 2112 In pro: BB", 0), 0u);
    EXPECT_EQ(Iterate(set), std::vector<std::string>{"plain.Name"});
}

TEST(PropertyTest, WritesItselfAsAnElement)
{
    struct Case
    {
        const char* value;
        bool writesXML;
        // Only the part between the XML header and the final line break. It is empty when the
        // property does not write itself.
        const char* expected;
    };
    // A plain value becomes an attribute, and markup characters in it are escaped. A value with a
    // line break becomes element text instead, since XML parsers turn line breaks inside
    // attributes into spaces.
    const Case cases[] = {
        {"a b", true, "\n<Property Name=\"N\" Value=\"a b\" />"},
        {"a\nb", true, "\n<Property Name=\"N\" >a\nb</Property>"},
        {"<&>", true, "\n<Property Name=\"N\" Value=\"&lt;&amp;&gt;\" />"},
        {"a b", false, ""},
    };
    for (const Case& c : cases)
    {
        TPlainSet receiver;
        TValueProperty property("N", "n", "", c.writesXML);
        property.set(&receiver, String(c.value));
        std::ostringstream out;
        {
            // Lives in a scope of its own, so the serializer is finished before the stream's text
            // is compared.
            CEGUI::XMLSerializer xml(out, 4);
            property.writeXMLToStream(&receiver, xml);
        }
        EXPECT_EQ(out.str(),
                  std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + c.expected + "\n")
            << c.value;
    }
    TValueProperty property("N", "n", "d");
    // The sizes of name, help and type are asked of the strings themselves, so the check does not
    // depend on how String counts its bytes. Only the fixed parts are literal numbers.
    EXPECT_EQ(property.GetUsedBytes(), property.getName().GetUsedBytes() +
                                           property.getHelp().GetUsedBytes() + 4 * 2 + 72 +
                                           property.getDataType().GetUsedBytes() + 16);
}
} // namespace
