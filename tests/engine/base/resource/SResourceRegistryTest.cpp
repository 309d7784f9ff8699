/*
 * Checks how the registry shares one object per class and name and when it lets go of it. The
 * registry keeps a reference of its own, and each successful SResourceFindOrCreate gives the
 * caller another, which the caller must release. Once only the registry's reference is left, the
 * object is idle and can be freed by a timed sweep, a purge, a registry-aware release or the
 * registry's end. The tests set the clock by hand and follow reference counts, entry counts and
 * destroyed counters.
 */
#include "engine/base/resource/SResourceRegistry.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/system/STime.h"
#include "tests/engine/base/resource/TResourceClasses.h"
#include "tests/engine/base/resource/TResourceFakes.h"

namespace
{
// Not 0, because a last-use time of 0 is what a sweep writes to a resource in use.
constexpr uint32_t REGISTRY_START_MS = 1000000;

class SResourceRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        STimeSetTestMilliSecondes(REGISTRY_START_MS);
        SResourceRegistryInit(m_registry);
    }
    void TearDown() override { STimeClearTestClock(); }

    SGraphicObject* Get(const char* className, const char* name, int32_t create = 1)
    {
        return SResourceFindOrCreate(m_registry, className, name, create);
    }

    size_t Count() const { return m_registry->m_entries.size(); }

    // Advances the clock to `ms` after the start, then sweeps with the frame's seconds.
    void SweepAt(uint32_t ms, float seconds)
    {
        // The time is set, not added, so two sweeps at the same `ms` differ only in the seconds
        // they bring. Those seconds decide whether a sweep runs; the clock decides which resources
        // are old enough.
        STimeSetTestMilliSecondes(REGISTRY_START_MS + ms);
        SResourceGarbageCollect(m_registry, seconds);
    }

    TResourceHost m_host;
    // Points into m_host, which must therefore be declared first.
    SResourceRegistry* m_registry = &m_host.m_registry;
};

TEST_F(SResourceRegistryTest, KeysAreTheCrcOfClassHashName)
{
    // The registry may be null here, as the key depends on the class and the name alone.
    EXPECT_EQ(SResourceKey(nullptr, "SStaticMesh", "tree01"), 343904855u);
    EXPECT_EQ(SResourceKey(m_registry, nullptr, "tree01"), 0xFFFFFFFFu);
    EXPECT_EQ(SResourceKey(m_registry, "SStaticMesh", nullptr), 0xFFFFFFFFu);
    // 255 characters fit; one more is refused rather than cut.
    EXPECT_NE(SResourceKey(m_registry, "SStaticMesh", std::string(243, 'n').c_str()), 0xFFFFFFFFu);
    // The class has 11 characters and the separator is one more: 11 + 1 + 243 = 255 fits, and 244
    // makes 256. The refusal gives the same value as a null class or name.
    EXPECT_EQ(SResourceKey(m_registry, "SStaticMesh", std::string(244, 'n').c_str()), 0xFFFFFFFFu);
}

TEST_F(SResourceRegistryTest, OneObjectPerClassAndName)
{
    SGraphicObject* first = Get("SStaticMesh", "tree01");
    ASSERT_NE(first, nullptr);
    SGraphicObject* second = Get("SStaticMesh", "tree01");
    EXPECT_EQ(first, second);
    // The registry's reference and one for each of the two calls. SResourceFind below leaves the
    // count at 3.
    EXPECT_EQ(first->GetRefCount(), 3u);
    EXPECT_STREQ(first->GetName(), "tree01");
    EXPECT_EQ(first->GetRegistryKey(), 343904855u);
    EXPECT_EQ(first->GetLastUseTime(), REGISTRY_START_MS);
    EXPECT_EQ(SResourceFind(m_registry, 343904855u), first);
    EXPECT_EQ(first->GetRefCount(), 3u);
    EXPECT_EQ(SResourceFind(m_registry, 1u), nullptr);
    // The same name in another class is another resource.
    SGraphicObject* texture = Get("STexture", "tree01");
    EXPECT_NE(texture, first);
    EXPECT_EQ(Get("SStaticMesh", "tree01", 0), first);
    EXPECT_EQ(Count(), 2u);
    // Three releases: the call with create 0 found the object and added a reference too.
    first->Release();
    first->Release();
    first->Release();
    texture->Release();
}

TEST_F(SResourceRegistryTest, RefusesWhatItCannotRegister)
{
    const char* const classes[] = {"TPlainResource", "SCameraAction", "TNotResource",
                                   "SNoSuchClass", "SMaterial"};
    for (const char* className : classes)
    {
        SCOPED_TRACE(className);
        EXPECT_EQ(Get(className, "x"), nullptr);
    }
    EXPECT_EQ(Get(nullptr, "x"), nullptr);
    EXPECT_EQ(Get("STexture", nullptr), nullptr);
    EXPECT_EQ(SResourceFindOrCreate(nullptr, "STexture", "x", 1), nullptr);
    EXPECT_EQ(Get("STexture", "missing", 0), nullptr);
    // Names longer than an object's name would load another resource's file.
    EXPECT_EQ(Get("STexture", std::string(128, 'n').c_str()), nullptr);
    // The refused name of 128 would still fit into a key, 8 + 1 + 128 = 137 characters, so the
    // limit here is that of the object's name. The refused requests leave no entry behind, hence
    // the count of 1 below.
    SGraphicObject* longest = Get("STexture", std::string(127, 'n').c_str());
    ASSERT_NE(longest, nullptr);
    EXPECT_EQ(std::string(longest->GetName()), std::string(127, 'n'));
    longest->Release();
    EXPECT_EQ(Count(), 1u);
}

// The limit is inclusive: 11,999 ms keeps the mesh and 12,000 ms frees it. Both sweeps bring 12
// seconds, since the first one uses up what was gathered.
TEST_F(SResourceRegistryTest, AnIdleResourceIsFreedAfter12000Ms)
{
    int before = TStaticMesh::s_destroyed.load();
    SGraphicObject* mesh = Get("SStaticMesh", "tree01");
    mesh->Release();
    SweepAt(11999, 12.0f);
    EXPECT_EQ(Count(), 1u);
    SweepAt(12000, 12.0f);
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(TStaticMesh::s_destroyed.load(), before + 1);
}

TEST_F(SResourceRegistryTest, SweepsWaitFor12SecondsOfFrames)
{
    SGraphicObject* mesh = Get("SStaticMesh", "tree01");
    mesh->Release();
    SweepAt(50000, 11.5f);
    EXPECT_EQ(Count(), 1u);
    // The clock has not moved; 11.5 + 0.5 = 12 seconds is what makes this sweep run.
    SweepAt(50000, 0.5f);
    EXPECT_EQ(Count(), 0u);

    // The time gathered is reset by each sweep.
    mesh = Get("SStaticMesh", "tree01");
    mesh->Release();
    // The new mesh has been idle for 20,000 ms, so only the seconds hold the sweep back. Had the
    // earlier 12 been kept, these 4 would be enough.
    SweepAt(70000, 4.0f);
    EXPECT_EQ(Count(), 1u);
    // Low memory: 5 seconds are enough.
    m_host.m_lowMemory = 1;
    // 4 + 1 reaches the low-memory limit of 5.
    SweepAt(70000, 1.0f);
    EXPECT_EQ(Count(), 0u);
}

TEST_F(SResourceRegistryTest, AResourceInUseIsTimedFromItsRelease)
{
    SGraphicObject* mesh = Get("SStaticMesh", "tree01");
    // Held: its time is cleared.
    SweepAt(20000, 12.0f);
    EXPECT_EQ(mesh->GetLastUseTime(), 0u);
    mesh->Release();
    // The first sweep that finds it idle starts its time.
    SweepAt(40000, 12.0f);
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(mesh->GetLastUseTime(), REGISTRY_START_MS + 40000);
    SweepAt(51999, 12.0f);
    EXPECT_EQ(Count(), 1u);
    // A find restarts its time.
    Get("SStaticMesh", "tree01")->Release();
    EXPECT_EQ(mesh->GetLastUseTime(), REGISTRY_START_MS + 51999);
    // 12,000 ms after the sweep at 40,000, which would free the mesh if the find at 51,999 had not
    // restarted its time. The new limit is 51,999 + 12,000 = 63,999.
    SweepAt(52000, 12.0f);
    EXPECT_EQ(Count(), 1u);
    SweepAt(63999, 12.0f);
    EXPECT_EQ(Count(), 0u);
}

// The mesh has no user left and is long past its idle time, so only the pending load protects it.
// The test completes the load itself.
TEST_F(SResourceRegistryTest, APendingResourceIsNeverSweptOrPurged)
{
    TRecordingLoader loader;
    m_host.m_loader = &loader;
    SGraphicObject* mesh = Get("SStaticMesh", "tree01");
    ASSERT_EQ(mesh->LoadOverlapped(2), 1);
    mesh->Release();
    SweepAt(100000, 12.0f);
    SResourcePurge(m_registry);
    EXPECT_EQ(Count(), 1u);
    mesh->FileOverlapAsynComplete(nullptr, 1);
    // The clock stands still, yet the mesh is freed at once: the time that passed during the load
    // counts as idle time.
    SweepAt(100000, 12.0f);
    EXPECT_EQ(Count(), 0u);
    // The loader is a local that ends before m_host, so the pointer must not stay behind.
    m_host.m_loader = nullptr;
}

TEST_F(SResourceRegistryTest, ARegistryAwareReleaseFreesTheLastUserAtOnce)
{
    int before = TStaticMesh::s_destroyed.load();
    SGraphicObject* mesh = Get("SStaticMesh", "tree01");
    SGraphicObject* again = Get("SStaticMesh", "tree01");
    // Three references go down to two. The next such release would leave only the registry's, so
    // it removes the entry and destroys the mesh without waiting for a sweep.
    SResourceRelease(m_registry, again, 1);
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(mesh->GetRefCount(), 2u);
    SResourceRelease(m_registry, mesh, 1);
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(SResourceFind(m_registry, 343904855u), nullptr);
    EXPECT_EQ(TStaticMesh::s_destroyed.load(), before + 1);

    // Without the flag the registry keeps it for the sweep.
    mesh = Get("SStaticMesh", "tree01");
    SResourceRelease(m_registry, mesh, 0);
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(mesh->GetRefCount(), 1u);

    // An object the registry does not hold is just released.
    SGraphicObject* plain =
        static_cast<SGraphicObject*>(SCRuntime::CreateObjectByName("TPlainResource"));
    int plainBefore = TPlainResource::s_destroyed.load();
    SResourceRelease(m_registry, plain, 1);
    EXPECT_EQ(TPlainResource::s_destroyed.load(), plainBefore + 1);
    SResourceRelease(m_registry, nullptr, 1);
    EXPECT_TRUE(m_host.TakeLines().empty());
}

TEST_F(SResourceRegistryTest, AnotherObjectUnderTheKeyIsLogged)
{
    SGraphicObject* mesh = Get("SStaticMesh", "tree01");
    SGraphicObject* stranger =
        static_cast<SGraphicObject*>(SCRuntime::CreateObjectByName("SStaticMesh"));
    stranger->SetName("tree01");
    stranger->SetRegistryKey(mesh->GetRegistryKey());
    // The extra reference keeps the stranger alive through the release, so its count can be read
    // afterwards.
    stranger->AddRef();
    SResourceRelease(m_registry, stranger, 1);
    EXPECT_EQ(m_host.TakeLines(),
              (std::vector<std::string>{"Tolvek Graphic Error: Resource tree01.SStaticMesh"}));
    // One reference is dropped as in a plain release. The entry under the shared key belongs to
    // the mesh and must not be touched.
    EXPECT_EQ(stranger->GetRefCount(), 1u);
    EXPECT_EQ(SResourceFind(m_registry, mesh->GetRegistryKey()), mesh);
    EXPECT_EQ(mesh->GetRefCount(), 2u);
    stranger->Release();
    mesh->Release();
}

// A texture met before the mesh that holds it is still in use at that moment, so a single pass
// would leave it behind. The purge has to go on until nothing more can be freed. No time passes
// here, so it does not wait for the idle time either.
TEST_F(SResourceRegistryTest, APurgeFreesWhatFreedResourcesHeld)
{
    int meshes = TStaticMesh::s_destroyed.load();
    int materials = TMaterial::s_destroyed.load();
    // Keys decide the order of a pass: the mesh's key must come after or
    // before the material's either way, so two pairs cover both orders.
    const char* const names[][2] = {{"tree01", "bark"}, {"tree02", "leaf"}};
    uint32_t meshKeys[2];
    for (int i = 0; i < 2; ++i)
    {
        TStaticMesh* mesh = static_cast<TStaticMesh*>(Get("SStaticMesh", names[i][0]));
        // The mesh takes over the reference that Get returned, so the test does not release it.
        mesh->m_material = Get("STexture", names[i][1]);
        meshKeys[i] = mesh->GetRegistryKey();
        mesh->Release();
    }
    SGraphicObject* kept = Get("STexture", "kept");
    EXPECT_EQ(Count(), 5u);
    SResourcePurge(m_registry);
    EXPECT_EQ(Count(), 1u);
    EXPECT_EQ(SResourceFind(m_registry, meshKeys[0]), nullptr);
    EXPECT_EQ(TStaticMesh::s_destroyed.load(), meshes + 2);
    EXPECT_EQ(TMaterial::s_destroyed.load(), materials + 2);
    kept->Release();
}

// The idle mesh tree02 takes bark with it, and the texture still loading is freed too: one mesh
// and two textures. The held mesh is logged and loses its entry but is not destroyed.
TEST_F(SResourceRegistryTest, DestroyFreesTheIdleAndReportsTheHeld)
{
    int meshes = TStaticMesh::s_destroyed.load();
    int materials = TMaterial::s_destroyed.load();
    TStaticMesh* held = static_cast<TStaticMesh*>(Get("SStaticMesh", "tree01"));
    TStaticMesh* idle = static_cast<TStaticMesh*>(Get("SStaticMesh", "tree02"));
    idle->m_material = Get("STexture", "bark");
    idle->Release();
    // Pending loads do not keep anything here.
    TRecordingLoader loader;
    m_host.m_loader = &loader;
    SGraphicObject* pending = Get("STexture", "loading");
    ASSERT_EQ(pending->LoadOverlapped(2), 1);
    pending->Release();

    SResourceRegistryDestroy(m_registry);
    EXPECT_EQ(m_host.TakeLines(), (std::vector<std::string>{"Tolvek Graphic tree01 is unfree "}));
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(TStaticMesh::s_destroyed.load(), meshes + 1);
    EXPECT_EQ(TMaterial::s_destroyed.load(), materials + 2);
    // The registry let go of its reference; the holder's is the last.
    EXPECT_EQ(held->GetRefCount(), 1u);
    // The registry no longer knows the mesh, so this is a plain release of the last reference.
    SResourceRelease(m_registry, held, 1);
    EXPECT_EQ(TStaticMesh::s_destroyed.load(), meshes + 2);
    m_host.m_loader = nullptr;
}

// Init drops the entries and also the 11 seconds gathered, which would otherwise make the next
// sweep run after one second more.
TEST_F(SResourceRegistryTest, InitEmptiesAUsedRegistry)
{
    SGraphicObject* mesh = Get("SStaticMesh", "tree01");
    mesh->Release();
    SResourceGarbageCollect(m_registry, 11.0f);
    SResourceRegistryInit(m_registry);
    EXPECT_EQ(Count(), 0u);
    EXPECT_EQ(m_registry->m_sweepSeconds, 0.0f);
}
} // namespace
