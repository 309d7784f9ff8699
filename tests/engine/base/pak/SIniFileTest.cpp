/*
 * Exercises an in-memory store of sections and keys that is filled from text, from a file or by
 * single writes, and can be saved again. Parsing replaces the whole store, while writes and
 * removals change it in place and keep sections and keys in order. Reads take a section name with
 * or without brackets and fall back to a default, and the section iterator walks the stored order.
 * The later tests go through temporary files and compare the saved bytes, which shows the order
 * and the line format together.
 */
#include "engine/base/pak/SIniFile.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"

namespace
{
// Holds a key before any section line, a value with blanks at both ends and a commented-out key,
// so one short text covers these three rules.
const char EXAMPLE[] = "a=1\r\n[Game]\r\nb = x y \r\n#c=2\r\n";

TEST(SIniFileTest, HashesNamesAsStored)
{
    // The expected numbers are literals, so any change to the hash function shows up here.
    EXPECT_EQ(SIniCtrl::HashName(""), 0x12345678u);
    EXPECT_EQ(SIniCtrl::HashName("abc"), 0xEDCD2E32u);
    EXPECT_EQ(SIniCtrl::HashName("[MAIN]"), 0xE59D5FCBu);
}

TEST(SIniFileTest, ParsesSectionsKeysAndComments)
{
    SIniFile ini;
    ASSERT_EQ(ini.Parse(EXAMPLE), 1);
    // The key before the first section line goes into a section named [MAIN], which is counted
    // next to [Game].
    EXPECT_EQ(ini.GetSecNum(), 2);
    EXPECT_STREQ(ini.GetStr("[MAIN]", "a", "none"), "1");
    EXPECT_STREQ(ini.GetStr("MAIN", "a", "none"), "1");
    // Blanks around the key go; the value keeps all of its own.
    EXPECT_STREQ(ini.GetStr("Game", "b", "none"), " x y ");
    EXPECT_STREQ(ini.GetStr("[Game]", "b", "none"), " x y ");
    // A line starting with # creates no key, neither with the sign in its name nor without it.
    EXPECT_STREQ(ini.GetStr("Game", "#c", "none"), "none");
    EXPECT_STREQ(ini.GetStr("Game", "c", "none"), "none");
    ini.RestartIterSec();
    EXPECT_STREQ(ini.NextIterSec(), "[MAIN]");
    EXPECT_STREQ(ini.NextIterSec(), "[Game]");
    // Past the last section the iterator keeps returning an empty string and does not wrap round
    // to the start.
    EXPECT_STREQ(ini.NextIterSec(), "");
    EXPECT_STREQ(ini.NextIterSec(), "");
}

TEST(SIniFileTest, OnlyCarriageReturnEndsALine)
{
    SIniFile ini;
    // Without a carriage return the whole text is one line: the key is a, and everything after the
    // first equals sign, line feeds included, is its value.
    ASSERT_EQ(ini.Parse("a=1\n[Game]\nb = x y \n#c=2\n"), 1);
    EXPECT_EQ(ini.GetSecNum(), 1);
    EXPECT_STREQ(ini.GetStr("MAIN", "a", ""), "1\n[Game]\nb = x y \n#c=2\n");
    // A CR alone ends a line too.
    ASSERT_EQ(ini.Parse("[S]\rk=v\r"), 1);
    EXPECT_STREQ(ini.GetStr("S", "k", ""), "v");
    // The second Parse dropped the [MAIN] section that the first one had made.
    EXPECT_EQ(ini.IsSecExist("MAIN"), 0);
}

TEST(SIniFileTest, SectionLinesLoseTheirBlanks)
{
    SIniFile ini;
    // Blanks vanish inside and after the brackets, so the first header is stored as [MySec] and
    // the last as [Tail]x.
    ASSERT_EQ(ini.Parse("[ My Sec ]\r\nk=v\r\n[Empty]\r\n[\tTail ] x\r\nt=1\r\n"), 1);
    EXPECT_EQ(ini.IsSecExist("MySec"), 1);
    EXPECT_EQ(ini.IsSecExist("[MySec]"), 1);
    // A section line without keys adds nothing.
    EXPECT_EQ(ini.IsSecExist("Empty"), 0);
    // What follows the closing bracket stays part of the name.
    EXPECT_EQ(ini.IsSecExist("[Tail]x"), 1);
    EXPECT_EQ(ini.IsSecExist(""), 0);
    EXPECT_EQ(ini.IsSecExist(nullptr), 0);
    // [MySec] and [Tail]x count; [Empty] does not, because a section is stored with its first key.
    EXPECT_EQ(ini.GetSecNum(), 2);
}

TEST(SIniFileTest, KeyWithoutEqualsHasAnEmptyValue)
{
    SIniFile ini;
    ASSERT_EQ(ini.Parse("[S]\r\nname\r\nn=12abc\r\nf=2.5\r\n"), 1);
    // GetStr gives the default for a key with an empty value, but ReadInt below treats the same
    // key as found, returns 1 and yields 0 instead of 7.
    EXPECT_STREQ(ini.GetStr("S", "name", "dflt"), "dflt");
    int32_t number = -1;
    EXPECT_EQ(ini.ReadInt("S", "name", 7, &number), 1);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(ini.ReadInt("S", "n", 7, &number), 1);
    // Number reading stops at the first character that is not a digit, so 12abc gives 12.
    EXPECT_EQ(number, 12);
    // A missing key returns 0 and still writes the default, so the caller gets a usable number
    // either way.
    EXPECT_EQ(ini.ReadInt("S", "missing", 7, &number), 0);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(ini.GetInt("Nope", "n", -4), -4);
    float value = 0.0f;
    EXPECT_EQ(ini.ReadFloat("S", "f", &value, 1.0f), 1);
    EXPECT_EQ(value, 2.5f);
    EXPECT_EQ(ini.ReadFloat("S", "g", &value, 1.5f), 0);
    EXPECT_EQ(value, 1.5f);
}

TEST(SIniFileTest, LongLinesAreSkipped)
{
    std::string longest = "k=" + std::string(2044, 'v'); // 2,046 characters
    std::string tooLong = "j=" + std::string(2045, 'v'); // 2,047 characters
    SIniFile ini;
    ASSERT_EQ(ini.Parse((longest + "\r\n" + tooLong + "\r\n").c_str()), 1);
    EXPECT_EQ(std::strlen(ini.GetStr("MAIN", "k", "")), 2044u);
    // A line one character over the limit is dropped whole, not cut, so its key does not exist.
    EXPECT_STREQ(ini.GetStr("MAIN", "j", "none"), "none");
}

TEST(SIniFileTest, LastValueOfARepeatedKeyWins)
{
    SIniFile ini;
    // The second [S] line reopens the existing section, so k goes from 1 to 2 to 3 and only two
    // sections exist.
    ASSERT_EQ(ini.Parse("[S]\r\nk=1\r\nk=2\r\n[T]\r\nx=0\r\n[S]\r\nk=3\r\n"), 1);
    EXPECT_STREQ(ini.GetStr("S", "k", ""), "3");
    EXPECT_EQ(ini.GetSecNum(), 2);
    // Parse empties the store first.
    ASSERT_EQ(ini.Parse("[U]\r\ny=1\r\n"), 1);
    EXPECT_EQ(ini.GetSecNum(), 1);
    EXPECT_EQ(ini.IsSecExist("S"), 0);
}

TEST(SIniFileTest, ReadsAreBoundedAndTerminated)
{
    SIniFile ini;
    ASSERT_EQ(ini.WriteVal("S", "k", "0123456789"), 1);
    char buffer[4];
    // The fill makes a missing terminator visible, since the buffer would otherwise hold no zero
    // byte by design.
    std::memset(buffer, 'z', sizeof(buffer));
    EXPECT_EQ(ini.FindValue("S", "k", buffer, sizeof(buffer)), 1);
    EXPECT_STREQ(buffer, "012");
    std::memset(buffer, 'z', sizeof(buffer));
    // The default is cut to the buffer size just like a stored value: three characters and the
    // terminator.
    EXPECT_EQ(ini.ReadString("S", "none", "abcdefgh", buffer, sizeof(buffer)), 0);
    EXPECT_STREQ(buffer, "abc");
    // A null buffer gives 0 even though the key exists.
    EXPECT_EQ(ini.ReadString("S", "k", "d", nullptr, 4), 0);
    EXPECT_EQ(ini.FindValue("S", "none", buffer, sizeof(buffer)), 0);
    EXPECT_EQ(ini.FindValue("T", "k", buffer, sizeof(buffer)), 0);
    ASSERT_EQ(ini.WriteVal("S", "empty", ""), 1);
    std::memset(buffer, 'z', sizeof(buffer));
    // An empty value still counts as found, unlike the missing key and the missing section above.
    EXPECT_EQ(ini.FindValue("S", "empty", buffer, sizeof(buffer)), 1);
    EXPECT_STREQ(buffer, "");
}

TEST(SIniFileTest, AValueAsLongAsTheBufferEndsAtItsLastByte)
{
    // A buffer of 8 bytes takes 7 characters and the terminator; the guard
    // bytes after it must stay as they were.
    constexpr int32_t SIZE = 8;
    SIniFile ini;
    ASSERT_EQ(ini.WriteVal("S", "fits", "1234567"), 1);
    ASSERT_EQ(ini.WriteVal("S", "over", "12345678"), 1);
    // A key to read, the default to pass and the expected return value, where 1 means the key was
    // found.
    struct Case
    {
        const char* key;
        const char* defaultValue;
        int32_t result;
    };
    // Both found and default texts are tried at 7 characters, which just fit, and at 8, which lose
    // the last one.
    const Case cases[] = {
        {"fits", "", 1},
        {"over", "", 1},
        {"none", "abcdefg", 0},
        {"none", "abcdefgh", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + " " + c.defaultValue);
        // The call is told about the first 8 bytes; the 4 after them are the guard.
        char buffer[SIZE + 4];
        std::memset(buffer, 'z', sizeof(buffer));
        EXPECT_EQ(ini.ReadString("S", c.key, c.defaultValue, buffer, SIZE), c.result);
        EXPECT_EQ(std::strlen(buffer), size_t(SIZE - 1));
        EXPECT_EQ(std::string(buffer, SIZE - 1), std::string(c.result ? "1234567" : "abcdefg"));
        EXPECT_EQ(std::string(buffer + SIZE, 4), "zzzz");
        std::memset(buffer, 'z', sizeof(buffer));
        EXPECT_EQ(ini.FindValue("S", c.key, buffer, SIZE), c.result);
        // For a missing key the buffer contents are left unchecked, and just the guard bytes
        // matter.
        if (c.result)
        {
            EXPECT_STREQ(buffer, "1234567");
        }
        EXPECT_EQ(std::string(buffer + SIZE, 4), "zzzz");
    }
}

TEST(SIniFileTest, WritesCreateAndReplace)
{
    SIniFile ini;
    EXPECT_EQ(ini.WriteVal("Game", "a", "1"), 1);
    EXPECT_EQ(ini.WriteInt("[Game]", "b", -42), 1);
    EXPECT_EQ(ini.WriteVal("Other", "a", "x"), 1);
    EXPECT_EQ(ini.WriteVal("Game", "a", "2"), 1);
    // The names Game and [Game] address the same section, so four writes make two sections.
    EXPECT_EQ(ini.GetSecNum(), 2);
    EXPECT_STREQ(ini.GetStr("Game", "a", ""), "2");
    EXPECT_EQ(ini.GetInt("Game", "b", 0), -42);
    ini.RestartIterSec();
    EXPECT_STREQ(ini.NextIterSec(), "[Game]");
    EXPECT_STREQ(ini.NextIterSec(), "[Other]");

    // Null names and texts that do not fit the string memory are refused.
    EXPECT_EQ(ini.WriteVal(nullptr, "a", "1"), 0);
    EXPECT_EQ(ini.WriteVal("Game", nullptr, "1"), 0);
    std::string huge(4096, 'h');
    EXPECT_EQ(ini.WriteVal("New", "a", huge.c_str()), 0);
    // A refused write must not leave behind the section it would have created.
    EXPECT_EQ(ini.IsSecExist("New"), 0);
    // 4,095 characters are accepted and 4,096 are refused, so the limit lies exactly between these
    // two lengths.
    EXPECT_EQ(ini.WriteVal("Game", "a", huge.substr(0, 4095).c_str()), 1);
}

TEST(SIniFileTest, RemovalsAndClear)
{
    SIniFile ini;
    ASSERT_EQ(ini.Parse("[A]\r\nk=1\r\nj=2\r\n[B]\r\nk=1\r\n[C]\r\nk=1\r\n"), 1);
    ini.RemoveKey("A", "k");
    EXPECT_STREQ(ini.GetStr("A", "k", "gone"), "gone");
    EXPECT_STREQ(ini.GetStr("A", "j", ""), "2");
    // Removing a key or section that does not exist must leave the rest as it is.
    ini.RemoveKey("A", "none");
    ini.RemoveKey("Z", "j");

    // Removing the section under the iterator moves the iterator on.
    ini.RestartIterSec();
    EXPECT_STREQ(ini.NextIterSec(), "[A]");
    // After returning [A] the iterator already stands on [B]. Removing that section has to advance
    // it to [C], or the next call would use a section that is gone.
    ini.RemoveSec("B");
    EXPECT_STREQ(ini.NextIterSec(), "[C]");
    EXPECT_EQ(ini.GetSecNum(), 2);
    ini.RemoveSec("none");
    EXPECT_EQ(ini.GetSecNum(), 2);

    ini.Clear();
    EXPECT_EQ(ini.GetSecNum(), 0);
    EXPECT_STREQ(ini.NextIterSec(), "");
    // A cleared store can be written to again without a new Parse.
    EXPECT_EQ(ini.WriteVal("A", "k", "again"), 1);
    EXPECT_STREQ(ini.GetStr("A", "k", ""), "again");
}

TEST(SIniFileTest, RemovedNamesComeBackAtTheEnd)
{
    SIniFile ini;
    ASSERT_EQ(ini.Parse("[A]\r\nk=1\r\nj=2\r\n[B]\r\nk=3\r\n"), 1);
    ini.RemoveSec("A");
    EXPECT_EQ(ini.IsSecExist("A"), 0);
    // Null outputs are passed here and below because just the not-found result is of interest.
    EXPECT_EQ(ini.ReadInt("A", "j", -1, nullptr), 0);
    ini.RemoveKey("B", "k");
    EXPECT_EQ(ini.FindValue("B", "k", nullptr, 0), 0);
    // Written again, the section follows B and starts without its old keys;
    // the key comes back at the end of its section.
    EXPECT_EQ(ini.WriteVal("[A]", "k", "4"), 1);
    EXPECT_EQ(ini.WriteVal("B", "m", "5"), 1);
    EXPECT_EQ(ini.WriteVal("B", "k", "6"), 1);
    EXPECT_STREQ(ini.GetStr("A", "j", "none"), "none");
    EXPECT_STREQ(ini.GetStr("A", "k", ""), "4");
    TTempDir dir;
    ASSERT_EQ(ini.Save((dir / "back.ini").c_str()), 1);
    // [B] stays first because it was never removed, and k follows m because it was written back
    // later.
    EXPECT_EQ(TReadFileBytes(dir / "back.ini"), "[B]\r\nm=5\r\nk=6\r\n[A]\r\nk=4\r\n");
    // A new parse forgets every name of the old text.
    ASSERT_EQ(ini.Parse("[C]\r\nk=7\r\n"), 1);
    EXPECT_EQ(ini.IsSecExist("B"), 0);
    EXPECT_STREQ(ini.GetStr("C", "k", ""), "7");
    EXPECT_EQ(ini.GetSecNum(), 1);
}

TEST(SIniFileTest, ManySectionsKeepTheirOrderAndKeys)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "[S" + std::to_string(i) + "]\r\na=" + std::to_string(i) + "\r\nb=x\r\n";
    // A later section line of an earlier name adds to that section.
    text += "[S5]\r\nc=late\r\n";
    SIniFile ini;
    ASSERT_EQ(ini.Parse(text.c_str()), 1);
    // The repeated [S5] line adds a key and no section, so the count is 3,000 and not 3,001.
    EXPECT_EQ(ini.GetSecNum(), 3000);
    ini.RestartIterSec();
    for (int i = 0; i < 3000; ++i)
    {
        // ASSERT stops at the first mismatch, which avoids thousands of follow-on failures. The
        // string operand makes this compare the text and not pointers.
        ASSERT_EQ(ini.NextIterSec(), "[S" + std::to_string(i) + "]");
        ASSERT_EQ(ini.GetInt(("S" + std::to_string(i)).c_str(), "a", -1), i);
    }
    EXPECT_STREQ(ini.GetStr("S5", "c", ""), "late");
    EXPECT_STREQ(ini.GetStr("S6", "c", "none"), "none");
}

TEST(SIniFileTest, ASectionOfManyKeysFindsEachOfThem)
{
    // Past a few keys a section finds them through an index; repeats,
    // removals and keys written back must agree with the ordered list.
    std::string text = "[Big]\r\n";
    for (int i = 0; i < 40; ++i)
        text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    // The repeat replaces the value of k3 inside [Big]; the k3 in [Small] belongs to another
    // section and must stay separate.
    text += "k3=again\r\n[Small]\r\nk3=small\r\n";
    SIniFile ini;
    ASSERT_EQ(ini.Parse(text.c_str()), 1);
    for (int i = 0; i < 40; ++i)
    {
        const std::string key = "k" + std::to_string(i);
        // Dropping the leading k leaves the digits, which are the value written for each key
        // except the repeated k3.
        ASSERT_STREQ(ini.GetStr("Big", key.c_str(), ""), i == 3 ? "again" : key.substr(1).c_str());
    }
    EXPECT_STREQ(ini.GetStr("Small", "k3", ""), "small");
    EXPECT_STREQ(ini.GetStr("Small", "k4", "none"), "none");
    // The even keys go first and the odd ones after, so lookups are tested on a half-empty section
    // and then on an empty one.
    for (int i = 0; i < 40; i += 2)
        ini.RemoveKey("Big", ("k" + std::to_string(i)).c_str());
    EXPECT_STREQ(ini.GetStr("Big", "k2", "gone"), "gone");
    EXPECT_STREQ(ini.GetStr("Big", "k3", ""), "again");
    for (int i = 1; i < 40; i += 2)
        ini.RemoveKey("Big", ("k" + std::to_string(i)).c_str());
    EXPECT_STREQ(ini.GetStr("Big", "k39", "gone"), "gone");
    ASSERT_EQ(ini.WriteVal("Big", "k10", "back"), 1);
    ASSERT_EQ(ini.WriteVal("Big", "k1", "one"), 1);
    EXPECT_STREQ(ini.GetStr("Big", "k10", ""), "back");
    TTempDir dir;
    ASSERT_EQ(ini.Save((dir / "big.ini").c_str()), 1);
    // [Big] kept its place while it had no keys, and k10 precedes k1 because new keys are appended
    // in the order written.
    EXPECT_EQ(TReadFileBytes(dir / "big.ini"),
              "[Big]\r\nk10=back\r\nk1=one\r\n[Small]\r\nk3=small\r\n");
}
} // namespace

namespace
{
TEST(SIniFileFilesTest, SavesCrLfLinesThatLoadBack)
{
    TTempDir dir;
    std::string source = dir / "in.ini";
    // Binary mode keeps the line ends exactly as in EXAMPLE, and the temporary stream closes at
    // the end of the statement, so the file is complete before Load.
    std::ofstream(source, std::ios::binary) << EXAMPLE;
    SIniFile ini;
    ASSERT_EQ(ini.Load(source.c_str()), 1);
    // The test does not create the sub folder itself, so Save has to.
    std::string saved = dir / "sub/out.ini";
    ASSERT_EQ(ini.Save(saved.c_str()), 1);
    // The comment line is lost, [MAIN] is now written out, and the blank before the equals sign is
    // gone while those in the value remain.
    EXPECT_EQ(TReadFileBytes(saved), "[MAIN]\r\na=1\r\n[Game]\r\nb= x y \r\n");

    SIniFile again;
    ASSERT_EQ(again.Load(saved.c_str()), 1);
    EXPECT_STREQ(again.GetStr("Game", "b", ""), " x y ");
    // Saving what was loaded from a saved file must give the same bytes, so repeated round trips
    // do not drift.
    ASSERT_EQ(again.Save((dir / "again.ini").c_str()), 1);
    EXPECT_EQ(TReadFileBytes(dir / "again.ini"), TReadFileBytes(saved));
}

TEST(SIniFileFilesTest, SavesNullValuesAndKeylessSections)
{
    TTempDir dir;
    SIniFile ini;
    ASSERT_EQ(ini.WriteVal("S", "k", nullptr), 1);
    ASSERT_EQ(ini.WriteVal("T", "", "v"), 1);
    // Removing the last key leaves the section in place, so its header is still saved. Parsing a
    // bare header, by contrast, adds no section.
    ini.RemoveKey("T", "");
    ASSERT_EQ(ini.Save((dir / "x.ini").c_str()), 1);
    EXPECT_EQ(TReadFileBytes(dir / "x.ini"), "[S]\r\nk=\r\n[T]\r\n");
}

TEST(SIniFileFilesTest, FailuresLeaveTheStoreAndReportZero)
{
    TTempDir dir;
    SIniFile ini;
    ASSERT_EQ(ini.Parse(EXAMPLE), 1);
    EXPECT_EQ(ini.Load((dir / "missing.ini").c_str()), 0);
    EXPECT_EQ(ini.Load(nullptr), 0);
    // The two failed loads must not have emptied the store first.
    EXPECT_STREQ(ini.GetStr("Game", "b", ""), " x y ");
    EXPECT_EQ(ini.Save(dir.Path().c_str()), 0); // a folder

    // An empty store leaves an empty file and reports 0.
    SIniFile empty;
    EXPECT_EQ(empty.Save((dir / "empty.ini").c_str()), 0);
    EXPECT_EQ(TReadFileBytes(dir / "empty.ini"), "");
    // An empty file loads as an empty store.
    ASSERT_EQ(ini.Load((dir / "empty.ini").c_str()), 1);
    // Loading an empty file succeeds and clears the earlier contents, whereas the missing file
    // above left them alone.
    EXPECT_EQ(ini.GetSecNum(), 0);
}
} // namespace
