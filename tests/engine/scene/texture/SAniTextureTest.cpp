/*
 * Checks how a flip-book texture reads and writes its pages, reacts to load results, and picks the
 * page to show as the test clock moves. BookBytes assembles a book as bytes, and the fixture's
 * Book reads it and completes the load. Shown then turns the current texture back into a page
 * index. The clock is static state set through TMaterialServices::SetTime, and a query can itself
 * move the book on, so the order and number of queries matter.
 */
#include "engine/scene/texture/SAniTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/scene/TTextureFiles.h"

namespace
{
// A flip-book of `frames` RGBA pages of 1 x 1 pixel, each page's pixel its index.
std::string BookBytes(uint32_t frames, float frameRate, float holdTime, uint32_t version = 366)
{
    // The layout is the texture body, frame rate, page count, the pages and, last, the hold time.
    std::string bytes = TTextureBody().Bytes(version) + TF32(frameRate) + TU32(frames);
    for (uint32_t i = 0; i < frames; ++i)
    {
        TTextureBody page;
        page.Format(1, 1, 1);
        // The four bytes count up from the index: page 2 holds 2, 3, 4, 5.
        page.Mips.push_back(TMipRecord::Counting(1, 1, 4, static_cast<uint8_t>(i)));
        bytes +=
            TU32(1) + TStr("STexture") + TStr("page" + std::to_string(i)) + page.Bytes(version);
    }
    // Below version 337 the holdTime argument is dropped and the bytes end with the last page.
    if (version >= 337)
        bytes += TF32(holdTime);
    return bytes;
}

class SAniTextureTest : public ::testing::Test
{
protected:
    TObjectPtr<SAniTexture> Book(uint32_t frames, float frameRate, float holdTime)
    {
        TObjectPtr<SAniTexture> book = TCreate<SAniTexture>("SAniTexture");
        book->SetName("fire");
        TReadArchive archive(BookBytes(frames, frameRate, holdTime), 366);
        book->Serialize(*archive);
        EXPECT_FALSE(archive->HasFailed());
        // Result 1 completes the book and, through it, its pages; Serialize alone leaves them
        // unloaded.
        book->FileOverlapAsynComplete(nullptr, 1);
        return book;
    }

    // The index of the frame shown now.
    int32_t Shown(SAniTexture& book)
    {
        // Asked once, before the loop, because without a frame rate each query moves to another
        // page.
        STexture* frame = book.GetCurrentTexture();
        for (size_t i = 0; i < book.Frames.size(); ++i)
        {
            if (book.Frames[i] == frame)
                return static_cast<int32_t>(i);
        }
        // Reached when the texture is none of the pages. A null texture would match a null page,
        // so use this only on books whose pages are all present.
        return -1;
    }

    TResourceHost m_host;
    TMaterialServices m_services;
};
} // namespace

TEST_F(SAniTextureTest, TheBookReadsItsFramesAndWritesThemBack)
{
    TObjectPtr<SAniTexture> book = Book(3, 12.0f, 1.5f);
    ASSERT_EQ(3u, book->Frames.size());
    EXPECT_EQ(12.0f, book->FrameRate);
    EXPECT_EQ(1.5f, book->HoldTime);
    for (STexture* frame : book->Frames)
    {
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(1u, frame->KeepImageData);
        // The book's completion completed every page.
        EXPECT_EQ(1, frame->IsLoaded());
    }
    EXPECT_STREQ("page2", book->Frames[2]->GetName());
    EXPECT_EQ(BookBytes(3, 12.0f, 1.5f), TWritten(*book));
    EXPECT_EQ(book->Frames[0],
              dynamic_cast<IMaterialSource*>(book.get())->AsAniTexture()->GetCurrentTexture());
}

TEST_F(SAniTextureTest, AVersion336BookHasNoHoldTime)
{
    TObjectPtr<SAniTexture> book = TCreate<SAniTexture>("SAniTexture");
    // The marker directly follows the last page. A reader that expected a hold time at version 336
    // would swallow it.
    const std::string bytes = BookBytes(2, 30.0f, 9.0f, 336) + TU32(0x1234);
    TReadArchive archive(bytes, 336);
    book->Serialize(*archive);
    EXPECT_EQ(0.0f, book->HoldTime);
    EXPECT_EQ(2u, book->Frames.size());
    uint32_t next = 0;
    archive->ReadUInt32(next);
    EXPECT_EQ(0x1234u, next);
}

TEST_F(SAniTextureTest, AFrameOfAnotherClassIsKeptAsNone)
{
    // Two pages are declared: one material of another class, then a zero word for no object. The
    // material's body must still be consumed, or the second page would be read from the wrong
    // place.
    std::string bytes = TTextureBody().Bytes() + TF32(30.0f) + TU32(2) + TU32(1) +
                        TStr("SEdgeMaterial") + TStr("edge") + TMaterialBody().Bytes() + TU32(0) +
                        TF32(0.0f);
    TObjectPtr<SAniTexture> book = TCreate<SAniTexture>("SAniTexture");
    TReadArchive archive(bytes, 366);
    book->Serialize(*archive);
    ASSERT_FALSE(archive->HasFailed());
    ASSERT_EQ(2u, book->Frames.size());
    EXPECT_EQ(nullptr, book->Frames[0]);
    EXPECT_EQ(nullptr, book->Frames[1]);
    book->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(nullptr, book->GetCurrentTexture());
}

TEST_F(SAniTextureTest, AFrameCountBeyondTheFileFails)
{
    // Only four bytes follow a count of 0x7FFFFFFF, so no page may be added on the strength of the
    // count.
    const std::string bytes = TTextureBody().Bytes() + TF32(30.0f) + TU32(0x7FFFFFFF) + TU32(0);
    TObjectPtr<SAniTexture> book = TCreate<SAniTexture>("SAniTexture");
    TReadArchive archive(bytes, 366);
    book->Serialize(*archive);
    EXPECT_TRUE(archive->HasFailed());
    EXPECT_TRUE(book->Frames.empty());
}

TEST_F(SAniTextureTest, WithoutAFrameRateEveryQueryShowsTheNextFrame)
{
    TObjectPtr<SAniTexture> book = Book(3, 0.0f, 0.0f);
    std::vector<int32_t> shown;
    for (int i = 0; i < 7; ++i)
    {
        TMaterialServices::SetTime(0.5f * static_cast<float>(i + 1));
        shown.push_back(Shown(*book));
    }
    // The first query already advances, so the run starts at 1 and wraps after page 2.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 0, 1, 2, 0, 1}), shown);
}

TEST_F(SAniTextureTest, TheLastFrameIsHeldForTheHoldTime)
{
    TObjectPtr<SAniTexture> book = Book(2, 10.0f, 2.0f);
    // Frames switch every 0.1 s: frame 1 (the last) comes at 0.1 s.
    TMaterialServices::SetTime(0.1f);
    EXPECT_EQ(1, Shown(*book));
    std::vector<int32_t> shown;
    // The steps run from 0.2 s to 2.0 s, all less than 2 s after the last page came at 0.1 s.
    for (int step = 1; step <= 19; ++step)
    {
        TMaterialServices::SetTime(0.1f + 0.1f * static_cast<float>(step));
        shown.push_back(Shown(*book));
    }
    EXPECT_EQ(std::vector<int32_t>(19, 1), shown) << "held up to 2 s";
    TMaterialServices::SetTime(2.25f);
    EXPECT_EQ(0, Shown(*book)) << "then the book starts again";
    TMaterialServices::SetTime(2.4f);
    EXPECT_EQ(1, Shown(*book));
}

TEST_F(SAniTextureTest, BetweenSwitchesTheFrameStays)
{
    // At 4 frames a second a page lasts 0.25 s: 0.1 s is before the first switch, 0.3 s only 0.05
    // s after it.
    TObjectPtr<SAniTexture> book = Book(3, 4.0f, 0.0f);
    TMaterialServices::SetTime(0.1f);
    EXPECT_EQ(0, Shown(*book));
    TMaterialServices::SetTime(0.25f);
    EXPECT_EQ(1, Shown(*book));
    TMaterialServices::SetTime(0.3f);
    EXPECT_EQ(1, Shown(*book));
}

TEST_F(SAniTextureTest, FramesKeepTheirLevelsAfterTheUpload)
{
    TObjectPtr<SAniTexture> book = Book(2, 30.0f, 0.0f);
    for (STexture* frame : book->Frames)
    {
        // KeepImageData is 1 on the pages of a book, so this release has no effect on them.
        frame->ReleaseImageData();
        EXPECT_EQ(1, frame->HasImageData());
    }
    EXPECT_EQ(sizeof(SAniTexture) + book->Frames[0]->GetMemorySize() +
                  book->Frames[1]->GetMemorySize(),
              book->GetMemorySize());
}

TEST_F(SAniTextureTest, AFailedBookIsLoggedAndItsFramesAreLeftAlone)
{
    TObjectPtr<SAniTexture> book = TCreate<SAniTexture>("SAniTexture");
    book->SetName("smoke");
    TReadArchive archive(BookBytes(1, 30.0f, 0.0f), 366);
    book->Serialize(*archive);
    // Result 0 marks only the book as failed; the page stays unloaded and no page is shown.
    book->FileOverlapAsynComplete(nullptr, 0);
    EXPECT_EQ(1, book->IsFailed());
    EXPECT_EQ(0, book->Frames[0]->IsLoaded());
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic AniTexture Load Failed! Name : smoke"},
              m_host.TakeLines());
    EXPECT_EQ(nullptr, book->GetCurrentTexture());

    // Result -1 clears the failure without marking the book loaded, and logs nothing.
    book->FileOverlapAsynComplete(nullptr, -1);
    EXPECT_EQ(0, book->IsFailed());
    EXPECT_EQ(0, book->IsLoaded());
    EXPECT_TRUE(m_host.TakeLines().empty());
}
