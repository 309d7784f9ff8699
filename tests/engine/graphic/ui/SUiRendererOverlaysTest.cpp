/*
 * Drives the UI renderer's overlay operations against recording fakes and compares the device
 * calls, sprite vertices and renderer state that result with values worked out by hand. The usual
 * path is Start for a facade with a loaded map, MakeSkeletal for a node in its scene, an overlay
 * created on that node's id, FillTarget for its content, and then Update or a render pass whose
 * effect is checked. Tests that need no map call InitQuietly themselves. Animation moves by the
 * seconds handed to Update, so the expected scales and states are exact points in time. The
 * fixture shares one counted renderer reference, which TearDown gives back before it looks for
 * overlay objects left alive.
 */
#include "engine/graphic/ui/SUiRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/ui/SAttackInfoState.h"
#include "engine/graphic/ui/SHeadInfoTextureState.h"
#include "tests/engine/graphic/ui/TUiOverlayStandIns.h"
#include "tests/engine/graphic/world/TWorldFixture.h"

// The overlays of the UI renderer on a facade of recording fakes with a loaded map: models of
// scene nodes inside the UI, head infos and attack billboards over scene nodes, the hit masks,
// and the interface the toolkit reaches all of it through. Unthreaded unless a test says
// otherwise, so every operation runs at once.
namespace
{
using TStrings = std::vector<std::string>;

// A render interface that keeps the model and sprite draws' viewports, scissors, depth clears,
// projections and draws as lines, and the lighting each draw was made with.
class TOverlayRenderInterface : public TFakeRenderInterface
{
public:
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override
    {
        Lines.push_back("viewport " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(width) + " " + std::to_string(height));
    }
    // The depth goes through std::to_string, which prints six decimals, so a clear to 1 is
    // expected as "clear 0 1 1.000000".
    void Clear(uint32_t colorFlag, const uint32_t*, uint32_t depthFlag, uint32_t, uint32_t,
               float depth) override
    {
        Lines.push_back("clear " + std::to_string(colorFlag) + " " + std::to_string(depthFlag) +
                        " " + std::to_string(depth));
    }
    void SetTransform(uint32_t kind, const SMatrix4* matrix) override
    {
        // Matrices of other kinds are dropped, so the size of Projections tells how many times a
        // projection was set. The matrix is copied because the caller's one may be gone when the
        // test reads it.
        if (kind == 2 && matrix != nullptr)
            Projections.push_back(*matrix);
    }
    // The arguments arrive as bottom, top, left, right, but the line is written as left, right,
    // bottom, top. Expected strings must use the order of the line. Switching the scissor off
    // ignores the four edges.
    int32_t SetScissor(uint32_t flag, int32_t bottom, int32_t top, int32_t left,
                       int32_t right) override
    {
        Lines.push_back(flag != 0
                            ? "scissor " + std::to_string(left) + " " + std::to_string(right) +
                                  " " + std::to_string(bottom) + " " + std::to_string(top)
                            : std::string("scissor off"));
        return 1;
    }
    // This and SetMaterial report success without leaving a line, so the expected lists need not
    // mention vertex formats or materials.
    int32_t SetVertexFormat(uint32_t, SVertexStream* const*) override { return 1; }
    int32_t SetMaterial(IMaterialSource*) override { return 1; }
    // Only remembers the state. It reaches LightingAtDraws when a draw follows, so a test sees the
    // lighting in force at the draw, however many times it was set before.
    void SetLighting(uint32_t enable, uint32_t doubleModulate, uint32_t vertexColour, uint32_t,
                     IMaterialSource*, uint32_t) override
    {
        m_lighting = std::to_string(enable) + " " + std::to_string(doubleModulate) + " " +
                     std::to_string(vertexColour);
    }
    int32_t DrawPrimitive(uint32_t type, uint32_t first, uint32_t count, uint32_t, uint32_t,
                          uint32_t) override
    {
        LightingAtDraws.push_back(m_lighting);
        Lines.push_back("draw " + std::to_string(type) + " " + std::to_string(first) + " " +
                        std::to_string(count));
        return 1;
    }

    TStrings Lines;
    TStrings LightingAtDraws;
    std::vector<SMatrix4> Projections;

private:
    // Shows up in LightingAtDraws when a draw is made before any lighting was set.
    std::string m_lighting = "unset";
};

class SUiRendererOverlaysTest : public TWorldTest
{
protected:
    void TearDown() override
    {
        // Null when a test stopped before it fetched the renderer. The reference goes back before
        // the base class tears the facade down, and the counters below are read only after that,
        // since the facade holds a renderer reference of its own until then.
        if (m_renderer != nullptr)
            m_renderer->Release();
        m_renderer = nullptr;
        TWorldTest::TearDown();
        EXPECT_EQ(0, TStandInHeadInfoTexture::s_alive);
        EXPECT_EQ(0, TStandInAttackInfoMaterial::s_alive);
    }

    // An unthreaded facade on a 64 x 48 display with a loaded map.
    void Start()
    {
        // The argument chooses the unthreaded mode, in which an operation takes effect inside the
        // call. With 1 it would be written to the command ring instead, as the record size test
        // relies on.
        InitQuietly(0);
        m_renderer = m_graphic->GetUiRenderer();
        ASSERT_NE(nullptr, m_renderer);
        OpenLoaded("field");
    }

    // A visible skeletal instance with a loaded mesh in the current scene, at `position`.
    TStandInSkeletalInstance* MakeSkeletal(int32_t* id, const SVector3& position = SVector3::ZERO)
    {
        *id = m_graphic->CreateAnimation(0);
        // The node is looked up by id, as the overlay operations do it. The check below is an
        // EXPECT because the fatal ASSERT macros of GoogleTest can only be used in functions that
        // return void.
        TStandInSkeletalInstance* node =
            dynamic_cast<TStandInSkeletalInstance*>(m_graphic->FindNode(*id));
        EXPECT_NE(nullptr, node);
        SGraphicObject* mesh =
            dynamic_cast<SGraphicObject*>(SCRuntime::CreateObjectByName("SSkeletalMesh"));
        // Reports the load as finished without any file, so that the node counts as having a
        // loaded mesh.
        mesh->FileOverlapAsynComplete(nullptr, 1);
        node->SetAnimationRes(mesh);
        // Gives back the reference from the creation; from here on the mesh is the node's concern.
        mesh->Release();
        node->m_world = position;
        // The box stands on the position: 20 units wide and deep and 100 high. For a node at the
        // origin the top centre is (0, 100, 0), the point the billboard test starts from.
        node->m_box = SBox{position - SVector3{10.0f, 0.0f, 10.0f},
                           position + SVector3{10.0f, 100.0f, 10.0f}, SBox::FINITE};
        node->m_status |= ISceneNode::STATUS_VISIBLE;
        m_graphic->GetCurrentSceneManager()->AddSceneNode(node);
        // Drops the events of the set-up, so a test that reads the events finds only those of its
        // own calls.
        TGraphicEvents::Clear();
        return node;
    }

    // Drops the node `id` from the facade's node map.
    void ForgetNode(int32_t id)
    {
        auto found = m_graphic->GetNodeMap().find(static_cast<uint32_t>(id));
        ASSERT_NE(m_graphic->GetNodeMap().end(), found);
        // The pointer is taken before the erase, which invalidates the iterator. The node leaves
        // the scene next and is released last, as the entry was removed by hand and nothing else
        // would give back its reference.
        SGraphicObject* node = found->second;
        m_graphic->GetNodeMap().erase(found);
        m_graphic->GetCurrentSceneManager()->RemoveSceneNode(node);
        node->Release();
    }

    // Angles are given in degrees and stored by the renderer in radians: the pitch of 90 is later
    // expected as 1.5707963 and the yaw of 180 as 3.1415927. The action name is copied without a
    // length check, so it must fit the fixed array.
    static SUiAnimRenderData Anim(const char* action)
    {
        SUiAnimRenderData data;
        data.pitch = 90.0f;
        data.yaw = 180.0f;
        data.animType = 3;
        data.scale = 1.0f;
        std::strcpy(data.actionName, action);
        return data;
    }

    // A model texture of the node, drawn into the box by the renderer's model step.
    SUiModelPlacement Box(float minX, float maxX, float minY, float maxY)
    {
        // Edges are screen pixels with y running downwards, and the arguments come in pairs per
        // axis, not as two corners. They may lie outside the 64 x 48 screen.
        SUiModelPlacement placement;
        placement.minX = minX;
        placement.maxX = maxX;
        placement.minY = minY;
        placement.maxY = maxY;
        return placement;
    }

    // A quad of UI geometry under `key` (x0, y0 to x1, y1), moved into the head info or
    // billboard `id` as its whole content.
    void FillTarget(int32_t id, uint32_t key, float x0, float y0, float x1, float y1)
    {
        SUiGeometryBlock block;
        block.key = key;
        const _SUiVertex a{x0, y0, 0.0f, 0xFF0000FFu, 0.0f, 0.0f};
        const _SUiVertex b{x1, y0, 0.0f, 0xFF0000FFu, 1.0f, 0.0f};
        const _SUiVertex c{x1, y1, 0.0f, 0xFF0000FFu, 1.0f, 1.0f};
        const _SUiVertex d{x0, y1, 0.0f, 0xFF0000FFu, 0.0f, 1.0f};
        // Two triangles, a b c and a c d, share the diagonal from a to c. The first two vertices
        // run along the top edge, so the difference of their x is the width of the quad.
        const _SUiVertex corners[6] = {a, b, c, a, c, d};
        for (int32_t i = 0; i < 6; ++i)
            block.vertices[i] = corners[i];
        block.count = 6;
        IUiRenderer* ui = m_renderer;
        // The order matters: the target is opened with its content reset, the geometry is stored
        // under its key, the key is queued for the target, and the target is closed. The queue
        // call carries only the key, so the geometry has to be there already.
        ui->BeginAddRenderTargetQueue(id, 0, 0);
        ui->AddBatchRenderData(&block);
        ui->AddRenderTargetQueue(id, key);
        ui->EndAddRenderTargetQueue(id);
    }

    // Holds a counted reference from GetUiRenderer, which TearDown releases. A test that assigns
    // it must not release it as well.
    SUiRenderer* m_renderer = nullptr;
};

TEST_F(SUiRendererOverlaysTest, TheInterfaceAloneDrivesTheRenderer)
{
    InitQuietly(0);
    IUiRenderer* ui = m_graphic->GetUiRenderer();
    ASSERT_NE(nullptr, ui);
    m_renderer = static_cast<SUiRenderer*>(ui);
    EXPECT_EQ(2u, ui->GetRefCount()); // the facade's and this one

    const SUiAnimRenderData data = Anim("stand");
    // Creation without a node, without data or with an empty URL returns 0 and must not leave a
    // texture behind, as the count of 0 further down confirms.
    EXPECT_EQ(0, ui->CreateAnimRenderTarget(5, -1, &data));
    EXPECT_EQ(0, ui->CreateTexture(5, nullptr, 0));
    EXPECT_EQ(0, ui->CreateTextureFromURL(5, ""));
    // With no mask set for the texture, the test counts as a hit.
    EXPECT_EQ(1, ui->HitTestInteractiveTexture(5, 0, 0));
    EXPECT_EQ(1, ui->ReservedSlot12(5, 8, 8, 0));
    EXPECT_EQ(0, ui->ReservedSlot13(5, nullptr, 8, 8, 1));
    int32_t edge = 0;
    ui->GetFontTextureSize(&edge);
    EXPECT_EQ(1024, edge);
    EXPECT_EQ(0u, m_renderer->GetTextureCount());

    // Switches the display of head infos as a whole; it works even though none exists yet.
    ui->ReservedSlot43(0);
    EXPECT_EQ(0, m_renderer->IsHeadInfoVisible());
    ui->ReservedSlot43(1);
    EXPECT_EQ(1, m_renderer->IsHeadInfoVisible());
}

TEST_F(SUiRendererOverlaysTest, EveryOverlayRecordHasItsSize)
{
    // A threaded facade with nobody running its commands: an operation ends up as a record in the
    // ring, where its size can be read.
    InitQuietly(1);
    m_renderer = m_graphic->GetUiRenderer();
    IUiRenderer* ui = m_renderer;
    const SUiAnimRenderData data = Anim("stand");
    const SUiAnimClipRect clip{1, 2, 3, 4};
    struct SCase
    {
        const char* operation;
        std::function<void()> call;
        uint32_t size;
    };
    // A record without arguments takes 16 bytes, and the other sizes fit that plus the arguments
    // rounded up to a multiple of 8. Five arguments of four bytes, as for the billboard, give 16 +
    // 20 = 36, so 40; two give exactly 24.
    const std::vector<SCase> cases = {
        {"CreateAnimRenderTarget", [&] { ui->CreateAnimRenderTarget(1, 2, &data); }, 312},
        {"SetAnimRenderData", [&] { ui->SetAnimRenderData(1, &data); }, 304},
        {"SetAnimClipRect", [&] { ui->SetAnimClipRect(1, &clip); }, 40},
        {"CreateSceneNodeHeadTexture",
         [&] { ui->CreateSceneNodeHeadTexture(1, 2, 3, 4, 1, 0, 0, 0); }, 48},
        {"CreateScenNodeInteractiveTexture",
         [&] { ui->CreateScenNodeInteractiveTexture(1, 2, 3, 4, 1); }, 40},
        {"DestorySceneNodeHeadTexture", [&] { ui->DestorySceneNodeHeadTexture(4, -1); }, 24},
        {"HideSceneNodeHeadTexture", [&] { ui->HideSceneNodeHeadTexture(4, 1); }, 24},
        {"BeginAddRenderTargetQueue", [&] { ui->BeginAddRenderTargetQueue(1, 2, 3); }, 32},
        {"AddRenderTargetQueue", [&] { ui->AddRenderTargetQueue(1, 9); }, 24},
        {"EndAddRenderTargetQueue", [&] { ui->EndAddRenderTargetQueue(1); }, 24},
        {"BegineCreateInteractiveTexture", [&] { ui->BegineCreateInteractiveTexture(); }, 16},
        {"EndCreateInteractiveTexture", [&] { ui->EndCreateInteractiveTexture(); }, 16},
        {"AddEffectToHeadInfo", [&] { ui->AddEffectToHeadInfo(1, 2, 3, 4, 5); }, 40},
        {"ClearEffectFromHeadInfo", [&] { ui->ClearEffectFromHeadInfo(2, 3); }, 24},
        {"EnableAnimTextureAutoRotation",
         [&] { ui->EnableAnimTextureAutoRotation(1, 1, 10.0f, 20.0f, 30.0f); }, 40},
        {"SetAnimTextureSceneNodeRot",
         [&] { ui->SetAnimTextureSceneNodeRot(1, 1, 10.0f, 20.0f, 30.0f); }, 40},
        {"ChangeAnimTextureSceneNodeRot",
         [&] { ui->ChangeAnimTextureSceneNodeRot(1, 1, 10.0f, 20.0f, 30.0f, 0.5f); }, 40},
        {"EnableAnimTextureHorizontalFlip", [&] { ui->EnableAnimTextureHorizontalFlip(1, 1); }, 24},
        {"SetAnimTextureMask", [&] { ui->SetAnimTextureMask(1, 2); }, 24},
        {"SetAnimTextureShadowPower", [&] { ui->SetAnimTextureShadowPower(1, 1, 0.5f); }, 32},
    };
    for (const SCase& c : cases)
    {
        c.call();
        std::vector<uint8_t> record;
        // The first read takes the record out and the second must find nothing, which proves one
        // record per call and leaves the ring empty for the next case.
        ASSERT_EQ(1, m_graphic->GetCommandRing().ReadCopy(record)) << c.operation;
        EXPECT_EQ(c.size, record.size()) << c.operation;
        EXPECT_EQ(0, m_graphic->GetCommandRing().ReadCopy(record)) << c.operation;
    }
}

TEST_F(SUiRendererOverlaysTest, AModelTextureTakesTheNodeAndItsPose)
{
    Start();
    int32_t id = 0;
    TStandInSkeletalInstance* node = MakeSkeletal(&id);
    const SUiAnimRenderData data = Anim("wave");
    IUiRenderer* ui = m_renderer;
    EXPECT_EQ(1, ui->CreateAnimRenderTarget(40, id, &data));
    // The pointer is read again after the setters below, which change this same entry in place
    // rather than replace it.
    SUiSceneNodeFields* model = m_renderer->FindModel(40);
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(static_cast<uint32_t>(id), model->NodeId);
    EXPECT_NEAR(1.5707963f, model->Pitch, 1e-6f);
    EXPECT_NEAR(3.1415927f, model->Yaw, 1e-6f);
    EXPECT_EQ(3u, model->AnimType);
    EXPECT_EQ("wave", model->ActionName);
    EXPECT_EQ(1, node->m_uiModel);
    EXPECT_EQ(0, node->m_inherited);

    const SUiAnimClipRect clip{4, 40, 6, 30};
    ui->SetAnimClipRect(40, &clip);
    ui->EnableAnimTextureHorizontalFlip(40, 1);
    ui->SetAnimTextureMask(40, 9);
    ui->SetAnimTextureShadowPower(40, 1, 0.75f);
    ui->EnableAnimTextureAutoRotation(40, 1, 90.0f, 180.0f, 45.0f);
    // Setting a clip rectangle also enables clipping; the last 1 was not passed in.
    EXPECT_EQ((std::vector<uint32_t>{4, 40, 6, 30, 1}),
              (std::vector<uint32_t>{model->ClipLeft, model->ClipRight, model->ClipTop,
                                     model->ClipBottom, model->ClipEnable}));
    EXPECT_EQ(1u, model->HorizontalFlip);
    EXPECT_EQ(9u, model->MaskTextureId);
    EXPECT_EQ(1u, model->Shadow);
    EXPECT_EQ(0.75f, model->ShadowPower);
    EXPECT_EQ(1, node->m_autoRotation);
    // The rates are turned into radians as well: 90, 180 and 45 degrees, in the order x, y, z.
    EXPECT_NEAR(1.5707963f, node->m_autoRotationRates.x, 1e-6f);
    EXPECT_NEAR(3.1415927f, node->m_autoRotationRates.y, 1e-6f);
    EXPECT_NEAR(0.7853982f, node->m_autoRotationRates.z, 1e-6f);

    ui->ChangeAnimTextureSceneNodeRot(40, 1, 90.0f, 0.0f, 0.0f, 0.5f);
    ASSERT_NE(nullptr, node->m_rotBlend);
    // The rotation is prepared as a blend lasting 0.5 seconds and has not finished; no Update has
    // run yet.
    EXPECT_EQ(0.5f, node->m_rotBlend->duration);
    EXPECT_EQ(0u, node->m_rotBlend->done);
    // The target is a quaternion. A turn of 90 degrees about the y axis has sin(45 degrees) =
    // 0.7071068 as its y part, so the first of the three angles turns about y.
    EXPECT_NEAR(0.7071068f, node->m_rotBlend->target.y, 1e-5f);
    EXPECT_EQ(1u, model->NodeRotation);
}

TEST_F(SUiRendererOverlaysTest, AModelIdOfAnotherTextureOrAMissingNodeFails)
{
    Start();
    // Texture id 8 is taken by a font texture first. Asking for a model under that id must fail
    // and leave the font texture where it is.
    ASSERT_EQ(1, m_renderer->_CreateFontTexture(8));
    int32_t id = 0;
    MakeSkeletal(&id);
    const SUiAnimRenderData data = Anim("stand");
    EXPECT_EQ(0, m_renderer->_CreateAnimRenderTarget(8, id, data));
    EXPECT_EQ(nullptr, m_renderer->FindModel(8));
    EXPECT_NE(nullptr, m_renderer->FindTexture(8));

    // Discards what was logged so far, so the comparison below sees only the warning about the
    // missing node.
    m_log.Take();
    EXPECT_EQ(0, m_renderer->_CreateAnimRenderTarget(9, 777, data));
    EXPECT_EQ(nullptr, m_renderer->FindTexture(9));
    EXPECT_EQ(TStrings{"Tolvek Graphic Warning: Node 777 Is Not Founded! "}, m_log.Take());
}

TEST_F(SUiRendererOverlaysTest, AModelPartlyLeftOfTheScreenShiftsItsProjection)
{
    Start();
    int32_t id = 0;
    TStandInSkeletalInstance* node = MakeSkeletal(&id);
    const SUiAnimRenderData data = Anim("stand");
    ASSERT_EQ(1, m_renderer->_CreateAnimRenderTarget(40, id, data));
    TOverlayRenderInterface device;
    // 16 of the 64 pixels of the rectangle lie left of the screen.
    m_renderer->RenderSceneNodeToUI(m_renderer->FindTexture(40), &device, m_graphic->GetMainView(),
                                    Box(-16.0f, 48.0f, 8.0f, 40.0f));
    // The rectangle is 64 pixels wide, but its viewport starts at 0 instead of -16, and the
    // scissor keeps the visible columns 0 to 48. The viewport counts y from the bottom: 48 - 40 =
    // 8. The scissor is switched off afterwards so that it does not cut later draws.
    EXPECT_EQ((TStrings{"scissor 0 48 8 40", "viewport 0 8 64 32", "scissor off"}), device.Lines);
    ASSERT_EQ(1u, device.Projections.size());
    // Moving the viewport 16 pixels to the right is undone in the projection. Clip space is 2
    // units across 64 pixels, so the shift is -2 * 16 / 64 = -0.5. Vertically the rectangle fits,
    // so nothing is shifted.
    EXPECT_FLOAT_EQ(-0.5f, device.Projections[0].m[12]);
    EXPECT_FLOAT_EQ(0.0f, device.Projections[0].m[13]);
    EXPECT_EQ(1, node->m_mirror == 0 ? 1 : 0);
    // MakeSkeletal had set this bit; a node shown as a UI model no longer has it after the draw.
    EXPECT_EQ(0, node->m_status & ISceneNode::STATUS_VISIBLE);
    // The drawn rectangle is remembered, which lets a later model find out whether it overlaps one
    // already drawn.
    EXPECT_EQ(1u, m_renderer->GetModelRects().size());
}

TEST_F(SUiRendererOverlaysTest, AModelOfNoWidthOrOffTheScreenDrawsNothing)
{
    Start();
    int32_t id = 0;
    MakeSkeletal(&id);
    const SUiAnimRenderData data = Anim("stand");
    ASSERT_EQ(1, m_renderer->_CreateAnimRenderTarget(40, id, data));
    struct SCase
    {
        SUiModelPlacement placement;
        const char* why;
    };
    // The first box is 0.4 pixels wide. The other two only touch the screen from outside, with a
    // right edge at 0 and a top edge at 48, the height of the screen, so no pixel of them is
    // visible.
    const std::vector<SCase> cases = {
        {Box(10.2f, 10.6f, 8.0f, 40.0f), "less than a pixel wide"},
        {Box(-30.0f, 0.0f, 8.0f, 40.0f), "left of the screen"},
        {Box(10.0f, 30.0f, 48.0f, 60.0f), "below the screen"},
    };
    for (const SCase& c : cases)
    {
        TOverlayRenderInterface device;
        // Cleared for each case, so a RenderToUI event found below belongs to this placement.
        TGraphicEvents::Clear();
        m_renderer->RenderSceneNodeToUI(m_renderer->FindTexture(40), &device,
                                        m_graphic->GetMainView(), c.placement);
        EXPECT_EQ(TStrings{}, device.Lines) << c.why;
        for (const std::string& event : TGraphicEvents::Take())
            EXPECT_EQ(std::string::npos, event.find("RenderToUI")) << c.why;
    }
}

TEST_F(SUiRendererOverlaysTest, ASecondOverlappingModelClearsTheDepth)
{
    Start();
    int32_t id = 0;
    MakeSkeletal(&id);
    const SUiAnimRenderData data = Anim("stand");
    ASSERT_EQ(1, m_renderer->_CreateAnimRenderTarget(40, id, data));
    TOverlayRenderInterface device;
    SViewport* view = m_graphic->GetMainView();
    // The first two rectangles lie apart, at x 0 to 20 and 30 to 50. The third, at x 10 to 40 and
    // y 10 to 30, cuts into both.
    m_renderer->RenderSceneNodeToUI(m_renderer->FindTexture(40), &device, view,
                                    Box(0.0f, 20.0f, 0.0f, 20.0f));
    m_renderer->RenderSceneNodeToUI(m_renderer->FindTexture(40), &device, view,
                                    Box(30.0f, 50.0f, 0.0f, 20.0f));
    m_renderer->RenderSceneNodeToUI(m_renderer->FindTexture(40), &device, view,
                                    Box(10.0f, 40.0f, 10.0f, 30.0f));
    // Only the overlapping model clears, and it clears depth alone: without that, depth left by
    // the earlier models could hide it, while a colour clear would wipe them out. The clear
    // follows its viewport. The y values are flipped, as in 48 - 30 = 18.
    EXPECT_EQ((TStrings{"viewport 0 28 20 20", "viewport 30 28 20 20", "viewport 10 18 30 20",
                        "clear 0 1 1.000000"}),
              device.Lines);
}

TEST_F(SUiRendererOverlaysTest, AHeadInfoGrowsInWhenItFadesAndAtOnceOtherwise)
{
    Start();
    int32_t id = 0;
    MakeSkeletal(&id);
    IUiRenderer* ui = m_renderer;
    // The fifth argument asks for the fade. With it the scale starts at 0, without it at 1.
    ui->CreateSceneNodeHeadTexture(50, 100, 20, id, 1, 0, 0, 0);
    ui->CreateSceneNodeHeadTexture(51, 100, 20, id, 0, 0, 0, 0);
    SHeadInfoTextureState* fading = m_renderer->FindHeadInfo(50);
    SHeadInfoTextureState* plain = m_renderer->FindHeadInfo(51);
    ASSERT_NE(nullptr, fading);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(0.0f, fading->scale);
    EXPECT_EQ(1.0f, plain->scale);
    // The values fit a quadratic ease in and out over 0.8 seconds: half way at 0.4, then 1 - 2 *
    // 0.25 * 0.25 = 0.875 at 0.6, and 1 at 0.8.
    m_renderer->Update(0.4f);
    EXPECT_NEAR(0.5f, fading->scale, 1e-5f);
    m_renderer->Update(0.2f);
    EXPECT_NEAR(0.875f, fading->scale, 1e-5f);
    m_renderer->Update(0.2f);
    EXPECT_EQ(1.0f, fading->scale);
    EXPECT_EQ(1.0f, plain->scale);
}

TEST_F(SUiRendererOverlaysTest, DestroyingEveryHeadInfoOfANodeDropsItsEntry)
{
    Start();
    int32_t id = 0;
    MakeSkeletal(&id);
    IUiRenderer* ui = m_renderer;
    ui->CreateSceneNodeHeadTexture(50, 100, 20, id, 0, 0, 0, 0);
    ui->CreateSceneNodeHeadTexture(51, 100, 20, id, 1, 0, 0, 0);
    ui->CreateSceneNodeHeadTexture(52, 100, 20, id, 0, 0, 0, 0);
    // Naming a texture removes that one and leaves the node's entry with the other two; -1 below
    // removes whatever is left and the entry too.
    ui->DestorySceneNodeHeadTexture(id, 52);
    EXPECT_EQ(nullptr, m_renderer->FindTexture(52));
    EXPECT_EQ(1u, m_renderer->GetHeadInfos().count(id));
    ui->DestorySceneNodeHeadTexture(id, -1);
    EXPECT_EQ(0u, m_renderer->GetHeadInfos().count(id));
    EXPECT_EQ(nullptr, m_renderer->FindTexture(50));
    EXPECT_EQ(nullptr, m_renderer->FindTexture(51));
    // The fading one is parked with its disappear animation and goes when that ends.
    ASSERT_EQ(1u, m_renderer->GetFadingHeadInfos().count(51));
    // The parked one, 51, keeps its texture alive, while 50 and 52 were made without a fade and
    // are gone at once.
    EXPECT_EQ(1, TStandInHeadInfoTexture::s_alive);
    m_renderer->Update(0.25f);
    EXPECT_EQ(1u, m_renderer->GetFadingHeadInfos().count(51));
    // Still parked after 0.25 seconds, gone by 0.51. The small extra step gives the renderer one
    // more update to drop an entry whose animation has just ended.
    m_renderer->Update(0.25f);
    m_renderer->Update(0.01f);
    EXPECT_EQ(0u, m_renderer->GetFadingHeadInfos().size());
    EXPECT_EQ(0, TStandInHeadInfoTexture::s_alive);
}

TEST_F(SUiRendererOverlaysTest, RecreatingAFadingHeadInfoForItsNodeDropsTheParkedCopy)
{
    Start();
    int32_t id = 0;
    MakeSkeletal(&id);
    IUiRenderer* ui = m_renderer;
    ui->CreateSceneNodeHeadTexture(50, 100, 20, id, 1, 0, 0, 0);
    ui->DestorySceneNodeHeadTexture(id, 50);
    ASSERT_EQ(1u, m_renderer->GetFadingHeadInfos().count(50));
    ui->CreateSceneNodeHeadTexture(50, 100, 20, id, 1, 0, 0, 0);
    EXPECT_EQ(0u, m_renderer->GetFadingHeadInfos().size());
    EXPECT_EQ(1, TStandInHeadInfoTexture::s_alive);
    EXPECT_NE(nullptr, m_renderer->FindHeadInfo(50));
}

TEST_F(SUiRendererOverlaysTest, HeadInfosNeedAVisibleNodeWithAMesh)
{
    Start();
    int32_t id = 0;
    TStandInSkeletalInstance* node = MakeSkeletal(&id);
    IUiRenderer* ui = m_renderer;
    // The node stays visible and in the scene, so the missing mesh alone prevents the head info.
    // The second attempt names a node that does not exist.
    node->SetAnimationRes(nullptr);
    ui->CreateSceneNodeHeadTexture(50, 100, 20, id, 0, 0, 0, 0);
    EXPECT_EQ(nullptr, m_renderer->FindTexture(50));
    ui->CreateSceneNodeHeadTexture(50, 100, 20, 999, 0, 0, 0, 0);
    EXPECT_EQ(nullptr, m_renderer->FindTexture(50));
    // A refused creation must not leave an empty entry for the node either.
    EXPECT_EQ(0u, m_renderer->GetHeadInfos().size());
}

TEST_F(SUiRendererOverlaysTest, HiddenHeadInfosStayAndAreNotDrawn)
{
    Start();
    int32_t id = 0;
    MakeSkeletal(&id, SVector3{0.0f, 0.0f, 100.0f});
    IUiRenderer* ui = m_renderer;
    ui->CreateSceneNodeHeadTexture(50, 32, 8, id, 0, 0, 0, 0);
    FillTarget(50, 700, 0.0f, 0.0f, 32.0f, 8.0f);
    TOverlayRenderInterface device;
    SViewport* view = m_graphic->GetMainView();
    m_renderer->RenderHeadInfoPass(&device, view);
    // One quad makes six vertices, drawn as two triangles from vertex 0.
    EXPECT_EQ(6u, m_renderer->GetSpriteStream().GetVertices().size());
    EXPECT_EQ(TStrings{"draw 3 0 2"}, device.Lines);

    ui->ReservedSlot43(0);
    device.Lines.clear();
    m_renderer->RenderHeadInfoPass(&device, view);
    EXPECT_EQ(TStrings{}, device.Lines);
    EXPECT_NE(nullptr, m_renderer->FindHeadInfo(50));

    // The common switch is turned on again first, so only the hiding of texture 50 can keep it
    // from being drawn. The lines need no clearing here, as the pass before added none.
    ui->ReservedSlot43(1);
    ui->HideSceneNodeHeadTexture(0, 50);
    m_renderer->RenderHeadInfoPass(&device, view);
    EXPECT_EQ(TStrings{}, device.Lines);
}

TEST_F(SUiRendererOverlaysTest, DistanceLimitsDependOnTheFocusNode)
{
    Start();
    int32_t near = 0;
    int32_t far = 0;
    // Squared distances from the camera at the origin: 66,000,000 and 67,000,000.
    MakeSkeletal(&near, SVector3{0.0f, 0.0f, std::sqrt(66000000.0f)});
    MakeSkeletal(&far, SVector3{0.0f, 0.0f, std::sqrt(67000000.0f)});
    IUiRenderer* ui = m_renderer;
    ui->CreateSceneNodeHeadTexture(50, 32, 8, near, 0, 0, 1, 0);
    ui->CreateSceneNodeHeadTexture(51, 32, 8, far, 0, 0, 1, 0);
    FillTarget(50, 700, 0.0f, 0.0f, 32.0f, 8.0f);
    FillTarget(51, 701, 0.0f, 0.0f, 32.0f, 8.0f);
    TOverlayRenderInterface device;
    m_renderer->RenderHeadInfoPass(&device, m_graphic->GetMainView());
    // Six vertices are one quad, so just one of the two head infos passed the limit.
    EXPECT_EQ(6u, m_renderer->GetSpriteStream().GetVertices().size());

    // From a focus node at the origin the limit is 64,000,000: neither is drawn.
    int32_t focus = 0;
    MakeSkeletal(&focus);
    // The focus node changes the limit to 8000 units, as 8000 * 8000 = 64,000,000. The camera has
    // not moved, so the nearer head info disappears for this reason alone.
    m_graphic->SetViewFocus(focus);
    ASSERT_NE(nullptr, m_graphic->GetFocusNode());
    m_renderer->RenderHeadInfoPass(&device, m_graphic->GetMainView());
    // The stream held a quad after the previous pass; finding it empty shows that a pass rebuilds
    // it even when nothing is drawn.
    EXPECT_EQ(0u, m_renderer->GetSpriteStream().GetVertices().size());
}

TEST_F(SUiRendererOverlaysTest, FartherHeadInfosAreDrawnFirst)
{
    Start();
    int32_t near = 0;
    int32_t far = 0;
    MakeSkeletal(&near, SVector3{0.0f, 0.0f, 100.0f});
    MakeSkeletal(&far, SVector3{0.0f, 0.0f, 300.0f});
    IUiRenderer* ui = m_renderer;
    // The nearer head info is created first, so drawing in order of creation would fail this test.
    // The differing widths tell the quads apart in the stream.
    ui->CreateSceneNodeHeadTexture(50, 32, 8, near, 0, 0, 0, 0);
    ui->CreateSceneNodeHeadTexture(51, 16, 8, far, 0, 0, 0, 0);
    FillTarget(50, 700, 0.0f, 0.0f, 32.0f, 8.0f);
    FillTarget(51, 701, 0.0f, 0.0f, 16.0f, 8.0f);
    TOverlayRenderInterface device;
    // A lit model drawn before leaves its lighting behind; the sprites carry their own colours.
    device.SetLighting(1, 1, 0, 0, nullptr, 0);
    m_renderer->RenderHeadInfoPass(&device, m_graphic->GetMainView());
    // A single entry means that both head infos went out in one draw, with lighting and double
    // modulation off and vertex colours on.
    EXPECT_EQ(TStrings{"0 0 1"}, device.LightingAtDraws);
    const std::vector<_SUiVertex>& vertices = m_renderer->GetSpriteStream().GetVertices();
    ASSERT_EQ(12u, vertices.size());
    // The far one's quad is 16 pixels wide and comes first; red and blue change places.
    EXPECT_FLOAT_EQ(16.0f, vertices[1].x - vertices[0].x);
    EXPECT_FLOAT_EQ(32.0f, vertices[7].x - vertices[6].x);
    EXPECT_EQ(0xFFFF0000u, vertices[0].colour);
}

TEST_F(SUiRendererOverlaysTest, ABillboardOfAnInvisibleNodeIsNotMade)
{
    Start();
    int32_t id = 0;
    TStandInSkeletalInstance* node = MakeSkeletal(&id);
    node->m_status = 0;
    // An invisible node is no error: the call returns 1 but makes nothing. A node that does not
    // exist returns 0.
    EXPECT_EQ(1, m_renderer->_CreateScenNodeInteractiveTexture(60, 40, 20, id, 1));
    EXPECT_EQ(nullptr, m_renderer->FindTexture(60));
    EXPECT_EQ(0, m_renderer->_CreateScenNodeInteractiveTexture(60, 40, 20, 999, 1));
}

TEST_F(SUiRendererOverlaysTest, GroupedBillboardsStartOneAfterAnother)
{
    Start();
    int32_t id = 0;
    MakeSkeletal(&id);
    IUiRenderer* ui = m_renderer;
    // Billboards made between this call and its end are held back as a group and wait for their
    // turn, where a lone one starts at once.
    ui->BegineCreateInteractiveTexture();
    for (int32_t i = 0; i < 5; ++i)
        ui->CreateScenNodeInteractiveTexture(60 + i, 40, 20, id, 3);
    ui->EndCreateInteractiveTexture();
    ASSERT_EQ(5u, m_renderer->GetPendingAttackInfos().size());
    // Counts the billboards that have started. An id that is no longer found is skipped rather
    // than read.
    auto started = [&]()
    {
        int32_t count = 0;
        for (int32_t i = 0; i < 5; ++i)
            if (SAttackInfoState* b = m_renderer->FindAttackInfo(60 + i))
                count += b->active;
        return count;
    };
    EXPECT_EQ(SAttackInfoState::WAITING, m_renderer->FindAttackInfo(60)->state);
    m_renderer->Update(1.1f);
    EXPECT_EQ(0, started());
    // 1.2, 1.4, 1.6, 1.8 and 2.0 seconds after the group ended.
    for (int32_t expected = 1; expected <= 5; ++expected)
    {
        m_renderer->Update(0.1f);
        EXPECT_EQ(expected, started());
        if (expected < 5)
        {
            // Half way to the next start the count must not change, which fixes the gap at 0.2
            // seconds. After the fifth there is no further start to wait for.
            m_renderer->Update(0.1f);
            EXPECT_EQ(expected, started());
        }
    }
    // Starting a billboard takes it off the pending list, so the list is empty after the last.
    EXPECT_EQ(0u, m_renderer->GetPendingAttackInfos().size());
}

TEST_F(SUiRendererOverlaysTest, AWaitingBillboardWhoseNodeWentFinishesUndrawn)
{
    Start();
    int32_t id = 0;
    MakeSkeletal(&id);
    IUiRenderer* ui = m_renderer;
    ui->BegineCreateInteractiveTexture();
    ui->CreateScenNodeInteractiveTexture(60, 40, 20, id, 1);
    ui->EndCreateInteractiveTexture();
    // The billboard gets content, so the empty draw list further down is due to its state and not
    // to a lack of geometry.
    FillTarget(60, 700, 0.0f, 0.0f, 40.0f, 20.0f);
    ForgetNode(id);
    // A group of one waits 1.2 seconds too. When its turn comes the node is gone, so it goes from
    // waiting straight to finished.
    m_renderer->Update(1.2f);
    ASSERT_NE(nullptr, m_renderer->FindAttackInfo(60));
    EXPECT_EQ(SAttackInfoState::FINISHED, m_renderer->FindAttackInfo(60)->state);
    TOverlayRenderInterface device;
    m_renderer->RenderAttackInfoPass(&device, m_graphic->GetMainView());
    EXPECT_EQ(TStrings{}, device.Lines);
    // A finished billboard survives until the next update, which removes both the texture and its
    // list entry, even after a step of 0.01 seconds.
    m_renderer->Update(0.01f);
    EXPECT_EQ(nullptr, m_renderer->FindTexture(60));
    EXPECT_EQ(0u, m_renderer->GetAttackInfos().size());
}

TEST_F(SUiRendererOverlaysTest, ABillboardIsDrawnOverItsNodeAndEndsItsKind)
{
    Start();
    int32_t id = 0;
    MakeSkeletal(&id);
    IUiRenderer* ui = m_renderer;
    ui->CreateScenNodeInteractiveTexture(60, 40, 20, id, 6);
    FillTarget(60, 700, 0.0f, 0.0f, 40.0f, 20.0f);
    SAttackInfoState* b = m_renderer->FindAttackInfo(60);
    ASSERT_NE(nullptr, b);
    // Made outside a group, this kind has its full size from the start and does not wait.
    EXPECT_EQ(1.0f, b->scale);
    EXPECT_EQ(SAttackInfoState::FADE_READY, b->state);
    TOverlayRenderInterface device;
    device.SetLighting(1, 1, 0, 0, nullptr, 0);
    m_renderer->RenderAttackInfoPass(&device, m_graphic->GetMainView());
    EXPECT_EQ(TStrings{"draw 3 0 2"}, device.Lines);
    EXPECT_EQ(TStrings{"0 0 1"}, device.LightingAtDraws);
    // The camera's matrices are the identity: the world point (0, 100, 0) lies far above the
    // view, and the quad is centred on its projection.
    const std::vector<_SUiVertex>& vertices = m_renderer->GetSpriteStream().GetVertices();
    ASSERT_EQ(6u, vertices.size());
    // The expected place comes from the view's own projection. The quad is 40 x 20, so its first
    // corner lies 20 pixels left of and 10 above the projected point.
    const SVector3 screen = m_graphic->GetMainView()->Project(b->world);
    EXPECT_FLOAT_EQ(screen.x - 20.0f, vertices[0].x);
    EXPECT_FLOAT_EQ(screen.y - 10.0f, vertices[0].y);
    // Ten steps make one second, in which the point rises by 100 units, from y = 100 to 200. The
    // pointer is still good here because the finished billboard is removed only in the update
    // after these, and it must not be used beyond that.
    for (int32_t step = 0; step < 10; ++step)
        m_renderer->Update(0.1f);
    EXPECT_EQ(SAttackInfoState::FINISHED, b->state);
    EXPECT_NEAR(100.0f, b->world.y - 100.0f, 1e-3f);
    m_renderer->Update(0.1f);
    EXPECT_EQ(nullptr, m_renderer->FindTexture(60));
}

TEST_F(SUiRendererOverlaysTest, ClearingBillboardsKeepsTheRisingKindsButAMapSwitchDoesNot)
{
    Start();
    int32_t id = 0;
    MakeSkeletal(&id);
    IUiRenderer* ui = m_renderer;
    ui->CreateScenNodeInteractiveTexture(60, 40, 20, id, 1);
    ui->CreateScenNodeInteractiveTexture(61, 40, 20, id, 6);
    ui->CreateScenNodeInteractiveTexture(62, 40, 20, id, 7);
    ASSERT_EQ(3u, m_renderer->GetAttackInfos().size());
    // Of the three kinds only kind 1 is dropped; 6 and 7 are left to finish. Opening another map
    // below removes them as well, together with their textures.
    m_graphic->ClearAttackBillboard();
    EXPECT_EQ(nullptr, m_renderer->FindTexture(60));
    EXPECT_NE(nullptr, m_renderer->FindAttackInfo(61));
    EXPECT_NE(nullptr, m_renderer->FindAttackInfo(62));
    OpenLoaded("town");
    EXPECT_EQ(0u, m_renderer->GetAttackInfos().size());
    EXPECT_EQ(0u, m_renderer->GetTextureCount());
}

TEST_F(SUiRendererOverlaysTest, AHitTestReadsTheMaskBitOfTheClampedTexel)
{
    InitQuietly(0);
    m_renderer = m_graphic->GetUiRenderer();
    IUiRenderer* ui = m_renderer;
    // 10 x 4 texels in rows of 2 bytes: row 0 has its leftmost texel set, row 3 its leftmost
    // and rightmost.
    const uint8_t bits[8] = {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x40};
    ASSERT_EQ(1, m_renderer->SetHitMask(2, 7, 10, 4, 2, bits));
    struct SCase
    {
        int32_t x;
        int32_t y;
        int32_t expected;
    };
    // A set bit gives 0 and a clear one 1. Coordinates outside are clamped to the edge before the
    // lookup: (100, 3) reads texel (9, 3), (-5, 3) reads (0, 3) and (0, 50) reads (0, 3), all of
    // them set.
    const std::vector<SCase> cases = {
        {0, 0, 0},   {1, 0, 1}, {0, 1, 1},  {-5, 3, 0}, {9, 3, 0},
        {100, 3, 0}, {8, 3, 1}, {0, -7, 0}, {0, 50, 0}, {-1, -1, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.expected, ui->HitTestInteractiveTexture(7, c.x, c.y)) << c.x << "," << c.y;
    EXPECT_EQ(1, ui->HitTestInteractiveTexture(8, 0, 0));
    // A stride too short for the width is refused and frees the slot.
    EXPECT_EQ(0, m_renderer->SetHitMask(2, 7, 10, 4, 1, bits));
    EXPECT_EQ(1, ui->HitTestInteractiveTexture(7, 0, 0));
}
} // namespace
