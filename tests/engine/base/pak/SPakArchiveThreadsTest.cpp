/*
 * Checks that several threads can read entries of one open archive at the same time. Each test
 * writes a zip into a temporary folder, opens it once and starts threads that share the archive
 * handle but open entry handles of their own. The threads record results only in their own slots,
 * and the main thread judges them after joining. The joins also come before the archive is closed,
 * since the readers use it until they end.
 */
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
    // A plain bool array gives each thread its own memory location, so no lock is needed; the
    // packed bits of a std::vector<bool> would be a data race. A failed round leaves false here
    // for good, while results holds just the last finished round.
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
                // Odd rounds consume up to 1000 bytes first, so the text compared below is
                // complete only if the seek really went back to the start.
                std::vector<char> skip(1000);
                uint32_t count = 0;
                SPakEntryRead(entry, skip.data(), 1000, &count);
                SPakEntrySeek(entry, 0, 0);
            }
            std::string all;
            std::vector<char> buffer(7000 + index * 1000);
            uint32_t count = 0;
            // A failed read ends the loop just as the end of the entry does; it shows up as a text
            // that is too short.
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
    // std::thread copies its arguments, so std::cref is what passes the long texts by reference.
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

TEST(SPakArchiveThreadsTest, ManyReadersShareTheDescriptorAndTheInflaters)
{
    TTempDir dir;
    const std::string path = dir / "many.spk";
    std::vector<std::string> contents;
    std::vector<TZipEntry> entries;
    for (int i = 0; i < 6; ++i)
    {
        contents.push_back(TSampleText(20000 + 7000 * i, 20 + i));
        entries.push_back({"e" + std::to_string(i) + ".txt", contents.back(), i == 3 ? 0 : 8});
    }
    ASSERT_EQ(TMakeZip(path, entries).size(), entries.size());
    SPakArchive* archive = nullptr;
    ASSERT_EQ(SPakArchiveOpen(path.c_str(), &archive), 1);
    SPakArchiveSetCheckCrc(archive, 1);

    // More readers than the pool keeps, each opening every entry in its own
    // order, some of them twice at once.
    constexpr int READERS = 12;
    constexpr int ROUNDS = 10;
    std::vector<int> wrong(READERS, 0);
    auto reader = [&](int index)
    {
        std::vector<char> buffer(3000 + 100 * index);
        for (int round = 0; round < ROUNDS; ++round)
        {
            for (size_t k = 0; k < contents.size(); ++k)
            {
                // Reader 7 of 12 goes through the six entries as 1, 2, 3, 4, 5, 0, the same order
                // as reader 1.
                size_t which = (k + size_t(index)) % contents.size();
                SPakEntry* entry = nullptr;
                SPakEntry* again = nullptr;
                if (!SPakEntryOpen(archive, entries[which].name.c_str(), &entry) ||
                    !SPakEntryOpen(archive, entries[which].name.c_str(), &again))
                {
                    ++wrong[index];
                    // If only the second open failed, the first handle is still open and must be
                    // closed here.
                    SPakEntryClose(entry);
                    continue;
                }
                std::string all;
                uint32_t count = 0;
                while (SPakEntryRead(entry, buffer.data(), uint32_t(buffer.size()), &count) &&
                       count > 0)
                    all.append(buffer.data(), count);
                // This handle is never read; it keeps a second one open during the reads, up to 24
                // over all readers.
                SPakEntryClose(again);
                SPakEntryClose(entry);
                if (all != contents[which])
                    ++wrong[index];
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < READERS; ++i)
        threads.emplace_back(reader, i);
    for (std::thread& thread : threads)
        thread.join();
    SPakArchiveClose(archive);
    EXPECT_EQ(wrong, std::vector<int>(READERS, 0));
}
} // namespace
