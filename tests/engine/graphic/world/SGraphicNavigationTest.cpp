#include <gtest/gtest.h>

#include "engine/graphic/facade/SGraphic.h"
#include "engine/scene/map/SNavigation.h"
#include "tests/engine/graphic/world/TWorldFixture.h"

// The facade's map operations on the scene module's navigation registry: opening a map takes
// the navigation of its name, closing releases it, and the logic's reference keeps it alive.
namespace
{
class SGraphicNavigationTest : public TWorldTest
{
protected:
    void SetUp() override
    {
        TWorldTest::SetUp();
        SSceneCreators creators = TWorldSceneCreators();
        creators.LoadNavigation = &SNavigation::LoadNavigation;
        SSetSceneCreators(&creators);
    }
};

TEST_F(SGraphicNavigationTest, MapsLoadAndReleaseTheirNavigationsThroughTheRegistry)
{
    InitQuietly(0);
    ASSERT_EQ(1, m_graphic->_OpenMap("field"));
    ASSERT_EQ(1, m_graphic->_OpenMap("cave"));
    SNavigation* field = SNavigation::FindRegistered("Map/field.Nav");
    ASSERT_NE(nullptr, field);
    EXPECT_EQ(field, m_graphic->FindMapByName("field")->navigation);
    EXPECT_NE(field, m_graphic->FindMapByName("cave")->navigation);
    // The map's reference and the one found.
    EXPECT_EQ(2u, field->GetRefCount());
    EXPECT_EQ(1u, field->Release());
    // Opened, not yet read: an empty collision octree and not loaded.
    EXPECT_EQ(0, field->IsNavigationLoaded());
    EXPECT_NE(nullptr, field->GetRoot());

    // The logic's map geometry shares the navigation of the same name.
    SNavigation* logic = SNavigation::LoadByMapName("Map/field.Nav");
    EXPECT_EQ(field, logic);
    EXPECT_EQ(2u, field->GetRefCount());
    m_graphic->_CloseMap("field");
    SNavigation* kept = SNavigation::FindRegistered("Map/field.Nav");
    EXPECT_EQ(field, kept);
    EXPECT_EQ(1u, kept->Release());
    EXPECT_EQ(1u, logic->GetRefCount());
    logic->Release();
    EXPECT_EQ(nullptr, SNavigation::FindRegistered("Map/field.Nav"));

    m_graphic->_CloseMap("cave");
    EXPECT_EQ(nullptr, SNavigation::FindRegistered("Map/cave.Nav"));
}
} // namespace
