/*
 * Checks which dialogue scripts the manager runs at start and what it writes when dumping its
 * memory record. The loading tests write Lua files first, then call Init and read the script
 * global Ran, whose text shows which scripts ran and in what order.
 */
#include "client/logic/npc/SClientDialogMgr.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/io/SMemOutput.h"
#include "tests/client/logic/task/TTaskBench.h"

namespace
{
class SClientDialogMgrTest : public TTaskBench
{
protected:
    SClientDialogMgr& Dialogs() { return Net().Modules().GetDialogMgr(); }

    static void WriteScript(const std::string& name, const std::string& text)
    {
        WriteGameFile("scripts/dialogue/" + name, text);
    }
};

TEST_F(SClientDialogMgrTest, InitRunsThePreloadAndTheNumberedScriptsThatExist)
{
    WriteScript("preload_c.lua", "Ran = 'p'\n");
    WriteScript("7_c.lua", "Ran = Ran .. '7'\n");
    WriteScript("128_c.lua", "Ran = Ran .. '128'\n");
    WriteScript("129_c.lua", "Ran = Ran .. '129'\n");
    // A failing numbered script does not stop the others.
    WriteScript("3_c.lua", "error('broken')\n");
    EXPECT_EQ(Dialogs().Init(), 1);
    // The preload has to run first, since the numbered scripts append to the Ran it sets. Script
    // 129 exists but lies beyond the numbers Init tries.
    EXPECT_EQ(Script().Text("Ran"), "p7128");
}

TEST_F(SClientDialogMgrTest, InitFailsWhenThePreloadFailsOrIsMissing)
{
    WriteScript("7_c.lua", "Ran = 7\n");
    EXPECT_EQ(Dialogs().Init(), 0);
    // Without a preload Init gives up before the numbered scripts, so 7_c.lua leaves no trace.
    EXPECT_EQ(Script().Text("Ran"), "<nil>");
    WriteScript("preload_c.lua", "error('broken')\n");
    EXPECT_EQ(Dialogs().Init(), 0);
    EXPECT_EQ(Script().Text("Ran"), "<nil>");
}

TEST_F(SClientDialogMgrTest, DumpMemoryWritesItsNameAndSize)
{
    SMemOutput<64> out(0);
    const uint32_t size = Dialogs().DumpMemory(&out);
    EXPECT_EQ(size, uint32_t(sizeof(SClientDialogMgr)));
    const std::string text(out.GetBuffer(), size_t(out.GetUsed()));
    // Searching backwards from position 0 can only match at the start, so this is a prefix check.
    EXPECT_EQ(text.rfind("SClientDialogMgr:" + std::to_string(size), 0), 0u) << text;
}
} // namespace
