/*
 * Ties a map template to its navigation and answers the move, height, line and path queries of the
 * logic. Load works out the grid size and takes the navigation from the shared cache, loading it
 * there first if needed. A query fills an SNavQuery through FillQuery, calls the navigation and
 * copies the hit to the outputs the caller asked for. Without a navigation each query has its own
 * fallback result, so the meaning of a return value must be looked up per method. Release and
 * Detach only forget the navigation, which stays in the cache for the next Load.
 */
#include "client/logic/world/SMapGeometry.h"

#include <limits>

#include "client/logic/config/STabConfigRow.h"
#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/world/SMapNavCache.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "engine/base/core/SAtomic.h"
#include "engine/base/math/SLogicDistance.h"
#include "engine/base/math/SLogicMath.h"
#include "engine/sceneapi/INavigation.h"

namespace
{
// Logic units per grid cell.
constexpr int64_t GRID_CELL = 3200;
// Tries of Lock before it gives up.
constexpr int32_t LOCK_TRIES = 1000;
// The check modes of the queries.
constexpr int32_t MODE_NORMAL = 3;
constexpr int32_t MODE_FULL = 1;
// Query kinds: the float move tests and the logic line test.
constexpr int32_t KIND_FLOAT_MOVE = 5;
constexpr int32_t KIND_LOGIC_LINE = 14;
// MoveTest3D's flag for a sloped line that stopped at its start height.
constexpr int32_t FLAG_STOPPED_AT_START = 8;
// The path-finding call's fixed arguments.
constexpr int32_t PATH_MASK = 0xFFFF;
constexpr int32_t PATH_FLOOR_VALUE = 3;

// A float coordinate as an integer, truncated toward zero; a value out of
// range (or not a number) gives the nearest bound instead of undefined
// behaviour.
int32_t TruncateCoordinate(float value)
{
    // Written as a negated comparison so that not-a-number, which fails every ordered comparison,
    // also lands here and gives the minimum.
    if (!(value >= -2147483648.0f))
        return std::numeric_limits<int32_t>::min();
    // 2147483648 is the first float past the 32-bit range, hence the inclusive test; the largest
    // 32-bit integer itself has no exact float.
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

// a + b kept to 32 bits, as the logic adds positions.
int32_t Add(int32_t a, int32_t b)
{
    // The sum is formed as a difference with b negated, 10 and 5 being 10 - (-5) = 15. Widening
    // first matters because the lowest 32-bit value has no 32-bit negative.
    return SLogicDelta(a, -static_cast<int64_t>(b));
}

// Makes the next FillQuery on this context start without a remembered node.
void ClearCachedNode(SNavContext* ctx)
{
    if (ctx)
        ctx->cachedNode = nullptr;
}

// Lets callers pass null for each result they do not need.
template <class T> void Put(T* out, T value)
{
    if (out)
        *out = value;
}
} // namespace

SMapGeometry::SMapGeometry() = default;

SMapGeometry::~SMapGeometry() = default;

uint32_t SMapGeometry::AddRef()
{
    return static_cast<uint32_t>(++m_refCount);
}

// Reaching zero drops the navigation but does not delete the object. The count is held at 0, so a
// surplus release returns 0 and does not leave a negative count that would swallow a later AddRef.
uint32_t SMapGeometry::Release()
{
    if (--m_refCount <= 0)
    {
        if (m_navigation)
            DropNavigation();
        m_refCount = 0;
    }
    return static_cast<uint32_t>(m_refCount);
}

uint32_t SMapGeometry::GetRefCount()
{
    return static_cast<uint32_t>(m_refCount);
}

void SMapGeometry::DropNavigation()
{
    // The cache owns the navigation: nothing is released here.
    m_templateId = 0;
    m_queryTag = -1;
    m_navigation = nullptr;
}

void SMapGeometry::ClearLockWord()
{
    // Swaps 1 for 0 and changes nothing when the word is already 0, so clearing an unlocked word
    // is harmless.
    SAtomicCompareAndSwap(&m_lockWord, 0, 1);
}

// False means that the template row is missing or its size is not positive, and the object is then
// left as it was. A missing navigation is no failure: the result is still true and the queries use
// their fallbacks.
bool SMapGeometry::Load(int32_t templateId, const char* resName)
{
    STabConfigRow row;
    if (!SGetMapTemplateRow(&row, templateId))
        return false;
    const int32_t width = row.GetInt(SMapTemplateCol::MAP_WIDTH);
    const int32_t height = row.GetInt(SMapTemplateCol::MAP_HIGHT);
    // Rounded up, so a partly covered cell counts: 6400 units give 2 cells and 6401 give 3. The
    // 64-bit sum keeps a width near the 32-bit limit from overflowing, and a width of 0 gives 0
    // cells, which is refused below.
    const int64_t gridWidth = (static_cast<int64_t>(width) + GRID_CELL - 1) / GRID_CELL;
    const int64_t gridHeight = (static_cast<int64_t>(height) + GRID_CELL - 1) / GRID_CELL;
    if (gridWidth < 1 || gridHeight < 1)
        return false;
    m_gridWidth = static_cast<int32_t>(gridWidth);
    m_gridHeight = static_cast<int32_t>(gridHeight);
    // Loading starts the count afresh; holders take their references afterwards.
    m_refCount = 0;

    SMapNavCache* cache = SMapNavCache::GetInstance();
    ILogicGraphic* graphic = SGetLogicGraphic();
    // A template whose navigation failed to load is asked again at its next load.
    if (cache && graphic && templateId >= 1 && templateId <= SMAP_CFG_COUNT &&
        !cache->Get(templateId))
    {
        int32_t zero = 0;
        // Width fills the low 32 bits and height the high 32. Each passes through uint32_t first,
        // since sign extension of a negative width would overwrite the height half.
        const uint64_t size = static_cast<uint64_t>(static_cast<uint32_t>(width)) |
                              static_cast<uint64_t>(static_cast<uint32_t>(height)) << 32;
        cache->Set(templateId, graphic->LoadNavigation(resName, &zero, size, 0));
    }

    m_queryTag = -1;
    // Read back from the cache, so a navigation loaded earlier and one loaded just now take the
    // same path.
    m_navigation = cache ? cache->Get(templateId) : nullptr;
    if (m_navigation)
    {
        m_shared = 0;
        ClearLockWord();
        m_templateId = templateId;
    }
    return true;
}

// Drops the navigation whatever the reference count is, unlike Release, which waits for the last
// reference.
void SMapGeometry::Detach()
{
    if (m_navigation)
        DropNavigation();
    m_refCount = 0;
}

// Gives 0 when the lock was taken and 1 when all tries failed; out receives 0 either way and says
// nothing about success. The tries follow each other without a pause. The lock is not recursive: a
// holder that calls again uses up its tries and gets 1.
int32_t SMapGeometry::Lock(int32_t* out)
{
    Put(out, 0);
    for (int32_t i = 0; i < LOCK_TRIES; ++i)
    {
        if (SAtomicCompareAndSwap(&m_lockWord, 1, 0))
            return 0;
    }
    return 1;
}

// For a caller whose Lock returned 0 only: the word does not record who holds it, so another
// caller would release the holder's lock.
void SMapGeometry::Unlock()
{
    ClearLockWord();
}

// A snapshot: another thread may change the word before the caller acts on the answer.
int32_t SMapGeometry::IsLocked() const
{
    return SAtomicLoad(&m_lockWord) != 0 ? 1 : 0;
}

void SMapGeometry::Tick100()
{
    if (m_shared)
        Lock(nullptr);
}

void SMapGeometry::Tick20()
{
}

// The index is not looked at; the 2 without a navigation matches what PointQuery gives in that
// case.
int32_t SMapGeometry::QueryNpcBody(int32_t npcIndex)
{
    (void)npcIndex;
    return m_navigation ? 0 : 2;
}

// Writes neither output, so the caller's values stay as they were.
int32_t SMapGeometry::ResolveBodyHit(const SLogicVectorBase& pos, SLogicVectorBase* out,
                                     SNavHit* hit) const
{
    (void)pos;
    (void)out;
    (void)hit;
    return 1;
}

// Marks nothing and only reports whether a context was given, which is why UnflagNpc has nothing
// to undo.
int32_t SMapGeometry::FlagNpc(SNavContext* ctx) const
{
    return ctx ? 1 : 0;
}

void SMapGeometry::UnflagNpc(SNavContext* ctx) const
{
    (void)ctx;
}

int32_t SMapGeometry::GetCheckMode() const
{
    STabConfigRow row;
    // A template without a row gets the full check.
    if (!SGetMapTemplateRow(&row, m_templateId))
        return MODE_FULL;
    return (row.GetInt(SMapTemplateCol::MAP_FLAGS) & SMAP_FLAG_FULL_CHECK) ? MODE_FULL
                                                                           : MODE_NORMAL;
}

// Overwrites the whole query, so fields such as extra must be set after this call. A node
// remembered in the context is passed along as a starting hint; without a context or node the
// query keeps its defaults for both fields.
void SMapGeometry::FillQuery(SNavQuery* query, int32_t kind, const SLogicVectorBase& start,
                             SNavContext* ctx, int32_t checkValue) const
{
    *query = SNavQuery{};
    query->kind = kind;
    query->start = start;
    query->context = ctx;
    if (ctx && ctx->cachedNode)
    {
        query->cachedNode = ctx->cachedNode;
        query->cached = 1;
    }
    query->checkValue = checkValue;
    query->tag = m_queryTag;
    query->mode = GetCheckMode();
}

// The reached position starts as the start position, so without a navigation the outputs report no
// movement and the result is 0.
int32_t SMapGeometry::MoveTest2D(float* outX, float* outY, float* outZ, float x, float y, float z,
                                 float dx, float dy, float extra0, float extra1)
{
    float reachedX = x;
    float reachedY = y;
    float reachedZ = z;
    int32_t result = 0;
    if (m_navigation)
    {
        SNavQuery query;
        // Only the query's start is truncated: an x of 100.7 becomes 100 here, while the
        // navigation call below still receives 100.7.
        const SLogicVectorBase start{TruncateCoordinate(x), TruncateCoordinate(y),
                                     TruncateCoordinate(z)};
        FillQuery(&query, KIND_FLOAT_MOVE, start, nullptr, 0);
        result = m_navigation->GetGroundHeights(&reachedX, &reachedY, &reachedZ, x, y, z, x + dx,
                                                y + dy, extra0, extra1, &query, 0, 3, 3);
    }
    Put(outX, reachedX);
    Put(outY, reachedY);
    Put(outZ, reachedZ);
    return result;
}

// Works like MoveTest2D, but the target carries a height too and the navigation is asked for a
// point on the way to it.
int32_t SMapGeometry::MoveTest3DEx(float* outX, float* outY, float* outZ, float x, float y, float z,
                                   float dx, float dy, float dz, float extra0, float extra1)
{
    float reachedX = x;
    float reachedY = y;
    float reachedZ = z;
    int32_t result = 0;
    if (m_navigation)
    {
        SNavQuery query;
        const SLogicVectorBase start{TruncateCoordinate(x), TruncateCoordinate(y),
                                     TruncateCoordinate(z)};
        FillQuery(&query, KIND_FLOAT_MOVE, start, nullptr, 0);
        result = m_navigation->GetGroundPoint(&reachedX, &reachedY, &reachedZ, x, y, z, x + dx,
                                              y + dy, z + dz, extra0, extra1, &query, 14, 0, 3);
    }
    Put(outX, reachedX);
    Put(outY, reachedY);
    Put(outZ, reachedZ);
    return result;
}

int32_t SMapGeometry::MoveTest(int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy,
                               int32_t* outX, int32_t* outY, int32_t* outZ, SNavContext* ctx,
                               int32_t checkValue, int32_t navValue, int32_t* blocked,
                               int32_t queryExtra, int32_t extra0, int32_t extra1)
{
    Put(blocked, 0);
    // A move of nothing succeeds with the start as its result, even without a navigation.
    if (dx == 0 && dy == 0)
    {
        Put(outX, x);
        Put(outY, y);
        Put(outZ, z);
        return 1;
    }
    const SLogicVectorBase start{x, y, z};
    // The end lies at height 0: the navigation measures the move on the ground plane.
    const SLogicVectorBase end{Add(x, dx), Add(y, dy), 0};
    // Stays 0 without the logic math, and the move is still tested with that distance.
    int32_t distance = 0;
    if (const SLogicMath* math = SGetMathUtil())
    {
        // A step of (300, 400) gives 90000 + 160000 = 250000 and so a distance of 500. Two steps
        // of the lowest 32-bit value sum to 2^63, one more than the signed argument of Sqrt holds,
        // hence the limit.
        const uint64_t squared = SLogicSquare(dx) + SLogicSquare(dy);
        const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        distance = math->Sqrt(static_cast<int64_t>(squared < limit ? squared : limit));
    }
    SLogicVectorBase reached;
    const int32_t result = MoveTestTo(start, end, distance, &reached, ctx, checkValue, navValue,
                                      blocked, queryExtra, extra0, extra1);
    Put(outX, reached.x);
    Put(outY, reached.y);
    Put(outZ, reached.z);
    return result;
}

// Without a navigation the result is 0 and out is the requested end. This method only ever writes
// 1 to blocked, so the caller must clear it first, as MoveTest does.
int32_t SMapGeometry::MoveTestTo(const SLogicVectorBase& start, const SLogicVectorBase& end,
                                 int32_t distance, SLogicVectorBase* out, SNavContext* ctx,
                                 int32_t checkValue, int32_t navValue, int32_t* blocked,
                                 int32_t queryExtra, int32_t extra0, int32_t extra1)
{
    Put(out, end);
    if (!m_navigation)
        return 0;
    SNavQuery query;
    FillQuery(&query, 0, start, ctx, checkValue);
    query.extra = queryExtra;
    SNavHit hit;
    // Preset so that a check which leaves the point alone reports the end as reached.
    hit.point = end;
    const int32_t result = m_navigation->CheckMove(start, end, &query, distance, &hit, navValue,
                                                   query.mode, extra0, extra1);
    Put(out, hit.point);
    // On result 0 the remembered node is dropped; any other result keeps it for the next query.
    if (result == 0)
        ClearCachedNode(ctx);
    if (hit.kind == SNavHit::KIND_OBJECT)
        Put(blocked, 1);
    return result;
}

int32_t SMapGeometry::MoveTest3D(int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy,
                                 int32_t dz, int32_t* outX, int32_t* outY, int32_t* outZ,
                                 int32_t* flags, SNavContext* ctx, int32_t checkValue,
                                 int32_t navValue, int32_t* blocked, int32_t queryExtra)
{
    Put(flags, 0);
    Put(blocked, 0);
    const SLogicVectorBase start{x, y, z};
    const SLogicVectorBase end{Add(x, dx), Add(y, dy), Add(z, dz)};
    // What the caller gets without a navigation; otherwise it is the initial hit point that
    // MoveTest3DTo passes on.
    SLogicVectorBase reached{-1, -1, -1};
    int32_t hitFlags = 0;
    int32_t result = 0;
    if (m_navigation)
    {
        result = MoveTest3DTo(start, end, KIND_LOGIC_LINE, &reached, &hitFlags, ctx, checkValue,
                              navValue, blocked, queryExtra);
        // Bits 1 and 2 of the hit flags move down to bits 0 and 1, and the stopped-at-start flag
        // becomes 4. Hit flags of 10 (2 + 8) thus give 1 + 4 = 5.
        Put(flags, ((hitFlags >> 1) & 3) | ((hitFlags & FLAG_STOPPED_AT_START) ? 4 : 0));
    }
    Put(outX, reached.x);
    Put(outY, reached.y);
    Put(outZ, reached.z);
    return result;
}

int32_t SMapGeometry::MoveTest3DTo(const SLogicVectorBase& start, const SLogicVectorBase& end,
                                   int32_t kind, SLogicVectorBase* out, int32_t* hitFlags,
                                   SNavContext* ctx, int32_t checkValue, int32_t navValue,
                                   int32_t* blocked, int32_t queryExtra)
{
    Put(blocked, 0);
    if (!m_navigation)
        return 0;
    SNavQuery query;
    FillQuery(&query, kind, start, ctx, checkValue);
    query.extra = queryExtra;
    SNavHit hit;
    // The incoming value of out is read as the initial hit point, so callers must set it before
    // the call.
    if (out)
        hit.point = *out;
    const int32_t result =
        m_navigation->CheckLogicLine(start, end, &query, &hit, kind, navValue, query.mode);
    int32_t collected = hit.flags;
    // A line from height 0 to height 100 that ends at height 0 gets the flag; a level line does
    // not get it here, since its height could not change.
    if (start.z != end.z && hit.point.z == start.z)
        collected |= FLAG_STOPPED_AT_START;
    // Added to what is already there, so the caller has to start from 0.
    if (hitFlags)
        *hitFlags |= collected;
    // Dropped whatever the result, unlike in MoveTestTo.
    ClearCachedNode(ctx);
    if (hit.kind == SNavHit::KIND_OBJECT)
        Put(blocked, 1);
    Put(out, hit.point);
    return result;
}

// Gives 0 when a floor was found and 1 when not. Without a navigation it also gives 0, with the
// height of pos itself, and leaves hitObj untouched.
int32_t SMapGeometry::GetFloorHeight(const SLogicVectorBase& pos, int32_t* outZ, SNavContext* ctx,
                                     int32_t checkValue, void** hitObj, int32_t navValue)
{
    int32_t height = pos.z;
    int32_t result = 0;
    if (m_navigation)
    {
        // The type is spelled out because nullptr alone would make the template deduce two
        // different types.
        Put<void*>(hitObj, nullptr);
        SNavQuery query;
        FillQuery(&query, 0, pos, ctx, checkValue);
        SNavHit hit;
        const int32_t found = m_navigation->GetLogicHeight(pos.x, pos.y, &query, &hit, &height,
                                                           pos.z, navValue, query.mode);
        if (hit.kind == SNavHit::KIND_OBJECT)
            Put(hitObj, hit.object);
        result = found ? 0 : 1;
    }
    Put(outZ, height);
    return result;
}

// hitObj is written only when an object was hit, so a caller that reads it must set it to null
// beforehand.
int32_t SMapGeometry::PointQuery(const SLogicVectorBase& pos, SNavContext* ctx, int32_t checkValue,
                                 void** hitObj, int32_t navValue)
{
    if (!m_navigation)
        return 2;
    SNavQuery query;
    FillQuery(&query, 0, pos, ctx, checkValue);
    SNavHit hit;
    const int32_t result = m_navigation->CheckPoint(pos, &query, &hit, navValue, query.mode);
    if (hit.kind == SNavHit::KIND_OBJECT)
        Put(hitObj, hit.object);
    return result;
}

// Gives 0 with the hit in the outputs, or 1 with the outputs unchanged when the navigation's check
// returns nonzero or there is no navigation.
int32_t SMapGeometry::SegmentQuery(const SLogicVectorBase& start, const SLogicVectorBase& end,
                                   int32_t navValue, SLogicVectorBase* outPos, int32_t* outFlags,
                                   int32_t* outKind, int32_t* outExtra)
{
    if (!m_navigation)
        return 1;
    SNavQuery query;
    FillQuery(&query, 0, start, nullptr, -1);
    SNavHit hit;
    // The normal mode is passed whatever the template's flags say, although the query itself still
    // carries the template's mode.
    if (m_navigation->CheckLine(start, end, &query, &hit, navValue, MODE_NORMAL))
        return 1;
    Put(outPos, hit.point);
    Put(outFlags, hit.flags);
    Put(outKind, hit.kind);
    Put(outExtra, hit.extra);
    return 0;
}

int32_t SMapGeometry::FindPath(const SLogicVectorBase& from, const SLogicVectorBase& to,
                               SLogicVectorBase* points, int32_t maxPoints, int32_t ignored,
                               SNavContext* ctx, int32_t checkValue, int32_t navValue)
{
    (void)ignored;
    // The fallback writes two points: less room than that holds no path.
    if (!m_navigation || !points || maxPoints < 2)
        return 0;
    SNavQuery query;
    FillQuery(&query, 0, from, ctx, checkValue);
    SLogicVectorBase target = to;
    SNavHit hit;
    // The search runs to the floor height found at the target's x and y, looked up from to.z.
    // Without a floor there, no path is returned, not even the straight fallback.
    if (!m_navigation->GetLogicHeight(target.x, target.y, &query, &hit, &target.z, to.z,
                                      PATH_FLOOR_VALUE, MODE_NORMAL))
        return 0;
    int32_t count = 0;
    if (m_navigation->FindPath(from, target, points, maxPoints, &count, 0, &query, PATH_MASK,
                               navValue, 0, MODE_NORMAL))
    {
        // The count goes to callers that index the points with it.
        if (count < 0)
            return 0;
        // Held to the room in the array: a count of 40 with room for 32 gives 32.
        return count < maxPoints ? count : maxPoints;
    }
    // When the navigation finds no path, the straight line is returned, ending at the caller's own
    // target height and not at the floor height found above. The result 2 does not tell this apart
    // from a found path of two points.
    points[0] = from;
    points[1] = to;
    return 2;
}
