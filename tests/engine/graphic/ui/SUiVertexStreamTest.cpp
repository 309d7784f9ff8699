/*
 * Checks the vertex streams of the UI as a renderer reads them: key, revision, stride, size,
 * declaration and the copied bytes. The UI and sprite streams share one 24-byte layout, which
 * ExpectUiDecl verifies. The UI stream grows by appending and leaves its revision to the owner,
 * while the render-target stream always holds one quad of 20-byte vertices and raises its revision
 * itself when the quad changes.
 */
#include "engine/graphic/ui/SUiVertexStream.h"
#include "engine/graphic/ui/SRenderUIRTVertexStream.h"
#include "engine/graphic/ui/SSpriteUiVertexStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

// Position, colour and texture coordinates take 12 + 4 + 8 bytes, the 24 of the stride. A failed
// ASSERT leaves only this helper, and the calling test runs on.
void ExpectUiDecl(SVertexStream& stream)
{
    SVertexElement decl[SVertexStream::MAX_ELEMENTS] = {};
    ASSERT_EQ(stream.GetVertexDecl(decl), 3);
    EXPECT_EQ(decl[0].Type, SVertexElement::TYPE_FLOAT3);
    EXPECT_EQ(decl[0].Usage, 0);
    EXPECT_EQ(decl[1].Type, SVertexElement::TYPE_COLOR);
    EXPECT_EQ(decl[1].Usage, 10);
    EXPECT_EQ(decl[2].Type, SVertexElement::TYPE_FLOAT2);
    EXPECT_EQ(decl[2].Usage, 5);
}

TEST(SUiVertexStreamTest, EmptyStreamAnswersSizeZeroAndRefusesTheCopy)
{
    SUiVertexStream stream;
    // The low 16 bits are the same for each stream of this class, so the bits above them must tell
    // two streams apart.
    EXPECT_EQ(stream.GetResourceKey() & 0xFFFF, 15u);
    EXPECT_EQ(stream.GetRevision(), 1u);
    EXPECT_EQ(stream.GetStride(), 24u);
    EXPECT_EQ(stream.GetDataSize(), 0);
    EXPECT_EQ(stream.GetVertexCount(), 0);
    EXPECT_EQ(stream.IsDynamic(), 1u);
    EXPECT_EQ(stream.GetSecondStream(), nullptr);
    // Room for one vertex, filled with a pattern, so that a write by the refused copy would show
    // in the first byte.
    uint8_t sentinel[24];
    std::memset(sentinel, 0xAB, sizeof(sentinel));
    EXPECT_EQ(stream.GetData(sentinel), 0);
    EXPECT_EQ(sentinel[0], 0xAB);
    ExpectUiDecl(stream);
}

TEST(SUiVertexStreamTest, StreamsOfOneKindGetDistinctKeys)
{
    SUiVertexStream first;
    SUiVertexStream second;
    SSpriteUiVertexStream sprite;
    EXPECT_NE(first.GetResourceKey(), second.GetResourceKey());
    EXPECT_NE(first.GetResourceKey(), sprite.GetResourceKey());
}

TEST(SUiVertexStreamTest, FilledStreamCopiesItsVerticesAndKeepsStorageWhenEmptied)
{
    SUiVertexStream stream;
    const _SUiVertex vertices[2] = {{1.0f, 2.0f, 0.0f, 0xFF00FF00u, 0.25f, 0.5f},
                                    {3.0f, 4.0f, 0.0f, 0x12345678u, 1.0f, 0.0f}};
    stream.AppendVertices(vertices, 2);
    EXPECT_EQ(stream.GetDataSize(), 48);
    EXPECT_EQ(stream.GetVertexCount(), 2);
    std::vector<uint8_t> copy(48);
    ASSERT_EQ(stream.GetData(copy.data()), 1);
    EXPECT_EQ(std::memcmp(copy.data(), vertices, sizeof(vertices)), 0);

    // Filling never moves the revision: only the owner says the data changed.
    EXPECT_EQ(stream.GetRevision(), 1u);
    stream.IncrementRevision();
    EXPECT_EQ(stream.GetRevision(), 2u);

    // Clearing must keep the allocation, so that refilling up to the same size needs no new
    // memory.
    const size_t capacity = stream.GetVertices().capacity();
    stream.ClearVertices();
    EXPECT_EQ(stream.GetDataSize(), 0);
    EXPECT_EQ(stream.GetVertices().capacity(), capacity);
    // A null source with a count and a valid source without one both append nothing.
    stream.AppendVertices(nullptr, 3);
    stream.AppendVertices(vertices, 0);
    EXPECT_EQ(stream.GetVertexCount(), 0);
}

TEST(SUiVertexStreamTest, SpriteStreamHasTheUiLayout)
{
    SSpriteUiVertexStream stream;
    EXPECT_EQ(stream.GetStride(), 24u);
    EXPECT_EQ(stream.IsDynamic(), 1u);
    EXPECT_EQ(stream.GetRevision(), 1u);
    ExpectUiDecl(stream);
}

TEST(SRenderUIRTVertexStreamTest, QuadIsTwoTrianglesInCornerOrder0_1_3_3_1_2)
{
    SRenderUIRTVertexStream stream;
    EXPECT_EQ(stream.GetResourceKey() & 0xFFFF, 15u);
    EXPECT_EQ(stream.GetStride(), 20u);
    // The size is fixed at 6 * 20 bytes, even before a quad is set.
    EXPECT_EQ(stream.GetDataSize(), 120);
    EXPECT_EQ(stream.GetVertexCount(), 6);
    EXPECT_EQ(stream.IsDynamic(), 1u);

    // Each corner has its own z, equal to its index, so a vertex taken from the wrong corner can't
    // pass.
    const SVector3 corners[4] = {{0, 0, 0}, {10, 0, 1}, {10, 20, 2}, {0, 20, 3}};
    const SVector2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    stream.SetQuad(corners, uvs);
    EXPECT_EQ(stream.GetRevision(), 2u);

    float data[30];
    ASSERT_EQ(stream.GetData(data), 1);
    // Corners 1 and 3 appear twice: they are the diagonal the two triangles share.
    const int order[6] = {0, 1, 3, 3, 1, 2};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        const float* v = data + i * 5;
        EXPECT_EQ(v[0], corners[order[i]].x);
        EXPECT_EQ(v[1], corners[order[i]].y);
        EXPECT_EQ(v[2], corners[order[i]].z);
        EXPECT_EQ(v[3], uvs[order[i]].x);
        EXPECT_EQ(v[4], uvs[order[i]].y);
    }

    SVertexElement decl[SVertexStream::MAX_ELEMENTS] = {};
    ASSERT_EQ(stream.GetVertexDecl(decl), 2);
    EXPECT_EQ(decl[0].Type, SVertexElement::TYPE_FLOAT3);
    EXPECT_EQ(decl[0].Usage, 0);
    EXPECT_EQ(decl[1].Type, SVertexElement::TYPE_FLOAT2);
    EXPECT_EQ(decl[1].Usage, 5);
}

TEST(SRenderUIRTVertexStreamTest, UnchangedQuadKeepsItsRevision)
{
    SRenderUIRTVertexStream stream;
    const SVector3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const SVector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    stream.SetQuad(corners, uvs);
    stream.SetQuad(corners, uvs);
    EXPECT_EQ(stream.GetRevision(), 2u);
    // One changed texture coordinate is enough to raise the revision, although the corners stay
    // the same.
    const SVector2 moved[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 0.5f}};
    stream.SetQuad(corners, moved);
    EXPECT_EQ(stream.GetRevision(), 3u);
}

} // namespace
