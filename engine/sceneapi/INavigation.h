#pragma once

#include <cstdint>

#include "engine/base/core/ITolvek.h"
#include "engine/base/math/SBox.h"
#include "engine/base/math/SLogicVectorBase.h"
#include "engine/base/math/SVector3.h"

struct SSceneHost;

/// What a walker keeps between navigation queries: the navigation node it was
/// last found on, which spares the next query a search. The logic clears it
/// when a move may have left that node.
struct SNavContext
{
    const void* cachedNode = nullptr; ///< the navigation's; null when unknown
};

/// The question record handed with every navigation query. Filled by the
/// logic geometry; what the navigation makes of each field is its own.
struct SNavQuery
{
    int32_t kind = 0;                 ///< what asks (a float move 5, a logic line 14, ...)
    SLogicVectorBase start;           ///< the start point; the only context without `context`
    SNavContext* context = nullptr;   ///< the walker's context, or null
    const void* cachedNode = nullptr; ///< copied from the context
    int32_t cached = 0;               ///< 1 when `cachedNode` came from the context
    int32_t checkValue = 0;           ///< the caller's check value
    int32_t tag = -1;                 ///< the geometry's query tag
    int32_t mode = 3;                 ///< the check mode: 3, or 1 for the full check
    int32_t extra = 0;                ///< a further value of the move tests
};

/// The answer record of a navigation query.
struct SNavHit
{
    /// The kind of a hit that stopped at an object (a body) rather than at the ground.
    static constexpr int32_t KIND_OBJECT = 2;

    int32_t kind = 0;
    SLogicVectorBase point; ///< where the query stopped or found the floor
    int32_t flags = 0;
    void* object = nullptr; ///< the object hit (kind 2), borrowed
    int32_t extra = 0;
};

/// The navigation data of one map scene: floors, walls and way points. The
/// logic asks it through the map geometry, which passes the integers below
/// through unchanged. Loaded by the graphics facade, shared by reference
/// count; asked on the logic thread.
class INavigation : public ITolvek
{
public:
    /// Hands the object the facade's parts it works with (borrowed, outliving it; null: none).
    virtual void SetSceneHost(const SSceneHost* host) = 0;
    /// Non-zero when a floor lies under (x, y); `height` (in: `z`) receives its height.
    virtual int32_t GetLogicHeight(int32_t x, int32_t y, SNavQuery* query, SNavHit* hit,
                                   int32_t* height, int32_t z, int32_t value, int32_t mode) = 0;
    /// Non-zero when a way from `from` to `to` was found: up to `maxPoints` way points into
    /// `points`, their number into `count`.
    virtual int32_t FindPath(const SLogicVectorBase& from, const SLogicVectorBase& to,
                             SLogicVectorBase* points, int32_t maxPoints, int32_t* count,
                             int32_t reserved, SNavQuery* query, int32_t mask, int32_t value,
                             int32_t reserved2, int32_t mode) = 0;
    /// A float move toward (toX, toY) at the start height, dropped to the ground: the reachable
    /// point into the outs.
    virtual int32_t GetGroundHeights(float* outX, float* outY, float* outZ, float x, float y,
                                     float z, float toX, float toY, float extra0, float extra1,
                                     SNavQuery* query, int32_t a, int32_t b, int32_t c) = 0;
    /// A float move along a line: the reachable point into the outs.
    virtual int32_t GetGroundPoint(float* outX, float* outY, float* outZ, float x, float y, float z,
                                   float toX, float toY, float toZ, float extra0, float extra1,
                                   SNavQuery* query, int32_t a, int32_t b, int32_t c) = 0;
    /// A straight move of at most `distance`; the point reached into `hit`.
    virtual int32_t CheckMove(const SLogicVectorBase& start, const SLogicVectorBase& end,
                              SNavQuery* query, int32_t distance, SNavHit* hit, int32_t value,
                              int32_t mode, int32_t extra0, int32_t extra1) = 0;
    /// Whether the line is blocked; where it stops into `hit`.
    virtual int32_t CheckLogicLine(const SLogicVectorBase& start, const SLogicVectorBase& end,
                                   SNavQuery* query, SNavHit* hit, int32_t kind, int32_t value,
                                   int32_t mode) = 0;
    /// 0 when the segment is blocked, with the hit in `hit`.
    virtual int32_t CheckLine(const SLogicVectorBase& start, const SLogicVectorBase& end,
                              SNavQuery* query, SNavHit* hit, int32_t value, int32_t mode) = 0;
    /// Whether the point may be stood on; 2 inside an object.
    virtual int32_t CheckPoint(const SLogicVectorBase& position, SNavQuery* query, SNavHit* hit,
                               int32_t value, int32_t mode) = 0;

    /// The render side's move check of a scene node, in float logic coordinates: 1 with the
    /// nearest point where the move from `from` to `to` is stopped into `hit` (three values), 0
    /// when nothing stops it. A navigation without obstacles answers 0.
    virtual int32_t CheckMoveF(const float* /*from*/, const float* /*to*/, float* /*hit*/) = 0;

    /// The scene node's move checks in float logic coordinates: the float move check and the
    /// ground move check; 1 when the navigation stopped
    /// the move, with the reached point (three values), the contact normal and the vertical-hit
    /// value; 0 when nothing stops it (outputs untouched).
    virtual int32_t CheckNodeMove(const float* /*from*/, const float* /*to*/, float* /*point*/,
                                  SVector3* /*normal*/, int32_t* /*ground*/) = 0;
    virtual int32_t CheckNodeMoveGround(const float* /*from*/, const float* /*to*/,
                                        float* /*point*/, SVector3* /*normal*/,
                                        int32_t* /*ground*/) = 0;

    // What the graphics facade's pick asks (logic thread, under the facade's scene lock).

    /// Non-zero once the navigation's data is loaded.
    virtual int32_t IsNavigationLoaded() = 0;
    /// The world box around the navigation's floors (empty when it has none).
    virtual SBox GetNavigationBox() = 0;
    /// The check of a world segment against the floors: 1 with the first point hit into `hit`,
    /// 0 when nothing stops the segment. `checkType`, `mask` and `value` select the colliders.
    virtual int32_t CheckVertical(const SVector3& /*start*/, const SVector3& /*end*/,
                                  int32_t /*checkType*/, int32_t /*mask*/, int32_t /*value*/,
                                  SVector3* /*hit*/) = 0;

    // The render side's conversions between world and logic coordinates (the graphics facade).

    /// The world point of a logic position.
    virtual SVector3 LogicToWorld(const int32_t* logic) = 0;
    virtual SVector3 LogicToWorldF(const float* logic) = 0;
    /// The logic position of a world point into `logic` (three values).
    virtual void WorldToLogic(const SVector3& world, int32_t* logic) = 0;
    virtual void WorldToLogicF(const SVector3& world, float* logic) = 0;
    /// The world point of the logic origin.
    virtual SVector3 GetLogicOrigin() = 0;
    /// Before a map's load: clears the loaded state and gives it an empty root node when it has
    /// none.
    virtual void PrepareLoad() = 0;

protected:
    ~INavigation() override = default;
};
