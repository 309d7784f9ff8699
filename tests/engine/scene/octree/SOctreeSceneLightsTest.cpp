/*
 * Adds lights to a real SOctreeSceneManager over a test host and camera, and checks how they
 * become the frame's light list. The octree walk sets a light's Active and SortKey, and
 * SelectLights then orders and cuts the list by them, so the walk has to run first; Frame keeps
 * that order. The tests read the result through GetActiveLight, CollectLights and FindLightAt. One
 * test goes through Render with a real camera instead: the list is empty again once Render
 * returns, so a node drawn during the frame has to do the looking.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/light/SLight.h"
#include "engine/scene/octree/SOctreeCell.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"

// The frame's lights: which lights the walk marks active and with which sort key, the order and
// the limits of the frame's light list, what effects collect from it and which light a point
// is lit by.
namespace
{
// A node that, when drawn, notes the names of the lights the scene hands to effects.
class TLitNode : public TOctreeNode
{
public:
    TLitNode(SOctreeSceneManager* scene, const SVector3& position)
        : TOctreeNode("lit", 3, position, 5.0f), m_scene(scene)
    {
    }
    void Render(IRenderInterface*, SViewport*) override
    {
        // The array's size and the limit passed to CollectLights must stay equal, as the limit is
        // what bounds the writes.
        ISceneLight* lights[8] = {};
        const int32_t count = m_scene->CollectLights(m_position, 10.0f, lights, 8);
        // The cast result is used unchecked, which holds as long as the scene's lights are SLight
        // objects, as they are in these tests.
        for (int32_t i = 0; i < count; ++i)
            Seen.push_back(dynamic_cast<SLight*>(lights[i])->GetName());
    }

    std::vector<std::string> Seen;

private:
    // A private destructor rules out stack instances and a plain delete from outside; the node
    // lives by its reference count, held here through TObjectPtr.
    ~TLitNode() override = default;
    SOctreeSceneManager* m_scene;
};

class SOctreeSceneLightsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host.Camera = &m_camera;
        // With this switch at 0 CollectLights hands out nothing, so the tests that collect lights
        // depend on it being on.
        m_host.CurrentRow().UseDynamicLighting = 1;
    }

    // Kind, range and position are set before PostLoad and AddSceneNode, so the light is filed
    // where it belongs. m_lights keeps a reference, so the returned raw pointer stays valid for
    // the whole test, even after the light has left the scene.
    SLight* AddLight(const std::string& name, uint32_t kind, const SVector3& position, float range)
    {
        TObjectPtr<SLight> light = TCreate<SLight>("SLight");
        light->SetName(name.c_str());
        light->Kind = kind;
        light->Range = range;
        light->SetPosition(position, 0);
        light->PostLoad();
        EXPECT_EQ(1, m_scene->AddSceneNode(light.get()));
        m_lights.push_back(std::move(light));
        return m_lights.back().get();
    }

    // Stands in for the part of a frame that comes before drawing. Render would empty the buckets,
    // but it is not called here, so they are emptied by hand; otherwise a second Frame in one test
    // would add the same nodes to them again. GetBucket gives a const reference, hence the
    // const_cast.
    void Frame()
    {
        m_scene->CullOctree(m_scene->GetRoot(), SOctreeCell::RootCentre(),
                            SOctreeCell::ROOT_HALF_SIZE, &m_camera, 0);
        m_scene->SelectLights(&m_camera);
        for (uint32_t i = 0; i < SOctreeSceneManager::BUCKET_COUNT; ++i)
            const_cast<std::vector<SSceneNode*>&>(m_scene->GetBucket(i)).clear();
    }

    // Gives the names in list order. Despite the name, lights whose Active is 0 can be among them.
    std::vector<std::string> ActiveNames() const
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < m_scene->GetActiveLightCount(); ++i)
            names.push_back(m_scene->GetActiveLight(i)->GetName());
        return names;
    }

    TSceneHost m_host;
    TOctreeCamera m_camera;
    TOctreeScenePtr m_scene{new SOctreeSceneManager(TCurrentSceneParts())};
    std::vector<TObjectPtr<SLight>> m_lights;
};

TEST_F(SOctreeSceneLightsTest, TheWalkMarksEnabledVisibleLightsActiveWithTheirSortKeys)
{
    SLight* sun = AddLight("sun", SLight::KIND_DIRECTIONAL, SVector3{0.0f, 500.0f, 0.0f}, 1.0f);
    SLight* lamp = AddLight("lamp", SLight::KIND_POINT, SVector3{300.0f, 0.0f, 0.0f}, 100.0f);
    SLight* dark = AddLight("dark", SLight::KIND_POINT, SVector3{0.0f, 0.0f, 300.0f}, 100.0f);
    // The word has full alpha and no red, green or blue. UpdateState follows the colour change,
    // and the walk then leaves this light inactive although it is enabled.
    dark->Color = SColorI::FromWord(0xFF000000u);
    dark->UpdateState();
    SLight* off = AddLight("off", SLight::KIND_SPOT, SVector3{0.0f, 0.0f, -300.0f}, 100.0f);
    off->Enabled = 0;
    off->Active = 1; // left from an earlier frame
    // A stale key that the walk has to overwrite: a directional light gets 0, which the check
    // after Frame confirms.
    sun->SortKey = 7.0f;
    Frame();
    EXPECT_EQ(1u, sun->Active);
    EXPECT_EQ(0.0f, sun->SortKey);
    EXPECT_EQ(1u, lamp->Active);
    // The key is the squared distance to the camera less the squared range: 90000 - 10000 = 80000.
    // A larger range therefore moves a light forward in the list.
    EXPECT_EQ(300.0f * 300.0f - 100.0f * 100.0f, lamp->SortKey);
    EXPECT_EQ(0u, dark->Active);
    EXPECT_EQ(0u, off->Active);
    // Inactive lights are listed after the active ones; the list is not what effects collect.
    EXPECT_EQ((std::vector<std::string>{"sun", "lamp", "dark", "off"}), ActiveNames());
    SLight* collected[16] = {};
    uint32_t count = 0;
    // Four lights are listed but two collected: CollectLights passes over those whose Active is 0.
    m_scene->CollectLights(collected, &count, 1, 16);
    ASSERT_EQ(2u, count);
    EXPECT_EQ(sun, collected[0]);
    EXPECT_EQ(lamp, collected[1]);
}

// p19 goes in first at x 2100 and p0 last at x 200, the reverse of the expected order, so
// insertion order cannot pass for sorting. The list takes 16 lights: the sun, then p0 to p14 (x
// 1600). p15 to p19 are cut.
TEST_F(SOctreeSceneLightsTest, TheSixteenNearestLightsAfterTheDirectionalOnesAreListed)
{
    // Added farthest first; each 100 units nearer than the one before.
    for (int32_t i = 20; i-- > 0;)
        AddLight("p" + std::to_string(i), SLight::KIND_POINT,
                 SVector3{200.0f + 100.0f * static_cast<float>(i), 0.0f, 0.0f}, 50.0f);
    AddLight("sun", SLight::KIND_DIRECTIONAL, SVector3::ZERO, 1.0f);
    // Its range ends more than 6000 beyond the camera.
    AddLight("far", SLight::KIND_POINT, SVector3{0.0f, 0.0f, -9000.0f}, 2999.0f);
    Frame();
    std::vector<std::string> expected = {"sun"};
    for (int32_t i = 0; i < 15; ++i)
        expected.push_back("p" + std::to_string(i));
    EXPECT_EQ(expected, ActiveNames());
    EXPECT_EQ(0u, m_scene->GetCastingLightCount());

    SLight* collected[8] = {};
    uint32_t count = 0;
    m_scene->CollectLights(collected, &count, 1, 8);
    // The list holds 16 lights, but the caller's capacity of 8 ends the copying.
    EXPECT_EQ(8u, count);
    // Either a third argument of 0 or the row's switch at 0 gives no lights. count still holds 8
    // from the call before, so reading 0 shows that it is written and not left alone.
    m_scene->CollectLights(collected, &count, 0, 8);
    EXPECT_EQ(0u, count);
    m_host.CurrentRow().UseDynamicLighting = 0;
    m_scene->CollectLights(collected, &count, 1, 8);
    EXPECT_EQ(0u, count);
}

TEST_F(SOctreeSceneLightsTest, ARangeEndingExactlyAtTheLimitIsListed)
{
    // 9000 - 3000 is exactly 6000, which still counts as within the limit, while a range of 2999
    // gives 6001 and does not. The light is alone in the scene, so the cut at 16 plays no part.
    AddLight("edge", SLight::KIND_POINT, SVector3{0.0f, 0.0f, -9000.0f}, 3000.0f);
    Frame();
    EXPECT_EQ((std::vector<std::string>{"edge"}), ActiveNames());
}

// Frame is not called, so Active and SortKey keep the values set by hand and the comparison is
// tested by itself.
TEST_F(SOctreeSceneLightsTest, CompareOrdersDirectionalThenActiveThenSortKey)
{
    SLight* a = AddLight("a", SLight::KIND_POINT, SVector3::ZERO, 10.0f);
    SLight* b = AddLight("b", SLight::KIND_POINT, SVector3::ZERO, 10.0f);
    a->Active = 1;
    b->Active = 1;
    a->SortKey = 5.0f;
    b->SortKey = 9.0f;
    EXPECT_LT(SOctreeSceneManager::CompareLights(a, b), 0);
    EXPECT_GT(SOctreeSceneManager::CompareLights(b, a), 0);
    // Equal lights compare as 0; neither name nor address breaks the tie, so their order in the
    // list is open.
    b->SortKey = 5.0f;
    EXPECT_EQ(0, SOctreeSceneManager::CompareLights(a, b));
    a->Active = 0;
    EXPECT_GT(SOctreeSceneManager::CompareLights(a, b), 0);
    // a is still inactive here and yet comes first, so the directional kind outweighs the active
    // state, which in turn outweighs the key.
    a->Kind = SLight::KIND_DIRECTIONAL;
    EXPECT_LT(SOctreeSceneManager::CompareLights(a, b), 0);
}

TEST_F(SOctreeSceneLightsTest, APointIsLitByTheDirectionalLightOrTheNearestThatReachesIt)
{
    // near and twin get the same key, 10000 - 22500 = -12500, and the spot gets 90000 - 100 =
    // 89900. The first two therefore fill slots 0 and 1 in either order, which is why the check
    // below compares with GetActiveLight(1) and not with a name.
    SLight* near = AddLight("near", SLight::KIND_POINT, SVector3{100.0f, 0.0f, 0.0f}, 150.0f);
    SLight* twin = AddLight("twin", SLight::KIND_POINT, SVector3{-100.0f, 0.0f, 0.0f}, 150.0f);
    SLight* spot = AddLight("spot", SLight::KIND_SPOT, SVector3{0.0f, 0.0f, 300.0f}, 10.0f);
    spot->OuterCone = 0.5f; // looking along +z
    Frame();
    // Equally near: the later of the list wins.
    SLight* found = m_scene->FindLightAt(SVector3::ZERO);
    EXPECT_TRUE(found == near || found == twin);
    EXPECT_EQ(m_scene->GetActiveLight(1), found);
    // near is now 90 away and twin 110. Both reach the point with their range of 150, so the
    // distance decides.
    EXPECT_EQ(near, m_scene->FindLightAt(SVector3{10.0f, 0.0f, 0.0f}));
    // The spot's cone holds the point whatever its range; behind it nothing reaches.
    EXPECT_EQ(spot, m_scene->FindLightAt(SVector3{0.0f, 0.0f, 360.0f}));
    // The point is 60 behind the spot, and about 260 from near and twin, beyond their range of
    // 150.
    EXPECT_EQ(nullptr, m_scene->FindLightAt(SVector3{0.0f, 0.0f, 240.0f}));
    // Out of every range and cone.
    EXPECT_EQ(nullptr, m_scene->FindLightAt(SVector3{0.0f, 900.0f, 0.0f}));

    AddLight("sun", SLight::KIND_DIRECTIONAL, SVector3::ZERO, 1.0f)->Enabled = 0;
    Frame();
    // A disabled directional light lights nothing.
    EXPECT_EQ(near, m_scene->FindLightAt(SVector3{10.0f, 0.0f, 0.0f}));
    // near still reaches the point, but an enabled directional light is chosen before distance is
    // looked at.
    SLight* sun = AddLight("sun2", SLight::KIND_DIRECTIONAL, SVector3::ZERO, 1.0f);
    Frame();
    EXPECT_EQ(sun, m_scene->FindLightAt(SVector3{10.0f, 0.0f, 0.0f}));
}

TEST_F(SOctreeSceneLightsTest, ALightLeavingTheSceneLeavesTheFramesLists)
{
    SLight* lamp = AddLight("lamp", SLight::KIND_POINT, SVector3{300.0f, 0.0f, 0.0f}, 100.0f);
    AddLight("other", SLight::KIND_POINT, SVector3{400.0f, 0.0f, 0.0f}, 100.0f);
    Frame();
    ASSERT_EQ(2u, m_scene->GetActiveLightCount());
    // The list is corrected at once, without another Frame, so no pointer to the removed light
    // stays in it. The test's own reference keeps lamp itself alive.
    m_scene->RemoveSceneNode(lamp);
    EXPECT_EQ((std::vector<std::string>{"other"}), ActiveNames());
    m_scene->Clear();
    EXPECT_EQ(0u, m_scene->GetActiveLightCount());
}

TEST_F(SOctreeSceneLightsTest, NodesDrawnInTheFrameCollectItsLightsAndTheListsEndWithIt)
{
    SSceneCreators creators;
    creators.CreateCamera = &SCamera::Create;
    // The creators must be registered before the viewport is built, since its camera comes from
    // them. The inner block ends the viewport before they are set back to null, and that happens
    // before the local creators object goes.
    SSetSceneCreators(&creators);
    {
        SViewport view(nullptr, 800, 600, SViewport::SCENE_FLAGS, 4.0f / 3.0f);
        ICamera* camera = view.GetCamera();
        ASSERT_NE(nullptr, camera);
        camera->SetPosition(SVector3::ZERO);
        camera->SetRotation(SQuaternion::IDENTITY);
        camera->SetClipPlanes(1.0f, 10000.0f);
        // The matrices are refreshed after position, rotation and clip planes, so the view that
        // culls matches the values just set.
        camera->UpdateMatrices();
        AddLight("ahead", SLight::KIND_POINT, SVector3{0.0f, 0.0f, 500.0f}, 100.0f);
        AddLight("behind", SLight::KIND_POINT, SVector3{0.0f, 0.0f, -500.0f}, 100.0f);
        AddLight("sun", SLight::KIND_DIRECTIONAL, SVector3::ZERO, 1.0f);
        TObjectPtr<TLitNode> lit(new TLitNode(m_scene.get(), SVector3{0.0f, 0.0f, 300.0f}));
        ASSERT_EQ(1, m_scene->AddSceneNode(lit.get()));
        TSceneRenderInterface ri;
        m_scene->Render(&ri, &view);
        // The directional light comes first, and the one behind the camera is missing. "ahead" is
        // 200 from the node with a range of 100 and is collected all the same, so its range does
        // not have to reach the node.
        EXPECT_EQ((std::vector<std::string>{"sun", "ahead"}), lit->Seen);
        EXPECT_EQ(0u, m_scene->GetActiveLightCount());
        m_scene->Clear();
    }
    SSetSceneCreators(nullptr);
}

TEST_F(SOctreeSceneLightsTest, AnEffectInTheSceneIsLitByItsLightsAndAmbience)
{
    // A red light 10 above the effect with range 20 gives intensity 1 at the effect's centre.
    SLight* red = AddLight("red", SLight::KIND_POINT, SVector3{0.0f, 10.0f, 0.0f}, 20.0f);
    red->Color = SColorI::FromWord(0xFFFF0000u);
    red->UpdateState();
    Frame();
    TObjectPtr<SEffect> effect = TCreate<SEffect>("SEffect");
    effect->SetLocalBox(
        SBox{SVector3{-1.0f, -1.0f, -1.0f}, SVector3{1.0f, 1.0f, 1.0f}, SBox::FINITE});
    // The effect is not added as a node; it learns of the scene through its placement, which is
    // taken back before the test ends.
    effect->SetPlacement(m_scene.get(), nullptr);
    m_host.LightEnvironment = 1;
    // A negative environment intensity takes the ambient grey away, so the sum stays below 1.
    m_host.LightIntensity = -5.0f;
    float rgba[4] = {};
    effect->GetLightColor(rgba);
    effect->SetPlacement(nullptr, nullptr);
    // 77 is 0x4D, the default grey, so grey is about 1.51. Red comes to 2 - 1.51 = 0.49; green and
    // blue have no light to offset the loss and are held at 0.
    const float grey = 5.0f * 77.0f / 255.0f;
    EXPECT_NEAR(2.0f - grey, rgba[0], 1e-5f);
    EXPECT_EQ(0.0f, rgba[1]);
    EXPECT_EQ(0.0f, rgba[2]);
    EXPECT_EQ(0.0f, rgba[3]);
}

TEST_F(SOctreeSceneLightsTest, WithoutVolumesTheAmbientColourIsTheDefaultGrey)
{
    uint8_t rgba[4] = {};
    m_scene->GetAmbientColorAt(SVector3::ZERO, rgba);
    EXPECT_EQ(0x4D, rgba[0]);
    EXPECT_EQ(0x4D, rgba[1]);
    EXPECT_EQ(0x4D, rgba[2]);
    EXPECT_EQ(0xFF, rgba[3]);
}
} // namespace
