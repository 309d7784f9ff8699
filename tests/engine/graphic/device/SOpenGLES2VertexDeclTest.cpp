#include "engine/graphic/device/SOpenGLES2VertexDecl.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TStreamStandIns.h"

namespace
{
using E = SVertexElement;

TVertexStream WithElements(std::vector<SVertexElement> elements)
{
    TVertexStream stream;
    stream.Elements = std::move(elements);
    return stream;
}

// MakeVertexDeclKey takes an array of stream pointers, so the addresses are gathered here; they
// stay valid because the caller's vector is not resized meanwhile. An empty vector gives a count
// of 0.
uint32_t KeyOf(std::vector<TVertexStream>& streams)
{
    std::vector<SVertexStream*> pointers;
    for (TVertexStream& stream : streams)
        pointers.push_back(&stream);
    return SOpenGLES2VertexDecl::MakeVertexDeclKey(pointers.data(),
                                                   static_cast<int32_t>(pointers.size()));
}
} // namespace

TEST(SOpenGLES2VertexDeclKeyTest, KeyIsTheCrcOfTheRecordsWithAMarkerPerStream)
{
    std::vector<TVertexStream> streams = {
        WithElements({TElement(E::TYPE_FLOAT3, 0), TElement(E::TYPE_COLOR, 10)}),
        WithElements({TElement(E::TYPE_FLOAT2, 5, 1)})};
    // Five little-endian 32-bit values a record: type, usage, two zeros, usage index.
    const int32_t records[][5] = {
        {2, 0, 0, 0, 0}, {9, 10, 0, 0, 0}, {2, 0, 0, 0, 8}, // stream 0 and its marker
        {1, 5, 0, 0, 1}, {2, 0, 0, 0, 9},                   // stream 1 and its marker
    };
    // A marker has the layout of a record, with type 2 and usage index 8 plus the stream's index,
    // hence 8 and 9. The CRC runs over 5 records of 20 bytes, 100 bytes in all.
    EXPECT_EQ(SToCrc32(records, sizeof(records)), KeyOf(streams));
}

TEST(SOpenGLES2VertexDeclKeyTest, KeysTellElementListsApart)
{
    std::vector<TVertexStream> base = {
        WithElements({TElement(E::TYPE_FLOAT3, 0), TElement(E::TYPE_FLOAT3, 3)}),
        WithElements({TElement(E::TYPE_FLOAT2, 5), TElement(E::TYPE_COLOR, 10)})};
    std::vector<TVertexStream> lastDiffers = base;
    lastDiffers[1].Elements.back().UsageIndex = 1;
    // The same four elements in the same order, cut 1 + 3 instead of 2 + 2: what differs is the
    // place of the first stream's marker.
    std::vector<TVertexStream> splitElsewhere = {
        WithElements({TElement(E::TYPE_FLOAT3, 0)}),
        WithElements({TElement(E::TYPE_FLOAT3, 3), TElement(E::TYPE_FLOAT2, 5),
                      TElement(E::TYPE_COLOR, 10)})};
    std::vector<TVertexStream> same = base;

    const uint32_t key = KeyOf(base);
    EXPECT_NE(0u, key);
    EXPECT_EQ(key, KeyOf(same));
    EXPECT_NE(key, KeyOf(lastDiffers));
    EXPECT_NE(key, KeyOf(splitElsewhere));

    // No element at all, or no stream: key 0.
    std::vector<TVertexStream> bare = {WithElements({}), WithElements({})};
    std::vector<TVertexStream> none;
    EXPECT_EQ(0u, KeyOf(bare));
    EXPECT_EQ(0u, KeyOf(none));
}

TEST(SOpenGLES2VertexDeclKeyTest, AStreamCountsAtMostEightElements)
{
    std::vector<TVertexStream> eight = {
        WithElements(std::vector<E>(8, TElement(E::TYPE_FLOAT1, 5)))};
    std::vector<TVertexStream> boasting = eight;
    // The stream claims 12 elements but holds 8, so an equal key shows that the count is cut to 8.
    // A negative count acts as no elements, hence key 0 below.
    boasting[0].ReportedCount = 12;
    std::vector<TVertexStream> negative = eight;
    negative[0].ReportedCount = -4;
    EXPECT_EQ(KeyOf(eight), KeyOf(boasting));
    EXPECT_EQ(0u, KeyOf(negative));
}

TEST_F(TGLDeviceTest, DeclarationsAreKeptPerElementList)
{
    TVertexStream position = WithElements({TElement(E::TYPE_FLOAT3, 0)});
    TVertexStream texture =
        WithElements({TElement(E::TYPE_FLOAT2, 5), TElement(E::TYPE_FLOAT2, 5, 1)});
    SVertexStream* both[] = {&position, &texture};
    SOpenGLES2VertexDecl* decl = Adapter()->GetVertexDecl(4, both, 2);
    ASSERT_NE(nullptr, decl);
    EXPECT_EQ(Adapter(), decl->GetAdapter());
    EXPECT_EQ(decl, Adapter()->GetVertexDecl(99, both, 2)); // the vertex type is not read
    // The second request found the first declaration, so the count has not grown.
    EXPECT_EQ(1u, Adapter()->GetVertexDeclCount());

    EXPECT_EQ(2, decl->GetStreamCount());
    EXPECT_EQ(1, decl->GetStream(0).ElementCount);
    EXPECT_EQ(2, decl->GetStream(1).ElementCount);
    EXPECT_EQ(E::TYPE_FLOAT2, decl->GetStream(1).Elements[1].Type);
    EXPECT_EQ(1, decl->GetStream(1).Elements[1].UsageIndex);
    // Records no stream wrote keep the defaults.
    EXPECT_EQ(E::TYPE_FLOAT3, decl->GetStream(1).Elements[2].Type);
    EXPECT_EQ(0, decl->GetStream(2).ElementCount);
    EXPECT_EQ(E::TYPE_FLOAT3, decl->GetStream(15).Elements[7].Type);

    SVertexStream* one[] = {&position};
    SOpenGLES2VertexDecl* other = Adapter()->GetVertexDecl(1, one, 1);
    ASSERT_NE(nullptr, other);
    EXPECT_NE(decl, other);
    EXPECT_EQ(2u, Adapter()->GetVertexDeclCount());

    // Sets that cannot be described get none.
    std::vector<SVertexStream*> many(17, &position);
    SVertexStream* missing[] = {&position, nullptr};
    EXPECT_EQ(nullptr, Adapter()->GetVertexDecl(1, many.data(), 17));
    EXPECT_EQ(nullptr, Adapter()->GetVertexDecl(1, missing, 2));
    EXPECT_EQ(nullptr, Adapter()->GetVertexDecl(1, one, -1));
    EXPECT_EQ(nullptr, Adapter()->GetVertexDecl(1, nullptr, 1));
    EXPECT_NE(nullptr, Adapter()->GetVertexDecl(1, many.data(), 16));
    // Two declarations from before plus the one for 16 streams; the four refused requests added
    // none.
    EXPECT_EQ(3u, Adapter()->GetVertexDeclCount());
}
