// The placeholder billboard of a skeletal instance: its simple figure stands where the instance
// is while resources are fetched on demand, and nowhere otherwise.
#include <gtest/gtest.h>

#include <memory>

#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/overlay/SCasualDrawList.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/INavigation.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

namespace
{
// A navigation that moves logic positions by (1000, 0, 2000) into the world and answers nothing
// else.
class TFigureNavigation final : public TNavigationDefaults
{
public:
    // The count is a constant because the fixture holds the navigation as a plain member, so
    // taking or dropping references never frees it.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    uint32_t GetRefCount() override { return 1; }
    int32_t GetLogicHeight(int32_t, int32_t, SNavQuery*, SNavHit*, int32_t*, int32_t, int32_t,
                           int32_t) override
    {
        return 0;
    }
    int32_t FindPath(const SLogicVectorBase&, const SLogicVectorBase&, SLogicVectorBase*, int32_t,
                     int32_t*, int32_t, SNavQuery*, int32_t, int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t GetGroundHeights(float*, float*, float*, float, float, float, float, float, float,
                             float, SNavQuery*, int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t GetGroundPoint(float*, float*, float*, float, float, float, float, float, float, float,
                           float, SNavQuery*, int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t CheckMove(const SLogicVectorBase&, const SLogicVectorBase&, SNavQuery*, int32_t,
                      SNavHit*, int32_t, int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t CheckLogicLine(const SLogicVectorBase&, const SLogicVectorBase&, SNavQuery*, SNavHit*,
                           int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t CheckLine(const SLogicVectorBase&, const SLogicVectorBase&, SNavQuery*, SNavHit*,
                      int32_t, int32_t) override
    {
        return 0;
    }
    int32_t CheckPoint(const SLogicVectorBase&, SNavQuery*, SNavHit*, int32_t, int32_t) override
    {
        return 0;
    }
    // The integer conversion answers the origin on purpose of contrast with the float one: a point
    // converted through here would land at x 0 and not at the shifted place the test expects.
    SVector3 LogicToWorld(const int32_t*) override { return SVector3::ZERO; }
    // Shifts x by 1000 and z by 2000 and keeps y, so a converted position cannot be mistaken for
    // an unconverted one. The input must hold three floats.
    SVector3 LogicToWorldF(const float* l) override
    {
        return SVector3{l[0] + 1000.0f, l[1], l[2] + 2000.0f};
    }
    void WorldToLogic(const SVector3&, int32_t*) override {}
    void WorldToLogicF(const SVector3&, float*) override {}
    SVector3 GetLogicOrigin() override { return SVector3::ZERO; }
    void PrepareLoad() override {}
    int32_t CheckNodeMove(const float*, const float*, float*, SVector3*, int32_t*) override
    {
        return 0;
    }
    int32_t CheckNodeMoveGround(const float*, const float*, float*, SVector3*, int32_t*) override
    {
        return 0;
    }
};

// Lets a unique_ptr own the reference-counted list by giving its reference back through Release
// instead of deleting it.
struct TReleaseFigureList
{
    void operator()(SCasualDrawList* list) const { list->Release(); }
};

class SSkeletalInstanceSimpleFigureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The creators have to be installed before the viewport is built, since its camera is
        // expected to come from them. The table is a local, so it is uninstalled again before
        // SetUp returns.
        SSceneCreators creators;
        creators.CreateCamera = &SCamera::Create;
        SSetSceneCreators(&creators);
        m_view = std::make_unique<SViewport>(nullptr, 800, 600, SViewport::SCENE_FLAGS, 1.0f);
        SSetSceneCreators(nullptr);
        ICamera* camera = m_view->GetCamera();
        ASSERT_NE(nullptr, camera);
        // With the camera at the origin, a point's squared distance is simply the sum of its
        // squared coordinates. The matrices are updated last, after both position and rotation are
        // set.
        camera->SetPosition(SVector3::ZERO);
        camera->SetRotation(SQuaternion::IDENTITY);
        camera->UpdateMatrices();
        m_host.SlotNavigations[0] = &m_navigation;
        // Together with the list below and a figure on the instance, this meets the conditions for
        // a point; the second test takes them away one at a time.
        m_host.DownloadOnDemand = 1;
        m_host.CasualDrawList = m_list.get();
        m_instance = TCreate<SSkeletalInstance>("SSkeletalInstance");
        ASSERT_NE(nullptr, m_instance);
        // The instance holds the figure's reference.
        m_figure = TCreate<STexture>("STexture").release();
        ASSERT_NE(nullptr, m_figure);
        m_instance->simpleFigure = m_figure;
        m_instance->SetPosition(SVector3{3.0f, 0.0f, 4.0f}, 0);
    }

    // Returns the list's own vector by reference, so clearing it empties the list. It reads the
    // fixture's list directly and works even while the host's pointer is null.
    std::vector<SCasualPoint>& Points() { return m_list->GetPoints(); }

    // Members are destroyed in reverse order, so the instance goes first, while the list, view,
    // navigation and host it may use still exist.
    TSceneHost m_host;
    TFigureNavigation m_navigation;
    std::unique_ptr<SViewport> m_view;
    std::unique_ptr<SCasualDrawList, TReleaseFigureList> m_list{new SCasualDrawList()};
    TObjectPtr<SSkeletalInstance> m_instance;
    // A plain pointer without a reference of its own, valid only as long as the instance's
    // reference is held.
    STexture* m_figure = nullptr;
};
} // namespace

// The simple figure is the placeholder: its point stands at the instance's world position, or at
// its logic position taken into the world when the instance keeps one.
TEST_F(SSkeletalInstanceSimpleFigureTest, TheSimpleFigureStandsWhereTheInstanceIs)
{
    m_instance->AddSimpleFigurePoints(m_view.get());
    ASSERT_EQ(1u, Points().size());
    EXPECT_EQ(static_cast<SMaterial*>(m_figure), Points()[0].material);
    EXPECT_EQ(3.0f, Points()[0].position.x);
    EXPECT_EQ(4.0f, Points()[0].position.z);
    // The instance is at (3, 0, 4) and the camera at the origin, so 3*3 + 0*0 + 4*4 = 25.
    EXPECT_FLOAT_EQ(25.0f, Points()[0].distanceSquared);

    // Drops the first point so that the count of one below can only come from the second call.
    Points().clear();
    m_instance->SetPosition(SVector3{1.0f, 2.0f, 3.0f}, 1);
    // The flag is added to the current ones so that the instance's other status bits stay as they
    // were.
    m_instance->SetStatusFlags(
        static_cast<uint8_t>(m_instance->GetStatusFlags() | ISceneNode::STATUS_LOGIC_POSITION));
    m_instance->AddSimpleFigurePoints(m_view.get());
    ASSERT_EQ(1u, Points().size());
    // The logic position (1, 2, 3) passes through LogicToWorldF: 1 + 1000 = 1001, y stays 2, and 3
    // + 2000 = 2003.
    EXPECT_EQ(1001.0f, Points()[0].position.x);
    EXPECT_EQ(2.0f, Points()[0].position.y);
    EXPECT_EQ(2003.0f, Points()[0].position.z);
}

// No point while resources are not fetched on demand, without the facade's list, without a
// figure or with a figure whose load failed.
TEST_F(SSkeletalInstanceSimpleFigureTest, NoPointWithoutOnDemandDownloadOrAUsableFigure)
{
    // The list is not cleared between the steps, so a point added by one step also fails the later
    // ones; the first message reported names the cause.
    m_host.DownloadOnDemand = 0;
    m_instance->AddSimpleFigurePoints(m_view.get());
    EXPECT_TRUE(Points().empty()) << "on-demand download off";

    m_host.DownloadOnDemand = 1;
    m_host.CasualDrawList = nullptr;
    m_instance->AddSimpleFigurePoints(m_view.get());
    // Restored at once, so that the next steps find a list and their empty result depends on the
    // figure alone.
    m_host.CasualDrawList = m_list.get();
    EXPECT_TRUE(Points().empty()) << "no list";

    // Completing the load with no data and zero size puts the figure into its failed state while
    // the instance still points to it.
    m_figure->FileOverlapAsynComplete(nullptr, 0);
    m_instance->AddSimpleFigurePoints(m_view.get());
    EXPECT_TRUE(Points().empty()) << "failed figure";

    // The field is cleared before the reference is dropped, so the instance is never left pointing
    // to a released texture. The Release gives back the reference that SetUp handed to the
    // instance.
    m_instance->simpleFigure = nullptr;
    m_figure->Release();
    m_instance->AddSimpleFigurePoints(m_view.get());
    EXPECT_TRUE(Points().empty()) << "no figure";
}
