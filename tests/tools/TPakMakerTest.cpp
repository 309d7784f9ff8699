#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/pak/SPakArchive.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TZipMaker.h"
#include "tools/TPakMaker.h"

namespace
{
using TEntries = std::vector<std::pair<std::string, std::string>>;

// Names in folders, a UTF-8 name, an empty member and bytes with zeros and high bytes.
TEntries Members()
{
    return {{"settings/npc/npctemplate.txt", "id\r\n0\r\n"},
            {"settings/npc/motion/moveline.sct", ""},
            {"settings/caf\xC3\xA9.ini", "[none]\r\n"},
            {"res/bytes.bin", std::string("\x00\xFF\x01\x80 PK\x05\x06", 10)}};
}

// The engine's package reader finds every member with its bytes.
TEST(TPakMakerTest, TheEnginesReaderReadsEveryMember)
{
    TTempDir dir;
    const std::string path = dir / "tables.spk";
    TWriteFileBytes(path, TMakePak(Members()));
    SPakArchive* archive = nullptr;
    ASSERT_EQ(1, SPakArchiveOpen(path.c_str(), &archive));
    for (const auto& member : Members())
    {
        SPakEntry* entry = nullptr;
        ASSERT_EQ(1, SPakEntryOpen(archive, member.first.c_str(), &entry)) << member.first;
        ASSERT_EQ(member.second.size(), SPakEntryGetSize(entry)) << member.first;
        std::string bytes(member.second.size() + 1, '?');
        uint32_t count = 0;
        SPakEntryRead(entry, bytes.data(), static_cast<uint32_t>(bytes.size()), &count);
        EXPECT_EQ(member.second, bytes.substr(0, count)) << member.first;
        SPakEntryClose(entry);
    }
    EXPECT_EQ(0, SPakArchiveHasEntry(archive, "settings/npc/other.txt"));
    SPakArchiveClose(archive);
}

// An independent reader (python's zipfile) finds the same names and bytes, and every
// member's checksum right.
TEST(TPakMakerTest, AnIndependentReaderChecksTheArchive)
{
    TTempDir dir;
    const std::string path = dir / "tables.spk";
    TWriteFileBytes(path, TMakePak(Members()));
    bool ok = false;
    const std::string out = TRunPython(dir / "check.py",
                                       "import sys, zipfile\n"
                                       "with zipfile.ZipFile(sys.argv[1]) as archive:\n"
                                       "    assert archive.testzip() is None\n"
                                       "    for info in archive.infolist():\n"
                                       "        assert info.compress_type == zipfile.ZIP_STORED\n"
                                       "        print(info.filename.encode('utf-8').hex(), "
                                       "archive.read(info).hex())\n",
                                       {path}, &ok);
    ASSERT_TRUE(ok) << out;
    std::string expected;
    for (const auto& member : Members())
        expected += THex(member.first) + " " + THex(member.second) + "\n";
    EXPECT_EQ(expected, out);
}

// What the format cannot hold is refused, not written wrong.
TEST(TPakMakerTest, RefusesWhatTheFormatCannotHold)
{
    EXPECT_EQ("", TMakePak({{std::string(65536, 'n'), "x"}}));
    EXPECT_EQ("", TMakePak({{"", "x"}}));
    EXPECT_NE("", TMakePak({{std::string(65535, 'n'), "x"}}));
    // No members: the end record alone.
    EXPECT_EQ(std::string("PK\x05\x06", 4) + std::string(18, '\0'), TMakePak({}));
}
} // namespace
