/*
 * Checks an attribute list that is sorted by name: adding, replacing and removing, conversion of
 * values to bool, integer and float, and the log line left when a value is missing or does not
 * convert. The log tests create a recording route before they touch the list and then read its
 * messages. Values can also be given as bytes that stay in the caller's buffer, so that buffer has
 * to outlive their use in the original list, but not in its copies.
 */
#include "ui/third/cegui/xml/XMLAttributes.h"
#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "ui/third/cegui/base/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using CEGUI::String;
using CEGUI::XMLAttributes;

TEST(XMLAttributesTest, KeepsNamesSortedAndIndexesInThatOrder)
{
    XMLAttributes attrs;
    // Added as b, a, B and expected as B, a, b: the order goes by character code, where capitals
    // come before small letters.
    attrs.add("b", "2");
    attrs.add("a", "1");
    attrs.add("B", "3");
    ASSERT_EQ(attrs.getCount(), 3u);
    EXPECT_EQ(attrs.getName(0), "B");
    EXPECT_EQ(attrs.getName(1), "a");
    // The cast makes it plain that the index overload is meant, as getValue also takes a name.
    EXPECT_EQ(attrs.getValue(static_cast<size_t>(1)), "1");
    EXPECT_EQ(attrs.getName(2), "b");
    EXPECT_THROW(attrs.getName(3), CEGUI::InvalidRequestException);

    // Adding a name that exists replaces its value, so the count stays at 3.
    attrs.add("a", "again");
    EXPECT_EQ(attrs.getCount(), 3u);
    EXPECT_EQ(attrs.getValue("a"), "again");
    attrs.remove("a");
    EXPECT_FALSE(attrs.exists("a"));
    EXPECT_TRUE(attrs.exists("b"));
}

// Real attribute names whose hashes lie far apart around the 32-bit circle
// (Name 0x0024EEAB, ResourceGroup 0x68AFCAF1, Filename 0xD80EB627, ...): a
// map ordered by the wrapped hash difference lost some of them, depending on
// the order the element listed them in (this one lost "Filename").
TEST(XMLAttributesTest, FindsEveryAttributeWhateverTheOrderOfHashCyclicNames)
{
    const std::vector<std::string> listed = {"ResourceGroup", "Width", "Filename", "NativeVertRes",
                                             "Alpha",         "Image", "Type",     "Font"};
    // next_permutation steps through the orders from the sorted one and returns false after the
    // last, so only a sorted start visits all 8! = 40320 of them.
    std::vector<std::string> names = listed;
    std::sort(names.begin(), names.end());
    // Losses are counted and only the first is described, so a broken map gives one readable
    // failure instead of thousands.
    std::string firstLoss;
    size_t ordersWithLoss = 0;
    auto describe = [](const std::vector<std::string>& order, const std::string& what)
    {
        std::string text;
        for (const std::string& name : order)
            text += name + " ";
        return text + ": " + what;
    };
    auto check = [&](const std::vector<std::string>& order)
    {
        // A fresh list for each order, since the order of insertion is what is being tested.
        XMLAttributes attrs;
        for (const std::string& name : order)
            attrs.add(name.c_str(), (name + "-value").c_str());
        std::string loss;
        if (attrs.getCount() != order.size())
            loss = "count " + std::to_string(attrs.getCount());
        for (const std::string& name : order)
        {
            if (!attrs.exists(name.c_str()) ||
                attrs.getValueAsString(name.c_str(), "missing") != (name + "-value").c_str())
                loss += " lost " + name;
        }
        // Strictly rising neighbours rule out duplicates as well as a wrong order.
        for (size_t i = 1; i < attrs.getCount(); ++i)
        {
            if (!(attrs.getName(i - 1) < attrs.getName(i)))
                loss += std::string(" unordered at ") + attrs.getName(i).c_str();
        }
        if (loss.empty())
            return;
        if (ordersWithLoss++ == 0)
            firstLoss = describe(order, loss);
    };
    check(listed);
    EXPECT_EQ(firstLoss, "") << "in the order a file listed them";
    // The check comes before the step, so the sorted order itself is tested too.
    do
    {
        check(names);
    } while (std::next_permutation(names.begin(), names.end()));
    EXPECT_EQ(ordersWithLoss, 0u) << "first: " << firstLoss;
}

TEST(XMLAttributesTest, MissingValueLogsAndIsEmpty)
{
    TRecordingLogRoute log;
    XMLAttributes attrs;
    // Asking by name without a default is logged, unlike the typed getters, which take a default
    // and stay silent when the attribute is absent.
    EXPECT_EQ(attrs.getValue("missing"), "");
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0],
              "XMLAttributes::getValue - no value exists for an attribute named 'missing'.");
}

TEST(XMLAttributesTest, AbsentAttributeGivesTheDefaultSilently)
{
    TRecordingLogRoute log;
    XMLAttributes attrs;
    EXPECT_TRUE(attrs.getValueAsBool("Visible", true));
    EXPECT_EQ(attrs.getValueAsInteger("Count", 7), 7);
    EXPECT_FLOAT_EQ(attrs.getValueAsFloat("Alpha", 0.25f), 0.25f);
    EXPECT_EQ(attrs.getValueAsString("Name", "dflt"), "dflt");
    EXPECT_TRUE(log.Messages().empty());
}

// One row of the conversion table; a null message means that nothing may be logged.
struct Conversion
{
    const char* value;
    const char* kind; // "bool", "int" or "float"
    double expected;  // the value read (the default when it fails)
    const char* message;
};

TEST(XMLAttributesTest, ConvertsOrLogsAndGivesTheDefault)
{
    // A leading number is enough, so "12px" reads as 12 and "0.5;" as 0.5. "px" has no number and
    // 99999999999 does not fit an int, so both give the default 99.
    const Conversion cases[] = {
        {"True", "bool", 1, nullptr},
        {"true", "bool", 1, nullptr},
        {"1", "bool", 1, nullptr},
        {"false", "bool", 0, nullptr},
        {"False", "bool", 0, nullptr},
        {"0", "bool", 0, nullptr},
        {"yes", "bool", 1,
         "XMLAttributes::getValueAsInteger - failed to convert attribute 'Visible' with value "
         "'yes' to bool."},
        {"TRUE", "bool", 1,
         "XMLAttributes::getValueAsInteger - failed to convert attribute 'Visible' with value "
         "'TRUE' to bool."},
        {"12px", "int", 12, nullptr},
        {"  -3", "int", -3, nullptr},
        {"px", "int", 99,
         "XMLAttributes::getValueAsInteger - failed to convert attribute 'Visible' with value "
         "'px' to integer."},
        {"99999999999", "int", 99,
         "XMLAttributes::getValueAsInteger - failed to convert attribute 'Visible' with value "
         "'99999999999' to integer."},
        {"1.5e1", "float", 15, nullptr},
        {"0.5;", "float", 0.5, nullptr},
        {"", "float", 2,
         "XMLAttributes::getValueAsFloat - failed to convert attribute 'Visible' with value '' "
         "to float."},
    };
    for (const Conversion& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + " '" + c.value + "'");
        // Created anew for each row, so the count of one message cannot include those of earlier
        // rows.
        TRecordingLogRoute log;
        XMLAttributes attrs;
        attrs.add("Visible", c.value);
        const std::string kind = c.kind;
        // The defaults true, 99 and 2.0 must agree with the expected numbers in the failing rows
        // of the table.
        if (kind == "bool")
            EXPECT_EQ(attrs.getValueAsBool("Visible", true), c.expected != 0);
        else if (kind == "int")
            EXPECT_EQ(attrs.getValueAsInteger("Visible", 99), static_cast<int>(c.expected));
        else
            EXPECT_FLOAT_EQ(attrs.getValueAsFloat("Visible", 2.0f), static_cast<float>(c.expected));
        if (c.message)
        {
            ASSERT_EQ(log.Messages().size(), 1u);
            EXPECT_EQ(log.Messages()[0], c.message);
        }
        else
            EXPECT_TRUE(log.Messages().empty());
    }
}
// Values given as UTF-8 bytes read as the strings made of them, their bytes stay at hand until
// a value is given as a string, and a copy holds strings of its own: it reads the same once the
// bytes are gone.
TEST(XMLAttributesTest, ValuesGivenAsBytesReadAsTheirStringsAndCopiesKeepTheirOwn)
{
    // "12" lies at offset 0, the five bytes of the accented word at 3 to 7 and "true" at 8 to 11.
    // No zero byte separates them, so a reader that ignored the given size would run on into the
    // next value.
    std::string bytes = "12 caf\xc3\xa9true";
    XMLAttributes attrs;
    attrs.addUtf8("n", bytes.data(), 2);
    attrs.addUtf8("text", bytes.data() + 3, 5);
    attrs.addUtf8("flag", bytes.data() + 8, 4);
    // A size of zero still makes the attribute present, so reading it below gives an empty string
    // and not the default.
    attrs.addUtf8("none", bytes.data(), 0);
    size_t size = 0;
    // The same address shows that the bytes were not copied.
    EXPECT_EQ(attrs.findUtf8("text", size), bytes.data() + 3);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(attrs.findUtf8("missing", size), nullptr);
    EXPECT_EQ(attrs.getValueAsInteger("n"), 12);
    EXPECT_EQ(attrs.getValue("text"), String(reinterpret_cast<const CEGUI::utf8*>("caf\xc3\xa9")));
    // Length counts characters: the five bytes hold four, as the last one takes two bytes.
    EXPECT_EQ(attrs.getValue("text").length(), 4u);
    EXPECT_TRUE(attrs.getValueAsBool("flag"));
    EXPECT_EQ(attrs.getValueAsString("none", "default"), String(""));
    ASSERT_EQ(attrs.getCount(), 4u);
    for (size_t i = 0; i < attrs.getCount(); ++i)
        EXPECT_EQ(attrs.getValue(i), attrs.getValue(attrs.getName(i))) << i;
    EXPECT_EQ(attrs.findUtf8("text", size), bytes.data() + 3) << "read, the bytes stay";

    // Added after the other reads and not yet read as a string when the copies are made, so
    // copying has to produce the string itself.
    attrs.addUtf8("late", bytes.data() + 8, 4);
    const XMLAttributes copy(attrs);
    XMLAttributes assigned;
    assigned = attrs;
    attrs.add("text", "given");
    EXPECT_EQ(attrs.findUtf8("text", size), nullptr) << "given as a string";
    EXPECT_EQ(attrs.getValue("text"), "given");
    // Overwrites the text at the same length, so a copy still reading the old buffer would see
    // x's. From here on only the copies are read.
    bytes.assign(bytes.size(), 'x');
    // The cast gives both pointers one type, which a braced list in a range-for needs.
    for (const XMLAttributes* held : {&copy, static_cast<const XMLAttributes*>(&assigned)})
    {
        EXPECT_EQ(held->findUtf8("late", size), nullptr);
        EXPECT_EQ(held->getValue("late"), "true");
        EXPECT_EQ(held->getValue("text").length(), 4u);
        EXPECT_EQ(held->getValueAsInteger("n"), 12);
    }
}
} // namespace
