#include <filesystem>

#include <gtest/gtest.h>

#include "engine/base/pak/IDownload.h"
#include "tests/client/scriptapi/FileBindingTestSupport.h"
#include "tests/engine/base/pak/TFakeDownload.h"

namespace
{
// Switching the URI cache on starts the manager's URI downloader thread; its
// transfers go to the scripted stand-in.
class URICacheBindingTest : public PakfileBindingTest
{
protected:
    void SetUp() override
    {
        PakfileBindingTest::SetUp();
        g_fakeScript = &m_script;
    }

    void TearDown() override
    {
        PakfileBindingTest::TearDown();
        SSetDownloadFactory(nullptr);
        g_fakeScript = nullptr;
    }

    TFakeScript m_script;
};
} // namespace

TEST_F(URICacheBindingTest, SwitchesOnOnceAndClearsInsideTheCache)
{
    std::filesystem::create_directories("cache/sub");
    TWriteFileBytes("cache/sub/f.txt", "x");
    TWriteFileBytes("cache/g.txt", "x");
    // Off: nothing is deleted.
    Run("GPakfileMgr:ClearURICache('', 0, 0)");
    EXPECT_TRUE(TPathExists("cache/g.txt"));
    EXPECT_EQ(Eval("GPakfileMgr:EnableURICache('')"), "0");
    EXPECT_EQ(Eval("GPakfileMgr:EnableURICache(nil)"), "0");
    Run("GPakfileMgr:ClearURICache('', 0, 0)");
    EXPECT_TRUE(TPathExists("cache/g.txt"));

    // Without a downloader to make the start fails, and a later call tries again.
    EXPECT_EQ(Eval("GPakfileMgr:EnableURICache('cache')"), "0");
    SSetDownloadFactory(&TFakeDownload::Create);
    EXPECT_EQ(Eval("GPakfileMgr:EnableURICache('cache')"), "1");
    EXPECT_EQ(Eval("GPakfileMgr:EnableURICache('elsewhere')"), "1");
    EXPECT_FALSE(TPathExists("elsewhere"));

    ExpectError("GPakfileMgr:ClearURICache('x')", "error in function 'ClearURICache'.");
    EXPECT_TRUE(TPathExists("cache/sub/f.txt"));
    Run("GPakfileMgr:ClearURICache('sub', 1, -1)");
    EXPECT_FALSE(TPathExists("cache/sub"));
    EXPECT_TRUE(TPathExists("cache/g.txt"));
    Run("GPakfileMgr:ClearURICache(nil, 0, 0)");
    EXPECT_FALSE(TPathExists("cache"));
}
