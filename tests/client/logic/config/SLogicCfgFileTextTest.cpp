/*
 * Checks where file texts and pooled strings are stored. A text is read into the shared load
 * buffer when that exists, is free and has room for the file and its terminator, and into a block
 * of its own otherwise. The buffer and the string pool are static state, so what one test leaves
 * in them would reach the next.
 */
#include "client/logic/config/SLogicCfgFileText.h"

#include <string>

#include <gtest/gtest.h>

#include "client/logic/config/SLogicCfgLoadBuffer.h"
#include "client/logic/config/SLogicCfgStrPool.h"
#include "tests/client/logic/config/TCfgFixture.h"

namespace
{
class SLogicCfgFileTextTest : public TCfgFixture
{
protected:
    void TearDown() override
    {
        // The buffer is static and would otherwise outlive a test that leaves early on a failed
        // ASSERT.
        SLogicCfgLoadBuffer::Free();
        TCfgFixture::TearDown();
    }
};

TEST_F(SLogicCfgFileTextTest, ReadsWholeFilesIntoTheirOwnBlock)
{
    WriteFile("settings/a.txt", std::string("a\0b", 3));
    SLogicCfgFileText text;
    ASSERT_EQ(text.Read("./settings/a.txt"), 1);
    // The fourth byte is the terminator added after the three read, one of which is itself zero.
    EXPECT_EQ(std::string(text.GetText(), 4), std::string("a\0b\0", 4));
    EXPECT_EQ(text.IsInLoadBuffer(), 0);
    EXPECT_EQ(text.Read("./settings/none.txt"), 0);
    // A failed read also drops the text read before.
    EXPECT_EQ(text.GetText(), nullptr);
    WriteFile("settings/empty.txt", "");
    ASSERT_EQ(text.Read("./settings/empty.txt"), 1);
    EXPECT_STREQ(text.GetText(), "");
    EXPECT_EQ(text.Read(nullptr), 0);
}

TEST_F(SLogicCfgFileTextTest, TheLoadBufferServesOneFileThatFits)
{
    ASSERT_EQ(SLogicCfgLoadBuffer::Create(), 1);
    EXPECT_EQ(SLogicCfgLoadBuffer::Create(), 0);
    // With its terminator this text fills the buffer exactly; one more character no longer fits.
    const std::string fits(SLogicCfgLoadBuffer::SIZE - 1, 'x');
    WriteFile("settings/fits.txt", fits);
    WriteFile("settings/big.txt", fits + "y");
    WriteFile("settings/small.txt", "small");

    SLogicCfgFileText big;
    ASSERT_EQ(big.Read("./settings/big.txt"), 1);
    EXPECT_EQ(big.IsInLoadBuffer(), 0); // no room for the terminator
    EXPECT_EQ(std::string(big.GetText()), fits + "y");

    SLogicCfgFileText first;
    ASSERT_EQ(first.Read("./settings/fits.txt"), 1);
    EXPECT_EQ(first.IsInLoadBuffer(), 1);
    EXPECT_EQ(std::string(first.GetText()), fits);
    SLogicCfgFileText second;
    ASSERT_EQ(second.Read("./settings/small.txt"), 1);
    EXPECT_EQ(second.IsInLoadBuffer(), 0); // occupied
    first.Forget();
    ASSERT_EQ(second.Read("./settings/small.txt"), 1);
    EXPECT_EQ(second.IsInLoadBuffer(), 1);

    // Freed while a text lies in it: gone once the text is forgotten.
    SLogicCfgLoadBuffer::Free();
    EXPECT_EQ(SLogicCfgLoadBuffer::Exists(), 0);
    EXPECT_STREQ(second.GetText(), "small");
    second.Forget();
    ASSERT_EQ(first.Read("./settings/small.txt"), 1);
    EXPECT_EQ(first.IsInLoadBuffer(), 0);
}

TEST_F(SLogicCfgFileTextTest, StringPoolKeepsTextsOfAnyLength)
{
    const std::string pageFull(SLogicCfgStrPool::PAGE_SIZE - 1, 'p');
    const std::string tooLong(SLogicCfgStrPool::PAGE_SIZE, 'q');
    char* small = SLogicCfgStrPool::Copy("abc", 2);
    char* full = SLogicCfgStrPool::Copy(pageFull.c_str());
    char* whole = SLogicCfgStrPool::Copy(tooLong.c_str());
    ASSERT_NE(small, nullptr);
    EXPECT_STREQ(small, "ab");
    EXPECT_EQ(std::string(full), pageFull);
    EXPECT_EQ(std::string(whole), tooLong);
    EXPECT_STREQ(SLogicCfgStrPool::Copy(nullptr), "");
    // The short text and its terminator leave less than PAGE_SIZE bytes free, so pageFull needs a
    // new page, and tooLong, at PAGE_SIZE + 1 bytes, gets one of its own. The null copy adds none.
    EXPECT_EQ(SLogicCfgStrPool::GetPageCount(), 3);
    SLogicCfgStrPool::FreeAll();
    EXPECT_EQ(SLogicCfgStrPool::GetPageCount(), 0);
}
} // namespace
