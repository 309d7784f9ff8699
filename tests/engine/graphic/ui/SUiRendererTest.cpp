/*
 * Checks the UI renderer along two routes. Started with 0, texture and drawing calls take effect
 * at once and the tests look at the resulting textures and geometry; started with 1, they add
 * records to the command ring or entries to batch buffers. Threaded tests then either pin the byte
 * size and fields of each record or execute the ring and look at the outcome. Reading records
 * consumes them, so a test that also wants their effect has to post the calls again. Batches leave
 * in a fixed order, clears before vertices before transforms, and DoRender sends glyphs ahead of
 * all three.
 */
#include "engine/graphic/ui/SUiRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/resource/SResourceRegistry.h"
#include "tests/engine/graphic/device/TMaterialStandIns.h"
#include "tests/engine/graphic/facade/TGraphicFixture.h"

// The UI renderer on a facade of recording fakes: the texture registry, the posted records and
// their executors, the logic thread's batch buffers with their flushes, the font textures and
// the display-size callback. Threaded tests read the command ring themselves and run it as the
// render thread would, on the test's thread.
namespace
{
// Global because the size callback is a plain function pointer that receives only width and
// height. It outlives each test, so a test that reads it clears it first.
std::vector<std::pair<uint32_t, uint32_t>> g_sizes;

void KeepSize(uint32_t width, uint32_t height)
{
    g_sizes.emplace_back(width, height);
}

// Adds to the facade fixture a counted renderer reference and helpers that build geometry blocks
// and read posted records. A test picks the threading mode through Start; the one test that skips
// Start uses only a static function of the renderer.
class SUiRendererTest : public TGraphicTest
{
protected:
    void TearDown() override
    {
        // Null when a test never called Start, as in the font level size test.
        if (m_renderer != nullptr)
            m_renderer->Release();
        m_renderer = nullptr;
        // The test's reference goes first, so the facade is left with its own when it tears down;
        // the check that follows needs the facade to have unpublished the renderer.
        TGraphicTest::TearDown();
        EXPECT_EQ(nullptr, g_UiRenderer.load());
    }

    // `threaded` decides the route for the whole test: 0 runs calls directly, 1 posts them.
    // GetUiRenderer hands out a counted reference, which TearDown gives back.
    void Start(uint32_t threaded)
    {
        InitQuietly(threaded);
        m_renderer = m_graphic->GetUiRenderer();
        ASSERT_NE(nullptr, m_renderer);
    }

    // The records the command ring holds, each as its bytes, emptying it.
    std::vector<std::vector<uint8_t>> TakeRecords()
    {
        std::vector<std::vector<uint8_t>> records;
        std::vector<uint8_t> record;
        // ReadCopy returns 0 once the ring is empty. What is taken here can no longer be run by
        // RunCommands.
        while (m_graphic->GetCommandRing().ReadCopy(record) != 0)
            records.push_back(record);
        return records;
    }

    // Runs what the ring holds, as the render thread does.
    void RunCommands() { m_graphic->ExecuteCommands(); }

    // The texture stand-in under `id`, or null.
    TStandInTexture* Texture(int32_t id)
    {
        return dynamic_cast<TStandInTexture*>(m_renderer->FindTexture(id));
    }

    // Builds a block whose vertices differ only in x, which equals their index. Only the first
    // `count` vertices are filled; the largest count used in these tests is 64.
    static SUiGeometryBlock Block(uint32_t key, int32_t count, int32_t texture = 3)
    {
        SUiGeometryBlock block;
        block.key = key;
        block.count = count;
        block.textureId = texture;
        for (int32_t i = 0; i < count; ++i)
            block.vertices[i] = _SUiVertex{static_cast<float>(i), 2.0f, 0.0f, 0xFFFFFFFFu, 0, 0};
        return block;
    }

    // Gathers vertex entries of the given vertex counts, one block each.
    void Gather(const std::vector<int32_t>& counts)
    {
        // Keys restart at 100 on every call, so a second Gather reuses them. They stay clear of
        // keys 77 and 78, which a test gathers into the other batches.
        uint32_t key = 100;
        for (int32_t count : counts)
        {
            // The block lives for one turn of the loop, so the batch has to take over its bytes
            // during the call.
            const SUiGeometryBlock block = Block(key++, count);
            m_renderer->AddBatchRenderData(&block);
        }
    }

    // Reads four bytes at a byte offset, copying them because the offset need not be aligned.
    // There is no bounds check, so callers assert the record's size first. Single-call records
    // start their fields at 16; batch records hold their count at 16 and their first entry at 24.
    static uint32_t Word(const std::vector<uint8_t>& record, size_t at)
    {
        uint32_t value = 0;
        std::memcpy(&value, record.data() + at, sizeof(value));
        return value;
    }

    // An owned, counted reference; null before Start and after TearDown.
    SUiRenderer* m_renderer = nullptr;
};

TEST_F(SUiRendererTest, TheRendererExistsAfterInitOnlyAndOnce)
{
    EXPECT_EQ(nullptr, m_graphic->GetUiRenderer());
    Start(0);
    // A second call returns the same object with one more reference, which is why the count is 3
    // and why `again` is released below.
    SUiRenderer* again = m_graphic->GetUiRenderer();
    EXPECT_EQ(m_renderer, again);
    EXPECT_EQ(3u, m_renderer->GetRefCount()) << "the facade's, the test's and this one";
    again->Release();
    EXPECT_EQ(m_renderer, g_UiRenderer.load());
    int32_t edge = 0;
    m_renderer->GetFontTextureSize(&edge);
    EXPECT_EQ(1024, edge);
    EXPECT_EQ(1, m_renderer->ReservedSlot12(5, 64, 64, 0));
    const uint8_t pixels[4] = {};
    EXPECT_EQ(0, m_renderer->ReservedSlot13(5, pixels, 1, 1, 2));
    m_renderer->ReservedSlot43(0);
    EXPECT_EQ(0, m_renderer->IsHeadInfoVisible());
}

// Tears the facade down while the test still holds the renderer, showing that the renderer object
// can outlive its publication but keeps no textures.
TEST_F(SUiRendererTest, TheFacadesTearDownUnpublishesTheRendererAndDropsItsTextures)
{
    Start(0);
    m_renderer->CreateTexture(1, "ui/kept.STexture", 0);
    TStandInTexture* texture = Texture(1);
    ASSERT_NE(nullptr, texture);
    // Without this reference the pointer could dangle once the registry lets go, and the count
    // below could not be read.
    texture->AddRef();
    const uint32_t held = texture->GetRefCount();
    // The texture outlives the registry here only through the test's own reference.
    ReleaseGraphic();
    EXPECT_EQ(nullptr, g_UiRenderer.load());
    EXPECT_EQ(1u, m_renderer->GetRefCount()) << "the test's reference keeps it";
    EXPECT_EQ(0u, m_renderer->GetTextureCount());
    // Only a drop is required, not an exact number, since the teardown may release more than the
    // registry's own reference.
    EXPECT_GT(held, texture->GetRefCount());
    texture->Release();
}

// A material path splits at its dot into an object name and a class name: `ui/button.STexture`
// becomes `ui/button` of class `STexture`. Null is refused with 0, and a taken id is answered with
// 1 without replacing its texture.
TEST_F(SUiRendererTest, CreateTextureRegistersAMaterialOnceAndLogsWhatItRefuses)
{
    Start(0);
    EXPECT_EQ(0, m_renderer->CreateTexture(1, nullptr, 0));
    EXPECT_EQ(1, m_renderer->CreateTexture(1, "ui/button.STexture", 9));
    TStandInTexture* first = Texture(1);
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("ui/button", first->GetName());
    EXPECT_EQ(1, m_renderer->CreateTexture(1, "ui/other.STexture", 0));
    EXPECT_EQ(first, Texture(1)) << "an id created twice keeps the first";
    EXPECT_EQ(1u, m_renderer->GetTextureCount());

    // Three ways to fail: no dot at all, a class that does not yield a usable resource here, and a
    // class name nobody knows. Each logs one warning and registers nothing, so the count stays at
    // 1.
    m_renderer->CreateTexture(2, "ab", 0);
    m_renderer->CreateTexture(3, "fire.SEffect", 0);
    m_renderer->CreateTexture(4, "nothing.SNoSuchClass", 0);
    EXPECT_EQ((std::vector<std::string>{
                  "Tolvek Graphic Warning: Ui Material ab Invalid",
                  "Tolvek Graphic Warning: CacheResObject Failed ClassName SEffectObjectName fire",
                  "Tolvek Graphic Warning: CacheResObject Failed ClassName "
                  "SNoSuchClassObjectName nothing"}),
              m_log.Take());
    EXPECT_EQ(1u, m_renderer->GetTextureCount());
}

TEST_F(SUiRendererTest, DestroyTextureDropsTheRegistrysReferenceAndIgnoresUnknownIds)
{
    Start(0);
    m_renderer->CreateTexture(5, "ui/panel.STexture", 0);
    TStandInTexture* texture = Texture(5);
    ASSERT_NE(nullptr, texture);
    texture->AddRef();
    // Counts are compared with this baseline instead of fixed numbers, so the test does not depend
    // on how many holders a texture has elsewhere.
    const uint32_t held = texture->GetRefCount();
    m_renderer->DestroyTexture(6);
    EXPECT_EQ(held, texture->GetRefCount());
    // The scene-node variant works on the same registry: it removes an id made by CreateTexture
    // and drops exactly one reference.
    m_renderer->DestroySceneNodeTexture(5);
    EXPECT_EQ(nullptr, m_renderer->FindTexture(5));
    EXPECT_EQ(held - 1, texture->GetRefCount());
    texture->Release();
}

TEST_F(SUiRendererTest, UrlTexturesTakeOnlyWebAddresses)
{
    Start(0);
    EXPECT_EQ(0, m_renderer->CreateTextureFromURL(1, nullptr));
    EXPECT_EQ(0, m_renderer->CreateTextureFromURL(1, ""));
    struct SCase
    {
        const char* url;
        int32_t taken;
    };
    const SCase cases[] = {{"https://example.test/a.png", 1},
                           {"HTTP://example.test/b.png", 1},
                           {"file:///etc/passwd", 0},
                           {"ftp://example.test/c.png", 0},
                           {"/etc/passwd", 0},
                           {"httpx://example.test", 0}};
    int32_t id = 10;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.url);
        // The result is 1 for refused schemes too; only a null or empty address gives 0. Whether
        // the address was taken shows in the registry and the log.
        EXPECT_EQ(1, m_renderer->CreateTextureFromURL(id, c.url));
        TStandInTexture* texture = Texture(id);
        if (c.taken)
        {
            ASSERT_NE(nullptr, texture);
            EXPECT_EQ(c.url, texture->Url);
            EXPECT_EQ(2, texture->LoadState);
            EXPECT_EQ(3u, texture->AddressU);
            EXPECT_EQ(3u, texture->AddressV);
            EXPECT_EQ(32u, std::strlen(texture->GetName())) << "a GUID names it";
            EXPECT_TRUE(m_log.Take().empty());
        }
        else
        {
            EXPECT_EQ(nullptr, texture);
            EXPECT_EQ(std::vector<std::string>{std::string("Tolvek Graphic Create Texture From: ") +
                                               c.url + " Failed!"},
                      m_log.Take());
        }
        // A fresh id for each case, so a texture left by an earlier case cannot be mistaken for
        // this one's.
        ++id;
    }
}

TEST_F(SUiRendererTest, ThreadedRecordsCarryTheirFieldsAndRunOnTheRenderSide)
{
    Start(1);
    EXPECT_EQ(0, m_renderer->CreateTexture(1, nullptr, 0));
    EXPECT_EQ(0, m_renderer->CreateTextureFromURL(1, ""));
    EXPECT_TRUE(TakeRecords().empty()) << "refused calls post nothing";

    const std::string longName = std::string(66, 'n') + ".STexture"; // 75 characters
    EXPECT_EQ(1, m_renderer->CreateTexture(7, longName.c_str(), 42));
    std::vector<std::vector<uint8_t>> records = TakeRecords();
    ASSERT_EQ(1u, records.size());
    // 88 bytes are a 16-byte header, the id at 16, the third argument at 20 and a 64-byte name
    // field at 24. The field keeps 63 characters and a terminator, so the 75-character path is
    // cut.
    ASSERT_EQ(88u, records[0].size());
    EXPECT_EQ(7u, Word(records[0], 16));
    EXPECT_EQ(42u, Word(records[0], 20));
    EXPECT_EQ(std::string(63, 'n'), std::string(reinterpret_cast<const char*>(&records[0][24])));

    // Eleven calls give eleven records in call order. A call without arguments takes 16 bytes, the
    // header alone; one with four 4-byte arguments takes 32; those with a single id take 24. No
    // batch has entries, so AddRenderEffect and DoRender add no flush records.
    m_renderer->CreateTextureFromURL(8, "https://example.test/x.png");
    m_renderer->DestroyTexture(8);
    m_renderer->AddRenderQueue(9);
    m_renderer->StartClip(1, 2, 3, 4);
    m_renderer->FinishClip();
    m_renderer->AddRenderEffect(9, 5, 6, 7);
    m_renderer->RemoveRenderEffect(9);
    m_renderer->ClearRenderQueue();
    m_renderer->CreateFontTexture(11);
    m_renderer->DestoryGeomeBuffer(9);
    m_renderer->DoRender();
    std::vector<size_t> sizes;
    for (const std::vector<uint8_t>& record : TakeRecords())
        sizes.push_back(record.size());
    EXPECT_EQ((std::vector<size_t>{536, 24, 24, 32, 16, 32, 24, 16, 24, 24, 16}), sizes);

    // Executed on the render side, while the renderer exists.
    m_renderer->CreateTexture(12, "ui/icon.STexture", 0);
    m_renderer->CreateFontTexture(13);
    // Only the two records just posted run, as TakeRecords has already removed the earlier ones.
    RunCommands();
    EXPECT_NE(nullptr, Texture(12));
    EXPECT_NE(nullptr, Texture(13));
}

TEST_F(SUiRendererTest, RecordsRunWithoutARendererAreDropped)
{
    Start(1);
    m_renderer->CreateTexture(1, "ui/late.STexture", 0);
    m_renderer->AddRenderQueue(4);
    m_renderer->DoRender();
    // As while the facade tears down: the renderer is no longer published.
    ASSERT_EQ(m_renderer, g_UiRenderer.exchange(nullptr));
    RunCommands();
    // Published again so that teardown starts from the usual state.
    g_UiRenderer.store(m_renderer);
    EXPECT_EQ(0u, m_renderer->GetTextureCount());
    EXPECT_EQ(0, m_renderer->GetGeometry().IsQueueChanged());
}

TEST_F(SUiRendererTest, TheSizeCallbackHearsInitResetsAndViewportChanges)
{
    g_sizes.clear();
    Start(0);
    // Set after Init has already run. Unthreaded, Init's own size is past by then, and only the
    // viewport change to 32 by 40 is heard.
    m_renderer->ReservedSlot4(&KeepSize);
    m_graphic->UpdateClientViewport(32, 40);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{32, 40}}), g_sizes);
}

TEST_F(SUiRendererTest, ThreadedTheSizeCallbackRunsWhenTheLogicDrainsItsCallbacks)
{
    g_sizes.clear();
    Start(1);
    // Although set after Init, the callback still hears Init's 64 by 48, because the lookup of the
    // callback happens when the waiting record is processed.
    m_renderer->ReservedSlot4(&KeepSize);
    // Init's record waits in the callback ring for the logic frame.
    m_graphic->ProcessCallbacks();
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{64, 48}}), g_sizes);
}

TEST_F(SUiRendererTest, VertexBatchAppendsUntilFullThenFlushesClearVerticesTransforms)
{
    Start(1);
    const SUiGeometryBlock empty = Block(1, 0);
    m_renderer->AddBatchRenderData(&empty);
    EXPECT_EQ(0u, m_renderer->GetVertexBatch().count) << "no vertices, nothing gathered";

    // 32 entries of 1,890 vertices: 46,000 bytes; a 64-vertex block (1,556) still fits.
    std::vector<int32_t> counts(29, 64);
    counts.insert(counts.end(), {32, 1, 1});
    Gather(counts);
    // An entry costs 20 bytes plus 24 for each vertex: 32 * 20 + 1,890 * 24 = 640 + 45,360 =
    // 46,000. The small blocks at the end of `counts` bring the total to this figure.
    ASSERT_EQ(46000u, m_renderer->GetVertexBatch().length);
    Gather({64});
    EXPECT_EQ(47556u, m_renderer->GetVertexBatch().length);
    EXPECT_TRUE(TakeRecords().empty());
}

TEST_F(SUiRendererTest, AFullVertexBatchPostsItsBatchesInOrderBeforeTheBlock)
{
    Start(1);
    // 34 entries of 1,930 vertices: 47,000 bytes.
    std::vector<int32_t> counts(30, 64);
    counts.insert(counts.end(), {4, 3, 2, 1});
    // One entry in each of the other two batches, so the flush has something to post before and
    // after the vertices.
    m_renderer->ClearBatchRenderData(77);
    SUiTransform transform;
    transform.translation = SVector3{5.0f, 0.0f, 0.0f};
    m_renderer->UpdateBatchRenderVerticesTransform(78, &transform);
    Gather(counts);
    ASSERT_EQ(47000u, m_renderer->GetVertexBatch().length);
    // Here the block would bring the buffer to 47,000 + 1,556 = 48,556 bytes, which is too much,
    // whereas 47,556 still fits in the test above. The gathered entries are posted first and the
    // block then starts the emptied buffer.
    Gather({64});
    EXPECT_EQ(1556u, m_renderer->GetVertexBatch().length);
    EXPECT_EQ(1u, m_renderer->GetVertexBatch().count);
    const std::vector<std::vector<uint8_t>> records = TakeRecords();
    ASSERT_EQ(3u, records.size());
    EXPECT_EQ(28u, records[0].size()) << "the clear batch first";
    EXPECT_EQ(77u, Word(records[0], 24));
    EXPECT_EQ(24u + 47000u, records[1].size()) << "then the vertices";
    EXPECT_EQ(34u, Word(records[1], 16));
    EXPECT_EQ(100u, records[2].size()) << "then the transforms";
    EXPECT_EQ(78u, Word(records[2], 24));
}

TEST_F(SUiRendererTest, The401stKeyOrTransformFlushesTheFullBatch)
{
    Start(1);
    // Keys 0 to 399 fill the batch. Key 400 finds it full, posts the 400 keys (1,600 bytes after
    // the 24-byte head) and becomes the first entry of the next batch.
    for (uint32_t key = 0; key < 401; ++key)
        m_renderer->ClearBatchRenderData(key);
    std::vector<std::vector<uint8_t>> records = TakeRecords();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(24u + 1600u, records[0].size());
    EXPECT_EQ(400u, Word(records[0], 16));
    EXPECT_EQ(1u, m_renderer->GetClearBatch().count);
    EXPECT_EQ(400u, m_renderer->GetClearBatch().keys[0]);

    SUiTransform transform;
    // The clear batch still holds key 400. The 401st transform therefore posts that key first, as
    // 24 + 4 bytes, then 400 transforms of 76 bytes each; with no vertices gathered, no vertex
    // record comes between.
    for (uint32_t key = 0; key < 401; ++key)
        m_renderer->UpdateBatchRenderVerticesTransform(key, &transform);
    records = TakeRecords();
    ASSERT_EQ(2u, records.size()) << "the gathered key, then 400 transforms";
    EXPECT_EQ(28u, records[0].size());
    EXPECT_EQ(24u + 400u * 76u, records[1].size());
    EXPECT_EQ(1u, m_renderer->GetTransformBatch().count);
}

TEST_F(SUiRendererTest, DoRenderPostsGlyphsClearVerticesTransformsThenItsRecord)
{
    Start(1);
    const std::vector<uint16_t> glyph(4, 0xFFFF);
    // A 2 by 2 glyph of 16-bit texels: its record is a 24-byte head, a 24-byte entry head and 8
    // bytes of texels.
    m_renderer->DrawTexToFont(3, glyph.data(), 0, 0, 2, 2);
    m_renderer->ClearBatchRenderData(5);
    SUiGeometryBlock block = Block(5, 6);
    m_renderer->AddBatchRenderData(&block);
    SUiTransform transform;
    m_renderer->UpdateBatchRenderVerticesTransform(5, &transform);
    m_renderer->AddRenderQueue(5);
    m_renderer->DoRender();
    std::vector<size_t> sizes;
    for (const std::vector<uint8_t>& record : TakeRecords())
        sizes.push_back(record.size());
    // The queue entry goes at once; the rebuild that reads it comes after the batches.
    EXPECT_EQ((std::vector<size_t>{24, 24 + 24 + 8, 28, 24 + 20 + 6 * 24, 100, 16}), sizes);

    // Run in order on the render side, they draw one element of the buffer.
    m_renderer->AddBatchRenderData(&block);
    m_renderer->AddRenderQueue(5);
    m_renderer->DoRender();
    RunCommands();
    ASSERT_EQ(1u, m_renderer->GetGeometry().GetBatches().size());
    EXPECT_EQ(6, m_renderer->GetGeometry().GetBatches()[0].count);
}

// An effect posts the gathered clears ahead of itself, so a clear of a buffer called before the
// effect also runs before it. Gathered vertices stay in their batch.
TEST_F(SUiRendererTest, AddRenderEffectFlushesOnlyTheClearBatchFirst)
{
    Start(1);
    m_renderer->ClearBatchRenderData(5);
    SUiGeometryBlock block = Block(5, 3);
    m_renderer->AddBatchRenderData(&block);
    m_renderer->AddRenderEffect(5, 1, 2, 3);
    const std::vector<std::vector<uint8_t>> records = TakeRecords();
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(28u, records[0].size());
    EXPECT_EQ(32u, records[1].size());
    EXPECT_EQ(1u, m_renderer->GetVertexBatch().count) << "the vertices wait";
}

TEST_F(SUiRendererTest, ComputeAnimTextureTransformUndoesTheBufferTransform)
{
    Start(0);
    SUiTransform transform;
    transform.translation = SVector3{30.0f, -12.0f, 0.0f};
    transform.rotation = SVector3{0.0f, 0.0f, 35.0f};
    transform.pivot = SVector3{100.0f, 50.0f, 0.0f};
    transform.scale = SVector3{1.5f, 0.75f, 1.0f};
    _SUiVertex vertex{140.0f, 75.0f, 0.0f, 0, 0, 0};
    _SUiVertex moved;
    // Applies the forward transform to one vertex; the call under test must then bring the moved
    // point back to (140, 75). Translation, rotation, pivot and uneven scale are all set, so a
    // wrong order of the inverse steps would show.
    TransformUiVertices(&moved, &vertex, 1, transform);
    SVector3 point{moved.x, moved.y, 0.0f};
    m_renderer->ComputeAnimTextureTransform(&point, transform.translation, transform.rotation,
                                            transform.pivot, transform.scale);
    EXPECT_NEAR(140.0f, point.x, 1e-3f);
    EXPECT_NEAR(75.0f, point.y, 1e-3f);

    SVector3 kept{3.0f, 4.0f, 0.0f};
    // A scale of zero flattens everything onto the pivot and cannot be inverted, so the point has
    // to come back untouched.
    m_renderer->ComputeAnimTextureTransform(&kept, SVector3{0, 0, 0}, SVector3{0, 0, 0},
                                            SVector3{0, 0, 0}, SVector3{0, 0, 0});
    EXPECT_EQ(3.0f, kept.x) << "a singular transform leaves the point";
}

TEST_F(SUiRendererTest, FontLevelSizesFollowTheFormat)
{
    struct SCase
    {
        uint32_t format;
        uint32_t edge;
        uint32_t bytes;
    };
    // Formats 10, 13 and 11 show rounding up to whole blocks: edges of 6 and 5 both count as 2 by
    // 2 blocks, of 8 bytes for the first two and 16 for the third. Formats 21 and 40 yield 0.
    const SCase cases[] = {{0, 1024, 4u * 1024 * 1024},
                           {19, 16, 1024},
                           {8, 16, 256},
                           {7, 1024, 2u * 1024 * 1024},
                           {10, 6, 8 * 4},
                           {13, 5, 8 * 4},
                           {11, 6, 16 * 4},
                           {14, 4, 2 * 16},
                           {16, 64, 16 * 128},
                           {15, 8, 2 * 16},
                           {17, 20, 5 * 16},
                           {20, 4, 32},
                           {21, 1024, 0},
                           {40, 8, 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(c.bytes, SUiRenderer::FontLevelSize(c.format, c.edge))
            << "format " << c.format << " edge " << c.edge;
}

TEST_F(SUiRendererTest, FontTexturesAreSquareKeptAndLoadedWithTheDevicesFormat)
{
    Start(0);
    // The font format is read from this device capability, so it must be set before the texture is
    // created. Format 7 takes two bytes a texel, giving 1024 * 1024 * 2 bytes for the single
    // level.
    m_graphic->GetDevice()->GetDeviceCaps()[33] = 7;
    EXPECT_EQ(1, m_renderer->CreateFontTexture(4));
    TStandInTexture* texture = Texture(4);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(1024u, texture->Width);
    EXPECT_EQ(1024u, texture->Height);
    EXPECT_EQ(7u, texture->Format);
    EXPECT_EQ(1u, texture->MipCountSet);
    EXPECT_EQ(1, texture->KeepImageData);
    EXPECT_EQ(2u, texture->MinFilter);
    EXPECT_EQ(3u, texture->AddressU);
    EXPECT_EQ(1, texture->IsLoaded());
    ASSERT_EQ(1u, texture->Mips.size());
    EXPECT_EQ(2u * 1024 * 1024, texture->Mips[0].Bytes.size());

    // A glyph lands row by row at its place; one outside the level is refused.
    const uint16_t glyph[6] = {1, 2, 3, 4, 5, 6};
    const uint32_t revision = texture->Revision;
    // Arguments after the texels are x, y, width and height. Row 20 receives 1, 2, 3 at x 10 to 12
    // and row 21 starts with 4, while x 13 stays 0.
    EXPECT_EQ(1, m_renderer->DrawTexToFont(4, glyph, 10, 20, 3, 2));
    EXPECT_EQ(revision + 1, texture->Revision);
    auto texel = [&](uint32_t x, uint32_t y)
    {
        uint16_t value = 0;
        std::memcpy(&value, &texture->Mips[0].Bytes[(y * 1024 + x) * 2], 2);
        return value;
    };
    EXPECT_EQ(1, texel(10, 20));
    EXPECT_EQ(3, texel(12, 20));
    EXPECT_EQ(4, texel(10, 21));
    EXPECT_EQ(0, texel(13, 20));
    // Each refusal breaks one bound: 1000 + 64 passes the right edge, 1023 + 2 the bottom, and -1
    // is negative. The unchanged revision shows that nothing was written.
    EXPECT_EQ(0, m_renderer->DrawTexToFont(4, glyph, 1000, 0, 64, 1));
    EXPECT_EQ(0, m_renderer->DrawTexToFont(4, glyph, 0, 1023, 1, 2));
    EXPECT_EQ(0, m_renderer->DrawTexToFont(4, glyph, -1, 0, 1, 1));
    EXPECT_EQ(revision + 1, texture->Revision);

    // Unthreaded, a glyph may be larger than 64 texels; an unknown id gets its texture.
    const std::vector<uint16_t> wide(100, 9);
    EXPECT_EQ(1, m_renderer->DrawTexToFont(5, wide.data(), 0, 0, 100, 1));
    ASSERT_NE(nullptr, Texture(5));
}

TEST_F(SUiRendererTest, ThreadedGlyphsGatherUpToEightKilobytesEachAndFlushBeforeOverflow)
{
    Start(1);
    const std::vector<uint16_t> glyph(64 * 64, 0xABCD);
    // Threaded, a side above 64 or a size of zero is refused at the call, before anything is
    // gathered.
    EXPECT_EQ(0, m_renderer->DrawTexToFont(1, glyph.data(), 0, 0, 65, 10));
    EXPECT_EQ(0, m_renderer->DrawTexToFont(1, glyph.data(), 0, 0, 10, 0));
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(1, m_renderer->DrawTexToFont(1, glyph.data(), 64 * i, 0, 64, 64));
    // A full glyph is a 24-byte head and 64 * 64 * 2 = 8,192 bytes of texels, 8,216 in all. Seven
    // make 57,512 bytes; an eighth would make 65,728 and so triggers the flush.
    EXPECT_EQ(7u * 8216u, m_renderer->GetGlyphBatch().length);
    EXPECT_TRUE(TakeRecords().empty());
    EXPECT_EQ(1, m_renderer->DrawTexToFont(1, glyph.data(), 448, 0, 64, 64));
    std::vector<std::vector<uint8_t>> records = TakeRecords();
    ASSERT_EQ(1u, records.size()) << "the eighth flushes the first seven";
    EXPECT_EQ(24u + 7u * 8216u, records[0].size());
    EXPECT_EQ(1u, m_renderer->GetGlyphBatch().count);

    // On the render side the unknown id gets its font texture first; a glyph outside the
    // level is refused there.
    EXPECT_EQ(1, m_renderer->DrawTexToFont(1, glyph.data(), 1000, 0, 64, 64));
    m_renderer->DrawBatchTexToFont();
    RunCommands();
    TStandInTexture* texture = Texture(1);
    ASSERT_NE(nullptr, texture);
    uint16_t last = 0;
    // The bottom right texel of the eighth glyph: x = 448 + 63 = 511, y = 63. The first seven
    // glyphs were taken off the ring and never drawn.
    std::memcpy(&last, &texture->Mips[0].Bytes[(63 * 1024 + 511) * 2], 2);
    EXPECT_EQ(0xABCD, last);
    std::memcpy(&last, &texture->Mips[0].Bytes[(0 * 1024 + 1000) * 2], 2);
    EXPECT_EQ(0, last);
}
} // namespace

namespace
{
// Walks one texture and one geometry buffer from creation to destruction through the base
// interface, unthreaded, so the results can be read straight after each call.
TEST_F(SUiRendererTest, TheToolkitReachesTheRendererThroughItsInterface)
{
    Start(0);
    IUiRenderer* ui = m_renderer;
    EXPECT_EQ(1, ui->CreateTexture(7, "ui/frame.STexture", 1));
    EXPECT_NE(nullptr, Texture(7));
    const int32_t drawValues[10] = {0, 2, 0, 3, 1, 1, 1, 1, 0, 0};
    ui->ReservedSlot7(7, drawValues);
    EXPECT_EQ(1, ui->ReservedSlot12(8, 128, 128, 1));
    const uint8_t pixels[8] = {};
    EXPECT_EQ(0, ui->ReservedSlot13(9, pixels, 2, 2, 1));
    int32_t edge = 0;
    ui->GetFontTextureSize(&edge);
    EXPECT_EQ(1024, edge);
    EXPECT_EQ(1, ui->CreateFontTexture(10));
    EXPECT_NE(nullptr, m_renderer->FindTexture(10));

    ui->ClearRenderQueue();
    const SUiGeometryBlock block = Block(40, 6, 7);
    ui->AddBatchRenderData(&block);
    SUiTransform moved;
    moved.translation = SVector3{5.0f, 0.0f, 0.0f};
    ui->UpdateBatchRenderVerticesTransform(40, &moved);
    ui->StartClip(0, 100, 0, 100);
    ui->AddRenderQueue(40);
    ui->FinishClip();
    ui->ReservedSlot40();
    // The batches exist only after this call: it brings the gathered vertices and transform to the
    // queued buffer. The one batch carries the block's texture id and the translation as a
    // transform.
    ui->DoRender();
    SUiGeometryBatches& geometry = m_renderer->GetGeometry();
    const SGeomeBufferRenderData* data = geometry.FindRenderData(40);
    ASSERT_NE(nullptr, data);
    ASSERT_EQ(1u, geometry.GetBatches().size());
    EXPECT_EQ(7, geometry.GetBatches()[0].textureId);
    EXPECT_EQ(5.0f, geometry.GetBatches()[0].transform.translation.x);

    SVector3 point{15.0f, 2.0f, 0.0f};
    ui->ComputeAnimTextureTransform(&point, moved.translation, moved.rotation, moved.pivot,
                                    moved.scale);
    // Undoing a translation of 5 along x takes 15 to 10.
    EXPECT_FLOAT_EQ(10.0f, point.x);

    // From here `data` must not be read, as destroying the buffer removes its render data.
    ui->ClearBatchRenderData(40);
    ui->DestoryGeomeBuffer(40);
    EXPECT_EQ(nullptr, geometry.FindRenderData(40));
    // The two destroy calls are swapped between font texture and material on purpose of coverage:
    // either one removes whatever texture the id holds.
    ui->DestroySceneNodeTexture(10);
    ui->DestroyTexture(7);
    EXPECT_EQ(nullptr, m_renderer->FindTexture(7));
    EXPECT_EQ(nullptr, m_renderer->FindTexture(10));
}
} // namespace
