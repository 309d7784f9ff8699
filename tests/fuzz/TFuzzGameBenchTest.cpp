#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/fuzz/TFuzzGameBench.h"

// The game_message program runs every input on one bench, ending each run and
// starting the next; an input must do there what it does on a bench of its
// own, or a fault the fuzzer finds could not be seen again from its input.
namespace
{
std::vector<std::filesystem::path> GameMessageCorpus()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(TOLVEK_FUZZ_CORPUS) / "game_message"))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// An exact-size copy of the file's bytes.
std::vector<uint8_t> ReadInput(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(stream)),
                                std::istreambuf_iterator<char>());
}

void Play(TFuzzGameBench& bench, const std::vector<uint8_t>& input)
{
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[input.empty() ? 1 : input.size()]);
    std::copy(input.begin(), input.end(), bytes.get());
    bench.Play(bytes.get(), input.size());
}

// What the input does on a bench opened for it alone.
std::vector<std::string> AloneTranscript(const std::vector<uint8_t>& input)
{
    TFuzzGameBench bench;
    EXPECT_EQ(1, bench.Open());
    bench.TakeTranscript();
    Play(bench, input);
    std::vector<std::string> transcript = bench.TakeTranscript();
    bench.Close();
    return transcript;
}
} // namespace

TEST(TFuzzGameBenchTest, EveryInputDoesOnAReusedBenchWhatItDoesOnABenchOfItsOwn)
{
    const std::vector<std::filesystem::path> files = GameMessageCorpus();
    ASSERT_FALSE(files.empty());
    // One bench at a time: the benches install the process's modules and pools.
    std::vector<std::vector<std::string>> alone;
    for (const std::filesystem::path& file : files)
        alone.push_back(AloneTranscript(ReadInput(file)));
    TFuzzGameBench reused;
    ASSERT_EQ(1, reused.Open());
    reused.TakeTranscript();
    for (size_t i = 0; i < files.size(); ++i)
    {
        SCOPED_TRACE(files[i].filename().string());
        if (i != 0)
        {
            ASSERT_EQ(1, reused.StartRun());
            reused.TakeTranscript();
        }
        Play(reused, ReadInput(files[i]));
        EXPECT_EQ(alone[i], reused.TakeTranscript());
        reused.EndRun();
    }
    reused.Close();
}

// The seeds log in before their message: the server's answer and its list of one role (the player
// enters with it), then the player made and placed on the loaded map.
TEST(TFuzzGameBenchTest, TheSeedsLogInAndEnterTheGameWithTheListedRole)
{
    const std::vector<std::filesystem::path> files = GameMessageCorpus();
    ASSERT_FALSE(files.empty());
    const std::vector<uint8_t> seed = ReadInput(files.front());
    // The answer and the role list: two records of a 3-byte head.
    const size_t answer = 3 + (seed.at(1) | size_t(seed.at(2)) << 8);
    const size_t list = 3 + (seed.at(answer + 1) | size_t(seed.at(answer + 2)) << 8);
    TFuzzGameBench bench;
    ASSERT_EQ(1, bench.Open());
    EXPECT_EQ(SClientLoginMgr::STATE_WAIT_LOGIN, bench.LoginState());
    Play(bench, std::vector<uint8_t>(seed.begin(), seed.begin() + answer + list));
    EXPECT_EQ(SClientLoginMgr::STATE_ENTERING, bench.LoginState());
    Play(bench, std::vector<uint8_t>(seed.begin() + answer + list, seed.end()));
    EXPECT_EQ(SClientLoginMgr::STATE_IN_GAME, bench.LoginState());
    bench.Close();
}
