/*
 * Shares navigations by name across the process, fills them from their files and converts
 * positions between world and logic space. A navigation starts empty and unloaded: PrepareLoad
 * provides the octree root, Read swaps in the file's data, and the conversions write nothing until
 * SetLoaded turns the flag on. The registry's lock guards lookup and the last release, while
 * m_lock guards the data and the flag; no function here holds both at once.
 */
#include "engine/scene/map/SNavigation.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/pak/SGMemArchive.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "engine/base/system/SFileReadFault.h"
#include "engine/scene/map/SNavOctreeNode.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// The process-wide registry: navigations by the CRC-32 of their names. Two names may share a
// CRC, so an entry is found by its name among those of its CRC.
struct SNavigationRegistry
{
    std::mutex lock;
    std::unordered_multimap<uint32_t, SNavigation*> entries;
};

SNavigationRegistry& NavRegistry()
{
    // Built on first use, which C++ makes safe when several threads arrive together, so it does
    // not depend on the order in which globals are initialised.
    static SNavigationRegistry registry;
    return registry;
}

uint32_t NavNameKey(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

// Finds the entry of `name` (registry locked).
SNavigation* NavFindLocked(SNavigationRegistry& registry, const char* name)
{
    const auto range = registry.entries.equal_range(NavNameKey(name));
    for (auto it = range.first; it != range.second; ++it)
        if (it->second->GetName() == name)
            return it->second;
    return nullptr;
}

// Truncates towards zero, saturating at the 32-bit range; NaN gives 0.
int32_t NavTruncate(float value)
{
    // NaN is the one value unequal to itself. It must be caught first, because it fails both range
    // tests below and converting it to an integer is undefined.
    if (!(value == value))
        return 0;
    // 2147483520 is the largest float below 2^31, so the next float up would already overflow the
    // cast. The negative bound is itself a float and can be compared exactly.
    if (value >= 2147483520.0f)
        return 2147483647;
    if (value <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int32_t>(value);
}
} // namespace

SNavigation::SNavigation(const char* name) : m_name(name)
{
}

SNavigation::~SNavigation()
{
    // Runs without m_lock: Release destroys the object only after the last reference is gone and
    // the registry entry has been erased.
    ClearLocked();
}

SNavigation* SNavigation::LoadByMapName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    SNavigationRegistry& registry = NavRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (SNavigation* found = NavFindLocked(registry, name))
    {
        found->AddRef();
        return found;
    }
    SNavigation* navigation = new SNavigation(name);
    // The count starts at 0, so this makes it 1 before the registry lock is released. No other
    // thread can find the entry while it is still unreferenced.
    navigation->AddRef();
    registry.entries.emplace(NavNameKey(name), navigation);
    return navigation;
}

INavigation* SNavigation::LoadNavigation(const char* path)
{
    return LoadByMapName(path);
}

SNavigation* SNavigation::FindRegistered(const char* name)
{
    if (name == nullptr)
        return nullptr;
    SNavigationRegistry& registry = NavRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // Taken under the registry's lock: a count reaching 0 leaves the registry under the same
    // lock, so an entry found here still has its maker's reference.
    SNavigation* found = NavFindLocked(registry, name);
    if (found != nullptr)
        found->AddRef();
    return found;
}

uint32_t SNavigation::AddRef()
{
    return m_refs.fetch_add(1) + 1;
}

uint32_t SNavigation::Release()
{
    uint32_t left = 0;
    {
        // The count reaches 0 and the entry goes under the registry's lock: a concurrent
        // LoadByMapName either took its reference before, or makes a new navigation.
        SNavigationRegistry& registry = NavRegistry();
        std::lock_guard<std::mutex> guard(registry.lock);
        left = m_refs.fetch_sub(1) - 1;
        if (left == 0)
        {
            // Several names can share this key, so the entry to erase is picked by its pointer and
            // not by the key alone.
            const auto range = registry.entries.equal_range(NavNameKey(m_name.c_str()));
            for (auto it = range.first; it != range.second; ++it)
                if (it->second == this)
                {
                    registry.entries.erase(it);
                    break;
                }
        }
    }
    // Done after the registry lock is dropped, so freeing the shapes and the octree does not hold
    // up lookups of other maps. The count is read from the local, since the member may not be
    // touched once another thread has released.
    if (left == 0)
        delete this;
    return left;
}

uint32_t SNavigation::GetRefCount()
{
    return m_refs.load();
}

int32_t SNavigation::Read(std::string* fault)
{
    if (fault != nullptr)
        fault->clear();
    // The host's answer comes first: the facade's locks come before the navigation's.
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    if (sceneMaps == nullptr || sceneMaps->GetCurrentSceneMap() == nullptr)
        return 0;
    SGMemArchive archive;
    if (archive.Open(m_name.c_str()) == 0)
    {
        // A map without a navigation file has nothing to walk on; one whose file is there but
        // does not read is damaged.
        const SPakfileMgr* files = SPakfileMgr::GetInstance();
        const std::string why =
            files != nullptr ? files->GetReadFault(m_name.c_str()) : SFileReadFault(m_name.c_str());
        // A missing file answers 0 with an empty fault, so the text alone tells absence from
        // damage. For the same reason an empty reason is replaced by a general one.
        if (fault != nullptr && why != "is missing")
            *fault = why.empty() ? "cannot be read" : why;
        return 0;
    }
    // Parsed into a local without holding m_lock, then moved in under it: a damaged file leaves
    // the old data whole, and queries are not blocked while the file is read. The loaded flag is
    // not changed here.
    SNavigationData data;
    if (SNavigationFile::Read(archive, &data) == 0)
    {
        if (fault != nullptr)
            *fault = "is not a navigation file: cut short or damaged";
        return 0;
    }
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_data = std::move(data);
    return 1;
}

void SNavigation::Write(SOutput& output)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    SNavigationFile::WriteBody(output, m_data);
}

void SNavigation::SetLoaded(int32_t loaded)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Stored as exactly 0 or 1, because IsNavigationLoaded hands the field out as it is.
    m_loaded = loaded != 0 ? 1 : 0;
}

void SNavigation::PrepareLoad()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Queries fail from here until SetLoaded. An existing root is kept, so shapes registered
    // before the load stay filed.
    m_loaded = 0;
    if (!m_root)
        m_root.reset(new SNavOctreeNode);
}

int32_t SNavigation::IsNavigationLoaded()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_loaded;
}

SBox SNavigation::GetNavigationBox()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_data.box;
}

bool SNavigation::CanQuery() const
{
    return m_loaded != 0 && m_root != nullptr;
}

SVector3 SNavigation::ToWorld(float x, float y, float z) const
{
    // Logic y runs against world z, and logic z is the height. With a box from (100, 10, 200) to
    // (500, 60, 800), logic (50, 30, 5) gives world x 100 + 50 = 150, y 10 + 5 = 15 and z 800 - 30
    // = 770.
    return SVector3{m_data.box.minimum.x + x, m_data.box.minimum.y + z, m_data.box.maximum.z - y};
}

SLogicVectorBase SNavigation::ToLogic(const SVector3& world) const
{
    // The inverse of ToWorld, less the fractions. Truncation goes towards zero, so offsets of -0.5
    // and 0.5 from the box edge both become 0.
    return SLogicVectorBase{NavTruncate(world.x - m_data.box.minimum.x),
                            NavTruncate(m_data.box.maximum.z - world.z),
                            NavTruncate(world.y - m_data.box.minimum.y)};
}

void SNavigation::ToLogicF(const SVector3& world, float* logic) const
{
    logic[0] = world.x - m_data.box.minimum.x;
    logic[1] = m_data.box.maximum.z - world.z;
    logic[2] = world.y - m_data.box.minimum.y;
}

int32_t SNavigation::WorldToLogic(int32_t* logic, const SVector3& world)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (logic == nullptr || m_loaded == 0)
        return 0;
    const SLogicVectorBase point = ToLogic(world);
    logic[0] = point.x;
    logic[1] = point.y;
    logic[2] = point.z;
    return 1;
}

int32_t SNavigation::WorldToLogicF(float* logic, const SVector3& world)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (logic != nullptr && m_loaded != 0)
        ToLogicF(world, logic);
    return 0;
}

int32_t SNavigation::LogicToWorld(SVector3* world, const int32_t* logic)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (world == nullptr || logic == nullptr || m_loaded == 0)
        return 0;
    *world = ToWorld(static_cast<float>(logic[0]), static_cast<float>(logic[1]),
                     static_cast<float>(logic[2]));
    return 1;
}

int32_t SNavigation::LogicToWorldF(SVector3* world, const float* logic)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (world == nullptr || logic == nullptr || m_loaded == 0)
        return 0;
    *world = ToWorld(logic[0], logic[1], logic[2]);
    return 1;
}

SVector3 SNavigation::LogicToWorld(const int32_t* logic)
{
    // An unloaded navigation or a null input yields this zero vector, which the caller cannot tell
    // from a real result.
    SVector3 world = SVector3::ZERO;
    LogicToWorld(&world, logic);
    return world;
}

SVector3 SNavigation::LogicToWorldF(const float* logic)
{
    SVector3 world = SVector3::ZERO;
    LogicToWorldF(&world, logic);
    return world;
}

void SNavigation::WorldToLogic(const SVector3& world, int32_t* logic)
{
    WorldToLogic(logic, world);
}

void SNavigation::WorldToLogicF(const SVector3& world, float* logic)
{
    WorldToLogicF(logic, world);
}

SVector3 SNavigation::GetLogicOrigin()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // This is a world position, returned without a loaded check or a conversion.
    return m_data.groundPoint;
}

float SNavigation::GetHeightAboveBase(const SVector3& world)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return world.y - m_data.groundPoint.y;
}

int32_t SNavigation::GetExtraFlag()
{
    return 0;
}

void* SNavigation::GetExtraData()
{
    return nullptr;
}

int32_t SNavigation::GetLogicSize(SLogicVectorBase* size)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (size == nullptr || !CanQuery())
        return FAILED;
    // The extents follow the logic axes, so world z fills y and world y fills z: a box of 400 by
    // 50 by 600 (x, y, z) gives (400, 600, 50).
    size->x = NavTruncate(m_data.box.maximum.x - m_data.box.minimum.x);
    size->y = NavTruncate(m_data.box.maximum.z - m_data.box.minimum.z);
    size->z = NavTruncate(m_data.box.maximum.y - m_data.box.minimum.y);
    return 1;
}

int32_t SNavigation::GetLogicVectors(const char* groupName, SLogicVectorBase* points,
                                     int32_t* count, int32_t capacity, const char* fromName,
                                     const char* toName)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (groupName == nullptr || points == nullptr || m_loaded == 0 || capacity <= 0)
        return 0;
    // Groups are keyed by the CRC-32 of their name, and points carry their tag in the same form,
    // so names are matched by hash only.
    const auto found = m_data.groups.find(NavNameKey(groupName));
    if (found == m_data.groups.end() || found->second.empty())
        return 0;
    const std::vector<SLogicCameraPoint>& group = found->second;
    const size_t last = group.size() - 1;
    const auto indexOf = [&group](const char* name, size_t otherwise)
    {
        if (name == nullptr)
            return otherwise;
        const uint32_t tag = NavNameKey(name);
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i].tag == tag)
                return i;
        return otherwise;
    };
    const size_t start = indexOf(fromName, 0);
    const size_t end = indexOf(toName, last);
    // Points come out in the group's own order even when fromName lies after toName. With six
    // points, start 4, end 1 and capacity 3, low is 1 and high is 4; the range holds 4 points, 3
    // are copied, and they are points 1, 2 and 3.
    const size_t low = std::min(std::min(start, end), last);
    const size_t high = std::min(std::max(start, end), last);
    const size_t copied =
        std::min(std::min(static_cast<size_t>(capacity), group.size()), high - low + 1);
    for (size_t i = 0; i < copied; ++i)
        points[i] = group[low + i].point;
    if (count != nullptr)
        *count = static_cast<int32_t>(copied);
    return 1;
}

size_t SNavigation::GetCollisionCount()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_collisions.size();
}
