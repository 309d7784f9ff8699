#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>

#include "engine/base/core/SMutex.h"

class IResourceHost;
class SGraphicObject;

/// The camera tracks of all maps, as the graphics facade keeps them for the
/// whole run: by the CRC-32 of a map's name, then by the CRC-32 of an
/// action's name, each stored camera action (`SCameraAction`) holding the
/// reference it was made with. State 0: not read; 1: read; 2: post-loaded.
///
/// Threads: the loader thread fills the store (LoadMapMatinee) while the
/// state is 0 and publishes state 1 with a release store; the render thread
/// post-loads and looks actions up only after it has seen a state other than
/// 0 (acquire), and never blocks on a running read.
class SMapTrackStore
{
public:
    /// The tracks have not been read to their end.
    static constexpr int32_t STATE_NOT_READ = 0;
    /// Every track is read.
    static constexpr int32_t STATE_READ = 1;
    /// Every stored action has had its PostLoad.
    static constexpr int32_t STATE_POST_LOADED = 2;

    SMapTrackStore();
    /// Releases every stored action.
    ~SMapTrackStore();
    SMapTrackStore(const SMapTrackStore&) = delete;
    SMapTrackStore& operator=(const SMapTrackStore&) = delete;

    /// The state (0, 1 or 2).
    int32_t GetState() const { return m_state.load(std::memory_order_acquire); }
    /// Sets the state; the facade turns 2 back into 1 so that the actions are post-loaded again.
    void SetState(int32_t state) { m_state.store(state, std::memory_order_release); }
    /// The action stored under the map's and the action's name keys (borrowed), or null, also
    /// while the tracks have not been read to their end (state 0).
    SGraphicObject* Find(uint32_t mapKey, uint32_t actionKey) const;
    /// Calls `visit` with every action once the store is read (under the store's lock; nothing
    /// while the loader thread may still fill it).
    void ForEachAction(const std::function<void(SGraphicObject*)>& visit);
    /// The number of maps in the store; waits for a running read.
    uint32_t GetMapCount();
    /// The number of actions of the map (0 for an unknown map); waits for a running read.
    uint32_t GetActionCount(uint32_t mapKey);
    /// Test seam: stores `action` under the keys, taking over the caller's reference (one stored
    /// before under them is released); only while no read runs.
    void Put(uint32_t mapKey, uint32_t actionKey, SGraphicObject* action);

private:
    friend void LoadMapMatinee(IResourceHost* graphic);
    friend void PostLoadMapMatinee(IResourceHost* graphic);

    using SActions = std::map<uint32_t, SGraphicObject*>;

    std::map<uint32_t, SActions> m_maps;
    std::atomic<int32_t> m_state{STATE_NOT_READ};
    SMutex m_lock; // one reader or post-loader at a time
};

/// Gives a camera action the name of its map (installed by the scene at start-up).
using SCameraActionMapNameFunc = void (*)(SGraphicObject* action, const char* mapName);
/// Installs the function (or null) that gives a stored action its map's name.
void SSetCameraActionMapNameFunc(SCameraActionMapNameFunc func);

/// While the host's store is in state 0: reads "resbase/graphic/mapcurve.txt" and the track file
/// "map/track/<map>.Matinee" of every map it names into the store, then sets state 1. A missing
/// or empty list changes nothing; a track file with a wrong magic stops the list with the state
/// left at 0 (the next call goes on behind the maps already stored).
void LoadMapMatinee(IResourceHost* graphic);
/// In state 1: PostLoad of every stored action in key order, then state 2; else nothing.
void PostLoadMapMatinee(IResourceHost* graphic);
