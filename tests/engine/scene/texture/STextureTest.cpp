/*
 * Checks how textures, cube maps and render targets read and write their bodies, take load
 * results, hand levels to the device and report their memory. Most tests describe a file with
 * TTextureBody and pass it to the fixture's Read, which only serializes, or to Loaded, which also
 * completes the load. The difference matters because level queries are refused until completion.
 * Broken files must leave the archive marked as failed and the texture without levels or faces.
 * Log lines and released keys are collected by the host and the services and compared afterwards.
 */
#include "engine/scene/texture/STexture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/resource/SResourceRegistry.h"
#include "engine/scene/material/SEdgeMaterial.h"
#include "engine/scene/texture/SCubeMapTexture.h"
#include "engine/scene/texture/SRenderTargetTexture.h"
#include "tests/engine/scene/TTextureFiles.h"

namespace
{
class STextureTest : public ::testing::Test
{
protected:
    // A texture read from `body` at `version`; the archive's failure mark in `failed`.
    TObjectPtr<STexture> Read(const TTextureBody& body, uint32_t version = 366,
                              bool* failed = nullptr)
    {
        // Does not complete the load, and a failed archive is reported only through `failed`: the
        // texture is returned either way.
        TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
        texture->SetName("rock");
        // The same version goes to the writer and the reader, since the layout depends on it.
        TReadArchive archive(body.Bytes(version), version);
        texture->Serialize(*archive);
        if (failed != nullptr)
            *failed = archive->HasFailed() != 0;
        return texture;
    }

    // A loaded texture of one level of `format`.
    TObjectPtr<STexture> Loaded(uint32_t format, uint32_t width, uint32_t height, uint32_t bytes)
    {
        // `bytes` must cover what the format needs for this size, or the read fails and the
        // texture comes back without levels. The data counts from 1, so byte i holds i + 1.
        TTextureBody body;
        body.Format(format, width, height);
        body.Mips.push_back(TMipRecord::Counting(width, height, bytes, 1));
        TObjectPtr<STexture> texture = Read(body);
        texture->FileOverlapAsynComplete(nullptr, 1);
        return texture;
    }

    // The tests do not hand these to a texture: it reaches them by itself to log lines and release
    // keys.
    TResourceHost m_host;
    TMaterialServices m_services;
};

// Fills a buffer with a value that the 16-byte counting levels never contain, so an untouched byte
// can be told from a copied one.
std::vector<uint8_t> Sentinel(size_t size)
{
    return std::vector<uint8_t>(size, 0xEE);
}
} // namespace

TEST_F(STextureTest, TheBodyIsReadInItsOrderAndWrittenBackTheSame)
{
    TTextureBody body;
    body.Material.BlendMode = 2;
    // Each header word gets its own value, so a field read from the wrong place shows at once:
    // word 3 must arrive as 103.
    for (uint32_t i = 0; i < 12; ++i)
        body.Header[i] = 100 + i;
    // Comes after the loop, which would otherwise overwrite the size and format words.
    body.Format(1, 4, 2);
    // Three records stand against a declared MipLevels of 100, as the number of records is stored
    // separately. The middle one has a size but no bytes and is still kept.
    body.Mips = {TMipRecord::Counting(4, 2, 32), TMipRecord{2, 1, ""},
                 TMipRecord::Counting(1, 1, 4, 9)};
    body.AlphaClass = "STexture";
    body.AlphaName = "rock_a";
    bool failed = true;
    TObjectPtr<STexture> texture = Read(body, 366, &failed);
    ASSERT_FALSE(failed);
    EXPECT_EQ(100u, texture->MipLevels);
    EXPECT_EQ(103u, texture->ReservedWord1);
    EXPECT_EQ(104u, texture->ReservedWord2);
    EXPECT_EQ(1u, texture->Format);
    EXPECT_EQ(106u, texture->AddressU);
    EXPECT_EQ(108u, texture->AddressW);
    EXPECT_EQ(111u, texture->MipFilter);
    ASSERT_EQ(3u, texture->Mips.size());
    EXPECT_EQ(32u, texture->Mips[0].Data.size());
    EXPECT_TRUE(texture->Mips[1].Data.empty());
    EXPECT_EQ(2u, texture->Mips[1].Width);
    ASSERT_NE(nullptr, texture->AlphaTexture);
    EXPECT_STREQ("rock_a", texture->AlphaTexture->GetName());
    EXPECT_EQ(body.Bytes(), TWritten(*texture));
}

TEST_F(STextureTest, OlderFilesLackTheAlphaReference)
{
    TTextureBody body;
    // These names must not reach the file: at version 326 the marker follows directly after the
    // levels.
    body.AlphaClass = "STexture";
    body.AlphaName = "never";
    const std::string bytes = body.Bytes(326) + TU32(0xABCD);
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    TReadArchive archive(bytes, 326);
    texture->Serialize(*archive);
    EXPECT_EQ(nullptr, texture->AlphaTexture);
    // The reference is not there: the next four bytes are still unread.
    uint32_t next = 0;
    archive->ReadUInt32(next);
    EXPECT_EQ(0xABCDu, next);
}

TEST_F(STextureTest, AnAlphaReferenceToAnotherClassIsDropped)
{
    TTextureBody body;
    body.AlphaClass = "SEdgeMaterial";
    body.AlphaName = "edge";
    TObjectPtr<STexture> texture = Read(body);
    EXPECT_EQ(nullptr, texture->AlphaTexture);

    // No texture named alpha has been made in this test, so the read itself has to provide one.
    body.AlphaClass = "STexture";
    body.AlphaName = "alpha";
    TReadArchive again(body.Bytes(), 366);
    texture->Serialize(*again);
    ASSERT_NE(nullptr, texture->AlphaTexture);
    EXPECT_EQ(texture->AlphaTexture, texture->GetAlphaTexture());
    // Read again without one: the old reference is let go.
    body.AlphaClass.clear();
    TReadArchive third(body.Bytes(), 366);
    texture->Serialize(*third);
    EXPECT_EQ(nullptr, texture->AlphaTexture);
}

// Alpha references name textures of the registry: one that comes back to the texture reading
// it (itself, or a texture whose own alpha chain leads to it) would have every texture on the
// cycle hold the next for ever.
TEST_F(STextureTest, AnAlphaReferenceThatClosesACycleIsDropped)
{
    SResourceRegistry* registry = m_host.GetResourceRegistry();
    // The registry hands back a reference, which the pointer takes over.
    auto registered = [registry](const char* name)
    {
        return TObjectPtr<STexture>(
            static_cast<STexture*>(SResourceFindOrCreate(registry, "STexture", name, 1)));
    };
    auto readAlpha = [](STexture& texture, const char* alphaName)
    {
        TTextureBody body;
        body.AlphaClass = "STexture";
        body.AlphaName = alphaName;
        TReadArchive archive(body.Bytes(), 366);
        texture.Serialize(*archive);
        // A dropped reference does not make the file bad: the archive must not be marked as
        // failed.
        EXPECT_EQ(0, archive->HasFailed());
    };
    TObjectPtr<STexture> wall = registered("wall");
    readAlpha(*wall, "wall");
    EXPECT_EQ(nullptr, wall->AlphaTexture);

    TObjectPtr<STexture> first = registered("first");
    TObjectPtr<STexture> second = registered("second");
    TObjectPtr<STexture> third = registered("third");
    // The order of reads builds the chain first to second to third. When third then names first,
    // the walk from first arrives back at third, so that link alone is dropped.
    readAlpha(*first, "second");
    readAlpha(*second, "third");
    EXPECT_EQ(second.get(), first->AlphaTexture);
    EXPECT_EQ(third.get(), second->AlphaTexture);
    readAlpha(*third, "first");
    EXPECT_EQ(nullptr, third->AlphaTexture);
    // A chain that does not come back is kept.
    TObjectPtr<STexture> fourth = registered("fourth");
    readAlpha(*fourth, "first");
    EXPECT_EQ(first.get(), fourth->AlphaTexture);
}

TEST_F(STextureTest, MipDataWithThePitchOfARowIsOneBlock)
{
    TObjectPtr<STexture> texture = Loaded(1, 2, 2, 16);
    std::vector<uint8_t> out = Sentinel(20);
    // The arguments are the level, the destination, the pitch in bytes and the format the caller
    // expects. A row of two four-byte pixels is 8 bytes, so the rows lie back to back and byte 16
    // must stay untouched.
    ASSERT_EQ(1, texture->GetMipData(0, out.data(), 8, 1));
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(i + 1, out[i]) << i;
    EXPECT_EQ(0xEE, out[16]);
}

TEST_F(STextureTest, MipDataWithALargerPitchIsCopiedRowByRow)
{
    TObjectPtr<STexture> texture = Loaded(1, 2, 2, 16);
    std::vector<uint8_t> out = Sentinel(24);
    // The rows start at 0 and 12 and the last one ends at 20. Nothing is written after it, so the
    // destination needs 20 bytes, not 2 * 12 = 24.
    ASSERT_EQ(1, texture->GetMipData(0, out.data(), 12, 1));
    for (uint32_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(i + 1, out[i]) << i;
        EXPECT_EQ(i + 9, out[12 + i]) << i;
    }
    for (uint32_t i = 8; i < 12; ++i)
        EXPECT_EQ(0xEE, out[i]) << "the bytes between rows stay";
    EXPECT_EQ(0xEE, out[20]);
}

TEST_F(STextureTest, ASmallEtc1LevelCountsAsFourByFour)
{
    // 2 x 2 pixels of ETC1 are one 8-byte block: four rows of two bytes.
    TObjectPtr<STexture> texture = Loaded(13, 2, 2, 8);
    std::vector<uint8_t> out = Sentinel(16);
    // A pitch of 3 leaves one untouched byte after each two-byte row. Taking the level as 2 x 2
    // would copy only two rows and lose half the block.
    ASSERT_EQ(1, texture->GetMipData(0, out.data(), 3, 13));
    const uint8_t expected[12] = {1, 2, 0xEE, 3, 4, 0xEE, 5, 6, 0xEE, 7, 8, 0xEE};
    EXPECT_EQ(std::vector<uint8_t>(expected, expected + 12),
              std::vector<uint8_t>(out.begin(), out.begin() + 12));
}

TEST_F(STextureTest, MipDataIsRefusedWhereNothingCanBeCopied)
{
    // Shared by all the refusals below. The last check, that all 64 bytes are unchanged, shows
    // that none of them wrote anything before giving up.
    std::vector<uint8_t> out = Sentinel(64);
    TObjectPtr<STexture> texture = Loaded(1, 2, 2, 16);
    EXPECT_EQ(0, texture->GetMipData(0, out.data(), 8, 0)) << "another format";
    EXPECT_EQ(0, texture->GetMipData(1, out.data(), 8, 1)) << "index out of range";
    EXPECT_EQ(0, texture->GetMipData(0, nullptr, 8, 1)) << "no destination";
    // With a pitch of 7, the second 8-byte row would overwrite the end of the first.
    EXPECT_EQ(0, texture->GetMipData(0, out.data(), 7, 1)) << "rows closer than a row";

    TTextureBody empty;
    empty.Format(1, 2, 2);
    // A record without bytes is valid in a file, so the load succeeds and the refusal has to come
    // from the copy.
    empty.Mips.push_back(TMipRecord{2, 2, ""});
    TObjectPtr<STexture> hollow = Read(empty);
    hollow->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(0, hollow->GetMipData(0, out.data(), 8, 1)) << "an empty record";

    TTextureBody body;
    body.Format(1, 2, 2);
    body.Mips.push_back(TMipRecord::Counting(2, 2, 16));
    TObjectPtr<STexture> pending = Read(body);
    EXPECT_EQ(0, pending->GetMipData(0, out.data(), 8, 1)) << "not loaded";

    for (uint32_t format : {14u, 15u, 16u, 17u, 21u})
    {
        // The level is present and loaded and the format matches, so only the format itself is the
        // reason for the refusal. GetMipSize still gives out the level, with the stored length of
        // 256 rather than the smaller size that 8 x 8 pixels need.
        TObjectPtr<STexture> whole = Loaded(format, 8, 8, 256);
        EXPECT_EQ(0, whole->GetMipData(0, out.data(), 8, format)) << "format " << format;
        // The device uploads these whole.
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t bytes = 0;
        EXPECT_NE(nullptr, whole->GetMipSize(0, &width, &height, &bytes));
        EXPECT_EQ(256u, bytes);
    }
    EXPECT_EQ(std::vector<uint8_t>(64, 0xEE), out);
}

TEST_F(STextureTest, ALevelMadeTooSmallInMemoryIsNotCopiedPastItsEnd)
{
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    // Without a matching format the copy would be refused for that reason, and the length check
    // would not be reached.
    texture->SetPixelFormat(1);
    // Eight bytes are given for 4 x 4 pixels that need 64. Levels made in memory do not pass the
    // size check of a file read, so GetMipData has to compare the length itself.
    ASSERT_EQ(1, texture->AllocateLevel(8, 4, 4));
    texture->FileOverlapAsynComplete(nullptr, 1);
    std::vector<uint8_t> out = Sentinel(64);
    EXPECT_EQ(0, texture->GetMipData(0, out.data(), 16, 1));
}

TEST_F(STextureTest, MipSizeAnswersOnlyForAPresentLevelOfALoadedTexture)
{
    TTextureBody body;
    body.Format(1, 2, 2);
    body.Mips = {TMipRecord::Counting(2, 2, 16), TMipRecord{1, 1, ""}};
    TObjectPtr<STexture> texture = Read(body);
    // Marker values: a refused query must leave the outputs as they were.
    uint32_t width = 77;
    uint32_t height = 77;
    uint32_t bytes = 77;
    EXPECT_EQ(nullptr, texture->GetMipSize(0, &width, &height, &bytes)) << "not loaded";
    texture->FileOverlapAsynComplete(nullptr, 1);
    // Level 1 is a record without bytes and level 2 does not exist; both get the same null answer.
    EXPECT_EQ(nullptr, texture->GetMipSize(1, &width, &height, &bytes));
    EXPECT_EQ(nullptr, texture->GetMipSize(2, &width, &height, &bytes));
    EXPECT_EQ(77u, width);
    const void* level = texture->GetMipSize(0, &width, &height, &bytes);
    // The pointer leads into the texture's own level, not to a copy, so it is good only while that
    // level is kept.
    ASSERT_EQ(texture->Mips[0].Data.data(), level);
    EXPECT_EQ(2u, width);
    EXPECT_EQ(2u, height);
    EXPECT_EQ(16u, bytes);
}

TEST_F(STextureTest, LoadResultsSetTheStateAndAFailureIsLogged)
{
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    texture->SetName("wall");
    // Result -1 leaves the texture neither loaded nor failed, and is not logged.
    texture->FileOverlapAsynComplete(nullptr, -1);
    EXPECT_EQ(0, texture->IsLoaded());
    EXPECT_EQ(0, texture->IsFailed());
    EXPECT_TRUE(m_host.TakeLines().empty());

    texture->FileOverlapAsynComplete(nullptr, 0);
    EXPECT_EQ(0, texture->IsLoaded());
    EXPECT_EQ(1, texture->IsFailed());
    EXPECT_EQ(std::vector<std::string>{"Tolvek Graphic Warning Texture wall Load Failed!"},
              m_host.TakeLines());

    // Results above 1 count as success too, and success clears an earlier failure.
    texture->FileOverlapAsynComplete(nullptr, 2);
    EXPECT_EQ(1, texture->IsLoaded());
    EXPECT_EQ(0, texture->IsFailed());
    EXPECT_TRUE(m_host.TakeLines().empty());
}

TEST_F(STextureTest, ImageDataIsReleasedAfterUploadUnlessKept)
{
    TObjectPtr<STexture> texture = Loaded(1, 2, 2, 16);
    EXPECT_EQ(1, texture->HasImageData());
    texture->KeepImageData = 1;
    texture->ReleaseImageData();
    EXPECT_EQ(1, texture->HasImageData());
    texture->KeepImageData = 0;
    texture->ReleaseImageData();
    EXPECT_EQ(0, texture->HasImageData());
    EXPECT_TRUE(texture->Mips.empty());

    TObjectPtr<STexture> failed = Loaded(1, 2, 2, 16);
    // Image data is reported only in the loaded state, so a failed result takes it away even from
    // a texture that had read its level.
    failed->FileOverlapAsynComplete(nullptr, 0);
    EXPECT_EQ(0, failed->HasImageData());
}

TEST_F(STextureTest, TransparencyFollowsTheBlendModeAndTheFlag)
{
    struct Case
    {
        uint32_t blendMode;
        uint32_t transparent;
        int32_t expected;
    };
    // Either the flag or blend mode 2 is enough. Modes 3 and 8 do not count as transparent by
    // themselves.
    const Case cases[] = {{0, 0, 0}, {2, 0, 1}, {0, 1, 1}, {3, 0, 0}, {8, 0, 0}};
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    for (const Case& entry : cases)
    {
        texture->BlendMode = entry.blendMode;
        texture->Transparent = entry.transparent;
        EXPECT_EQ(entry.expected, texture->IsTransparent())
            << entry.blendMode << " " << entry.transparent;
    }
}

TEST_F(STextureTest, TheTextureAnswersTheDeviceWithItsHeader)
{
    TTextureBody body;
    body.Header[6] = 3; // AddressU
    body.Header[7] = 1; // AddressV
    body.Header[9] = 1; // MinFilter
    body.Format(9, 64, 32);
    // The header getters answer without a completed load, unlike the level queries.
    TObjectPtr<STexture> texture = Read(body);
    ITextureSource& source = *texture->AsTextureSource();
    EXPECT_EQ(64u, source.GetWidthInt());
    EXPECT_EQ(32u, source.GetHeightInt());
    EXPECT_EQ(64.0f, texture->GetWidth());
    EXPECT_EQ(9u, source.GetTextureSetting0());
    EXPECT_EQ(9u, texture->GetPixelFormat());
    EXPECT_EQ(3u, source.GetTextureSetting1());
    EXPECT_EQ(1u, source.GetTextureSetting2());
    EXPECT_EQ(1u, source.GetTextureSetting4());
    EXPECT_EQ(2u, source.GetTextureSetting5());
    EXPECT_EQ(texture.get(), source.GetTextureObject());
    EXPECT_EQ(0u, source.GetHasDepth());
    EXPECT_EQ(nullptr, texture->GetRenderSource());
    // The key is a texture key; the handle and the resource key agree.
    EXPECT_EQ(17u, texture->GetTextureHandle() & 0xFFFF);
    EXPECT_EQ(texture->GetTextureHandle(), texture->GetResourceKey());
    // Made with usage 1; reading its levels replaced the image data once.
    EXPECT_EQ(2u, texture->GetTextureFlags());
    EXPECT_EQ(2u, texture->GetRevision());
}

TEST_F(STextureTest, FillingTheTextureInMemoryRaisesItsUsage)
{
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    ITexture* filled = texture.get();
    const uint32_t usage = texture->Usage;
    // The arguments are byte count, width and height: 4 x 4 pixels of four bytes make 64.
    // Allocating raises Usage by one.
    ASSERT_EQ(1, filled->AllocateLevel(64, 4, 4));
    EXPECT_EQ(usage + 1, texture->Usage);
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytes = 0;
    // Gives a writable pointer before the load is completed, where GetMipSize would still refuse.
    uint8_t* level = filled->GetLevelData(&width, &height, &bytes);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(64u, bytes);
    EXPECT_EQ(4u, width);
    level[63] = 9;
    // Writing through the pointer does not raise Usage, so whoever fills a level must call this
    // afterwards. The total of two is one for the allocation and one for this call.
    filled->IncrementRevision();
    EXPECT_EQ(usage + 2, texture->GetTextureFlags());
    // Completed by its owner, the filled texture is ready for the device.
    texture->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(1, texture->HasImageData());

    filled->SetUrl("http://127.0.0.1/a.png");
    EXPECT_EQ(1, texture->UriFlag);
    EXPECT_EQ("http://127.0.0.1/a.png", texture->Uri);
    // A null URL turns the URI flag off again.
    filled->SetUrl(nullptr);
    EXPECT_EQ(0, texture->UriFlag);
}

TEST_F(STextureTest, MemorySizeCountsTheObjectTheRecordsAndTheLevels)
{
    TObjectPtr<STexture> texture = Loaded(1, 2, 2, 16);
    texture->ExtraText = "abc";
    // The sum is the object, 3 bytes of ExtraText, one record and its 16 bytes. The texture's name
    // is not counted.
    EXPECT_EQ(sizeof(STexture) + 3 + sizeof(STextureData) + 16, texture->GetMemorySize());
}

TEST_F(STextureTest, ADestroyedTextureReleasesItsKeyAtTheDevice)
{
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    TObjectPtr<SRenderTargetTexture> target = TCreate<SRenderTargetTexture>("SRenderTargetTexture");
    // The keys are copied first because the objects are gone when the list is compared.
    const uint64_t key = texture->ResourceKey;
    const uint64_t targetKey = target->ResourceKey;
    EXPECT_NE(key, targetKey);
    texture.reset();
    target.reset();
    // The whole list is compared, so the keys must appear in the order of destruction and nothing
    // else may have been released.
    EXPECT_EQ((std::vector<uint64_t>{key, targetKey}), TMaterialServices::Released());
}

TEST_F(STextureTest, ARenderTargetAlwaysHasImageData)
{
    TObjectPtr<SRenderTargetTexture> target = TCreate<SRenderTargetTexture>("SRenderTargetTexture");
    target->Width = 128;
    target->Height = 64;
    target->Format = 3;
    target->HasDepth = 1;
    ITextureSource& source = *target->AsTextureSource();
    // The target has no levels and its load was never completed, yet it must answer 1, unlike a
    // plain texture.
    EXPECT_EQ(1, source.HasImageData());
    EXPECT_EQ(128u, source.GetWidthInt());
    EXPECT_EQ(64u, source.GetHeightInt());
    EXPECT_EQ(3u, source.GetTextureSetting0());
    EXPECT_EQ(1u, source.GetHasDepth());
    // Only the material body is stored.
    EXPECT_EQ(TMaterialBody().Bytes(), TWritten(*target));
}

// The counts and levels of a downloaded file are checked before anything is allocated.
TEST_F(STextureTest, AMipCountBeyondTheFileFailsWithoutAllocating)
{
    TTextureBody body;
    std::string bytes = body.Bytes();
    // Replace the mip count (after the body and the twelve words) with a huge one.
    const size_t at = TMaterialBody().Bytes().size() + 48;
    bytes.replace(at, 4, TU32(0x7FFFFFFF));
    // With the length fixed at 200, some zero bytes remain to be read as records, but far too few
    // for the count. The count has to be held against the remaining bytes before the vector grows.
    bytes.resize(200, '\0');
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    TReadArchive archive(bytes, 366);
    texture->Serialize(*archive);
    EXPECT_TRUE(archive->HasFailed());
    EXPECT_TRUE(texture->Mips.empty());
}

TEST_F(STextureTest, ALevelShorterThanItsSizeNeedsFailsTheLoad)
{
    struct Case
    {
        uint32_t format;
        uint32_t width;
        uint32_t height;
        uint32_t needed;
    };
    // The last number is the smallest length accepted. Plain formats multiply out: format 0 at 3 x
    // 2 needs 3 * 2 * 4 = 24. Block formats round both sides up to whole blocks: format 13 at 8 x
    // 6 has 2 * 2 blocks of 8 bytes, so 32. Format 14 has a minimum size, so 4 x 4 needs the same
    // 32 as 8 x 8.
    const Case cases[] = {
        {1, 4, 4, 64},   {0, 3, 2, 24},   {3, 4, 4, 32},  {8, 5, 3, 15},
        {13, 2, 2, 8},   {13, 8, 6, 32},  {10, 5, 5, 32}, {11, 4, 4, 16},
        {12, 8, 8, 64},  {14, 8, 8, 32},  {14, 4, 4, 32}, {16, 16, 4, 64},
        {15, 16, 8, 32}, {17, 8, 16, 64}, {21, 3, 3, 27}, {20, 2, 2, 8},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "format " << entry.format << " " << entry.width << "x" << entry.height);
        TTextureBody body;
        body.Format(entry.format, entry.width, entry.height);
        // One byte too few must fail and the exact length must pass, which fixes the limit from
        // both sides.
        body.Mips.push_back(TMipRecord::Counting(entry.width, entry.height, entry.needed - 1));
        bool failed = false;
        TObjectPtr<STexture> shortLevel = Read(body, 366, &failed);
        EXPECT_TRUE(failed);
        EXPECT_TRUE(shortLevel->Mips.empty());

        body.Mips[0] = TMipRecord::Counting(entry.width, entry.height, entry.needed);
        TObjectPtr<STexture> whole = Read(body, 366, &failed);
        EXPECT_FALSE(failed);
        EXPECT_EQ(1u, whole->Mips.size());
    }
}

TEST_F(STextureTest, ALevelClaimingMoreBytesThanTheFileHoldsFails)
{
    TTextureBody body;
    body.Format(1, 2, 2);
    body.Mips.push_back(TMipRecord::Counting(2, 2, 16));
    // Version 326 has no alpha reference after the levels, so the file ends with this record: 4
    // bytes of count and 16 of data make the 20 used below.
    std::string bytes = body.Bytes(326);
    // The record's byte count (just before its 16 bytes) claims far more.
    bytes.replace(bytes.size() - 20, 4, TU32(0x40000000));
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    TReadArchive archive(bytes, 326);
    texture->Serialize(*archive);
    EXPECT_TRUE(archive->HasFailed());
    EXPECT_TRUE(texture->Mips.empty());
}

TEST_F(STextureTest, ACubeReportsItsDeclaredMipCountAndSixFaces)
{
    TTextureBody body;
    // Three levels are declared but each face gets one, so the header's count can be told from the
    // stored levels.
    body.Header[0] = 3;
    body.Format(1, 2, 2);
    std::string bytes = body.Bytes();
    // After the plain texture body come the number of faces and then each face's own list of
    // records.
    bytes += TU32(6);
    for (uint8_t face = 0; face < 6; ++face)
        bytes += TMipRecords({TMipRecord::Counting(2, 2, 16, face * 16)});
    TObjectPtr<SCubeMapTexture> cube = TCreate<SCubeMapTexture>("SCubeMapTexture");
    TReadArchive archive(bytes, 366);
    cube->Serialize(*archive);
    ASSERT_FALSE(archive->HasFailed());
    EXPECT_EQ(3u, cube->GetMipCount());
    EXPECT_EQ(0, cube->HasImageData());
    cube->FileOverlapAsynComplete(nullptr, 1);
    EXPECT_EQ(1, cube->HasImageData());
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t count = 0;
    const uint8_t* face5 =
        static_cast<const uint8_t*>(cube->GetFaceMipData(5, 0, &width, &height, &count));
    ASSERT_NE(nullptr, face5);
    EXPECT_EQ(80u, face5[0]);
    EXPECT_EQ(16u, count);
    EXPECT_EQ(nullptr, cube->GetFaceMipData(6, 0, &width, &height, &count));
    // Level 1 is refused although the header declares three: the face's stored levels set the
    // limit, not the declared count.
    EXPECT_EQ(nullptr, cube->GetFaceMipData(0, 1, &width, &height, &count));
    EXPECT_EQ(bytes, TWritten(*cube));
    // Counts the object, six level vectors, and for each face one record with 16 bytes.
    EXPECT_EQ(sizeof(SCubeMapTexture) + 6 * sizeof(std::vector<STextureData>) +
                  6 * (sizeof(STextureData) + 16),
              cube->GetMemorySize());

    cube->ReleaseImageData();
    EXPECT_EQ(0, cube->HasImageData());
}

TEST_F(STextureTest, ACubeWithMoreFacesThanTheFileHoldsFails)
{
    TTextureBody body;
    // The 40 zero bytes could pass for a few empty faces, so a reader that followed the count
    // would add some before running out. The count must be refused first, leaving Faces empty.
    const std::string bytes = body.Bytes() + TU32(0x7FFFFFFF) + std::string(40, '\0');
    TObjectPtr<SCubeMapTexture> cube = TCreate<SCubeMapTexture>("SCubeMapTexture");
    TReadArchive archive(bytes, 366);
    cube->Serialize(*archive);
    EXPECT_TRUE(archive->HasFailed());
    EXPECT_TRUE(cube->Faces.empty());
}
