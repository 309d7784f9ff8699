/*
 * Feeds textures, geometry and effects to the UI renderer and compares the device calls its pass
 * makes with expected lists. A test queues elements, calls DoRender to turn the queue into
 * batches, then runs RenderUiPass with a recorder that writes its calls as strings in the order
 * they arrive. The recorder also steers the pass: its answers to SetMaterial and SetVertexFormat
 * decide whether an element is drawn, gets a fallback or is skipped. The fixture owns the recorder
 * and shares one renderer between its helpers. The last test leaves the pass out and calls the
 * scissor computation directly.
 */
#include "engine/graphic/ui/SUiRenderer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/graphic/device/SViewport.h"
#include "tests/engine/graphic/device/TMaterialStandIns.h"
#include "tests/engine/graphic/facade/TGraphicFixture.h"

// The UI pass over a recording render interface: the pass camera, the order of the state
// calls, the material of each element with the fallbacks, loading textures, a refused vertex
// format and the scissor of elements with effects.
namespace
{
std::string Num(double value)
{
    // std::to_string gives a double six decimals, so 10 arrives as "10.000000". Cutting the
    // trailing zeros leaves "10." and the dot goes next, giving "10". The zeros of the whole part
    // survive because the cut stops at the dot.
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// Records the calls the pass makes; SetMaterial accepts the materials a test lists.
class TUiPassRecorder : public TFakeRenderInterface
{
public:
    void PushState() override { Calls.push_back("PushState"); }
    void PopState() override { Calls.push_back("PopState"); }
    void SetCullMode(uint32_t mode) override { Calls.push_back("SetCullMode " + Num(mode)); }
    void SetFog(uint32_t enable, const uint32_t*, float, float) override
    {
        Calls.push_back("SetFog " + Num(enable));
    }
    void SetTransform(uint32_t kind, const SMatrix4* matrix) override
    {
        Calls.push_back("SetTransform " + Num(kind));
        // The matrix is copied so a test can read it after the pass has returned. The mask keeps
        // the index inside the four slots.
        Matrices[kind & 3] = *matrix;
    }
    void SetGrayOutput(uint32_t flag) override { Calls.push_back("SetGrayOutput " + Num(flag)); }
    int32_t SetVertexFormat(uint32_t type, SVertexStream* const* streams) override
    {
        Calls.push_back("SetVertexFormat " + Num(type));
        // Only the pointer is kept, for an identity check against the renderer's current stream;
        // the recorder does not own it.
        Stream = streams[0];
        return VertexFormatResult;
    }
    int32_t SetIndexStream(SIndexStream*) override
    {
        Calls.push_back("SetIndexStream");
        return 1;
    }
    int32_t SetMaterial(IMaterialSource* material) override
    {
        // The attempt is recorded before the answer is chosen, so a refused material shows up in
        // the list too, followed by whatever the pass does about the refusal.
        Calls.push_back("SetMaterial " + NameOf(material));
        // The fallbacks (final materials) are always drawable.
        if (material != nullptr && material->AsFinalMaterial() != nullptr)
            return 1;
        // A null material ends here as well and is refused, since AddTexture puts no null into the
        // set. That refusal is what leads an untextured element to its fallback.
        return Accepted.count(material) != 0 ? 1 : 0;
    }
    int32_t DrawPrimitive(uint32_t type, uint32_t first, uint32_t count, uint32_t, uint32_t,
                          uint32_t) override
    {
        Calls.push_back("DrawPrimitive " + Num(type) + " " + Num(first) + " " + Num(count));
        return 1;
    }
    void SetDepthFuncOverride(uint32_t flag, int32_t index) override
    {
        Calls.push_back("SetDepthFuncOverride " + Num(flag) + " " + Num(index));
    }
    int32_t SetScissor(uint32_t flag, int32_t a, int32_t b, int32_t c, int32_t d) override
    {
        Calls.push_back("SetScissor " + Num(flag) + " " + Num(a) + " " + Num(b) + " " + Num(c) +
                        " " + Num(d));
        return 1;
    }

    // A final material shows as its mode and its colour input's colour.
    std::string NameOf(IMaterialSource* material)
    {
        if (material == nullptr)
            return "none";
        if (IFinalMaterialSource* final = material->AsFinalMaterial())
        {
            // A final material of another class has no readable mode and shows as -1; a missing or
            // non-colour diffuse input shows as "none".
            TStandInFinalMaterial* stand = dynamic_cast<TStandInFinalMaterial*>(final);
            IMaterialSource* diffuse = final->GetDiffuse();
            IColorArgumentSource* color = diffuse != nullptr ? diffuse->AsColorArgument() : nullptr;
            return "final mode " + Num(stand != nullptr ? stand->Mode : -1) + " colour " +
                   (color != nullptr ? std::to_string(color->GetColor()) : "none");
        }
        return material->GetMaterialObject()->GetName();
    }

    std::vector<std::string> Take()
    {
        // Swapping with an empty vector hands the calls over and clears the list in one step, so
        // the next pass records from the start.
        std::vector<std::string> calls;
        calls.swap(Calls);
        return calls;
    }

    std::vector<std::string> Calls;
    std::set<IMaterialSource*> Accepted;
    int32_t VertexFormatResult = 1;
    SMatrix4 Matrices[4];
    SVertexStream* Stream = nullptr;
};

// Decimal text, because NameOf prints the colour with std::to_string: 4294967295.
const std::string WHITE = std::to_string(0xFFFFFFFFu);

class SUiRendererPassTest : public TGraphicTest
{
protected:
    void SetUp() override
    {
        TGraphicTest::SetUp();
        InitQuietly(0);
        m_renderer = m_graphic->GetUiRenderer();
        ASSERT_NE(nullptr, m_renderer);
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the renderer may still
        // be null here. It is released before the base fixture takes the graphic down.
        if (m_renderer != nullptr)
            m_renderer->Release();
        TGraphicTest::TearDown();
    }

    // A texture under `id`, accepted by SetMaterial unless told otherwise.
    TStandInTexture* AddTexture(int32_t id, const char* name, bool accepted = true)
    {
        m_renderer->CreateTexture(id, name, 0);
        TStandInTexture* texture = dynamic_cast<TStandInTexture*>(m_renderer->FindTexture(id));
        if (texture != nullptr && accepted)
            m_recorder.Accepted.insert(texture);
        return texture;
    }

    void AddGeometry(uint32_t key, int32_t count, int32_t texture, int32_t kind = 0,
                     int32_t mode = 0)
    {
        // The vertices keep their default values, as these tests look at calls and not at
        // positions. The count is in vertices: 6 become 2 triangles with kind 0, or 3 lines with
        // kind 1.
        SUiGeometryBlock block;
        block.key = key;
        block.kind = kind;
        block.count = count;
        block.textureId = texture;
        block.mode = mode;
        m_renderer->AddBatchRenderData(&block);
        m_renderer->AddRenderQueue(key);
    }

    // The pass's calls for each element, without the set-up and the closing override.
    std::vector<std::string> Pass()
    {
        m_renderer->RenderUiPass(&m_recorder, m_graphic->GetMainView());
        std::vector<std::string> calls = m_recorder.Take();
        // A pass with batches opens with eight calls, the vertex format being the eighth, at index
        // 7. A pass without batches records only the closing override, so it skips this step and
        // comes out empty.
        if (calls.size() >= 8)
        {
            EXPECT_EQ("SetVertexFormat 1", calls[7]);
            calls.erase(calls.begin(), calls.begin() + 8);
        }
        if (!calls.empty())
        {
            EXPECT_EQ("SetDepthFuncOverride 0 7", calls.back());
            calls.pop_back();
        }
        return calls;
    }

    SUiRenderer* m_renderer = nullptr;
    TUiPassRecorder m_recorder;
};

TEST_F(SUiRendererPassTest, ThePassSetsItsCameraAndStateOnceThenDrawsEachElement)
{
    AddTexture(1, "ui/a.STexture");
    AddGeometry(10, 6, 1);
    m_renderer->DoRender();
    m_renderer->RenderUiPass(&m_recorder, m_graphic->GetMainView());
    EXPECT_EQ((std::vector<std::string>{
                  "SetTransform 0", "SetTransform 1", "SetTransform 2", "SetCullMode 0", "SetFog 0",
                  "SetIndexStream", "SetDepthFuncOverride 1 7", "SetVertexFormat 1",
                  "SetMaterial ui/a", "DrawPrimitive 3 0 2", "SetDepthFuncOverride 0 7"}),
              m_recorder.Take());
    EXPECT_EQ(&m_renderer->GetGeometry().GetCurrentStream(), m_recorder.Stream);
    // The 64 x 48 view: a screen pixel lands on its clip-space place, y downwards.
    const SMatrix4& projection = m_recorder.Matrices[2];
    // With the offsets in m[12] and m[13], x runs from 0 to -1 and from 64 to 64 * 2/64 - 1 = 1,
    // while y runs from 0 to 1 and from 48 to -1.
    EXPECT_FLOAT_EQ(2.0f / 64.0f, projection.m[0]);
    EXPECT_FLOAT_EQ(-2.0f / 48.0f, projection.m[5]);
    // Together with m[14] this maps depth 10 to 0 and depth 2000000 to 1. The 5000 in the second
    // matrix shifts z, which places an element at z 0 between those two planes.
    EXPECT_FLOAT_EQ(1.0f / (2000000.0f - 10.0f), projection.m[10]);
    EXPECT_FLOAT_EQ(-1.0f, projection.m[12]);
    EXPECT_FLOAT_EQ(1.0f, projection.m[13]);
    EXPECT_FLOAT_EQ(-10.0f / (2000000.0f - 10.0f), projection.m[14]);
    EXPECT_FLOAT_EQ(5000.0f, m_recorder.Matrices[1].m[14]);

    // Without batches only the closing override is set.
    m_renderer->ClearRenderQueue();
    // The batches come from DoRender, so the emptied queue reaches the pass only after this call.
    m_renderer->DoRender();
    m_renderer->RenderUiPass(&m_recorder, m_graphic->GetMainView());
    EXPECT_EQ(std::vector<std::string>{"SetDepthFuncOverride 0 7"}, m_recorder.Take());
}

TEST_F(SUiRendererPassTest, MaterialsAndFallbacksByModeKindAndTexture)
{
    AddTexture(1, "ui/ok.STexture");
    AddTexture(2, "ui/refused.STexture", false);
    struct SCase
    {
        const char* name;
        int32_t texture;
        int32_t kind;
        int32_t mode;
        std::vector<std::string> calls;
    };
    // Triangles without a texture fall back to mode 2 and lines to mode 0. A refused texture on
    // triangles gets no fallback and no draw, and neither do untextured lines in mode 1. Gray
    // output is switched off again even when nothing was drawn.
    const std::string fallbackA = "SetMaterial final mode 2 colour " + WHITE;
    const std::string fallbackB = "SetMaterial final mode 0 colour " + WHITE;
    const std::string fallbackC = fallbackA;
    const SCase cases[] = {
        {"textured", 1, 0, 0, {"SetMaterial ui/ok", "DrawPrimitive 3 0 2"}},
        {"mode 1 textured",
         1,
         0,
         1,
         {"SetGrayOutput 1", "SetMaterial ui/ok", "DrawPrimitive 3 0 2", "SetGrayOutput 0"}},
        {"untextured", -1, 0, 0, {"SetMaterial none", fallbackC, "DrawPrimitive 3 0 2"}},
        {"untextured mode 1",
         -1,
         0,
         1,
         {"SetGrayOutput 1", "SetMaterial none", fallbackA, "DrawPrimitive 3 0 2",
          "SetGrayOutput 0"}},
        {"refused triangles", 2, 0, 0, {"SetMaterial ui/refused"}},
        {"refused lines", 2, 1, 0, {"SetMaterial ui/refused", fallbackB, "DrawPrimitive 1 0 3"}},
        {"untextured lines", -1, 1, 0, {"SetMaterial none", fallbackB, "DrawPrimitive 1 0 3"}},
        {"untextured lines mode 1",
         -1,
         1,
         1,
         {"SetGrayOutput 1", "SetMaterial none", "SetGrayOutput 0"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case reuses key 10, so the queue and the stored geometry of the previous case are
        // dropped first.
        m_renderer->ClearRenderQueue();
        m_renderer->ClearBatchRenderData(10);
        AddGeometry(10, 6, c.texture, c.kind, c.mode);
        m_renderer->DoRender();
        EXPECT_EQ(c.calls, Pass());
    }
}

TEST_F(SUiRendererPassTest, ALoadingTextureIsSkippedUntilReadyWithoutARebuild)
{
    TStandInTexture* texture = AddTexture(1, "ui/slow.STexture");
    ASSERT_NE(nullptr, texture);
    // The texture stays in the accepted set, so the missing SetMaterial call below comes from its
    // load state and not from a refusal.
    texture->Unload();
    AddGeometry(10, 3, 1);
    m_renderer->DoRender();
    const uint32_t frame = m_renderer->GetGeometry().GetFrameId();
    EXPECT_TRUE(Pass().empty());
    EXPECT_EQ(std::vector<int32_t>{2}, texture->LoadRequests);
    EXPECT_TRUE(Pass().empty());
    EXPECT_EQ(std::vector<int32_t>{2}, texture->LoadRequests) << "one load while it is pending";
    EXPECT_EQ(0u, texture->UsedMarks);

    texture->EndLoad(1);
    m_renderer->DoRender();
    // An unchanged frame id shows that the batches built while the texture was loading are the
    // ones drawn now; readiness is looked up during the pass.
    EXPECT_EQ(frame, m_renderer->GetGeometry().GetFrameId());
    EXPECT_EQ((std::vector<std::string>{"SetMaterial ui/slow", "DrawPrimitive 3 0 1"}), Pass());
    EXPECT_EQ(1u, texture->UsedMarks);
}

TEST_F(SUiRendererPassTest, ARefusedVertexFormatDrawsNothing)
{
    AddTexture(1, "ui/a.STexture");
    AddGeometry(10, 6, 1);
    m_renderer->DoRender();
    m_recorder.VertexFormatResult = 0;
    m_renderer->RenderUiPass(&m_recorder, m_graphic->GetMainView());
    const std::vector<std::string> calls = m_recorder.Take();
    // Keeps the index size - 2 below from wrapping around. The two calls being neighbours proves
    // that no material or draw came between them.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ("SetVertexFormat 1", calls[calls.size() - 2]);
    EXPECT_EQ("SetDepthFuncOverride 0 7", calls.back());
}

TEST_F(SUiRendererPassTest, EffectsOfAClippedElementGetItsScissorOnce)
{
    // The element has to be queued between StartClip and FinishClip to carry the clip: columns 8
    // to 40, rows 4 to 20 from the top.
    m_renderer->StartClip(8, 40, 4, 20);
    m_renderer->AddRenderEffect(11, 3, 0, 0);
    m_renderer->AddRenderQueue(11);
    m_renderer->FinishClip();
    m_renderer->DoRender();
    // Framebuffer rows from the bottom: top = 48 - 4, bottom = 48 - 20.
    const std::vector<std::string> expected{
        "SetDepthFuncOverride 0 7", "PushState", "SetScissor 1 28 44 8 40",
        "SetScissor 0 0 0 0 0",     "PopState",  "SetDepthFuncOverride 1 7"};
    EXPECT_EQ(expected, Pass());
    EXPECT_EQ(1, m_renderer->GetGeometry().GetBatches()[0].scissorReady);
    // The second pass must reuse the converted rectangle. Flipping it again would turn rows 28 to
    // 44 back into 48 - 44 = 4 to 48 - 28 = 20.
    EXPECT_EQ(expected, Pass());
}

TEST_F(SUiRendererPassTest, TheScissorOfARotatedElementIsItsClampedBoundingBox)
{
    struct SCase
    {
        const char* name;
        SUiTransform transform;
        SIRect clip;
        SIRect scissor;
    };
    // The rectangle is 20 by 8 around (20, 24), the same point as the pivots, so turning and
    // scaling leave its centre in place. Doubled, it spans 20 - 20 = 0 to 40 and 24 - 8 = 16 to
    // 32. Eight times larger, it would span -60 to 100 and -8 to 56, which is clamped to 0 to 64
    // and 0 to 48.
    SUiTransform none;
    SUiTransform quarter;
    quarter.rotation = SVector3{0.0f, 0.0f, 90.0f};
    quarter.pivot = SVector3{20.0f, 24.0f, 0.0f};
    SUiTransform doubled;
    doubled.scale = SVector3{2.0f, 2.0f, 1.0f};
    doubled.pivot = SVector3{20.0f, 24.0f, 0.0f};
    SUiTransform large = doubled;
    large.scale = SVector3{8.0f, 8.0f, 1.0f};
    SUiTransform moved;
    moved.translation = SVector3{100.0f, 0.0f, 0.0f};
    const SCase cases[] = {
        // A 20 x 8 rectangle about the view's centre (20, 24) turns into 8 x 20.
        {"identity", none, SIRect{10, 30, 20, 28}, SIRect{10, 30, 20, 28}},
        {"quarter turn", quarter, SIRect{10, 30, 20, 28}, SIRect{16, 24, 14, 34}},
        {"doubled", doubled, SIRect{10, 30, 20, 28}, SIRect{0, 40, 16, 32}},
        {"larger than the view", large, SIRect{10, 30, 20, 28}, SIRect{0, 64, 0, 48}},
        // The translation moves the centre of the turn only: the rectangle is on the screen.
        {"moved", moved, SIRect{10, 30, 20, 28}, SIRect{10, 30, 20, 28}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SUiBatchElement element;
        element.transform = c.transform;
        element.clip = 1;
        element.clipRect = c.clip;
        // The result overwrites clipRect in place and sets scissorReady, hence a fresh element for
        // each case.
        SUiRenderer::ComputeElementScissor(element, 64, 48);
        EXPECT_EQ(c.scissor.left, element.clipRect.left);
        EXPECT_EQ(c.scissor.right, element.clipRect.right);
        EXPECT_EQ(c.scissor.bottom, element.clipRect.bottom);
        EXPECT_EQ(c.scissor.top, element.clipRect.top);
        EXPECT_EQ(1, element.scissorReady);
    }
}
} // namespace
