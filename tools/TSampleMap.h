#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// The sample's map, made from nothing in the client's own file formats by the engine's own
/// writers: a flat terrain of two one-colour layers (grass where the logic X is below the
/// middle, soil from it on) under a volume with a sky dome and the map's music, a directional
/// light, the navigation that places logic positions on the terrain, one NPC model (a skinned
/// mesh of two boxes over three bones with an idle that sways the head) and one particle effect.
///
/// Logic and world: the navigation's box starts at the world origin, so logic (X, Y, Z) is world
/// (X, Z, -Y); the terrain covers logic X and Y from 0 to TERRAIN_SIDE at height 0. A camera at
/// CAMERA_LOGIC pitched down by CAMERA_PITCH_DEGREES and looking towards smaller logic Y (world
/// +z, the facade's yaw 0) sees the player's spot in the middle, the NPC to the right of it and
/// the effect to its left, both a little further away, the sky above the horizon and the grass
/// left, the soil right of the middle in the lower half of the frame. The volume's camera angles
/// are the same, and the facade's camera starts there when it has no focus.
class TSampleMap
{
public:
    /// The map ("Map/sample.SMap" beside "Map/sample.Nav") and the names the logic uses.
    static constexpr const char* MAP_NAME = "sample";
    /// The NPC's skeletal mesh, configuration and animation set ("Animation/samplenpc.*").
    static constexpr const char* NPC_MESH_NAME = "samplenpc";
    /// The particle effect ("Effect/sampleeffect.SEffect").
    static constexpr const char* EFFECT_NAME = "sampleeffect";
    /// The music the map's volume plays (the audio system finds it as MUSIC_PATH).
    static constexpr const char* MUSIC_NAME = "sample.ogg";
    static constexpr const char* MUSIC_PATH = "music/sample.ogg";
    /// The NPC's actions: "idle" and "stand" play the idle, "run" and "walk" the run.
    static constexpr const char* IDLE_ACTION = "idle";
    static constexpr const char* STAND_ACTION = "stand";
    static constexpr const char* RUN_ACTION = "run";
    static constexpr const char* WALK_ACTION = "walk";

    /// The colours of the textures (0xRRGGBB), each one texel colour over its whole texture.
    static constexpr uint32_t GRASS_RGB = 0x3C9632;
    static constexpr uint32_t SOIL_RGB = 0x8C5A28;
    static constexpr uint32_t SKY_RGB = 0x5AA0E6;
    static constexpr uint32_t NPC_RGB = 0xD22828;
    static constexpr uint32_t EFFECT_RGB = 0xF0DC28;

    /// The terrain: TERRAIN_VERTICES x TERRAIN_VERTICES heights TERRAIN_CELL apart.
    static constexpr uint32_t TERRAIN_VERTICES = 33;
    static constexpr float TERRAIN_CELL = 400.0f;
    static constexpr float TERRAIN_SIDE = TERRAIN_CELL * (TERRAIN_VERTICES - 1);
    /// The soil covers logic X from here on, the grass the rest.
    static constexpr float SOIL_FROM_X = TERRAIN_SIDE * 0.5f;
    /// The map's logic extent in X and in Y (what the map template's width and height say).
    static constexpr int32_t LOGIC_SIDE = static_cast<int32_t>(TERRAIN_SIDE);

    /// Logic positions (X, Y, Z): where the player stands (the camera's focus), the NPC and the
    /// effect.
    static constexpr int32_t PLAYER_LOGIC[3] = {6400, 6400, 0};
    static constexpr int32_t NPC_LOGIC[3] = {6650, 6000, 0};
    static constexpr int32_t EFFECT_LOGIC[3] = {6150, 6000, 0};
    /// The camera: its logic position and how far it looks down (towards smaller logic Y).
    static constexpr int32_t CAMERA_LOGIC[3] = {6400, 7850, 500};
    static constexpr float CAMERA_PITCH_DEGREES = 15.0f;

    /// The NPC's model in its own space (y up): a body box on the ground and a head box above
    /// it, HALF_WIDTH to each side; the idle sways the head HEAD_SWAY to each side.
    static constexpr float NPC_BODY_HEIGHT = 120.0f;
    static constexpr float NPC_HEAD_BOTTOM = 125.0f;
    static constexpr float NPC_HEIGHT = 175.0f;
    static constexpr float NPC_HALF_WIDTH = 30.0f;
    static constexpr float NPC_HEAD_SWAY = 25.0f;

    /// Every file of the map as entries (relative path, bytes): the map, its navigation, the
    /// textures, the NPC's mesh, configuration and animation set, the effect and the music.
    /// Empty when one of them cannot be made.
    static std::vector<std::pair<std::string, std::string>> Entries();

    /// A texture file ("Texture/<name>.STexture") of a 2 x 2 uncompressed RGBA picture of one
    /// colour (0xRRGGBB, opaque); "" when it cannot be written.
    static std::string TextureFile(const char* name, uint32_t rgb);

private:
    static std::string MapFile();
    static std::string NavigationFile();
};
