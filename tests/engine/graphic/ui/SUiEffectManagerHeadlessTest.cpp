#include "engine/graphic/ui/SUiEffectManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/ui/SUiRenderer.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SEffectEmitter.h"
#include "engine/scene/emitter/SSimpleEmitter.h"
#include "engine/scene/emitter/SSpriteEmitter.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/graphic/facade/TWholeMapFiles.h"
#include "tests/engine/graphic/pipeline/TPostFixture.h"
#include "tests/engine/scene/TSceneMaterials.h"

// UI effects over the UI on the headless device through the facade: the effect layer with the
// program's cameras, real effects read from their files by the resource loader, their simple
// emitters' quads read back from the presented frame. The frame is 64 x 48 pixels; the layer
// maps one pixel to one unit with the origin at the screen's centre and y up.
namespace
{
// Where nothing is drawn the frame stays black; an effect's quad is red.
constexpr uint32_t QUAD_RGB = 0xFF0000u;

// The pixels of the frame that show a quad, as a box [left, right) x [top, bottom) of screen
// pixels (y down); empty (left == right) when none does.
struct TQuadBox
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool Empty() const { return right <= left; }
    int32_t CentreX() const { return (left + right) / 2; }
    int32_t CentreY() const { return (top + bottom) / 2; }
};

std::ostream& operator<<(std::ostream& out, const TQuadBox& box)
{
    return out << "[" << box.left << ", " << box.right << ") x [" << box.top << ", " << box.bottom
               << ")";
}

// An effect resource "Effect/<name>.SEffect" of one simple emitter whose single particle is a
// red quad of `half` pixels each way at `offset` in the effect's own space. With `loop` the
// effect loops and its particle lives for ever; without, the particle lives `lifetime` seconds
// and the effect ends with it once it is told to stop. `moveSpeed` and `moveSeconds` are the
// file's move towards a target (a time of 0 moves by the speed); with `useAttachPoints` a target
// stretches the effect instead. The effect stops at once when asked (no fade).
struct TQuadEffectFile
{
    const char* name = "";
    float half = 10.0f;
    SVector3 offset = SVector3::ZERO;
    uint32_t loop = 1;
    float lifetime = 1000.0f;
    float moveSpeed = 10.0f;
    float moveSeconds = 0.0f;
    uint32_t useAttachPoints = 0;
    float attachParam = 1000.0f; ///< the length a stretched effect is made for
};

// Names `emitter` and its material `name` and gives it one particle of `half` units each way
// at `offset` in its effect's space, drawn with the texture "Texture/<texture>.STexture"; with
// `loop` it emits for ever, else its particle lives `lifetime` seconds.
void ShapeEmitter(SParticleEmitter& emitter, const char* name, float half, const SVector3& offset,
                  uint32_t loop, float lifetime, const char* texture)
{
    emitter.SetName(name);
    emitter.MaxParticleCount = 1;
    emitter.EmitterLoop = loop;
    emitter.EmissionRate = 100.0f;
    emitter.LifetimeA = lifetime;
    emitter.LifetimeB = lifetime;
    emitter.SizeRange = SRangeVector::Uniform(half);
    emitter.EmitterPosition = offset;
    emitter.Space = 1; // its particle stays at the emitter, in the effect's space
    TObjectPtr<SParticleMaterial> material = TCreate<SParticleMaterial>("SParticleMaterial");
    material->SetName(name);
    TObjectPtr<STexture> image = TCreate<STexture>("STexture");
    image->SetName(texture);
    material->SetTexture(image.get());
    emitter.SetMaterial(material.get());
}

void SaveQuadEffect(const TQuadEffectFile& file)
{
    TObjectPtr<SEffect> effect = TCreate<SEffect>("SEffect");
    effect->SetName(file.name);
    effect->Loop = file.loop;
    effect->StopFadeTime = 0.0f;
    effect->MoveSpeed = file.moveSpeed;
    effect->MoveParam = file.moveSeconds;
    effect->UseAttachPoints = file.useAttachPoints;
    effect->AttachParam = file.attachParam;
    TObjectPtr<SSimpleEmitter> emitter = TCreate<SSimpleEmitter>("SSimpleEmitter");
    ShapeEmitter(*emitter, "quad", file.half, file.offset, file.loop, file.lifetime, "red");
    effect->AddEmitter(emitter.get());
    ASSERT_EQ(1, effect->Save());
}

// An effect resource "Effect/pair.SEffect" that loops for ever: two simple emitters' red quads
// of 4 pixels each way, 12 pixels left and right of the effect's origin, then a sprite
// emitter's blue point 12 pixels below it.
void SavePairEffect()
{
    TObjectPtr<SEffect> effect = TCreate<SEffect>("SEffect");
    effect->SetName("pair");
    effect->Loop = 1;
    for (float x : {-12.0f, 12.0f})
    {
        TObjectPtr<SSimpleEmitter> quad = TCreate<SSimpleEmitter>("SSimpleEmitter");
        ShapeEmitter(*quad, "quad", 4.0f, SVector3{x, 0.0f, 0.0f}, 1, 1000.0f, "red");
        effect->AddEmitter(quad.get());
    }
    TObjectPtr<SSpriteEmitter> point = TCreate<SSpriteEmitter>("SSpriteEmitter");
    ShapeEmitter(*point, "point", 2.0f, SVector3{0.0f, -12.0f, 0.0f}, 1, 1000.0f, "blue");
    effect->AddEmitter(point.get());
    ASSERT_EQ(1, effect->Save());
}

void SaveQuadEffect(const char* name, float half, const SVector3& offset)
{
    TQuadEffectFile file;
    file.name = name;
    file.half = half;
    file.offset = offset;
    SaveQuadEffect(file);
}

// An effect resource "Effect/veiled.SEffect" that loops for ever: a simple emitter's red quad
// of 6 pixels each way at the effect's origin, then one of a blue quad over it that feeds the
// distortion pass only (alpha-only fades, colour mode B 0).
void SaveVeiledEffect()
{
    TObjectPtr<SEffect> effect = TCreate<SEffect>("SEffect");
    effect->SetName("veiled");
    effect->Loop = 1;
    TObjectPtr<SSimpleEmitter> quad = TCreate<SSimpleEmitter>("SSimpleEmitter");
    ShapeEmitter(*quad, "quad", 6.0f, SVector3::ZERO, 1, 1000.0f, "red");
    effect->AddEmitter(quad.get());
    TObjectPtr<SSimpleEmitter> veil = TCreate<SSimpleEmitter>("SSimpleEmitter");
    ShapeEmitter(*veil, "veil", 6.0f, SVector3::ZERO, 1, 1000.0f, "blue");
    veil->AlphaOnlyFades = 1;
    veil->ColorModeB = 0;
    effect->AddEmitter(veil.get());
    ASSERT_EQ(1, effect->Save());
}

// An effect resource "Effect/wheel.SEffect" whose effect emitter places one "arm" effect at the
// wheel's origin.
void SaveWheelEffect()
{
    TObjectPtr<SEffect> effect = TCreate<SEffect>("SEffect");
    effect->SetName("wheel");
    effect->Loop = 1;
    TObjectPtr<SEffectEmitter> emitter = TCreate<SEffectEmitter>("SEffectEmitter");
    emitter->SetName("arms");
    emitter->EffectName = "arm.SEffect";
    emitter->MaxParticleCount = 1;
    emitter->EmitterLoop = 1;
    emitter->EmissionRate = 100.0f;
    emitter->LifetimeA = 1000.0f;
    emitter->LifetimeB = 1000.0f;
    emitter->SizeRange = SRangeVector::Uniform(1.0f);
    emitter->Space = 1; // the arm stays at the wheel's origin
    effect->AddEmitter(emitter.get());
    ASSERT_EQ(1, effect->Save());
}

struct TUiNotice
{
    uint32_t kind;
    uint64_t userWord;
};
std::vector<TUiNotice> g_notices;

int32_t KeepNotice(uint32_t kind, uint64_t userWord, const void* /*payload*/, uint32_t /*value*/)
{
    g_notices.push_back({kind, userWord});
    return 0;
}

class SUiEffectManagerHeadlessTest : public TPostTest
{
protected:
    void SetUp() override
    {
        // The program's start-up: the views, the effect layer's among them, get the real camera.
        m_creators = SGetSceneCreators();
        SSceneCreators creators = m_creators;
        creators.CreateCamera = &SCamera::Create;
        SSetSceneCreators(&creators);
        TPostTest::SetUp();
        g_notices.clear();
        TWriteWholeTexture("red", QUAD_RGB);
        SaveQuadEffect("dot", 10.0f, SVector3::ZERO);
        SaveQuadEffect("arm", 4.0f, SVector3{12.0f, 0.0f, 0.0f});
        Init();
        LoadMap();
        // Nothing of the scene's under the effects.
        DropScene();
    }

    void TearDown() override
    {
        SGraphic::SetRandomSource(nullptr);
        TPostTest::TearDown();
        SSetSceneCreators(&m_creators);
    }

    SUiEffectManager* Manager() { return m_graphic->GetUiEffectManager(); }
    SEffect* Effect(int32_t id)
    {
        return dynamic_cast<SEffect*>(Manager()->FindEffect(static_cast<uint32_t>(id)));
    }

    static SUiEffectDesc Desc(const char* name, int32_t x, int32_t y, int32_t screenSpace)
    {
        SUiEffectDesc desc{};
        std::strncpy(desc.name, name, sizeof(desc.name) - 1);
        desc.attachNode = -1;
        desc.scalePercent = 100;
        desc.layer = 1; // the pass after the UI
        desc.startX = x;
        desc.startY = y;
        desc.screenSpace = screenSpace;
        return desc;
    }

    // Plays the effect (at once: the facade runs unthreaded) and waits for its files.
    int32_t Play(const SUiEffectDesc& desc, const SCallbackPair& callback = SCallbackPair{})
    {
        const int32_t id = m_graphic->PlayUiEffect(desc, callback);
        SEffect* effect = Effect(id);
        EXPECT_NE(nullptr, effect);
        if (effect != nullptr)
            WaitForFiles(effect);
        return id;
    }

    // Waits for the effect's template, then, once a step took the template over, for the
    // textures of its emitters' materials.
    void WaitForFiles(SEffect* effect)
    {
        EXPECT_EQ(1, SGraphicObject::WaitLoaded(effect->GetTemplate()));
        Step();
        ASSERT_EQ(1, effect->IsLoaded());
        for (int32_t i = 0; i < effect->GetEmitterCount(); ++i)
            if (SParticleEmitter* emitter = effect->GetParticleEmitter(i))
                if (SParticleMaterial* material =
                        dynamic_cast<SParticleMaterial*>(emitter->Material))
                    EXPECT_EQ(1, SGraphicObject::WaitLoaded(material->GetTexture()));
    }

    // The facade's step of the UI effects (a tenth of a second, no time dilation).
    void Step() { Manager()->Update(0.1f, 1.0f); }

    // Steps the facade's clock until `done` holds, for at most `seconds` of it; whether it held.
    template <class Done> bool StepUntil(Done done, float seconds)
    {
        for (float elapsed = 0.0f; elapsed < seconds; elapsed += 0.1f)
        {
            if (done())
                return true;
            Step();
        }
        return done();
    }

    // The end notices (event 8) the logic was given for `userWord`.
    static size_t NoticesOf(uint64_t userWord)
    {
        size_t count = 0;
        for (const TUiNotice& notice : g_notices)
            if (notice.kind == 8 && notice.userWord == userWord)
                ++count;
        return count;
    }

    // Where a UI effect's node stands, in screen pixels (y down).
    SVector3 OnScreen(SEffect* effect)
    {
        const SVector3 world = effect->GetWorldPosition();
        return {world.x + Manager()->GetScreenWidth() * 0.5f,
                Manager()->GetScreenHeight() * 0.5f - world.y, world.z};
    }

    // A frame of the UI renderer with the buffer `widget` (which holds effects only) in the
    // transform, and of the UI effects.
    std::vector<uint8_t> DrawWidget(SUiRenderer* ui, uint32_t widget, const SUiTransform& transform)
    {
        ui->UpdateBatchRenderVerticesTransform(widget, &transform);
        ui->ClearRenderQueue();
        ui->AddRenderQueue(widget);
        ui->DoRender();
        return DrawFrame();
    }

    // A transform about the screen point (32, 24) turned by `degrees` about the view axis
    // (clockwise on the screen: the UI's y points down).
    static SUiTransform TurnedAboutCentre(float degrees)
    {
        SUiTransform transform;
        transform.pivot = {32.0f, 24.0f, 0.0f};
        transform.rotation = {0.0f, 0.0f, degrees};
        return transform;
    }

    // The box of the quad pixels of `frame` inside [left, right) x [top, bottom).
    static TQuadBox QuadIn(const std::vector<uint8_t>& frame, int32_t left = 0, int32_t top = 0,
                           int32_t right = TGL_FRAME_WIDTH, int32_t bottom = TGL_FRAME_HEIGHT)
    {
        TQuadBox box{right, bottom, left, top};
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
            {
                const TRGBA pixel = At(frame, static_cast<uint32_t>(x), static_cast<uint32_t>(y));
                if (pixel.r < 128 || pixel.g > 64)
                    continue;
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        return box.Empty() ? TQuadBox{} : box;
    }

    SSceneCreators m_creators;
};
} // namespace

namespace
{
TEST_F(SUiEffectManagerHeadlessTest, AScreenSpaceEffectIsDrawnAtItsScreenPointFromItsOwnSpace)
{
    // Not marked: the effect plays from its making, its file loading first.
    const int32_t id = Play(Desc("dot", 16, 12, 1));
    SEffect* effect = Effect(id);
    ASSERT_NE(nullptr, effect);
    Step();
    // The effect itself stays at the origin of its own space, with no rotation ...
    EXPECT_EQ(1u, effect->IsUiEffect);
    EXPECT_EQ(0.0f, effect->GetWorldPosition().x);
    EXPECT_EQ(0.0f, effect->GetWorldPosition().y);
    EXPECT_EQ(1.0f, effect->GetOrientation().w);
    // ... and the layer draws that space at the screen point: 20 x 20 pixels around (16, 12),
    // nothing at the screen's centre.
    std::vector<uint8_t> frame = DrawFrame();
    const TQuadBox quad = QuadIn(frame);
    EXPECT_EQ(6, quad.left) << quad;
    EXPECT_EQ(26, quad.right) << quad;
    EXPECT_EQ(2, quad.top) << quad;
    EXPECT_EQ(22, quad.bottom) << quad;
    EXPECT_EQ(0, At(frame, 32, 24).r);

    // Moved, the space takes the effect along; the effect stays at its origin.
    m_graphic->SetUiEffectPos(id, 48, 36);
    Step();
    frame = DrawFrame();
    const TQuadBox moved = QuadIn(frame);
    EXPECT_EQ(48, moved.CentreX()) << moved;
    EXPECT_EQ(36, moved.CentreY()) << moved;
    EXPECT_EQ(0, At(frame, 16, 12).r);
    EXPECT_EQ(0.0f, effect->GetWorldPosition().x);
}

TEST_F(SUiEffectManagerHeadlessTest, AScreenSpaceEffectKeepsTheRotationItWasPlayedWith)
{
    // The arm's quad lies 12 pixels right of the effect's origin. A quarter turn about the view
    // axis puts it 12 pixels above, for a screen-space effect as for one placed by its node.
    SUiEffectDesc own = Desc("arm", 16, 30, 1);
    own.rotation = 90;
    SUiEffectDesc placed = Desc("arm", 44, 30, 0);
    placed.rotation = 90;
    Play(own);
    Play(placed);
    Step();
    const std::vector<uint8_t> frame = DrawFrame();
    const TQuadBox left = QuadIn(frame, 0, 0, TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT);
    const TQuadBox right = QuadIn(frame, TGL_FRAME_WIDTH / 2, 0, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT);
    EXPECT_EQ(16, left.CentreX()) << left;
    EXPECT_EQ(18, left.CentreY()) << left;
    EXPECT_EQ(44, right.CentreX()) << right;
    EXPECT_EQ(18, right.CentreY()) << right;
}

TEST_F(SUiEffectManagerHeadlessTest, AWidgetsEffectsTurnWithTheWidgetThroughTheirEmitters)
{
    // Two arms on a layer no pass of the layer draws, bound to one widget of the UI renderer:
    // one placed at the widget's pivot (32, 24), one screen-space effect in its own space at
    // (16, 12), which the widget does not move.
    SUiEffectDesc placedDesc = Desc("arm", 0, 0, 0);
    placedDesc.layer = 2;
    SUiEffectDesc ownDesc = Desc("arm", 16, 12, 1);
    ownDesc.layer = 2;
    const int32_t placed = Play(placedDesc);
    const int32_t own = Play(ownDesc);
    Step();
    SUiRenderer* ui = m_graphic->GetUiRenderer();
    ASSERT_NE(nullptr, ui);
    constexpr uint32_t WIDGET = 7;
    ui->AddRenderEffect(WIDGET, placed, 32, 24);
    ui->AddRenderEffect(WIDGET, own, 0, 0);
    // Unturned: each arm right of its effect's origin.
    std::vector<uint8_t> frame = DrawWidget(ui, WIDGET, TurnedAboutCentre(0.0f));
    TQuadBox atPivot = QuadIn(frame, 24, 16, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT);
    TQuadBox inOwnSpace = QuadIn(frame, 0, 0, 40, 16);
    EXPECT_EQ(44, atPivot.CentreX()) << atPivot;
    EXPECT_EQ(24, atPivot.CentreY()) << atPivot;
    EXPECT_EQ(28, inOwnSpace.CentreX()) << inOwnSpace;
    EXPECT_EQ(12, inOwnSpace.CentreY()) << inOwnSpace;
    // A quarter turn of the widget (clockwise on the screen, the UI's y pointing down) turns
    // both arms the same way: below their origins.
    frame = DrawWidget(ui, WIDGET, TurnedAboutCentre(90.0f));
    atPivot = QuadIn(frame, 24, 16, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT);
    inOwnSpace = QuadIn(frame, 0, 0, 24, TGL_FRAME_HEIGHT);
    EXPECT_EQ(32, atPivot.CentreX()) << atPivot;
    EXPECT_EQ(36, atPivot.CentreY()) << atPivot;
    EXPECT_EQ(16, inOwnSpace.CentreX()) << inOwnSpace;
    EXPECT_EQ(24, inOwnSpace.CentreY()) << inOwnSpace;
    // The layer reports its orientation and 3-D mode only while it draws the widget's effects.
    EXPECT_EQ(0, m_graphic->IsUiEffectOriented());
    EXPECT_EQ(0, m_graphic->IsUiEffect3D());
    ui->Release();
}

TEST_F(SUiEffectManagerHeadlessTest, EffectsThatAnEffectPlacesTurnWithItsWidget)
{
    // The wheel's effect emitter places an arm at the wheel's origin as it updates; the wheel
    // sits in its own space at the widget's pivot.
    SaveWheelEffect();
    SUiEffectDesc desc = Desc("wheel", 32, 24, 1);
    desc.layer = 2;
    const int32_t wheel = Play(desc);
    SEffect* effect = Effect(wheel);
    ASSERT_NE(nullptr, effect);
    Step();
    SEffectEmitter* arms = dynamic_cast<SEffectEmitter*>(effect->GetParticleEmitter(0));
    ASSERT_NE(nullptr, arms);
    ASSERT_EQ(1u, arms->GetChildren().size());
    ASSERT_NE(nullptr, arms->GetChildren()[0]);
    WaitForFiles(arms->GetChildren()[0]);
    Step();
    SUiRenderer* ui = m_graphic->GetUiRenderer();
    ASSERT_NE(nullptr, ui);
    constexpr uint32_t WIDGET = 9;
    ui->AddRenderEffect(WIDGET, wheel, 0, 0);
    TQuadBox arm = QuadIn(DrawWidget(ui, WIDGET, TurnedAboutCentre(0.0f)));
    EXPECT_EQ(44, arm.CentreX()) << arm;
    EXPECT_EQ(24, arm.CentreY()) << arm;
    // The widget's turn reaches the wheel as it is drawn; the next update places the arm turned
    // with it.
    DrawWidget(ui, WIDGET, TurnedAboutCentre(90.0f));
    Step();
    arm = QuadIn(DrawWidget(ui, WIDGET, TurnedAboutCentre(90.0f)));
    EXPECT_EQ(32, arm.CentreX()) << arm;
    EXPECT_EQ(36, arm.CentreY()) << arm;
    ui->Release();
}

TEST_F(SUiEffectManagerHeadlessTest, ACopyOfAScreenSpaceEffectDrawsInItsOwnSpaceToo)
{
    const int32_t id = Play(Desc("dot", 16, 12, 1));
    const int32_t copy = Manager()->CloneEffect(static_cast<uint32_t>(id));
    ASSERT_GE(copy, 0);
    Step();
    Step();
    // The copy stays where the source was played when the source moves away.
    m_graphic->SetUiEffectPos(id, 48, 36);
    Step();
    const std::vector<uint8_t> frame = DrawFrame();
    const TQuadBox source =
        QuadIn(frame, TGL_FRAME_WIDTH / 2, 0, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT);
    const TQuadBox copied = QuadIn(frame, 0, 0, TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT);
    EXPECT_EQ(48, source.CentreX()) << source;
    EXPECT_EQ(36, source.CentreY()) << source;
    EXPECT_EQ(16, copied.CentreX()) << copied;
    EXPECT_EQ(12, copied.CentreY()) << copied;
    EXPECT_EQ(1u, Effect(copy)->IsUiEffect);
}

TEST_F(SUiEffectManagerHeadlessTest, AStoppedEffectLeavesTheLayerAndItsCallbackIsToldOnce)
{
    const int32_t id =
        Play(Desc("dot", 16, 12, 1), SCallbackPair{reinterpret_cast<uint64_t>(&KeepNotice), 41});
    Step();
    ASSERT_FALSE(QuadIn(DrawFrame()).Empty());
    // The render side of a threaded stop: the effect winds down (at once: it has no fade) and
    // the next step sees it finished.
    Manager()->StopUiEffect(static_cast<uint32_t>(id), 1);
    ASSERT_NE(nullptr, Effect(id));
    Step();
    EXPECT_EQ(nullptr, Effect(id));
    Step();
    m_graphic->RunPendingCallbacks();
    ASSERT_EQ(1u, g_notices.size());
    EXPECT_EQ(8u, g_notices[0].kind);
    EXPECT_EQ(41u, g_notices[0].userWord);
    EXPECT_TRUE(QuadIn(DrawFrame()).Empty());
}
} // namespace

namespace
{
// The random draw the facade takes the launch angle from: the bottom of the range, a quarter
// turn clockwise on the screen.
int LowestDraw()
{
    return 0;
}

SCallbackPair NoticeTo(uint64_t userWord)
{
    return SCallbackPair{reinterpret_cast<uint64_t>(&KeepNotice), userWord};
}

TEST_F(SUiEffectManagerHeadlessTest, AFixedEffectWithATargetTravelsToItAndEndsThere)
{
    // The file moves its effect over one second.
    TQuadEffectFile file;
    file.name = "walker";
    file.half = 4.0f;
    file.moveSeconds = 1.0f;
    SaveQuadEffect(file);
    SUiEffectDesc desc = Desc("walker", 16, 24, 0);
    desc.hasTarget = 1;
    desc.targetX = 48;
    desc.targetY = 24;
    desc.scalePercent = 150; // a quad of 6 pixels each way
    const int32_t id = Play(desc, NoticeTo(51));
    SEffect* effect = Effect(id);
    ASSERT_NE(nullptr, effect);
    // The step that took the file over moved it a tenth of the way; four more make half, the
    // last a frame of 0.05 s slowed to half speed, which a UI effect does not feel.
    for (int32_t i = 0; i < 3; ++i)
        Step();
    Manager()->Update(0.05f, 0.5f);
    EXPECT_NEAR(32.0f, OnScreen(effect).x, 0.01f);
    EXPECT_NEAR(24.0f, OnScreen(effect).y, 0.01f);
    const std::vector<uint8_t> frame = DrawFrame();
    const TQuadBox halfway = QuadIn(frame);
    EXPECT_EQ(32, halfway.CentreX()) << halfway;
    EXPECT_EQ(24, halfway.CentreY()) << halfway;
    // The scale it was played with stays once its file has been taken over.
    EXPECT_EQ(12, halfway.right - halfway.left) << halfway;
    EXPECT_EQ(0, At(frame, 16, 24).r);
    // On its target the effect stops, leaves the layer, and its callback is told once.
    ASSERT_TRUE(StepUntil([&] { return effect->IsFinished() != 0; }, 2.0f));
    EXPECT_NEAR(48.0f, OnScreen(effect).x, 0.01f);
    EXPECT_NEAR(24.0f, OnScreen(effect).y, 0.01f);
    Step();
    EXPECT_EQ(nullptr, Effect(id));
    Step();
    m_graphic->RunPendingCallbacks();
    EXPECT_EQ(1u, NoticesOf(51));
    EXPECT_TRUE(QuadIn(DrawFrame()).Empty());
}

TEST_F(SUiEffectManagerHeadlessTest, ALaunchedEffectCurvesOutAtItsAngleAndLandsOnItsTarget)
{
    // The file launches its effect at one unit a second (a hundred pixels: the world's scale)
    // for one second; its particle outlives the flight.
    TQuadEffectFile file;
    file.name = "coin";
    file.half = 4.0f;
    file.loop = 0;
    file.lifetime = 2.0f;
    file.moveSpeed = 1.0f;
    file.moveSeconds = 1.0f;
    SaveQuadEffect(file);
    SGraphic::SetRandomSource(&LowestDraw);
    SUiEffectDesc desc = Desc("coin", 16, 24, 0);
    desc.type = SUiEffectDesc::TYPE_LAUNCHED;
    desc.targetX = 48;
    desc.targetY = 24;
    const int32_t id = Play(desc, NoticeTo(52));
    SEffect* effect = Effect(id);
    ASSERT_NE(nullptr, effect);
    for (int32_t i = 0; i < 4; ++i)
        Step();
    // Half way the effect is half way across, and below the straight line by the drift it was
    // launched with (50 pixels so far), of which (1 - t)(1 - 0.65 t) is left: 16.875 pixels.
    EXPECT_NEAR(32.0f, OnScreen(effect).x, 0.01f);
    EXPECT_NEAR(40.875f, OnScreen(effect).y, 0.01f);
    const TQuadBox halfway = QuadIn(DrawFrame());
    EXPECT_EQ(32, halfway.CentreX()) << halfway;
    EXPECT_EQ(41, halfway.CentreY()) << halfway;
    // It lands on its target and, its particle gone, leaves with one notice.
    ASSERT_TRUE(StepUntil([&] { return effect->GetAutoMoveBlend()->active == 0; }, 2.0f));
    EXPECT_EQ(1u, effect->Stopping);
    EXPECT_NEAR(48.0f, OnScreen(effect).x, 0.01f);
    EXPECT_NEAR(24.0f, OnScreen(effect).y, 0.01f);
    const TQuadBox landed = QuadIn(DrawFrame());
    EXPECT_EQ(48, landed.CentreX()) << landed;
    EXPECT_EQ(24, landed.CentreY()) << landed;
    ASSERT_TRUE(StepUntil([&] { return Effect(id) == nullptr; }, 3.0f));
    Step();
    m_graphic->RunPendingCallbacks();
    EXPECT_EQ(1u, NoticesOf(52));
}

TEST_F(SUiEffectManagerHeadlessTest, ALineEffectStretchesToItsTargetAndFollowsItsNewPoint)
{
    // Made for a length of 8 pixels: the stretch is half the distance over 8.
    TQuadEffectFile file;
    file.name = "line";
    file.useAttachPoints = 1;
    file.attachParam = 8.0f;
    SaveQuadEffect(file);
    SUiEffectDesc desc = Desc("line", 16, 24, 0);
    desc.hasTarget = 1;
    desc.targetX = 48;
    desc.targetY = 24;
    const int32_t id = Play(desc);
    SEffect* effect = Effect(id);
    ASSERT_NE(nullptr, effect);
    // 32 pixels to the right: stretched twice, its z axis turned onto the screen's x.
    EXPECT_FLOAT_EQ(2.0f, effect->GetScaleFactors().z);
    SVector3 along = effect->GetOrientation().Rotate(SVector3{0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(1.0f, along.x, 1e-5f);
    EXPECT_NEAR(0.0f, along.y, 1e-5f);
    EXPECT_NEAR(16.0f, OnScreen(effect).x, 0.01f);
    // The far end moves 24 pixels up the screen from the start.
    m_graphic->UpdateUiLineEffect(id, 16, 0);
    Step();
    EXPECT_FLOAT_EQ(1.5f, effect->GetScaleFactors().z);
    along = effect->GetOrientation().Rotate(SVector3{0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(0.0f, along.x, 1e-5f);
    EXPECT_NEAR(1.0f, along.y, 1e-5f);
    EXPECT_NEAR(16.0f, OnScreen(effect).x, 0.01f);
    EXPECT_NEAR(24.0f, OnScreen(effect).y, 0.01f);
}

TEST_F(SUiEffectManagerHeadlessTest, ATimedMoveCarriesTheEffectAndEndsWithTheMovesCallback)
{
    // One effect placed by its node, one in its own space: each moved by (32, 24) pixels over a
    // second at two and a half times the speed, so over 0.4 s of the facade's clock.
    struct TCase
    {
        int32_t screenSpace;
        uint64_t played;
        uint64_t moved;
    };
    for (const TCase& c : {TCase{0, 61, 62}, TCase{1, 63, 64}})
    {
        SCOPED_TRACE(c.screenSpace);
        const int32_t id = Play(Desc("dot", 16, 12, c.screenSpace), NoticeTo(c.played));
        ASSERT_NE(nullptr, Effect(id));
        m_graphic->MoveUiEffect(id, 32, 24, 1000, 250, NoticeTo(c.moved));
        Step();
        Step();
        // Half way.
        const TQuadBox moving = QuadIn(DrawFrame());
        EXPECT_EQ(32, moving.CentreX()) << moving;
        EXPECT_EQ(24, moving.CentreY()) << moving;
        // At the end of the move it stands at its end, its move done ...
        SEffect* effect = Effect(id);
        ASSERT_TRUE(StepUntil([&] { return effect->UiFields.moving == 0; }, 1.0f));
        const TQuadBox ended = QuadIn(DrawFrame());
        EXPECT_EQ(48, ended.CentreX()) << ended;
        EXPECT_EQ(36, ended.CentreY()) << ended;
        // ... and the next step lets it go; only the move's callback is told.
        Step();
        EXPECT_EQ(nullptr, Effect(id));
        Step();
        m_graphic->RunPendingCallbacks();
        EXPECT_EQ(1u, NoticesOf(c.moved));
        EXPECT_EQ(0u, NoticesOf(c.played));
    }
}

TEST_F(SUiEffectManagerHeadlessTest, ATimedMoveBegunBeforeTheFileLoadsTakesOverFromItsOwnMove)
{
    // The file's own move would reach the target in one step (a thousand pixels a second) and
    // stop the effect there; the layer moves it down instead before the file has loaded.
    TQuadEffectFile file;
    file.name = "hasty";
    file.half = 4.0f;
    SaveQuadEffect(file);
    SUiEffectDesc desc = Desc("hasty", 16, 12, 0);
    desc.hasTarget = 1;
    desc.targetX = 48;
    desc.targetY = 12;
    const int32_t id = m_graphic->PlayUiEffect(desc, NoticeTo(81));
    m_graphic->MoveUiEffect(id, 0, 24, 1000, 0, NoticeTo(82));
    SEffect* effect = Effect(id);
    ASSERT_NE(nullptr, effect);
    WaitForFiles(effect);
    // The step that took the file over is a tenth of the layer's move.
    EXPECT_EQ(0, effect->IsFinished());
    EXPECT_NEAR(16.0f, OnScreen(effect).x, 0.01f);
    EXPECT_NEAR(14.4f, OnScreen(effect).y, 0.01f);
    ASSERT_TRUE(StepUntil([&] { return effect->UiFields.moving == 0; }, 1.5f));
    EXPECT_NEAR(16.0f, OnScreen(effect).x, 0.01f);
    EXPECT_NEAR(36.0f, OnScreen(effect).y, 0.01f);
    Step();
    Step();
    m_graphic->RunPendingCallbacks();
    EXPECT_EQ(1u, NoticesOf(82));
    EXPECT_EQ(0u, NoticesOf(81));
}

TEST_F(SUiEffectManagerHeadlessTest, AnEffectWhoseFileFailsToLoadLeavesAndTellsItsCallbackOnce)
{
    // A file that is not there, and one cut short.
    TQuadEffectFile file;
    file.name = "cut";
    SaveQuadEffect(file);
    {
        const std::string path = "Effect/cut.SEffect";
        std::FILE* whole = std::fopen(path.c_str(), "rb");
        ASSERT_NE(nullptr, whole);
        std::vector<char> bytes(64);
        const size_t kept = std::fread(bytes.data(), 1, bytes.size(), whole);
        std::fclose(whole);
        std::FILE* cut = std::fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, cut);
        std::fwrite(bytes.data(), 1, kept, cut);
        std::fclose(cut);
    }
    struct TCase
    {
        const char* name;
        uint64_t userWord;
    };
    for (const TCase& c : {TCase{"absent", 71}, TCase{"cut", 72}})
    {
        SCOPED_TRACE(c.name);
        const int32_t id = m_graphic->PlayUiEffect(Desc(c.name, 16, 12, 0), NoticeTo(c.userWord));
        SEffect* effect = Effect(id);
        ASSERT_NE(nullptr, effect);
        ASSERT_NE(nullptr, effect->GetTemplate());
        EXPECT_EQ(0, SGraphicObject::WaitLoaded(effect->GetTemplate()));
        EXPECT_EQ(1, effect->GetTemplate()->IsFailed());
        // The step that finds the load failed marks the effect dead; the layer lets it go.
        ASSERT_TRUE(StepUntil([&] { return Effect(id) == nullptr; }, 1.0f));
        Step();
        m_graphic->RunPendingCallbacks();
        EXPECT_EQ(1u, NoticesOf(c.userWord));
        size_t told = 0;
        for (const std::string& line : m_log.Take())
            if (line == std::string("Tolvek Graphic Waring: Effect ") + c.name + " Load Failed ")
                ++told;
        EXPECT_EQ(1u, told);
    }
    EXPECT_EQ(0u, Manager()->GetEffectCount());
}

TEST_F(SUiEffectManagerHeadlessTest, AWindowsEffectLaysItsGeometryOutFirstAndIsDrawnFromThere)
{
    // An effect on a layer no pass of the layer draws, bound to one window of the UI renderer
    // at the screen's centre.
    TWriteWholeTexture("blue", 0x0000FFu);
    SavePairEffect();
    SUiEffectDesc desc = Desc("pair", 0, 0, 0);
    desc.layer = 2;
    const int32_t pair = Play(desc);
    SEffect* effect = Effect(pair);
    ASSERT_NE(nullptr, effect);
    Step();
    SUiRenderer* ui = m_graphic->GetUiRenderer();
    ASSERT_NE(nullptr, ui);
    constexpr uint32_t WINDOW = 11;
    ui->AddRenderEffect(WINDOW, pair, 32, 24);
    const std::vector<uint8_t> frame = DrawWidget(ui, WINDOW, TurnedAboutCentre(0.0f));
    // Before the window was drawn its effect's emitters handed their geometry on in order, all
    // into one shared buffer of vertices and one of indices ...
    SSimpleEmitter* first = dynamic_cast<SSimpleEmitter*>(effect->GetParticleEmitter(0));
    SSimpleEmitter* second = dynamic_cast<SSimpleEmitter*>(effect->GetParticleEmitter(1));
    SSpriteEmitter* point = dynamic_cast<SSpriteEmitter*>(effect->GetParticleEmitter(2));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    ASSERT_NE(nullptr, point);
    ASSERT_GT(first->Stream.GetDataSize(), 0);
    EXPECT_EQ(0, first->Stream.GetBufferOffset());
    EXPECT_EQ(first->Stream.GetDataSize(), second->Stream.GetBufferOffset());
    EXPECT_EQ(0, first->Indices.GetStartOffset());
    EXPECT_EQ(first->Indices.GetDataSize(), second->Indices.GetStartOffset());
    EXPECT_GE(point->Stream.GetBufferOffset(),
              second->Stream.GetBufferOffset() + second->Stream.GetDataSize());
    // ... and each quad was drawn from its own part of them, where the window put it.
    const TQuadBox left = QuadIn(frame, 0, 0, TGL_FRAME_WIDTH / 2, TGL_FRAME_HEIGHT);
    const TQuadBox right = QuadIn(frame, TGL_FRAME_WIDTH / 2, 0, TGL_FRAME_WIDTH, TGL_FRAME_HEIGHT);
    EXPECT_EQ(20, left.CentreX()) << left;
    EXPECT_EQ(24, left.CentreY()) << left;
    EXPECT_EQ(8, left.right - left.left) << left;
    EXPECT_EQ(44, right.CentreX()) << right;
    EXPECT_EQ(24, right.CentreY()) << right;
    EXPECT_EQ(8, right.right - right.left) << right;
    // The emitters draw on their own again after the pass.
    EXPECT_EQ(0, m_graphic->IsStreamUpdateOnly());
    ui->Release();
}

TEST_F(SUiEffectManagerHeadlessTest,
       AWindowsEffectDrawsNothingOfAnEmitterThatFeedsTheDistortionOnly)
{
    TWriteWholeTexture("blue", 0x0000FFu);
    SaveVeiledEffect();
    SUiEffectDesc desc = Desc("veiled", 0, 0, 0);
    desc.layer = 2;
    const int32_t veiled = Play(desc);
    ASSERT_NE(nullptr, Effect(veiled));
    Step();
    SUiRenderer* ui = m_graphic->GetUiRenderer();
    ASSERT_NE(nullptr, ui);
    constexpr uint32_t WINDOW = 12;
    ui->AddRenderEffect(WINDOW, veiled, 32, 24);
    // The veil handed nothing to the shared buffers: it draws nothing there (no blue copy of
    // what lies at the buffers' start), and the red quad shows whole.
    const std::vector<uint8_t> frame = DrawWidget(ui, WINDOW, TurnedAboutCentre(0.0f));
    EXPECT_EQ(0, At(frame, 32, 24).b) << At(frame, 32, 24);
    const TQuadBox quad = QuadIn(frame);
    EXPECT_EQ(26, quad.left) << quad;
    EXPECT_EQ(38, quad.right) << quad;
    EXPECT_EQ(18, quad.top) << quad;
    EXPECT_EQ(30, quad.bottom) << quad;
    ui->Release();
}

// The node the effects below follow: a real node with a box of 10 units around the logic
// position `logic`, updated by the scene wherever it stands.
constexpr int32_t FOLLOWED_ID = 31;
SSceneNode* MakeFollowed(const SVector3& logic)
{
    SSceneNode* node = dynamic_cast<SSceneNode*>(SCRuntime::CreateObjectByName("SSceneNode"));
    if (node == nullptr)
        return nullptr;
    node->SetNodeId(static_cast<uint32_t>(FOLLOWED_ID));
    node->SetPosition(logic, 1);
    node->SetLocalBox(
        SBox{SVector3{-5.0f, -5.0f, -5.0f}, SVector3{5.0f, 5.0f, 5.0f}, SBox::FINITE});
    node->SetRenderFlags(static_cast<uint8_t>(node->GetRenderFlags() | SSceneNode::RENDER_DYNAMIC |
                                              SSceneNode::RENDER_FORCE_UPDATE));
    return node;
}

// Where world point `p` falls on the frame through `camera`, in pixels (y down).
SVector3 ProjectedOnFrame(ICamera* camera, const SVector3& p)
{
    const SMatrix4 m = camera->GetViewMatrix() * camera->GetProjMatrix();
    const float x = p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12];
    const float y = p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13];
    const float w = p.x * m.m[3] + p.y * m.m[7] + p.z * m.m[11] + m.m[15];
    return {(x / w + 1.0f) * 0.5f * TGL_FRAME_WIDTH, (1.0f - y / w) * 0.5f * TGL_FRAME_HEIGHT,
            0.0f};
}

TEST_F(SUiEffectManagerHeadlessTest, AnEffectOnASceneNodeFollowsItsScreenPointAndStaysWhenItGoes)
{
    // The current map gets a real scene and a navigation that puts logic (x, y, z) at world
    // (x + 10, z + 20, 30 - y). The camera stands at the world's origin and looks along +z with
    // a field of view of a quarter turn.
    SGraphicMapSlot& slot = m_graphic->GetMapSlot(m_graphic->GetCurrentSlot());
    slot.sceneManager = SOctreeSceneManager::Create(m_graphic->GetSceneParts());
    slot.navigation = new TFakeNavigation("Map/field.Nav");
    ICamera* camera = m_graphic->MainCamera();
    ASSERT_NE(nullptr, camera);
    camera->SetProjection(0, 1.5707964f, 0.0f);
    camera->SetPosition(SVector3::ZERO);
    camera->SetRotation(SQuaternion::IDENTITY);
    camera->UpdateMatrices();
    // The node's two places: logic (50, -170, 20) and (-130, -180, -35).
    const SVector3 first{60.0f, 40.0f, 200.0f};
    const SVector3 second{-120.0f, -15.0f, 210.0f};
    const SPosParameter towardsSecond{-130, -180, -35};
    // Placed by its node and in its own space; and with the scene drawn at half the screen's
    // size, which leaves the screen's points where they are.
    struct TCase
    {
        int32_t screenSpace;
        uint32_t downSample;
    };
    for (const TCase& c : {TCase{0, 0}, TCase{1, 0}, TCase{0, 1}})
    {
        SCOPED_TRACE(testing::Message() << c.screenSpace << " " << c.downSample);
        const int32_t screenSpace = c.screenSpace;
        m_graphic->SetDownSample(c.downSample);
        SSceneNode* node = MakeFollowed(SVector3{50.0f, -170.0f, 20.0f});
        ASSERT_NE(nullptr, node);
        m_graphic->GetNodeMap()[FOLLOWED_ID] = node;
        slot.sceneManager->AddSceneNode(node);
        m_graphic->Frame();
        // Played at the top left, bound to the node: it stands over the node's centre at once.
        SUiEffectDesc desc = Desc("dot", 0, 0, screenSpace);
        desc.attachNode = FOLLOWED_ID;
        const int32_t id = m_graphic->PlayUiEffect(desc, SCallbackPair{});
        SEffect* effect = Effect(id);
        ASSERT_NE(nullptr, effect);
        const SVector3 start = ProjectedOnFrame(camera, first);
        const SVector3 placed =
            screenSpace != 0 ? effect->UiFields.spaceOrigin : effect->GetWorldPosition();
        EXPECT_NEAR(start.x - 32.0f, placed.x, 0.01f);
        EXPECT_NEAR(24.0f - start.y, placed.y, 0.01f);
        WaitForFiles(effect);
        m_graphic->Frame();
        TQuadBox quad = QuadIn(DrawFrame());
        EXPECT_NEAR(start.x, quad.CentreX(), 1.0f) << quad;
        EXPECT_NEAR(start.y, quad.CentreY(), 1.0f) << quad;
        // The node moves: the effect goes with its screen point ...
        m_graphic->SetSceneNodePos(FOLLOWED_ID, towardsSecond);
        m_graphic->Frame();
        EXPECT_NEAR(second.x, node->GetWorldPosition().x, 1e-3f);
        const SVector3 moved = ProjectedOnFrame(camera, second);
        quad = QuadIn(DrawFrame());
        EXPECT_NEAR(moved.x, quad.CentreX(), 1.0f) << quad;
        EXPECT_NEAR(moved.y, quad.CentreY(), 1.0f) << quad;
        // ... and stays where it was last once the node is gone.
        m_graphic->DestroySceneNode(FOLLOWED_ID);
        ASSERT_EQ(nullptr, m_graphic->FindSceneNode(FOLLOWED_ID));
        m_graphic->Frame();
        quad = QuadIn(DrawFrame());
        EXPECT_NEAR(moved.x, quad.CentreX(), 1.0f) << quad;
        EXPECT_NEAR(moved.y, quad.CentreY(), 1.0f) << quad;
        m_graphic->StopUiEffect(id);
        Step();
    }
}
} // namespace
