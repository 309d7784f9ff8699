// The scene's test bench itself: later scene tests read what it kept, so what it keeps must be
// the bytes and calls as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TSceneRenderInterface.h"

namespace
{
// A vertex stream whose bytes and revision the test sets.
class TBytesStream : public SVertexStream
{
public:
    uint64_t GetResourceKey() override { return 15; }
    uint32_t GetRevision() override { return Revision; }
    uint32_t GetStride() override { return 4; }
    int32_t GetDataSize() override { return static_cast<int32_t>(Bytes.size()); }
    // Whole vertices of four bytes, as GetStride says; a remainder would be dropped.
    int32_t GetVertexCount() override { return static_cast<int32_t>(Bytes.size() / 4); }
    uint32_t IsDynamic() override { return 1; }
    // The count lets a test tell a fresh read from kept bytes; the destination must hold
    // GetDataSize() bytes.
    int32_t GetData(void* destination) override
    {
        ++Reads;
        std::memcpy(destination, Bytes.data(), Bytes.size());
        return 1;
    }
    int32_t GetVertexDecl(SVertexElement*) override { return 0; }
    SVertexStream* GetSecondStream() override { return nullptr; }

    std::vector<uint8_t> Bytes;
    // Changing Bytes does not raise this; the test sets it by hand, so it can pair new bytes with
    // an old revision.
    uint32_t Revision = 1;
    int32_t Reads = 0;
};
} // namespace

TEST(TSceneBenchTest, RenderInterfaceKeepsStreamBytesPerRevision)
{
    TSceneRenderInterface renderInterface;
    TBytesStream stream;
    stream.Bytes = {1, 2, 3, 4};
    ASSERT_EQ(1, renderInterface.SetVertexStream(3, &stream, 1));
    // New bytes under the unchanged revision 1: a needless second read would show as 9 instead of
    // 1.
    stream.Bytes = {9, 9, 9, 9};
    // The same revision: not read again, the first bytes stay.
    renderInterface.SetVertexStream(3, &stream, 1);
    EXPECT_EQ(1, stream.Reads);
    EXPECT_EQ(1, renderInterface.BytesOf(&stream)->bytes[0]);
    // With the revision at 2 the update reads again, so the kept bytes turn to 9.
    stream.Revision = 2;
    renderInterface.UpdateVertexStream(&stream, 0);
    EXPECT_EQ(2, stream.Reads);
    EXPECT_EQ(9, renderInterface.BytesOf(&stream)->bytes[0]);
    EXPECT_EQ(2u, renderInterface.BytesOf(&stream)->revision);
    // The log holds the second SetVertexStream too, though it read nothing.
    const std::vector<std::string> expected = {
        "SetVertexStream 3 1 stream", "SetVertexStream 3 1 stream", "UpdateVertexStream 0 stream"};
    EXPECT_EQ(expected, renderInterface.Calls);
}

TEST(TSceneBenchTest, ChosenSlotFailsAndArgumentsAreRecorded)
{
    TSceneRenderInterface renderInterface;
    // A slot fails by its method name; DrawPrimitive is not listed and still answers 1.
    renderInterface.FailingSlots = {"SetMaterial"};
    EXPECT_EQ(0, renderInterface.SetMaterial(nullptr));
    EXPECT_EQ(1, renderInterface.DrawPrimitive(4, 0, 2, 0, 4, 0));
    const uint32_t colour = 0xFF204060u;
    renderInterface.SetFog(1, &colour, 10.0f, 2500.5f);
    // The colour is logged as hex digits and the floats without trailing zeros: 10.0f becomes 10.
    EXPECT_EQ(std::vector<std::string>{"SetFog 1 FF204060 10 2500.5"},
              renderInterface.Of("SetFog"));
    EXPECT_EQ(std::vector<std::string>{"DrawPrimitive 4 0 2 0 4 0"},
              renderInterface.Of("DrawPrimitive"));
}

TEST(TSceneBenchTest, FixtureWriterLaysOutFieldsLittleEndian)
{
    TFixtureWriter writer;
    writer.Header(321, "ab").U32(0x01020304u).F32(1.0f).Ref("STexture", "t").Ref("", "");
    // The explicit lengths keep the zero bytes, at which a plain C string would end. Version 321
    // is 0x141, so 41 01 00 00; 1.0f is 0x3F800000, so 00 00 80 3F; the empty class name writes
    // flag 0 alone.
    const std::string expected =
        std::string("TLVK") + std::string("\x41\x01\0\0", 4) + std::string("\x02\0\0\0", 4) + "ab" +
        std::string("\x04\x03\x02\x01", 4) + std::string("\0\0\x80\x3f", 4) +
        std::string("\x01\0\0\0", 4) + std::string("\x08\0\0\0", 4) + "STexture" +
        std::string("\x01\0\0\0", 4) + "t" + std::string("\0\0\0\0", 4);
    EXPECT_EQ(expected, writer.Bytes());
}
