#pragma once

#include <string>
#include <utility>
#include <vector>

/// The sample NPC's model in the client's own files, written by the engine's writers: the
/// skinned mesh "Animation/samplenpc.SSkeletalMesh" (a body box over the root and spine bones, a
/// head box on the head bone, one texture of TSampleMap::NPC_RGB), its configuration
/// "Animation/samplenpc.SSkeletalMeshCFG" (the default sequence group maps "idle" and "stand" to
/// the sequence "idle", "run" and "walk" to "run") and its animation set
/// "Animation/samplenpc.SSkelAnimation" (the idle sways the head from side to side, the run bobs
/// the body), beside "Texture/samplenpc.STexture".
class TSampleNpc
{
public:
    /// The bones, root first.
    static constexpr const char* ROOT_BONE = "Bip01";
    static constexpr const char* SPINE_BONE = "Bip01 Spine";
    static constexpr const char* HEAD_BONE = "Bip01 Head";
    /// The sequences of the set and their lengths in frames (30 a second).
    static constexpr const char* IDLE_SEQUENCE = "idle";
    static constexpr const char* RUN_SEQUENCE = "run";
    static constexpr unsigned IDLE_FRAMES = 60;
    static constexpr unsigned RUN_FRAMES = 20;

    /// The files as entries (relative path, bytes); a file that cannot be written is "".
    static std::vector<std::pair<std::string, std::string>> Entries();
};
