#pragma once

#include <cstdint>

#include "client/logic/world/ILogicGeometry.h"
#include "engine/base/math/SLogicVectorBase.h"

class INavigation;
struct SNavContext;
struct SNavHit;
struct SNavQuery;

/// The collision and walkability adapter of one logic map: it turns the
/// logic's integer questions (how far can this move go, where is the floor,
/// is this segment clear, which way leads there) into queries of the
/// navigation of the map's template, borrowed from the navigation cache. A
/// map without navigation answers every question by letting it pass.
///
/// Embedded in its map; the reference count only tells when the map lets go
/// of the navigation, it never frees the geometry. Arguments named *ctx* are
/// the caller's navigation context (or null); *checkValue* goes into the
/// query record and *navValue* to the navigation call unchanged; the further
/// integers are the navigation's. Logic thread, except Lock and Unlock.
class SMapGeometry : public ILogicGeometry
{
public:
    /// No navigation, query tag -1.
    SMapGeometry();
    ~SMapGeometry() override;
    SMapGeometry(const SMapGeometry&) = delete;
    SMapGeometry& operator=(const SMapGeometry&) = delete;

    uint32_t AddRef() override;
    /// At 0 (never below) lets go of the navigation; the cache keeps it.
    uint32_t Release() override;
    uint32_t GetRefCount() override;
    int32_t MoveTest2D(float* outX, float* outY, float* outZ, float x, float y, float z, float dx,
                       float dy, float extra0, float extra1) override;
    int32_t MoveTest3DEx(float* outX, float* outY, float* outZ, float x, float y, float z, float dx,
                         float dy, float dz, float extra0, float extra1) override;
    int32_t Lock(int32_t* out) override;
    void Unlock() override;
    int32_t QueryNpcBody(int32_t npcIndex) override;

    /// Binds the map to template `templateId`: the grid size from its `map_width` and
    /// `map_hight`, its navigation loaded into the cache on first use (through the graphics
    /// calls of the logic, from `resName`) and borrowed. false for a missing template row or a
    /// map smaller than one grid cell; true also without navigation.
    bool Load(int32_t templateId, const char* resName);
    /// Lets go of the navigation; the reference count becomes 0.
    void Detach();
    /// Takes the lock when the shared flag is set (the 100-per-second tick of the client map).
    void Tick100();
    /// Nothing (the 20-per-second tick).
    void Tick20();
    /// `value`.
    int32_t PassThrough(int32_t value) const { return value; }
    /// 1; writes nothing.
    int32_t ResolveBodyHit(const SLogicVectorBase& pos, SLogicVectorBase* out, SNavHit* hit) const;
    /// 0 for a null context, else 1.
    int32_t FlagNpc(SNavContext* ctx) const;
    /// Nothing.
    void UnflagNpc(SNavContext* ctx) const;

    /// A horizontal move by (dx, dy) from (x, y, z). `blocked` = 0; no move: the outs are the
    /// start and the result 1; else MoveTestTo toward (x + dx, y + dy, 0) with the move's
    /// length (0 without the process's logic math, which takes the square root).
    int32_t MoveTest(int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy, int32_t* outX,
                     int32_t* outY, int32_t* outZ, SNavContext* ctx, int32_t checkValue,
                     int32_t navValue, int32_t* blocked, int32_t queryExtra, int32_t extra0,
                     int32_t extra1);
    /// A move of at most `distance` from `start` toward `end`: `out` = end, then the point
    /// reached. 0 without navigation, else the navigation's result (0 also drops the context's
    /// cached node); `blocked` = 1 when a body stopped it.
    int32_t MoveTestTo(const SLogicVectorBase& start, const SLogicVectorBase& end, int32_t distance,
                       SLogicVectorBase* out, SNavContext* ctx, int32_t checkValue,
                       int32_t navValue, int32_t* blocked, int32_t queryExtra, int32_t extra0,
                       int32_t extra1);
    /// A line from (x, y, z) by (dx, dy, dz): the outs receive where it stops ((-1, -1, -1)
    /// without navigation), `flags` bits 0-1 the hit flags' bits 1-2 and bit 2 a rising or
    /// falling line stopped at its start height. 0 without navigation, else the navigation's.
    int32_t MoveTest3D(int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy, int32_t dz,
                       int32_t* outX, int32_t* outY, int32_t* outZ, int32_t* flags,
                       SNavContext* ctx, int32_t checkValue, int32_t navValue, int32_t* blocked,
                       int32_t queryExtra);
    /// The line test of MoveTest3D from `start` to `end` with query kind `kind`: `hitFlags`
    /// collects the hit flags (and 8 for a sloped line stopped at its start height), `out` the
    /// point reached. 0 without navigation (nothing written but `blocked` = 0).
    int32_t MoveTest3DTo(const SLogicVectorBase& start, const SLogicVectorBase& end, int32_t kind,
                         SLogicVectorBase* out, int32_t* hitFlags, SNavContext* ctx,
                         int32_t checkValue, int32_t navValue, int32_t* blocked,
                         int32_t queryExtra);
    /// The floor height under `pos` into `outZ` (pos.z without navigation or floor): 0 when a
    /// floor was found or there is no navigation, else 1. `hitObj` receives a body hit.
    int32_t GetFloorHeight(const SLogicVectorBase& pos, int32_t* outZ, SNavContext* ctx,
                           int32_t checkValue, void** hitObj, int32_t navValue);
    /// Whether `pos` may be stood on: the navigation's answer, 2 without navigation. `hitObj`
    /// receives a body hit.
    int32_t PointQuery(const SLogicVectorBase& pos, SNavContext* ctx, int32_t checkValue,
                       void** hitObj, int32_t navValue);
    /// 1 when the segment is clear (or there is no navigation); 0 when blocked, with the hit's
    /// point, flags, kind and extra value in the outs given.
    int32_t SegmentQuery(const SLogicVectorBase& start, const SLogicVectorBase& end,
                         int32_t navValue, SLogicVectorBase* outPos, int32_t* outFlags,
                         int32_t* outKind, int32_t* outExtra);
    /// Way points from `from` to `to` into `points` (room for `maxPoints`): the navigation's
    /// path, or when it finds none the two points `from` and `to`. 0 without navigation, for
    /// room below 2 points or no floor under the target.
    int32_t FindPath(const SLogicVectorBase& from, const SLogicVectorBase& to,
                     SLogicVectorBase* points, int32_t maxPoints, int32_t ignored, SNavContext* ctx,
                     int32_t checkValue, int32_t navValue);

    int32_t GetGridWidth() const { return m_gridWidth; }
    int32_t GetGridHeight() const { return m_gridHeight; }
    /// The template id while a navigation is attached, else 0.
    int32_t GetTemplateId() const { return m_templateId; }
    /// The navigation (borrowed), null when the map has none.
    INavigation* GetNavigation() const { return m_navigation; }
    int32_t GetQueryTag() const { return m_queryTag; }
    /// 1 while the lock is held.
    int32_t IsLocked() const;
    /// The check mode of the queries: 3, or 1 when the template row is missing or its map
    /// flags ask for the full check.
    int32_t GetCheckMode() const;

private:
    /// A query record of `kind` from `start` with the caller's context and check value.
    void FillQuery(SNavQuery* query, int32_t kind, const SLogicVectorBase& start, SNavContext* ctx,
                   int32_t checkValue) const;
    /// Drops the navigation pointer and the template id.
    void DropNavigation();
    /// Sets the lock word to 0.
    void ClearLockWord();

    int32_t m_gridWidth = 0;
    int32_t m_gridHeight = 0;
    int32_t m_shared = 0;
    int32_t m_lockWord = 0; // through the atomic helpers only
    int32_t m_templateId = 0;
    int32_t m_refCount = 0;
    INavigation* m_navigation = nullptr; // borrowed from the navigation cache
    int32_t m_queryTag = -1;
};
