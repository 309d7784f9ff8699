#include "engine/base/pak/SPakArchive.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/base/support/TZipMaker.h"

namespace
{
TEST(SPakArchiveThreadsTest, TwoReadersOfOneArchiveAtOnce)
{
    TTempDir dir;
    const std::string path = dir / "two.spk";
    const std::string first = TSampleText(300000, 11);
    const std::string second = TSampleText(250000, 12);
    ASSERT_EQ(TMakeZip(path, {{"first.txt", first, 8}, {"second.txt", second, 8}}).size(), 2u);
    SPakArchive* archive = nullptr;
    ASSERT_EQ(SPakArchiveOpen(path.c_str(), &archive), 1);

    // Each reader opens, reads (also seeking back) and closes its entry many
    // times while the other does the same.
    constexpr int ROUNDS = 20;
    std::string results[2];
    bool exact[2] = {true, true};
    auto reader = [&](int index, const char* name, const std::string& expected)
    {
        for (int round = 0; round < ROUNDS; ++round)
        {
            SPakEntry* entry = nullptr;
            if (!SPakEntryOpen(archive, name, &entry))
            {
                exact[index] = false;
                return;
            }
            if (round % 2 == 1)
            {
                std::vector<char> skip(1000);
                uint32_t count = 0;
                SPakEntryRead(entry, skip.data(), 1000, &count);
                SPakEntrySeek(entry, 0, 0);
            }
            std::string all;
            std::vector<char> buffer(7000 + index * 1000);
            uint32_t count = 0;
            while (
                SPakEntryRead(entry, buffer.data(), static_cast<uint32_t>(buffer.size()), &count) &&
                count > 0)
                all.append(buffer.data(), count);
            SPakEntryClose(entry);
            if (all != expected)
                exact[index] = false;
            results[index] = all;
        }
    };
    std::thread one(reader, 0, "first.txt", std::cref(first));
    std::thread two(reader, 1, "second.txt", std::cref(second));
    one.join();
    two.join();
    SPakArchiveClose(archive);
    EXPECT_TRUE(exact[0]);
    EXPECT_TRUE(exact[1]);
    EXPECT_EQ(results[0], first);
    EXPECT_EQ(results[1], second);
}
} // namespace
