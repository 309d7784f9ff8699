// The sample map as the client plays it: its files written into the game folder, a threaded
// facade on the headless device with the scene module's creators (as the client program installs
// them) and an audio system, the logic thread opening and entering the map, placing the camera,
// the NPC and the effect by logic positions and playing the NPC's idle, all through the facade's
// commands. The presented frames are read back: the sky above the horizon, the grass and the soil
// in the lower half, the NPC where its logic position puts it (its head swaying from frame to
// frame), the effect's particles as separate soft spots; the map's music is loaded by the audio
// system from its file.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SAudioFile.h"
#include "engine/audio/SAudioSystem.h"
#include "engine/base/codec/SCrc32.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/ui/SGraphicRecord.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/core/SFontGlyphTable.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/map/SNavigation.h"
#include "engine/scene/material/SMeshEdgeMateiral.h"
#include "engine/scene/mesh/SStaticMeshTree.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/overlay/SCasualDrawList.h"
#include "engine/scene/overlay/SImageUnit.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/sceneapi/ICamera.h"
#include "platform/SPlatformLayer.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tools/TSampleEffect.h"
#include "tools/TSampleMap.h"

namespace
{
// The frame: big enough that the NPC's head and its sway cover whole pixels.
constexpr uint32_t FRAME_WIDTH = 320;
constexpr uint32_t FRAME_HEIGHT = 240;
// The camera model that leaves the camera where the logic puts it.
constexpr int32_t CAMERA_MODEL_FREE = 2;
// The logic's yaw that looks along the world's +z (the facade adds a quarter turn).
constexpr int32_t LOGIC_YAW_ALONG_Z = -16384;
// Logic angle units per degree (65535 to a turn).
constexpr float LOGIC_UNITS_PER_DEGREE = 65535.0f / 360.0f;
// How far a read colour may be from the texture's in each channel: the light, the filtering
// and the blending of the device move it a little.
constexpr int32_t COLOUR_TOLERANCE = 40;

// The log of the facade, line by line, from any thread.
class TLogLines : public SOutput
{
public:
    TLogLines() : SOutput(0) {}
    uint32_t Write(const void* bytes, uint32_t count) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_line.append(static_cast<const char*>(bytes), count);
        return count;
    }
    SOutput& EndLine(uint32_t /*continuation*/) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lines.push_back(m_line);
        m_line.clear();
        return *this;
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<std::string> lines;
        lines.swap(m_lines);
        return lines;
    }

private:
    std::mutex m_lock;
    std::string m_line;
    std::vector<std::string> m_lines;
};

// 1 when the pixel is the colour (0xRRGGBB) within the tolerance in every channel.
bool Is(const TRGBA& p, uint32_t rgb)
{
    const int32_t want[3] = {static_cast<int32_t>((rgb >> 16) & 0xFF),
                             static_cast<int32_t>((rgb >> 8) & 0xFF),
                             static_cast<int32_t>(rgb & 0xFF)};
    const int32_t got[3] = {p.r, p.g, p.b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(want[i] - got[i]) > COLOUR_TOLERANCE)
            return false;
    return true;
}

// A screen point (x right, y down from the top); -1 when it is not on the frame.
struct TPoint
{
    int32_t x = -1;
    int32_t y = -1;
    bool On() const { return x >= 0; }
};

// What the render thread saw at a probe, after the frame it presented last.
struct TShot
{
    std::vector<uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t glError = 0;
    uint32_t frames = 0;
    int32_t current = 0;
    int32_t horizonRow = -1;
    // Where the NPC's logic position (its feet), its body's middle and its head's middle fall,
    // and how tall it is on the frame; where the effect's logic position falls.
    TPoint feet;
    TPoint body;
    TPoint head;
    int32_t npcPixelHeight = 0;
    TPoint effect;
    // The most pixels across from `effect` at which a particle of the effect can show.
    int32_t effectReach = 0;
    // The world points of the NPC's logic position through the facade and of its node.
    SVector3 npcWorld;
    SVector3 npcNode;
    SVector3 cameraWorld;
    SVector3 cameraExpected;
    std::string action;
    uint32_t liveParticles = 0;
    std::string musicPlaying;
    int32_t musicLoaded = 0;

    TRGBA At(uint32_t x, uint32_t y) const { return TGLCopyPixel(pixels, width, x, y); }
    TRGBA At(const TPoint& p) const { return p.On() ? At(p.x, p.y) : TRGBA{}; }

    // The count of pixels of the colour in the rows [top, bottom] and their mean column (-1
    // for none).
    double MeanColumn(uint32_t rgb, int32_t top, int32_t bottom, uint32_t* count) const
    {
        double sum = 0.0;
        *count = 0;
        for (int32_t y = std::max(top, 0); y <= bottom && y < static_cast<int32_t>(height); ++y)
            for (uint32_t x = 0; x < width; ++x)
                if (Is(At(x, static_cast<uint32_t>(y)), rgb))
                {
                    sum += x;
                    ++*count;
                }
        return *count > 0 ? sum / *count : -1.0;
    }

    // The frame in letters (every second pixel of every fourth row): S sky, g grass, s soil,
    // N the NPC, e the effect, . anything else; then what was probed.
    std::string Picture() const
    {
        std::ostringstream out;
        for (uint32_t y = 0; y < height; y += 4)
        {
            for (uint32_t x = 0; x < width; x += 2)
            {
                const TRGBA p = At(x, y);
                char c = '.';
                if (Is(p, TSampleMap::SKY_RGB))
                    c = 'S';
                else if (Is(p, TSampleMap::GRASS_RGB))
                    c = 'g';
                else if (Is(p, TSampleMap::SOIL_RGB))
                    c = 's';
                else if (Is(p, TSampleMap::NPC_RGB))
                    c = 'N';
                else if (Is(p, TSampleMap::EFFECT_RGB))
                    c = 'e';
                out << c;
            }
            out << '\n';
        }
        out << "current " << current << " frames " << frames << " horizon " << horizonRow
            << " feet " << feet.x << "," << feet.y << " body " << body.x << "," << body.y
            << " head " << head.x << "," << head.y << " effect " << effect.x << "," << effect.y
            << " action '" << action << "' particles " << liveParticles << " music '"
            << musicPlaying << "' loaded " << musicLoaded << '\n'
            << "body " << At(body) << " bottom left " << At(2, height - 2) << " bottom right "
            << At(width - 3, height - 2) << " top " << At(width / 2, 1) << '\n';
        return out.str();
    }
};

// The effect's particles on a shot: the separate spots of its colour (pixels joined side by
// side), and what lies beside their rims. A rim pixel is blended when it is none of the map's
// colours (the spot's colour partly over what is behind it), hard when it is one of them.
struct TSpots
{
    uint32_t spots = 0;
    uint32_t blendedRim = 0;
    uint32_t hardRim = 0;
};

TSpots FindSpots(const TShot& shot)
{
    const uint32_t behind[] = {TSampleMap::SKY_RGB, TSampleMap::GRASS_RGB, TSampleMap::SOIL_RGB,
                               TSampleMap::NPC_RGB};
    const uint32_t w = shot.width;
    const uint32_t h = shot.height;
    TSpots found;
    std::vector<uint8_t> seen(size_t{w} * h, 0);
    std::vector<std::pair<uint32_t, uint32_t>> todo;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
        {
            if (seen[size_t{y} * w + x] != 0 || !Is(shot.At(x, y), TSampleMap::EFFECT_RGB))
                continue;
            ++found.spots;
            seen[size_t{y} * w + x] = 1;
            todo.emplace_back(x, y);
            while (!todo.empty())
            {
                const auto [px, py] = todo.back();
                todo.pop_back();
                const int32_t steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& step : steps)
                {
                    const int64_t nx = int64_t{px} + step[0];
                    const int64_t ny = int64_t{py} + step[1];
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                        continue;
                    const uint32_t qx = static_cast<uint32_t>(nx);
                    const uint32_t qy = static_cast<uint32_t>(ny);
                    uint8_t& mark = seen[size_t{qy} * w + qx];
                    const TRGBA next = shot.At(qx, qy);
                    if (Is(next, TSampleMap::EFFECT_RGB))
                    {
                        if (mark == 0)
                            todo.emplace_back(qx, qy);
                        mark = 1;
                        continue;
                    }
                    const bool hard = std::any_of(std::begin(behind), std::end(behind),
                                                  [&](uint32_t rgb) { return Is(next, rgb); });
                    ++(hard ? found.hardRim : found.blendedRim);
                }
            }
        }
    return found;
}

struct TProbeArgs
{
    uint32_t number;
    int32_t npc;
    int32_t effect;
};

// What the render thread hands the logic thread: the last shot under the lock.
struct TShotBox
{
    std::mutex lock;
    TShot shot;
    std::atomic<uint32_t> number{0};
    SPlatformView* view = nullptr;
};
TShotBox g_box;

// Where world point `p` falls on the frame seen by `camera`.
TPoint Project(ICamera* camera, const SVector3& p, uint32_t width, uint32_t height)
{
    const SMatrix4 m = camera->GetViewMatrix() * camera->GetProjMatrix();
    const float x = p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12];
    const float y = p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13];
    const float w = p.x * m.m[3] + p.y * m.m[7] + p.z * m.m[11] + m.m[15];
    TPoint point;
    if (!(w > 0.0f))
        return point;
    const float px = (x / w + 1.0f) * 0.5f * static_cast<float>(width);
    const float py = (1.0f - y / w) * 0.5f * static_cast<float>(height);
    if (px < 0.0f || py < 0.0f || px >= static_cast<float>(width) ||
        py >= static_cast<float>(height))
        return point;
    point.x = static_cast<int32_t>(px);
    point.y = static_cast<int32_t>(py);
    return point;
}

// Render thread: keeps the frame presented last and where the map's things fall on it.
void TakeShot(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SGraphicRecord<TProbeArgs> args;
    if (SReadRecord(record, size, &args) == 0)
        return;
    TShot shot;
    shot.glError = glGetError();
    shot.current = graphic->IsCurrentMapLoaded();
    shot.frames = graphic->GetFrameCounter();
    g_box.view->GetLayer()->GetFrameCopy(&shot.pixels, &shot.width, &shot.height);
    graphic->LogicToWorldPos(TSampleMap::NPC_LOGIC, &shot.npcWorld);
    graphic->LogicToWorldPos(TSampleMap::CAMERA_LOGIC, &shot.cameraExpected);
    SVector3 effectWorld;
    graphic->LogicToWorldPos(TSampleMap::EFFECT_LOGIC, &effectWorld);
    // The scene's camera: the off-screen view's while the frame is post-processed.
    if (ICamera* camera = graphic->ActiveCamera())
    {
        const uint32_t w = shot.width;
        const uint32_t h = shot.height;
        shot.cameraWorld = camera->GetPosition(0);
        shot.feet = Project(camera, shot.npcWorld, w, h);
        shot.body = Project(
            camera, shot.npcWorld + SVector3{0.0f, TSampleMap::NPC_BODY_HEIGHT * 0.5f, 0.0f}, w, h);
        shot.head = Project(
            camera,
            shot.npcWorld +
                SVector3{0.0f, (TSampleMap::NPC_HEAD_BOTTOM + TSampleMap::NPC_HEIGHT) * 0.5f, 0.0f},
            w, h);
        const TPoint top =
            Project(camera, shot.npcWorld + SVector3{0.0f, TSampleMap::NPC_HEIGHT, 0.0f}, w, h);
        shot.npcPixelHeight = shot.feet.On() && top.On() ? shot.feet.y - top.y : 0;
        shot.effect = Project(camera, effectWorld, w, h);
        // How far from the effect's place a particle can show: born within the box, drifting
        // its whole life, half a particle wide; the nearest corners project widest.
        const float reach = TSampleEffect::BIRTH_HALF_BOX +
                            TSampleEffect::DRIFT * TSampleEffect::LIFETIME +
                            TSampleEffect::PARTICLE_SIZE * 0.5f;
        for (const float side : {-reach, reach})
            for (const float depth : {-reach, reach})
            {
                const TPoint corner =
                    Project(camera, effectWorld + SVector3{side, 0.0f, depth}, w, h);
                if (corner.On() && shot.effect.On())
                    shot.effectReach =
                        std::max(shot.effectReach, std::abs(corner.x - shot.effect.x));
            }
        // The horizon: a point far ahead at the eye's height.
        const TPoint far =
            Project(camera, shot.cameraWorld + SVector3{0.0f, 0.0f, 1000000.0f}, w, h);
        shot.horizonRow = far.y;
        if (const char* music = camera->GetMusicName())
            shot.musicPlaying = music;
    }
    if (SSkeletalInstance* npc = dynamic_cast<SSkeletalInstance*>(graphic->FindNode(args.args.npc)))
    {
        const SMatrix4& world = npc->GetLocalToWorld();
        shot.npcNode = SVector3{world.m[12], world.m[13], world.m[14]};
        shot.action = npc->channels[0].active != 0 ? npc->channels[0].actionName : "";
    }
    if (SEffect* effect = dynamic_cast<SEffect*>(graphic->FindNode(args.args.effect)))
        for (int32_t i = 0; i < effect->GetEmitterCount(); ++i)
            if (SParticleEmitter* emitter = effect->GetParticleEmitter(i))
                shot.liveParticles += emitter->CountLiveParticles();
    if (SAudioSystem* audio = graphic->GetSceneAudioSystem())
    {
        const uint32_t id = SToCrc32(TSampleMap::MUSIC_PATH,
                                     static_cast<int32_t>(std::strlen(TSampleMap::MUSIC_PATH)));
        SAudioFile* file = audio->FindCachedFile(id);
        shot.musicLoaded = file != nullptr && file->IsLoaded() != 0 ? 1 : 0;
    }
    {
        std::lock_guard<std::mutex> hold(g_box.lock);
        g_box.shot = std::move(shot);
    }
    g_box.number.store(args.args.number);
}

std::atomic<int32_t> g_mapEvents{0};
void CountMapEvent(int32_t event, int32_t value1, int32_t value2)
{
    if (event == 1 && value1 == 0 && value2 == 0)
        g_mapEvents.fetch_add(1);
}

class TSampleMapDrawThreadsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // llvmpipe's own worker threads hand over in code the thread sanitizer does not see.
        setenv("LP_NUM_THREADS", "0", 0);
    }

    void SetUp() override
    {
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        const auto entries = TSampleMap::Entries();
        ASSERT_FALSE(entries.empty());
        for (const auto& entry : entries)
            TWriteFileBytesIn(entry.first, entry.second);
        SPlatformScreen::Facts screen;
        screen.Scale = 1.0f;
        // Portrait points: the device renders landscape.
        screen.AppFrameWidth = static_cast<float>(FRAME_HEIGHT);
        screen.AppFrameHeight = static_cast<float>(FRAME_WIDTH);
        SPlatformScreen::SetMain(screen);
        m_view = SPlatformView::Alloc();
        m_view->GetLayer()->SetCopyFrames(1);
        SGraphic::SetAdapterCreator(nullptr);
        // The scene module's objects as the client program installs them.
        m_creators = SGetSceneCreators();
        SSceneCreators creators = m_creators;
        creators.CreateCamera = &SCamera::Create;
        creators.CreateFontGlyphTable = &SFontGlyphTable::Create;
        creators.CreateStaticMeshTree = &SStaticMeshTree::Create;
        creators.CreateCasualDrawList = &SCasualDrawList::Create;
        creators.CreateSceneManager = &SOctreeSceneManager::Create;
        creators.CreateImageUnit = &SImageUnit::Create;
        creators.LoadNavigation = &SNavigation::LoadNavigation;
        creators.CreateEdgePass = &SMeshEdgeMateiral::CreatePass;
        SSetSceneCreators(&creators);
        SSetSceneNodeSerializeFunc(&SSceneNode::SerializeNodePart);
        SSetEffectResSerializeFunc(&SEffect::SerializeEffectResPart);
        g_box.number.store(0);
        g_box.view = m_view;
        g_mapEvents.store(0);
    }

    void TearDown() override
    {
        StopRender();
        SSetEffectResSerializeFunc(nullptr);
        SSetSceneNodeSerializeFunc(nullptr);
        SSetSceneCreators(&m_creators);
        m_view->Release();
        TExpectNothingLeftBehind();
        EXPECT_EQ(nullptr, g_Graphic.load());
        m_cwd.reset();
    }

    // A threaded facade made, initialised and ticked on a render thread of its own, with the
    // audio system the client starts after it; null when that failed.
    SGraphic* StartRender()
    {
        std::atomic<SGraphic*> made{nullptr};
        std::atomic<int32_t> initResult{-1};
        m_render = std::thread(
            [&]
            {
                SGraphic* graphic = CreateGraphic(&m_log);
                SGraphicInitInfo info;
                info.view = m_view;
                info.width = FRAME_WIDTH;
                info.height = FRAME_HEIGHT;
                info.threaded = 1;
                int32_t result = graphic->Init(&info);
                SAudioSystem* audio = result == 1 ? graphic->GetAudioSystem() : nullptr;
                if (audio != nullptr && audio->Init(32, 0, 0, 1.0f) != 1)
                    result = 0;
                made.store(graphic);
                initResult.store(result);
                while (result == 1 && m_stop.load() == 0)
                    graphic->Tick();
                if (audio != nullptr)
                    audio->Release();
                graphic->Release();
            });
        while (initResult.load() < 0)
            std::this_thread::yield();
        m_graphic = made.load();
        return initResult.load() == 1 ? m_graphic : nullptr;
    }

    void StopRender()
    {
        m_stop.store(1);
        if (m_render.joinable())
            m_render.join();
        m_graphic = nullptr;
    }

    // Drains the callback ring until `done` holds (at most two minutes from the first wait).
    bool WaitFor(const std::function<bool()>& done)
    {
        if (m_deadline == std::chrono::steady_clock::time_point())
            m_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done() && std::chrono::steady_clock::now() < m_deadline)
        {
            m_graphic->ProcessCallbacks();
            std::this_thread::yield();
        }
        return done();
    }

    // Runs what was posted so far, then a probe of the frame presented last.
    bool Shoot()
    {
        const uint32_t number = ++m_probes;
        m_graphic->PostCommand(&TakeShot, TProbeArgs{number, m_npc, m_effect}, 0, "TakeShot");
        return WaitFor([number] { return g_box.number.load() >= number; });
    }
    TShot Shot()
    {
        std::lock_guard<std::mutex> hold(g_box.lock);
        return g_box.shot;
    }
    // Shots until `ready` holds for one, or the deadline.
    bool ShootUntil(const std::function<bool(const TShot&)>& ready)
    {
        while (Shoot())
            if (ready(Shot()))
                return true;
        return false;
    }

    // The map opened and entered, the camera, the NPC playing its idle and the effect placed
    // by logic positions, everything through the facade as the logic calls it.
    void EnterMap()
    {
        m_graphic->SetGraphicCallBackFun(&CountMapEvent);
        ASSERT_EQ(1, m_graphic->OpenMap(TSampleMap::MAP_NAME));
        ASSERT_TRUE(WaitFor([] { return g_mapEvents.load() >= 1; })) << "the map did not load";
        m_graphic->SwitchMap(TSampleMap::MAP_NAME);
        m_graphic->SetCameraControlModel(CAMERA_MODEL_FREE, 0, 0, 0, 0);
        const int32_t* eye = TSampleMap::CAMERA_LOGIC;
        m_graphic->SetCameraPosition(SPosParameter{eye[0], eye[1], eye[2]}, nullptr);
        SRotParameter look;
        look.nPitch =
            static_cast<int32_t>(TSampleMap::CAMERA_PITCH_DEGREES * LOGIC_UNITS_PER_DEGREE);
        look.nYaw = LOGIC_YAW_ALONG_Z;
        m_graphic->SetCameraRotation(look, nullptr);

        m_npc = m_graphic->CreateAnimation(0);
        m_graphic->SetAnimationRes(m_npc, TSampleMap::NPC_MESH_NAME);
        const int32_t* npc = TSampleMap::NPC_LOGIC;
        m_graphic->SetSceneNodePos(m_npc, SPosParameter{npc[0], npc[1], npc[2]});
        SSceneNodeActionDesc idle{};
        idle.nodeId = m_npc;
        std::strcpy(idle.actionName, TSampleMap::IDLE_ACTION);
        idle.p2 = 1; // loop
        idle.p3 = 2;
        idle.f1 = 0.5f;
        idle.f2 = 1.0f;
        m_graphic->PlaySceneNodeAction(idle);

        SPlayEffectDesc effect{};
        std::strcpy(effect.name, TSampleMap::EFFECT_NAME);
        effect.mode = 0;
        const int32_t* at = TSampleMap::EFFECT_LOGIC;
        effect.positionA = SPosParameter{at[0], at[1], at[2]};
        effect.targetId = -1;
        effect.size = 100;
        m_effect = m_graphic->PlayEffect(effect, SCallbackPair{});
        ASSERT_GT(m_effect, 0);
    }

    TTempDir m_dir;
    std::unique_ptr<TCurrentDir> m_cwd;
    TPlatformDefaults m_defaults;
    SPlatformView* m_view = nullptr;
    SSceneCreators m_creators;
    TLogLines m_log;
    SGraphic* m_graphic = nullptr;
    std::thread m_render;
    std::atomic<int32_t> m_stop{0};
    uint32_t m_probes = 0;
    std::chrono::steady_clock::time_point m_deadline;
    int32_t m_npc = -1;
    int32_t m_effect = -1;
};

TEST_F(TSampleMapDrawThreadsTest, TheEnteredMapShowsSkyGroundNpcAndEffectAndPlaysItsMusic)
{
    ASSERT_NE(nullptr, StartRender());
    EnterMap();
    // The textures, the mesh, the effect and the music arrive in the background: the picture
    // settles once all of them are there.
    const bool settled = ShootUntil(
        [](const TShot& s)
        {
            uint32_t effectPixels = 0;
            s.MeanColumn(TSampleMap::EFFECT_RGB, 0, static_cast<int32_t>(s.height) - 1,
                         &effectPixels);
            return s.current == 1 && s.body.On() && Is(s.At(s.body), TSampleMap::NPC_RGB) &&
                   Is(s.At(s.width / 2, 1), TSampleMap::SKY_RGB) &&
                   Is(s.At(2, s.height - 2), TSampleMap::GRASS_RGB) &&
                   Is(s.At(s.width - 3, s.height - 2), TSampleMap::SOIL_RGB) && effectPixels > 0 &&
                   s.musicLoaded == 1;
        });
    const TShot shot = Shot();
    EXPECT_TRUE(settled) << shot.Picture();
    EXPECT_EQ(GLenum(GL_NO_ERROR), shot.glError);
    ASSERT_EQ(FRAME_WIDTH, shot.width);
    ASSERT_EQ(FRAME_HEIGHT, shot.height);

    // The camera stands where its logic position says.
    EXPECT_NEAR(shot.cameraExpected.x, shot.cameraWorld.x, 1.0f);
    EXPECT_NEAR(shot.cameraExpected.y, shot.cameraWorld.y, 1.0f);
    EXPECT_NEAR(shot.cameraExpected.z, shot.cameraWorld.z, 1.0f);
    // The sky above the horizon across the frame; the grass left and the soil right below it.
    ASSERT_GT(shot.horizonRow, 2) << shot.Picture();
    ASSERT_LT(shot.horizonRow, static_cast<int32_t>(FRAME_HEIGHT / 2)) << shot.Picture();
    const uint32_t above = static_cast<uint32_t>(shot.horizonRow) - 2;
    for (uint32_t x = 0; x < shot.width; x += 16)
    {
        EXPECT_TRUE(Is(shot.At(x, 1), TSampleMap::SKY_RGB)) << x << " " << shot.At(x, 1);
        EXPECT_TRUE(Is(shot.At(x, above), TSampleMap::SKY_RGB)) << x << " " << shot.At(x, above);
    }
    for (uint32_t y = shot.height / 2; y < shot.height; y += 8)
    {
        EXPECT_TRUE(Is(shot.At(4, y), TSampleMap::GRASS_RGB)) << y << " " << shot.At(4, y);
        EXPECT_TRUE(Is(shot.At(shot.width - 5, y), TSampleMap::SOIL_RGB))
            << y << " " << shot.At(shot.width - 5, y);
    }

    // The NPC stands at its logic position, on the soil right of the middle, its body and head
    // where its model puts them; ground beside it.
    EXPECT_NEAR(shot.npcWorld.x, shot.npcNode.x, 1.0f);
    EXPECT_NEAR(shot.npcWorld.y, shot.npcNode.y, 1.0f);
    EXPECT_NEAR(shot.npcWorld.z, shot.npcNode.z, 1.0f);
    ASSERT_TRUE(shot.feet.On()) << shot.Picture();
    EXPECT_GT(shot.feet.x, static_cast<int32_t>(FRAME_WIDTH / 2));
    EXPECT_GT(shot.feet.y, shot.horizonRow);
    EXPECT_GE(shot.npcPixelHeight, 20) << "too small to see";
    EXPECT_TRUE(Is(shot.At(shot.body), TSampleMap::NPC_RGB)) << shot.At(shot.body);
    // The head sways wider than it is: somewhere beside its middle.
    uint32_t headRowPixels = 0;
    const double headColumn =
        shot.MeanColumn(TSampleMap::NPC_RGB, shot.head.y, shot.head.y, &headRowPixels);
    EXPECT_GT(headRowPixels, 0u) << shot.Picture();
    EXPECT_NEAR(shot.head.x, headColumn, shot.npcPixelHeight / 2.0);
    const TPoint beside{shot.body.x + shot.npcPixelHeight, shot.body.y};
    EXPECT_TRUE(Is(shot.At(beside), TSampleMap::SOIL_RGB)) << shot.At(beside);
    EXPECT_EQ(TSampleMap::IDLE_ACTION, shot.action);

    // The effect's particles rise around its logic position, left of the middle.
    ASSERT_TRUE(shot.effect.On()) << shot.Picture();
    EXPECT_GT(shot.liveParticles, 0u);
    uint32_t effectPixels = 0;
    const double effectColumn = shot.MeanColumn(
        TSampleMap::EFFECT_RGB, 0, static_cast<int32_t>(shot.height) - 1, &effectPixels);
    EXPECT_GT(effectPixels, 0u) << shot.Picture();
    EXPECT_GT(shot.effectReach, 0) << shot.Picture();
    EXPECT_NEAR(shot.effect.x, effectColumn, shot.effectReach) << shot.Picture();
    EXPECT_LT(effectColumn, FRAME_WIDTH / 2.0);

    // The map's volume plays its music, which the audio system loaded from the music's file.
    EXPECT_EQ(TSampleMap::MUSIC_NAME, shot.musicPlaying);
    EXPECT_EQ(1, shot.musicLoaded);

    // The idle sways the head: its pixels move sideways from frame to frame while the body
    // stays.
    const int32_t headTop = shot.head.y - shot.npcPixelHeight / 8;
    const int32_t headBottom = shot.head.y + shot.npcPixelHeight / 8;
    uint32_t headPixels = 0;
    const double first = shot.MeanColumn(TSampleMap::NPC_RGB, headTop, headBottom, &headPixels);
    ASSERT_GT(headPixels, 0u) << shot.Picture();
    uint32_t bodyPixels = 0;
    const double body = shot.MeanColumn(TSampleMap::NPC_RGB, shot.body.y, shot.body.y, &bodyPixels);
    double swayed = first;
    const bool sways = ShootUntil(
        [&](const TShot& s)
        {
            uint32_t count = 0;
            swayed = s.MeanColumn(TSampleMap::NPC_RGB, headTop, headBottom, &count);
            return count > 0 && std::fabs(swayed - first) >= 1.5;
        });
    const TShot later = Shot();
    EXPECT_TRUE(sways) << first << " " << swayed << "\n" << later.Picture();
    uint32_t laterBodyPixels = 0;
    EXPECT_NEAR(body,
                later.MeanColumn(TSampleMap::NPC_RGB, shot.body.y, shot.body.y, &laterBodyPixels),
                0.5);

    m_graphic->DestroySceneNode(m_npc);
    m_graphic->StopPlayEffect(m_effect);
    m_graphic->CloseMap(TSampleMap::MAP_NAME);
    ASSERT_TRUE(Shoot());
    StopRender();
    for (const std::string& line : m_log.Take())
    {
        EXPECT_EQ(std::string::npos, line.find("Warning")) << line;
        EXPECT_EQ(std::string::npos, line.find("Failed")) << line;
        EXPECT_EQ(std::string::npos, line.find("Error")) << line;
    }
}

// A switch into the map: its textures load while its first frames are drawn. The view keeps
// the frame before the switch until a frame shows the map with what it asked to load, so no
// presented frame shows the map's sky without its terrain.
TEST_F(TSampleMapDrawThreadsTest, TheViewShowsTheEnteredMapOnlyWithItsTerrain)
{
    ASSERT_NE(nullptr, StartRender());
    EnterMap();
    std::string seen;
    std::string first;
    int mapShots = 0;
    const bool settled = ShootUntil(
        [&](const TShot& s)
        {
            const bool sky = Is(s.At(s.width / 2, 1), TSampleMap::SKY_RGB);
            const bool terrain = Is(s.At(2, s.height - 2), TSampleMap::GRASS_RGB) &&
                                 Is(s.At(s.width - 3, s.height - 2), TSampleMap::SOIL_RGB);
            // Until the map shows, the frame before the switch (nothing drawn) stays.
            const bool before = !sky && !terrain && Is(s.At(2, s.height - 2), 0x000000);
            if (!before && !(sky && terrain))
            {
                seen += "frame " + std::to_string(s.frames) + (sky ? " sky alone\n" : " other\n");
                if (first.empty())
                    first = s.Picture();
            }
            mapShots += sky && terrain ? 1 : 0;
            return mapShots >= 5;
        });
    EXPECT_TRUE(settled) << Shot().Picture();
    EXPECT_EQ("", seen) << "the first of them:\n" << first;
}

// The effect as a player sees it: its particles apart from each other as spots of its colour,
// not one blob, each fading into what lies behind it at its rim (pixels of blended colour beside
// the spot's more than pixels of the map's own colours).
TEST_F(TSampleMapDrawThreadsTest, TheEffectsParticlesShowAsSeparateSoftSpots)
{
    ASSERT_NE(nullptr, StartRender());
    EnterMap();
    TSpots spots;
    const bool apart = ShootUntil(
        [&](const TShot& s)
        {
            spots = FindSpots(s);
            return s.current == 1 && spots.spots >= 3;
        });
    EXPECT_TRUE(apart) << spots.spots << " spots\n" << Shot().Picture();
    EXPECT_GT(spots.blendedRim, spots.hardRim) << Shot().Picture();
}

} // namespace
