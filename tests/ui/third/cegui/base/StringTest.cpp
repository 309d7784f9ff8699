/*
 * Pins down the behaviour of CEGUI::String that other code depends on: hashing, the two orderings,
 * shared representations, sizes, logged failures, UTF-8 coding, searching and editing. Copies
 * share one reference-counted StringRep, which holds the cached hash and the lazily built UTF-8
 * buffer, so many tests look at getRep() as well as at the text. Because the caches are filled on
 * first use, the order of calls such as hash() and c_str() within a test matters. Plain char text
 * is taken byte by byte, while utf8 text is decoded.
 */
#include "ui/third/cegui/base/String.h"

#include "tests/ui/third/cegui/TRecordingLogRoute.h"

#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{
using CEGUI::String;
using CEGUI::utf32;
using CEGUI::utf8;

// The pointer type alone selects the overload: the same bytes passed as const char* would become
// one code point each, without decoding.
const utf8* U8(const char* text)
{
    return reinterpret_cast<const utf8*>(text);
}

// Takes length() code points rather than stopping at a zero, so a code point 0 inside the text is
// kept. The result is a copy that shares nothing with the string.
std::vector<utf32> CodePoints(const String& str)
{
    return std::vector<utf32>(str.ptr(), str.ptr() + str.length());
}

TEST(StringHashTest, HashesTheUtf8BytesOfEachText)
{
    struct Case
    {
        String text;
        uint32_t hash;
    };
    // The hash starts at 0 and takes h * 31 + byte for each byte: "AB" is 65 * 31 + 66 = 2081.
    // "Aa" is 2015 + 97 and "BB" is 2046 + 66, both 2112. For 0x4F60 the bytes E4 BD A0 give (228
    // * 31 + 189) * 31 + 160 = 225127, so the UTF-8 form is hashed and not the code point values.
    const Case cases[] = {
        {String(""), 0u},
        {String("A"), 65u},
        {String("AB"), 2081u},
        {String("Aa"), 2112u},
        {String("BB"), 2112u},
        {String(1, 0x4F60), 225127u},   // three UTF-8 bytes
        {String(1, 0x1F600), 7307479u}, // four UTF-8 bytes F0 9F 98 80
        {String(U8("\xF0\x9F\x98\x80")), 7307479u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text.hash(), c.hash) << c.text.c_str();
}

TEST(StringHashTest, HashIsComputedLazilyAndSharedByCopies)
{
    String text("window name");
    ASSERT_EQ(text.getRep()->hashStale, 1u) << "a fresh representation starts stale";
    // The copy must be made before hash() is called: both strings then point at one
    // representation, and the value computed through one is read through the other.
    String copy(text);
    const uint32_t hash = text.hash();
    EXPECT_EQ(copy.getRep()->hashStale, 0u) << "the copy sees the computed value";
    EXPECT_EQ(copy.getRep()->hash, hash);

    // A change gives the changed string a stale representation of its own.
    text.append("!");
    EXPECT_EQ(text.getRep()->hashStale, 1u);
    EXPECT_NE(text.hash(), hash);
    EXPECT_EQ(copy.hash(), hash);
}

TEST(StringCompareTest, HashTwinsAreDifferentStrings)
{
    const String aa("Aa");
    const String bb("BB");
    // The checks below say something about hash collisions only while these two hashes are equal,
    // so the test stops here if they are not.
    ASSERT_EQ(aa.hash(), bb.hash());
    EXPECT_FALSE(aa == bb);
    EXPECT_TRUE(aa != bb);
    EXPECT_NE(aa.compare(bb), 0);
    // Swapping the operands must negate the result exactly, not just flip its sign, and the next
    // check requires that exactly one of the two is less.
    EXPECT_EQ(aa.compare(bb), -bb.compare(aa));
    EXPECT_TRUE((aa < bb) != (bb < aa));
    EXPECT_TRUE(aa == String("Aa")) << "equal texts built separately";
    EXPECT_EQ(aa.compare(String("Aa")), 0);
    EXPECT_FALSE(aa == "BB");
    EXPECT_TRUE(aa == "Aa");
}

TEST(StringCompareTest, CompareOrdersByUnsignedHashThenCodePoints)
{
    struct Case
    {
        const char* left;
        const char* right;
        int sign; // of left.compare(right)
    };
    // Hashes: "A" 65, "B" 66, "AB" 2081, "\x7F" 127, "" 0, "Filename" 0xD80EB627,
    // "Name" 0x24EEAB, "Aa" and "BB" both 2112.
    const Case cases[] = {
        {"A", "B", -1},
        {"B", "A", 1},
        {"AB", "\x7F", 1},
        {"", "A", -1},
        {"A", "A", 0},
        // Hashes more than 2^31 apart: a wrapped difference would give the
        // opposite sign.
        {"Name", "Filename", -1},
        {"Filename", "Name", 1},
        {"", "Filename", -1},
        // Equal hashes: the code points decide.
        {"Aa", "BB", -1},
        {"BB", "Aa", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
        const int result = String(c.left).compare(String(c.right));
        // Reduces the result to -1, 0 or 1, since the table fixes only the sign of compare().
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
        EXPECT_EQ(String(c.left) < String(c.right), c.sign < 0);
    }
}

// Attribute names whose hashes lie around the circle: a wrapped hash
// difference orders them in a cycle (Name < ResourceGroup < Filename < Name).
TEST(StringCompareTest, CompareIsTransitiveOverHashCyclicNames)
{
    const String names[] = {"Name",  "ResourceGroup", "Filename", "Height",        "Value",
                            "Image", "Parent",        "Imageset", "WindowRenderer"};
    // Tries all 729 ordered triples of the nine names. A triple counts only if its first two pairs
    // are in ascending order; the outer pair must then be ascending too, or a std::map keyed by
    // String could lose entries.
    for (const String& a : names)
    {
        for (const String& b : names)
        {
            for (const String& c : names)
            {
                if (a.compare(b) < 0 && b.compare(c) < 0)
                {
                    EXPECT_LT(a.compare(c), 0) << a << " < " << b << " < " << c;
                }
            }
        }
    }
}

// Runs the hash-based order of String against a reference map that orders the same keys by their
// code points and knows nothing of hashes. Both maps must hold the same number of keys and give
// the same value for each.
TEST(StringCompareTest, OrderedMapFindsEveryKeyAmongHashTwins)
{
    // The seed is fixed, so that a failure can be repeated.
    std::mt19937 random(12345);
    std::map<String, int> map;
    std::vector<String> keys;
    // Texts of the letters "Aa"/"BB" in every combination collide pairwise
    // and in longer chains.
    const char* twins[] = {"Aa", "BB"};
    // Each bit of the number picks one of the twins, giving 256 texts of 16 letters. Either twin
    // takes the hash from h to h * 961 + 2112, so all 256 texts have the same hash and only the
    // code points tell them apart.
    for (int bits = 0; bits < 256; ++bits)
    {
        std::string text;
        for (int i = 0; i < 8; ++i)
            text += twins[(bits >> i) & 1];
        keys.emplace_back(text.c_str());
    }
    std::uniform_int_distribution<int> letter(0, 0x3000);
    std::uniform_int_distribution<int> size(0, 6);
    // Fills up to 10000 keys with random texts of 0 to 6 code points. The empty text and other
    // duplicates may occur, and code point 0 may lie inside a key.
    while (keys.size() < 10000)
    {
        String key;
        const int n = size(random);
        for (int i = 0; i < n; ++i)
            key.push_back(static_cast<utf32>(letter(random)));
        keys.push_back(key);
    }
    std::map<std::vector<utf32>, int> expected;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        // For a duplicate key the later index replaces the earlier one, in both maps alike.
        map[keys[i]] = static_cast<int>(i);
        expected[CodePoints(keys[i])] = static_cast<int>(i);
    }
    // A smaller map would mean that different texts were taken as one key, a larger one that equal
    // texts were stored twice.
    ASSERT_EQ(map.size(), expected.size());
    for (const String& key : keys)
    {
        // A key built separately, so that no lookup is decided by sharing.
        String rebuilt;
        for (utf32 cp : CodePoints(key))
            rebuilt.push_back(cp);
        auto found = map.find(rebuilt);
        ASSERT_NE(found, map.end());
        EXPECT_EQ(found->second, expected[CodePoints(key)]);
    }
}

TEST(StringCompareTest, CharAndUtf8FormsCompareCodePoints)
{
    const String text("abc");
    EXPECT_EQ(text.compare("abc"), 0);
    // The values are checked exactly here: a difference gives -1 or 1, and a text that is the
    // beginning of the other counts as less.
    EXPECT_EQ(text.compare("abd"), -1);
    EXPECT_EQ(text.compare("ab"), 1);
    EXPECT_EQ(text.compare(1, 2, "bc"), 0);
    EXPECT_EQ(text.compare(std::string("abc")), 0);
    // The last two numbers select the part of the other string: from index 1 of "xabx", two code
    // points, which is "ab".
    EXPECT_EQ(text.compare(0, 2, String("xabx"), 1, 2), 0);
    const String e(U8("\xC3\xA9"));
    EXPECT_EQ(e.compare(U8("\xC3\xA9")), 0);
    EXPECT_TRUE(e == U8("\xC3\xA9"));
    EXPECT_FALSE(e == "\xC3\xA9") << "char text is one code point per byte";
    // A UTF-8 text that claims more code points than it holds is not read
    // past its zero byte.
    EXPECT_EQ(String("a").compare(0, 1, U8("a"), 3), -1);
}

TEST(StringCompareTest, FastLessCompareOrdersByLengthFirst)
{
    String::FastLessCompare less;
    // Length decides before content: two code points come before three, although 'z' is greater
    // than 'a'.
    EXPECT_TRUE(less(String("zz"), String("aaa")));
    EXPECT_FALSE(less(String("aaa"), String("zz")));
    EXPECT_TRUE(less(String("ab"), String("ac")));
    // Equal texts must not be less than each other, as ordered containers require of a comparator.
    EXPECT_FALSE(less(String("ab"), String("ab")));
}

// Between texts of one length the order is that of the code points' bytes as they lie in
// memory, the order the registries of names have always had: code points differing in a higher
// byte only, or in several bytes, are ordered as those bytes compare.
TEST(StringCompareTest, FastLessCompareOrdersEqualLengthsByTheirBytesInMemory)
{
    // The entries around U+0100 separate byte order from numeric order. On a little-endian machine
    // U+00FF lies in memory as FF 00 00 00 and U+0100 as 00 01 00 00, so U+0100 comes first
    // although its value is greater.
    const std::vector<std::u32string> texts = {U"Sheet/Panel12/Item3",
                                               U"Sheet/Panel21/Item3",
                                               U"Sheet/Panel12/Item4",
                                               U"\u00FF",
                                               U"\u0100",
                                               U"\u01FF",
                                               U"\u0201",
                                               U"\U0001F600",
                                               U"\U0002F5FF",
                                               U"ab\u4E2D",
                                               U"ab\u4E2E",
                                               U"ab\u4F2D",
                                               U"abc"};
    // Builds the string from a range of code points, so no decoding takes part. The cast relies on
    // char32_t and utf32 having the same size.
    const auto toString = [](const std::u32string& text)
    {
        const auto* first = reinterpret_cast<const utf32*>(text.data());
        return String(String::const_iterator(first), String::const_iterator(first + text.size()));
    };
    String::FastLessCompare less;
    for (const std::u32string& a : texts)
    {
        for (const std::u32string& b : texts)
        {
            // Computes the expected order independently: the shorter text first, and for equal
            // lengths memcmp over four bytes per code point. Using memcmp keeps the expectation
            // right for either byte order of the machine.
            const bool expected = a.size() != b.size()
                                      ? a.size() < b.size()
                                      : std::memcmp(a.data(), b.data(), a.size() * 4) < 0;
            EXPECT_EQ(expected, less(toString(a), toString(b)))
                << a.size() << " code points beside " << b.size();
        }
    }
}

TEST(StringRepTest, EmptyStringsShareTheOneEmptyRepresentation)
{
    const String a;
    const String b("");
    String c("abc");
    c.clear();
    String d("abc");
    d.erase(0, 3);
    String e("abc");
    e.resize(0);
    String f(U8(""));
    String g(std::string(""));
    // Compares addresses and not texts: whether a string was built empty or became empty through
    // clear, erase or resize, it must end at the one shared representation.
    for (const String* s : std::vector<const String*>{&a, &b, &c, &d, &e, &f, &g})
        EXPECT_EQ(s->getRep(), String::getEmptyRep());
    EXPECT_EQ(String::getEmptyRep()->hash, 0u);
    EXPECT_EQ(String::getEmptyRep()->hashStale, 0u);
    EXPECT_EQ(a.hash(), 0u);
    EXPECT_STREQ(a.c_str(), "");
    EXPECT_EQ(String::getEmptyRep()->length, 0u);
    // The one reserved code point is room for the terminating zero, which length does not count.
    EXPECT_EQ(String::getEmptyRep()->reserve, 1u);
}

// Makes each kind of change to a string whose representation is shared, and checks that the change
// happens on a separate representation while the copy keeps its text and hash.
TEST(StringRepTest, CopyKeepsItsTextWhenTheOriginalChanges)
{
    struct Change
    {
        const char* name;
        std::function<void(String&)> apply;
        const char* result;
    };
    // Each entry starts from "abcde". Two results are easy to misread: replace(1, 3, "Z") removes
    // "bcd" and leaves "aZe", and reserve(3) cuts the text to "abc" because 3 is below the length.
    // The index entry shows that writing through operator[] also has to separate the strings
    // first.
    const Change changes[] = {
        {"append", [](String& s) { s.append("xy"); }, "abcdexy"},
        {"erase", [](String& s) { s.erase(1, 2); }, "ade"},
        {"clear", [](String& s) { s.clear(); }, ""},
        {"resize", [](String& s) { s.resize(2); }, "ab"},
        {"insert", [](String& s) { s.insert(2, "--"); }, "ab--cde"},
        {"replace", [](String& s) { s.replace(1, 3, "Z"); }, "aZe"},
        {"reserve", [](String& s) { s.reserve(3); }, "abc"},
        {"push_back", [](String& s) { s.push_back('!'); }, "abcde!"},
        {"assign", [](String& s) { s.assign(2, 'q'); }, "qq"},
        {"index", [](String& s) { s[0] = 'A'; }, "Abcde"},
    };
    for (const Change& change : changes)
    {
        String original("abcde");
        String copy(original);
        // Computing the hash before the change fills the shared cache, so an operation that
        // carried the old value over to the new text would fail the check of original.hash()
        // below.
        const uint32_t hash = copy.hash();
        // Without sharing at this point the entry would prove nothing about separation.
        ASSERT_TRUE(copy.sharesRepWith(original));
        change.apply(original);
        EXPECT_STREQ(copy.c_str(), "abcde") << change.name;
        EXPECT_EQ(copy.hash(), hash) << change.name;
        EXPECT_STREQ(original.c_str(), change.result) << change.name;
        EXPECT_EQ(original.hash(), String(change.result).hash()) << change.name;
        EXPECT_FALSE(copy.sharesRepWith(original)) << change.name;
        // The changed string must have given up its reference, leaving the copy as sole owner; a
        // higher count would keep the representation alive too long.
        EXPECT_EQ(copy.getRep()->refCount, 1) << change.name;
    }
}

TEST(StringRepTest, AssignmentSharesAndSurvivesSelfAssignment)
{
    String a("text");
    String b;
    b = a;
    EXPECT_TRUE(b.sharesRepWith(a));
    EXPECT_EQ(a.getRep()->refCount, 2);
    String& self = a;
    // Assigning through the reference makes source and target the same object. The count must stay
    // at 2, for a and b: a lost reference could free the text while b still uses it.
    a = self;
    EXPECT_STREQ(a.c_str(), "text");
    EXPECT_EQ(a.getRep()->refCount, 2);
    // Appending to an empty string shares; appending "" changes nothing.
    String empty;
    empty.append(a);
    EXPECT_TRUE(empty.sharesRepWith(a));
    const CEGUI::StringRep* rep = a.getRep();
    a.append("");
    // The same address shows that no new representation was made for an append that adds nothing.
    EXPECT_EQ(a.getRep(), rep);
    // A string inserted into itself reads its old text.
    String s("ab");
    // Source and target are one string here. Putting the old "ab" between 'a' and 'b' gives
    // "aabb"; reading the source while it was being shifted could give something else.
    s.insert(1, s);
    EXPECT_STREQ(s.c_str(), "aabb");
    // Takes two code points from index 1 of "aabb", which is "ab", and appends them to the same
    // string.
    s.append(s, 1, 2);
    EXPECT_STREQ(s.c_str(), "aabbab");
}

TEST(StringRepTest, RepresentationsAreExactlySized)
{
    String text("abcde");
    // reserve counts the terminating zero, so five code points need 6. capacity(), checked further
    // down, leaves the zero out.
    EXPECT_EQ(text.getRep()->reserve, 6u);
    // Growing by one raises the reserve by exactly one: no spare room is kept, so each append that
    // grows the text past its reserve needs a new representation.
    text.append("f");
    EXPECT_EQ(text.getRep()->reserve, 7u);
    text.reserve(10);
    EXPECT_EQ(text.capacity(), 10u);
    EXPECT_STREQ(text.c_str(), "abcdef");
    text.reserve();
    EXPECT_EQ(text.capacity(), 6u) << "reserve(0) shrinks to fit";
}

TEST(StringSizeTest, ShorteningAndFillingOperations)
{
    String a("abcde");
    // Reserving less than the current length shortens the text; it is not just a hint about
    // memory.
    a.reserve(3);
    EXPECT_STREQ(a.c_str(), "abc");
    String b("abcde");
    // The count may reach beyond the end and is limited to the three code points that remain.
    b.erase(2, 100);
    EXPECT_STREQ(b.c_str(), "ab");
    String c;
    c.assign(3, 'x');
    EXPECT_STREQ(c.c_str(), "xxx");
    String d("abcde");
    d.resize(7, 'z');
    EXPECT_STREQ(d.c_str(), "abcdezz");
    d.resize(2);
    EXPECT_STREQ(d.c_str(), "ab");
}

TEST(StringSizeTest, UsedBytes)
{
    EXPECT_EQ(String().GetUsedBytes(), 8u);
    String ab("ab");
    // Three code points of four bytes, the terminating zero included, and a fixed 72 make 84
    // bytes.
    EXPECT_EQ(ab.GetUsedBytes(), 4u * 3 + 72) << "no UTF-8 buffer yet";
    // Called only for its effect: it builds the UTF-8 buffer, whose three bytes, "ab" and the
    // zero, raise the sum to 87.
    ab.c_str();
    EXPECT_EQ(ab.GetUsedBytes(), 3u + 4 * 3 + 72);
}

// Gives each operation an argument it must refuse, and checks three things: exactly one message,
// its exact wording, and a string that is left as it was.
TEST(StringFailureTest, EachFailureLogsItsMessageAndLeavesANeutralResult)
{
    // Records from its construction on, so it has to exist before the cases run.
    TRecordingLogRoute log;
    const String five("abcde");
    struct Case
    {
        const char* name;
        std::function<void()> run;
        const char* message;
    };
    // All the changing cases work on this one string, so each relies on the case before having
    // left it at "abcde".
    String s("abcde");
    const std::string std5("abcde");
    // The lambdas capture by reference, so the strings above must outlive this table. Index 6 is
    // the first one refused for a text of five, as 5 is the end position. The "grow" count is 2^62
    // - 1: with the terminating zero it makes 2^62 code points of four bytes, or 2^64 bytes, which
    // would wrap to 0 in 64-bit arithmetic.
    const Case cases[] = {
        {"substr", [&] { EXPECT_TRUE(five.substr(10).empty()); },
         "Index is out of range for this CEGUI::String"},
        {"append n", [&] { s.append(String::npos, 'x'); }, "Code point count can not be 'npos'"},
        {"assign n", [&] { s.assign(String::npos, 'x'); }, "Code point count can not be 'npos'"},
        {"insert n", [&] { s.insert(0, String::npos, 'x'); }, "Code point count can not be 'npos'"},
        {"grow", [&] { s.reserve(4611686018427387903ull); },
         "Resulting CEGUI::String would be too big"},
        {"assign std", [&] { s.assign(std5, 6); }, "Index is out of range for std::string object"},
        {"append std", [&] { s.append(std5, 6); }, "Index is out of range for std::string"},
        {"assign String", [&] { s.assign(five, 6); },
         "Index is out of range for CEGUI::String object"},
        {"stream len", [&] { EXPECT_EQ(five.utf8_stream_len(1, 6), 0u); },
         "Index is out of range for CEGUI::String object"},
        {"assign utf8", [&] { s.assign(U8("x"), String::npos); },
         "Length for utf8 encoded string can not be 'npos'"},
        {"append utf8", [&] { s.append(U8("x"), String::npos); },
         "Length for utf8 encoded string can not be 'npos'"},
        {"compare utf8", [&] { EXPECT_EQ(five.compare(0, 1, U8("x"), String::npos), 0); },
         "Length for utf8 encoded string can not be 'npos'"},
        {"append char", [&] { s.append("x", String::npos); },
         "Length for char array can not be 'npos'"},
        {"compare char", [&] { EXPECT_EQ(five.compare(0, 1, "x", String::npos), 0); },
         "Length for char array can not be 'npos'"},
        {"find char", [&] { EXPECT_EQ(five.find("x", 0, String::npos), String::npos); },
         "Length for char array can not be 'npos'"},
        {"find_last_of char",
         [&] { EXPECT_EQ(five.find_last_of("x", 0, String::npos), String::npos); },
         "Length for char array can not be 'npos'"},
        {"compare idx", [&] { EXPECT_EQ(five.compare(6, 1, five), 0); },
         "Index is out of range for CEGUI::String"},
        {"insert idx", [&] { s.insert(6, "x"); }, "Index is out of range for CEGUI::String"},
        {"erase idx", [&] { s.erase(6, 1); }, "Index is out of range for CEGUI::String"},
        {"replace idx", [&] { s.replace(6, 1, five); }, "Index is out of range for CEGUI::String"},
        {"replace source idx", [&] { s.replace(0, 1, five, 6, 1); },
         "Index is out of range for CEGUI::String"},
    };
    for (const Case& c : cases)
    {
        // Messages of the case before must go first, or the count of one below would fail.
        log.Clear();
        c.run();
        ASSERT_EQ(log.Messages().size(), 1u) << c.name;
        EXPECT_EQ(log.Messages()[0], c.message) << c.name;
        EXPECT_STREQ(s.c_str(), "abcde") << c.name << ": the string is unchanged";
    }
}

TEST(StringFailureTest, WithoutARouteNothingIsLoggedAndResultsAreTheSame)
{
    // The test needs a process without a log route, so a route left installed by another test
    // stops it here.
    ASSERT_EQ(CEGUI::getLogRoute(), nullptr);
    String s("abcde");
    EXPECT_TRUE(s.substr(10).empty());
    s.append(String::npos, 'x');
    s.reserve(String::npos);
    EXPECT_STREQ(s.c_str(), "abcde");
}

TEST(StringCodecTest, CharTextIsBytesAndUtf8TextIsDecoded)
{
    const String bytes("\xC3\xA9");
    EXPECT_EQ(bytes.length(), 2u);
    EXPECT_EQ(bytes[0], 0xC3u);
    // The bytes C3 and A9 are taken as U+00C3 and U+00A9, which encode as C3 83 and C2 A9.
    EXPECT_EQ(std::strlen(bytes.c_str()), 4u) << "each byte re-encodes as two";
    // Read after c_str() has built the buffer; the length counts the four bytes and the
    // terminating zero.
    EXPECT_EQ(bytes.getRep()->utf8DataLength, 5u);
    const String decoded(U8("\xC3\xA9"));
    EXPECT_EQ(decoded.length(), 1u);
    // C3 gives 3 << 6 = 0xC0 and A9 gives its low six bits, 0x29, together 0xE9.
    EXPECT_EQ(decoded[0], 0xE9u);
    EXPECT_STREQ(decoded.c_str(), "\xC3\xA9");
}

TEST(StringCodecTest, Utf8RoundTripsEveryEncodedLength)
{
    // Holds one sequence each of one, two, three and four bytes, ten bytes in all.
    const char* text = "a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80";
    const String s(U8(text));
    EXPECT_EQ(CodePoints(s), (std::vector<utf32>{'a', 0xE9, 0x4F60, 0x1F600}));
    EXPECT_STREQ(s.c_str(), text);
    EXPECT_EQ(s.utf8_stream_len(), std::strlen(text));
    // The arguments are a count and then a start index: the two code points from index 1 take 2 +
    // 3 = 5 bytes.
    EXPECT_EQ(s.utf8_stream_len(2, 1), 5u);
    EXPECT_EQ(String::encoded_size(U8(text)), 4u);
}

TEST(StringCodecTest, CutSequencesAreNotReadPastTheirLength)
{
    // Exact-size buffers: a cut last sequence must not read past them.
    const std::vector<utf8> cut2 = {'a', 0xC3};
    // The missing continuation byte adds no bits, so C3 alone decodes to 3 << 6 = 0xC0 instead of
    // being dropped.
    EXPECT_EQ(CodePoints(String(cut2.data(), cut2.size())), (std::vector<utf32>{'a', 0xC0}));
    const std::vector<utf8> cut4 = {0xF0, 0x9F};
    EXPECT_EQ(CodePoints(String(cut4.data(), cut4.size())), (std::vector<utf32>{0x1F << 12}));
    // A cut sequence counts as one code point, in agreement with what the decoder produces from
    // the same bytes.
    EXPECT_EQ(String::encoded_size(cut4.data(), cut4.size()), 1u);
}

TEST(StringSearchTest, FindFamily)
{
    const String s("abcabc");
    EXPECT_EQ(s.find('c'), 2u);
    EXPECT_EQ(s.find('c', 3), 5u);
    EXPECT_EQ(s.rfind('a'), 3u);
    // The position is the last index where a match may start, so the search goes backwards from 2
    // and skips the 'a' at 3.
    EXPECT_EQ(s.rfind('a', 2), 0u);
    EXPECT_EQ(s.find(String("bc")), 1u);
    EXPECT_EQ(s.rfind(String("bc")), 4u);
    EXPECT_EQ(s.find("ca"), 2u);
    EXPECT_EQ(s.find(std::string("abc"), 1), 3u);
    EXPECT_EQ(s.find(U8("cab")), 2u);
    EXPECT_EQ(s.find("x"), String::npos);
    // An empty text is found at once at the start position, and by a search from the end at the
    // length, 6.
    EXPECT_EQ(s.find(String(), 2), 2u);
    EXPECT_EQ(s.rfind(String()), 6u);
    EXPECT_EQ(s.find_first_of("cx"), 2u);
    EXPECT_EQ(s.find_first_not_of("ab"), 2u);
    EXPECT_EQ(s.find_last_of("a"), 3u);
    EXPECT_EQ(s.find_last_not_of("c"), 4u);
    EXPECT_EQ(s.find_last_of(String("b"), 3), 1u);
    EXPECT_EQ(s.find_first_not_of('a'), 1u);
    // Each code point of the text is in the set, so nothing is left to find and the result is
    // npos.
    EXPECT_EQ(s.find_last_not_of(String("abc")), String::npos);
    EXPECT_EQ(String().rfind('a'), String::npos);
}

TEST(StringEditTest, StockEditingOperations)
{
    String s("hello");
    s.insert(0, 2, '>');
    EXPECT_STREQ(s.c_str(), ">>hello");
    s.replace(0, 2, std::string("<"));
    EXPECT_STREQ(s.c_str(), "<hello");
    s.replace(s.begin(), s.begin() + 1, "[[");
    EXPECT_STREQ(s.c_str(), "[[hello");
    // The returned iterator points at the inserted space. It is read before the next edit, since
    // an edit may move the text to another representation.
    String::iterator it = s.insert(s.begin() + 2, ' ');
    EXPECT_EQ(*it, static_cast<utf32>(' '));
    s.erase(s.begin());
    EXPECT_STREQ(s.c_str(), "[ hello");
    s.erase(s.begin(), s.begin() + 2);
    EXPECT_STREQ(s.c_str(), "hello");
    EXPECT_STREQ(s.substr(1, 3).c_str(), "ell");
    // A substring that covers the whole text shares the representation instead of copying it.
    EXPECT_TRUE(s.substr(0).sharesRepWith(s));
    utf32 buf[3] = {};
    // Three code points are asked for from index 3, but only "lo" is left, so the result is the
    // number really copied.
    EXPECT_EQ(s.copy(buf, 3, 3), 2u);
    EXPECT_EQ(buf[0], static_cast<utf32>('l'));
    String other("x");
    s.swap(other);
    EXPECT_STREQ(s.c_str(), "x");
    EXPECT_STREQ(other.c_str(), "hello");
    // Each code point is narrowed to one char, which is right here only because the text is ASCII.
    std::string reversed(other.rbegin(), other.rend());
    EXPECT_EQ(reversed, "olleh");
}

TEST(StringConcatTest, EveryOperatorPlusForm)
{
    const String s("ab");
    EXPECT_STREQ((s + String("c")).c_str(), "abc");
    EXPECT_STREQ((s + std::string("c")).c_str(), "abc");
    EXPECT_STREQ((std::string("c") + s).c_str(), "cab");
    EXPECT_STREQ((s + U8("\xC3\xA9")).c_str(), "ab\xC3\xA9");
    EXPECT_STREQ((U8("c") + s).c_str(), "cab");
    // The cast makes the operand a single code point and selects that overload.
    EXPECT_STREQ((s + static_cast<utf32>('c')).c_str(), "abc");
    EXPECT_STREQ((static_cast<utf32>('c') + s).c_str(), "cab");
    EXPECT_STREQ((s + "c").c_str(), "abc");
    EXPECT_STREQ(("c" + s).c_str(), "cab");
    std::ostringstream out;
    out << String(U8("\xE4\xBD\xA0"));
    // The stream receives the UTF-8 bytes, not the code point values.
    EXPECT_EQ(out.str(), "\xE4\xBD\xA0");
}
} // namespace
