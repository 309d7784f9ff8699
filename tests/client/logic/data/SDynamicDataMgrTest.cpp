/*
 * Exercises a module that publishes itself to Lua as G_DataMgr and lends containers from pools.
 * Init needs a script environment that knows the module's type; before it succeeds, the allocation
 * calls tried here return null. Containers are allocated, filled and recycled, and must come out
 * empty the next time. Two containers belong to the module itself, stay at the same address
 * through Init and are never lent out. Containers still on loan are finished at UnInit or when the
 * module is destroyed.
 */
#include "client/logic/data/SDynamicDataMgr.h"

#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/io/SStrOutput.h"
#include "tests/client/logic/support/TClientScriptEnv.h"
#include "tests/client/logic/support/TToluaTypes.h"

namespace
{
class SDynamicDataMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The type has to be known to Lua before Init, which fails without it.
        TDeclareToluaTypes(m_env.Env()->GetLuaState(), {"SDynamicDataMgr"});
        ASSERT_EQ(m_module.Init(), 1);
    }

    // Declared before the module, so it is destroyed after it and the Lua state outlives the
    // module's own teardown.
    TClientScriptEnv m_env;
    SDynamicDataMgr m_module;
};

TEST_F(SDynamicDataMgrTest, InitPublishesTheModule)
{
    lua_State* L = m_env.Env()->GetLuaState();
    EXPECT_EQ(TGlobalObject(L, "G_DataMgr"), &m_module);
    m_env.Run("ModType = tolua.type(G_DataMgr)");
    EXPECT_EQ(m_env.Text("ModType"), "SDynamicDataMgr");
    // Init and the script run must leave the Lua stack balanced.
    EXPECT_EQ(m_env.Env()->GetTop(), 0);

    SStrOutput text;
    EXPECT_EQ(m_module.DumpMemory(&text), 0u);
    EXPECT_EQ(text.GetString(), "");
}

TEST(SDynamicDataMgrInitTest, InitEmptiesTheOwnContainers)
{
    TClientScriptEnv env;
    TDeclareToluaTypes(env.Env()->GetLuaState(), {"SDynamicDataMgr"});
    SDynamicDataMgr module;
    // Both pointers are taken and used before Init, to show that it empties these containers in
    // place instead of replacing them.
    SMiniDataMgr* mini = module.GetMiniDataMgr();
    SComplexDataMgr* complex = module.GetComplexDataMgr();
    mini->PushData(1, 1);
    mini->RangeFilter(0, 5);
    complex->PushData(1, 1);
    complex->RangeFilter(SComplexDataMgr::NO_BOUND, SComplexDataMgr::NO_BOUND);
    ASSERT_EQ(mini->GetFilterResCnt(), 1);
    ASSERT_EQ(complex->GetFilterResCnt(), 1);
    ASSERT_EQ(module.Init(), 1);
    EXPECT_EQ(mini->GetSortResCnt(), 0);
    EXPECT_EQ(mini->GetFilterResCnt(), 0);
    EXPECT_EQ(complex->GetSortResCnt(), 0);
    EXPECT_EQ(complex->GetFilterResCnt(), 0);
    EXPECT_EQ(module.GetMiniDataMgr(), mini);
    EXPECT_EQ(module.GetComplexDataMgr(), complex);
}

TEST(SDynamicDataMgrInitTest, InitFailsWithoutEnvironmentOrType)
{
    SDynamicDataMgr module;
    // No environment exists yet at this point, so this is the first of the two ways to fail; the
    // second has an environment that lacks the type.
    EXPECT_EQ(module.Init(), 0);
    // Nothing can be handed out before the pools are set up.
    EXPECT_EQ(module.AllocateMiniDataMgr(), nullptr);
    EXPECT_EQ(module.AllocIntervalTree(), nullptr);
    TClientScriptEnv env; // without the type
    EXPECT_EQ(module.Init(), 0);
    // A failed Init leaves no global behind that scripts could pick up.
    EXPECT_EQ(env.Text("G_DataMgr"), "<nil>");
    EXPECT_EQ(env.Env()->GetTop(), 0);
}

TEST_F(SDynamicDataMgrTest, ContainersComeOutEmptyAndTheirBlocksAreReused)
{
    SDataMapMgr* map = m_module.AllocateMapMgr();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetValueNum(), 0);
    // Leaves a record, a sorted copy and an iteration position behind, three separate pieces of
    // state that must all be gone when the block is reused.
    map->SetKeyVal(1, 2);
    map->Sort();
    map->BeginIter();
    m_module.RecycleMapMgr(map);
    SDataMapMgr* again = m_module.AllocateMapMgr();
    EXPECT_EQ(again, map); // the block given back last is taken first
    EXPECT_EQ(again->GetValueNum(), 0);
    EXPECT_EQ(again->GetSortResultNum(), 0);
    EXPECT_EQ(again->GetNextIterKey(), -1);

    SMiniDataMgr* mini = m_module.AllocateMiniDataMgr();
    ASSERT_NE(mini, nullptr);
    mini->PushData(1, 1);
    m_module.RecycleMiniDataMgr(mini);
    mini = m_module.AllocateMiniDataMgr();
    EXPECT_EQ(mini->GetSortResCnt(), 0);

    SComplexDataMgr* complex = m_module.AllocateComplexDataMgr();
    ASSERT_NE(complex, nullptr);
    complex->PushData(1, 2, 3, 4);
    m_module.RecycleComplexDataMgr(complex);
    complex = m_module.AllocateComplexDataMgr();
    EXPECT_EQ(complex->GetSortResCnt(), 0);

    SDataVectorMgr* vector = m_module.AllocateVectorMgr();
    ASSERT_NE(vector, nullptr);
    vector->PushData(1, 1);
    m_module.RecycleVectorMgr(vector);
    vector = m_module.AllocateVectorMgr();
    EXPECT_EQ(vector->GetDataNum(), 0);

    SIntervalTree* tree = m_module.AllocIntervalTree();
    ASSERT_NE(tree, nullptr);
    tree->Insert(1, 5);
    m_module.RecycleIntervalTree(tree);
    tree = m_module.AllocIntervalTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetSize(), 0);
    EXPECT_EQ(tree->Search(0, 10), nullptr);
    // Being empty is not enough: a reused tree must still be able to take new intervals.
    EXPECT_EQ(tree->Insert(1, 5), 1);

    SItemRecommendTree* recommend = m_module.AllocIRecommendTree();
    ASSERT_NE(recommend, nullptr);
    recommend->Insert(1, 1, 1);
    m_module.RecycleIRecommendTree(recommend);
    recommend = m_module.AllocIRecommendTree();
    EXPECT_EQ(recommend->NextScore(), -1);
    EXPECT_EQ(recommend->FindFirstLower(10, 0, 1), nullptr);
}

TEST_F(SDynamicDataMgrTest, NilOwnAndGivenBackContainersAreIgnoredByRecycle)
{
    SMiniDataMgr* ownMini = m_module.GetMiniDataMgr();
    SComplexDataMgr* ownComplex = m_module.GetComplexDataMgr();
    ownMini->PushData(1, 1);
    ownComplex->PushData(1, 1);
    m_module.RecycleMiniDataMgr(ownMini);
    m_module.RecycleComplexDataMgr(ownComplex);
    m_module.RecycleMiniDataMgr(nullptr);
    m_module.RecycleComplexDataMgr(nullptr);
    m_module.RecycleMapMgr(nullptr);
    m_module.RecycleVectorMgr(nullptr);
    m_module.RecycleIntervalTree(nullptr);
    m_module.RecycleIRecommendTree(nullptr);
    // The own containers were not given to a pool: they keep their records,
    // and no allocation hands them out.
    EXPECT_EQ(ownMini->GetSortResCnt(), 1);
    EXPECT_EQ(ownComplex->GetSortResCnt(), 1);
    // Several allocations, because a container wrongly put into a pool could come out later than
    // the first call.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NE(m_module.AllocateMiniDataMgr(), ownMini);
        EXPECT_NE(m_module.AllocateComplexDataMgr(), ownComplex);
    }

    // A container given back twice enters its pool once.
    SDataVectorMgr* vector = m_module.AllocateVectorMgr();
    m_module.RecycleVectorMgr(vector);
    m_module.RecycleVectorMgr(vector);
    // If the second recycle had added the block again, both allocations would return it and two
    // users would overwrite each other's records.
    SDataVectorMgr* first = m_module.AllocateVectorMgr();
    SDataVectorMgr* second = m_module.AllocateVectorMgr();
    EXPECT_EQ(first, vector);
    EXPECT_NE(second, vector);
    SIntervalTree* tree = m_module.AllocIntervalTree();
    m_module.RecycleIntervalTree(tree);
    m_module.RecycleIntervalTree(tree);
    EXPECT_EQ(m_module.AllocIntervalTree(), tree);
    EXPECT_NE(m_module.AllocIntervalTree(), tree);
}

// Scripts allocate and recycle every frame; the interval trees share one node
// pool. Containers still held at UnInit are finished with the pools.
TEST_F(SDynamicDataMgrTest, ManyCyclesAndUnInitWithLiveContainers)
{
    // These hold what is deliberately not recycled, so that the pools serve new requests while
    // older blocks are still in use.
    std::vector<SMiniDataMgr*> minis;
    std::vector<SDataMapMgr*> maps;
    std::vector<SIntervalTree*> trees;
    std::vector<SItemRecommendTree*> recommends;
    for (int frame = 0; frame < 300; ++frame)
    {
        SMiniDataMgr* mini = m_module.AllocateMiniDataMgr();
        SComplexDataMgr* complex = m_module.AllocateComplexDataMgr();
        SDataMapMgr* map = m_module.AllocateMapMgr();
        SDataVectorMgr* vector = m_module.AllocateVectorMgr();
        SIntervalTree* tree = m_module.AllocIntervalTree();
        SItemRecommendTree* recommend = m_module.AllocIRecommendTree();
        ASSERT_TRUE(mini && complex && map && vector && tree && recommend);
        for (int32_t i = 0; i < 20; ++i)
        {
            mini->PushData(i, frame - i);
            complex->PushData(i, i, frame, -i);
            // In frame 0 each key is 0, so that map ends with one entry, overwritten up to the
            // value 19; later frames get 20 separate keys.
            map->SetKeyVal(i * frame, i);
            vector->PushData(i, i);
            ASSERT_EQ(tree->Insert(i, i + frame), 1);
            recommend->Insert(i % 5, uint32_t(i), uint8_t(i % 3));
        }
        m_module.RecycleComplexDataMgr(complex);
        m_module.RecycleVectorMgr(vector);
        // Every other frame keeps some containers alive.
        if (frame % 2 == 0)
        {
            minis.push_back(mini);
            maps.push_back(map);
            trees.push_back(tree);
            recommends.push_back(recommend);
        }
        else
        {
            m_module.RecycleMiniDataMgr(mini);
            m_module.RecycleMapMgr(map);
            m_module.RecycleIntervalTree(tree);
            m_module.RecycleIRecommendTree(recommend);
        }
        // The trees still held keep their own intervals.
        if (!trees.empty())
        {
            // The front tree dates from frame 0, so it has lived through all later allocations and
            // recycling; losing a node to another tree would change its size.
            ASSERT_EQ(trees.front()->GetSize(), 20);
        }
    }
    // Gives back every third of the 150 kept trees, 50 in all, so that UnInit meets a mixture of
    // returned and live ones.
    for (size_t i = 0; i < trees.size(); i += 3)
        m_module.RecycleIntervalTree(trees[i]);
    // A set drops duplicates, so equal sizes prove that no container still on loan was handed out
    // a second time.
    std::set<void*> distinct(minis.begin(), minis.end());
    EXPECT_EQ(distinct.size(), minis.size());
    // The fixture destroys the module afterwards, so its destructor also runs after an explicit
    // UnInit.
    m_module.UnInit();
}

// Has no checks after the allocations: the test is that leaving the scope, without UnInit or any
// recycling, ends cleanly. The module is declared after the environment and is therefore destroyed
// first.
TEST(SDynamicDataMgrInitTest, DestructionFinishesLiveContainers)
{
    TClientScriptEnv env;
    TDeclareToluaTypes(env.Env()->GetLuaState(), {"SDynamicDataMgr"});
    SDynamicDataMgr module;
    ASSERT_EQ(module.Init(), 1);
    module.AllocateMapMgr()->SetKeyVal(1, 1);
    module.AllocIntervalTree()->Insert(1, 2);
    module.AllocIRecommendTree()->Insert(1, 1, 1);
    module.AllocateMiniDataMgr()->PushData(1, 1);
}
} // namespace
