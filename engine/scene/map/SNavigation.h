#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/scene/map/SCollisionDesc.h"
#include "engine/scene/map/SNavCheckResult.h"
#include "engine/scene/map/SNavigationFile.h"
#include "engine/sceneapi/INavigation.h"
#include "engine/sceneapi/ISceneHost.h"

class SNavOctreeNode;

/// The navigation and collision data of one map: the file's box, ground, boundary, path nodes
/// with their step costs and camera point groups, and the collision shapes of the map's
/// static meshes in an octree. It answers where the ground lies, whether moves and lines are
/// blocked, which path leads between two points, and converts between world and logic
/// coordinates (X = x − box minimum x, Y = box maximum z − z, Z = y − box minimum y).
///
/// Navigations are shared by name through a process-wide registry and counted by reference.
/// The map's logic asks it from the logic thread while the render thread loads it and
/// registers shapes: every operation takes the navigation's own lock (after the facade's
/// scene lock where both are held), and the registry has a lock of its own.
class SNavigation final : public INavigation
{
public:
    /// What queries answer when the navigation is not loaded or has no collision octree.
    static constexpr int32_t FAILED = 0;
    /// The lift of a walker's points above the logic height in the move and line queries.
    static constexpr float STEP_HEIGHT = 32.0f;

    /// The navigation registered under `name` with one more reference, or a new empty one
    /// entered under it with one reference; null for a null name.
    static SNavigation* LoadByMapName(const char* name);
    /// LoadByMapName as the facade's navigation creator.
    static INavigation* LoadNavigation(const char* path);
    /// The navigation registered under `name` with one more reference (the caller releases it),
    /// or null when none is registered or the name is null; never makes one.
    static SNavigation* FindRegistered(const char* name);

    SNavigation(const SNavigation&) = delete;
    SNavigation& operator=(const SNavigation&) = delete;

    uint32_t AddRef() override;
    /// The release to 0 removes the navigation from the registry and destroys it.
    uint32_t Release() override;
    uint32_t GetRefCount() override;

    // The slots of the map geometry; the query record's fields and the extra integers are
    // accepted and unused. Each answers its failure value and leaves its outputs untouched
    // when the navigation is not loaded or has no collision octree.

    int32_t GetLogicHeight(int32_t x, int32_t y, SNavQuery* query, SNavHit* hit, int32_t* height,
                           int32_t z, int32_t value, int32_t mode) override;
    /// At most `maxPoints` points: a path that does not fit answers 0.
    int32_t FindPath(const SLogicVectorBase& from, const SLogicVectorBase& to,
                     SLogicVectorBase* points, int32_t maxPoints, int32_t* count, int32_t reserved,
                     SNavQuery* query, int32_t mask, int32_t value, int32_t reserved2,
                     int32_t mode) override;
    int32_t GetGroundHeights(float* outX, float* outY, float* outZ, float x, float y, float z,
                             float toX, float toY, float extra0, float extra1, SNavQuery* query,
                             int32_t a, int32_t b, int32_t c) override;
    int32_t CheckMove(const SLogicVectorBase& start, const SLogicVectorBase& end, SNavQuery* query,
                      int32_t distance, SNavHit* hit, int32_t value, int32_t mode, int32_t extra0,
                      int32_t extra1) override;
    int32_t CheckLogicLine(const SLogicVectorBase& start, const SLogicVectorBase& end,
                           SNavQuery* query, SNavHit* hit, int32_t kind, int32_t value,
                           int32_t mode) override;
    int32_t GetGroundPoint(float* outX, float* outY, float* outZ, float x, float y, float z,
                           float toX, float toY, float toZ, float extra0, float extra1,
                           SNavQuery* query, int32_t a, int32_t b, int32_t c) override;
    int32_t CheckLine(const SLogicVectorBase& start, const SLogicVectorBase& end, SNavQuery* query,
                      SNavHit* hit, int32_t value, int32_t mode) override;
    /// 0.
    int32_t GetExtraFlag();
    int32_t CheckPoint(const SLogicVectorBase& position, SNavQuery* query, SNavHit* hit,
                       int32_t value, int32_t mode) override;
    /// Null.
    void* GetExtraData();
    /// The box extent as a logic triple (x, z, y extents, truncated); 1.
    int32_t GetLogicSize(SLogicVectorBase* size);

    /// The logic position of a world point (truncated towards zero); 1, or 0 without writing
    /// when not loaded.
    int32_t WorldToLogic(int32_t* logic, const SVector3& world);
    /// The float form; writes as above and always answers 0.
    int32_t WorldToLogicF(float* logic, const SVector3& world);
    /// The world point of a logic position; 1, or 0 without writing when not loaded.
    int32_t LogicToWorld(SVector3* world, const int32_t* logic);
    int32_t LogicToWorldF(SVector3* world, const float* logic);

    /// A range of a camera point group: the points from the one tagged `fromName` to the one
    /// tagged `toName` (either order; the first and last points when a name is missing), at
    /// most `capacity`; 1, or 0 for an unknown or empty group.
    int32_t GetLogicVectors(const char* groupName, SLogicVectorBase* points, int32_t* count,
                            int32_t capacity, const char* fromName, const char* toName);

    /// The render side's move check in float logic coordinates, lifted by 1: 1 with the
    /// nearest hit's point (float logic), normal (world) and ground flag, 0 when free.
    int32_t CheckMoveF(const float* from, const float* to, float* point, SVector3* normal,
                       int32_t* ground, int32_t withNormals);
    int32_t CheckMoveF(const float* from, const float* to, float* hit) override;
    /// A float move lifted by 32 dropped to the ground where it is stopped: 1 with the ground
    /// below the hit (the hit itself when none) in float logic, the hit's normal and ground
    /// flag; 0 when nothing stops the move.
    int32_t MoveToGroundF(const float* from, const float* to, float* point, SVector3* normal,
                          int32_t* ground, int32_t withNormals);
    /// The ground point (its y is the ground level).
    SVector3 GetLogicOrigin() override;
    /// The point's height above the ground level.
    float GetHeightAboveBase(const SVector3& world);

    /// Reads the file named by the navigation's name. Needs a current map in the facade;
    /// 1, or 0 with the navigation as it was (no current map, a missing, unreadable or cut
    /// file). `fault`, when given, receives what is wrong with a file that is there but cannot
    /// be read or is no navigation file ("" otherwise).
    int32_t Read(std::string* fault = nullptr);
    /// Writes the file body (everything after the header).
    void Write(SOutput& output);
    /// The loaded flag the map's load completion sets.
    void SetLoaded(int32_t loaded);
    void PrepareLoad() override;

    // Collision shapes.

    /// Registers the shape of scene node `id` (replacing its earlier one); 1, or 0 for the id
    /// -1, a shape beyond the world or one that does not touch the navigation box.
    int32_t AddCollision(int32_t id, const SMeshCollisionShape& shape, int32_t value);
    void RemoveCollision(int32_t id);
    /// Frees every shape and the octree: no root afterwards.
    void Clear();
    /// 1 when the world point lies in a registered shape other than `excludedId`'s.
    int32_t PointCollides(const SVector3& world, int32_t excludedId);
    /// The hits of the world segment (SNavLineQuery's flags): the list, or the nearest alone
    /// with flag 2; null for none.
    SNavCheckResultList CheckVertical(const SVector3& start, const SVector3& end, uint32_t flags,
                                      int32_t excludedId, int32_t preCheck);
    /// The hit of the segment on the ground plane or the boundary, or null.
    SNavCheckResultList CheckGround(const SVector3& start, const SVector3& end, uint32_t flags);

    // The facade's view.

    int32_t IsNavigationLoaded() override;
    /// A scene node's own move (float logic coordinates): CheckMoveF, and on the ground
    /// MoveToGroundF, each with the hit's normal; 1 with the point, normal and ground flag where
    /// the navigation stops the move, 0 when nothing stops it.
    int32_t CheckNodeMove(const float* from, const float* to, float* point, SVector3* normal,
                          int32_t* ground) override
    {
        return CheckMoveF(from, to, point, normal, ground, 1) > 0 ? 1 : 0;
    }
    int32_t CheckNodeMoveGround(const float* from, const float* to, float* point, SVector3* normal,
                                int32_t* ground) override
    {
        return MoveToGroundF(from, to, point, normal, ground, 1) > 0 ? 1 : 0;
    }
    SBox GetNavigationBox() override;
    /// `checkType` holds the query flags, `mask` the excluded id, `value` the pre-check.
    int32_t CheckVertical(const SVector3& start, const SVector3& end, int32_t checkType,
                          int32_t mask, int32_t value, SVector3* hit) override;
    SVector3 LogicToWorld(const int32_t* logic) override;
    SVector3 LogicToWorldF(const float* logic) override;
    void WorldToLogic(const SVector3& world, int32_t* logic) override;
    void WorldToLogicF(const SVector3& world, float* logic) override;

    const std::string& GetName() const { return m_name; }
    /// The collision octree's root (borrowed; tests), or null.
    SNavOctreeNode* GetRoot() const { return m_root.get(); }
    /// The number of registered shapes.
    size_t GetCollisionCount();

    /// Hands the object the facade's parts it works with (borrowed, outliving it; null: none).
    void SetSceneHost(const SSceneHost* host) override { m_sceneHost = host; }
    /// The facade's parts it was handed.
    SSceneHost SceneHost() const { return m_sceneHost != nullptr ? *m_sceneHost : SSceneHost(); }

private:
    const SSceneHost* m_sceneHost = nullptr; // borrowed
    explicit SNavigation(const char* name);
    ~SNavigation() override;

    // Under the lock.
    bool CanQuery() const;
    SVector3 ToWorld(float x, float y, float z) const;
    SLogicVectorBase ToLogic(const SVector3& world) const;
    void ToLogicF(const SVector3& world, float* logic) const;
    SNavCheckResultList Nearest(const SVector3& start, const SVector3& end, uint32_t flags,
                                int32_t excludedId, int32_t preCheck);
    SNavCheckResultList DownFrom(const SVector3& point, int32_t excludedId);
    int32_t PreCheckRefuses(const SVector3& start, const SVector3& end) const;
    int32_t EntryNode(const SLogicVectorBase& point, uint32_t* node);
    int32_t FindPathLocked(const SLogicVectorBase& from, const SLogicVectorBase& to,
                           SLogicVectorBase* points, int32_t maxPoints, int32_t* count);
    void ClearLocked();

    std::recursive_mutex m_lock;
    std::atomic<uint32_t> m_refs{0};
    std::string m_name;
    SNavigationData m_data;
    int32_t m_loaded = 0;
    uint32_t m_stamp = 0;
    std::map<int32_t, std::unique_ptr<SCollisionNode>> m_collisions;
    std::unique_ptr<SNavOctreeNode> m_root;
};
