#include "tools/TSampleMap.h"

#include <cmath>

#include "engine/base/io/SOutput.h"
#include "engine/base/math/SBox.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/env/SSky.h"
#include "engine/scene/env/SVolume.h"
#include "engine/scene/light/SLight.h"
#include "engine/scene/map/SMap.h"
#include "engine/scene/map/SNavigationFile.h"
#include "engine/scene/terrain/STerrain.h"
#include "engine/scene/terrain/STerrainDetailLayer.h"
#include "engine/scene/terrain/STerrainTile.h"
#include "engine/scene/texture/STexture.h"
#include "tools/TAdoptRef.h"
#include "tools/TMemoryWriteArchive.h"
#include "tools/TSampleEffect.h"
#include "tools/TSampleMusic.h"
#include "tools/TSampleNpc.h"

namespace
{
// The textures of the map's layers and sky.
constexpr const char* GRASS_TEXTURE = "samplegrass";
constexpr const char* SOIL_TEXTURE = "samplesoil";
constexpr const char* SKY_TEXTURE = "samplesky";

// The terrain is cut into TILES_PER_SIDE x TILES_PER_SIDE tiles sharing their border vertices.
constexpr uint32_t TILES_PER_SIDE = 2;
constexpr uint32_t TILE_VERTICES = (TSampleMap::TERRAIN_VERTICES - 1) / TILES_PER_SIDE + 1;
static_assert((TSampleMap::TERRAIN_VERTICES - 1) % TILES_PER_SIDE == 0,
              "the tiles cut the grid evenly");
// One height step is one world unit.
constexpr float HEIGHT_SCALE = 256.0f;
// The terrain's and its tiles' boxes reach this far above and below the flat ground.
constexpr float GROUND_BOX_HALF = 1.0f;

// The volume holds the whole terrain and the air high above it, so the camera is inside it
// wherever it looks at the map from.
constexpr float VOLUME_MARGIN = 4000.0f;
constexpr float VOLUME_DEPTH = 2000.0f;
constexpr float VOLUME_HEIGHT = 20000.0f;
// The facade puts a camera without focus this high above the volume's position.
constexpr float FACADE_CAMERA_LIFT = 550.0f;
// The ambient colour of the volume (ARGB).
constexpr uint32_t AMBIENT_GRAY = 0xFF808080u;
// The sky dome's segments, each drawn with the sky's texture.
constexpr uint32_t SKY_SEGMENTS = 4;

// The navigation reaches this high above the ground.
constexpr float NAVIGATION_HEIGHT = 10000.0f;

// A texture that stands for "Texture/<name>.STexture" in a written reference (one reference
// for the owner it is given to).
STexture* TextureRef(const char* name)
{
    STexture* texture = new STexture();
    texture->SetName(name);
    return texture;
}

// The world point of a logic position (see the navigation's box below).
SVector3 WorldOf(const int32_t* logic)
{
    return SVector3{static_cast<float>(logic[0]), static_cast<float>(logic[2]),
                    -static_cast<float>(logic[1])};
}

// An 8-bit mask of one texel per terrain quad: 255 where the layer lies, else 0.
STexture* LayerMask(const char* name, uint32_t firstColumn)
{
    const uint32_t side = TSampleMap::TERRAIN_VERTICES - 1;
    STexture* mask = new STexture();
    mask->SetName(name);
    mask->Format = STerrain::WEIGHT_MAP_FORMAT;
    mask->Width = side;
    mask->Height = side;
    mask->MipLevels = 1;
    STextureData level;
    level.Width = side;
    level.Height = side;
    level.Data.assign(static_cast<size_t>(side) * side, 0);
    for (uint32_t r = 0; r < side; ++r)
        for (uint32_t c = firstColumn; c < side; ++c)
            level.Data[c + side * r] = 255;
    mask->Mips.push_back(level);
    return mask;
}

STerrainDetailLayer* Layer(const char* name, const char* texture, uint32_t firstColumn)
{
    STerrainDetailLayer* layer = new STerrainDetailLayer();
    layer->SetName(name);
    layer->SetMask(LayerMask((std::string(name) + "mask").c_str(), firstColumn));
    layer->SetTexture(TextureRef(texture));
    return layer;
}

STerrainTile* Tile(uint32_t tx, uint32_t ty)
{
    STerrainTile* tile = new STerrainTile();
    tile->SetName(("tile" + std::to_string(tx + TILES_PER_SIDE * ty)).c_str());
    tile->FirstColumn = tx * (TILE_VERTICES - 1);
    tile->FirstRow = ty * (TILE_VERTICES - 1);
    tile->Level = 0;
    tile->Size = TILE_VERTICES;
    const float cell = TSampleMap::TERRAIN_CELL;
    const float last = static_cast<float>(TILE_VERTICES - 1);
    tile->BoxMinimum = SVector3{static_cast<float>(tile->FirstColumn) * cell, -GROUND_BOX_HALF,
                                -(static_cast<float>(tile->FirstRow) + last) * cell};
    tile->BoxMaximum = SVector3{(static_cast<float>(tile->FirstColumn) + last) * cell,
                                GROUND_BOX_HALF, -static_cast<float>(tile->FirstRow) * cell};
    tile->BoxKind = SBox::FINITE;
    tile->LayerIndices = {0, 1};
    return tile;
}

// The flat ground from the world origin towards +x and -z: the grass everywhere, the soil over
// it from SOIL_FROM_X on.
STerrain* Terrain()
{
    const uint32_t n = TSampleMap::TERRAIN_VERTICES;
    STerrain* terrain = new STerrain();
    terrain->SetName("ground");
    terrain->TileSize = TILE_VERTICES;
    terrain->GridSize = n;
    terrain->CellSizeX = TSampleMap::TERRAIN_CELL;
    terrain->CellSizeZ = TSampleMap::TERRAIN_CELL;
    terrain->HeightScale = HEIGHT_SCALE;
    terrain->OriginX = 0.0f;
    terrain->OriginZ = 0.0f;
    terrain->TilesPerSide = TILES_PER_SIDE;
    terrain->Heights.assign(static_cast<size_t>(n) * n, 0);
    terrain->QuadFlags.assign(static_cast<size_t>(n - 1) * (n - 1), 0);
    for (uint32_t ty = 0; ty < TILES_PER_SIDE; ++ty)
        for (uint32_t tx = 0; tx < TILES_PER_SIDE; ++tx)
            terrain->AddTile(Tile(tx, ty));
    const uint32_t soilColumn =
        static_cast<uint32_t>(TSampleMap::SOIL_FROM_X / TSampleMap::TERRAIN_CELL);
    terrain->AddDetailLayer(Layer("grass", GRASS_TEXTURE, 0));
    terrain->AddDetailLayer(Layer("soil", SOIL_TEXTURE, soilColumn));
    // The volume part's box is the terrain's box in the scene.
    const float side = TSampleMap::TERRAIN_SIDE;
    terrain->SetLocalBox(SBox{SVector3{0.0f, -GROUND_BOX_HALF, -side},
                              SVector3{side, GROUND_BOX_HALF, 0.0f}, SBox::FINITE});
    return terrain;
}

// The sky: the first dome (always drawn), every segment of the sky's texture.
SSky* Sky()
{
    SSky* sky = new SSky();
    sky->SetName("dome");
    SSky::SDome& dome = sky->GetDome(0);
    for (uint32_t i = 0; i < SKY_SEGMENTS; ++i)
        dome.materials.push_back(TextureRef(SKY_TEXTURE));
    return sky;
}

// The volume over the whole map: no fog, a white ambient, the sky, the music, and the camera's
// angles. Placed
// FACADE_CAMERA_LIFT below the camera's spot, where the facade starts a camera without focus.
SVolume* Air()
{
    SVolume* volume = new SVolume();
    volume->SetName("air");
    volume->SetSky(Sky());
    volume->FogEnabled = 0;
    // Characters double the ambient light: a middle gray shows their textures' own colours on
    // every side the sun (straight above) does not reach.
    volume->AmbientColorEnabled = 1;
    volume->AmbientColor = AMBIENT_GRAY;
    volume->AmbientColor2 = AMBIENT_GRAY;
    volume->MusicName = TSampleMap::MUSIC_NAME;
    volume->CameraYaw = 0.0f;
    volume->CameraPitch = TSampleMap::CAMERA_PITCH_DEGREES;
    SVector3 position = WorldOf(TSampleMap::CAMERA_LOGIC);
    position.y -= FACADE_CAMERA_LIFT;
    volume->SetPosition(position, 0);
    const float side = TSampleMap::TERRAIN_SIDE;
    const SVector3 low{-VOLUME_MARGIN, -VOLUME_DEPTH, -side - VOLUME_MARGIN};
    const SVector3 high{side + VOLUME_MARGIN, VOLUME_HEIGHT, VOLUME_MARGIN};
    volume->SetLocalBox(SBox{low - position, high - position, SBox::FINITE});
    return volume;
}

// A white light shining straight down.
SLight* Sun()
{
    SLight* light = new SLight();
    light->SetName("sun");
    light->Kind = SLight::KIND_DIRECTIONAL;
    light->Color = SColorI::FromWord(0xFFFFFFFFu);
    const float half = 0.25f * 3.14159265f;
    light->SetOrientation(SQuaternion{std::sin(half), 0.0f, 0.0f, std::cos(half)});
    light->SetPosition(WorldOf(TSampleMap::PLAYER_LOGIC) + SVector3{0.0f, 2000.0f, 0.0f}, 0);
    return light;
}
} // namespace

std::string TSampleMap::TextureFile(const char* name, uint32_t rgb)
{
    SSmtPtr<STexture> texture = TAdoptRef(new STexture());
    texture->SetName(name);
    texture->Format = 1; // 32-bit RGBA
    texture->Width = 2;
    texture->Height = 2;
    texture->MipLevels = 1;
    STextureData level;
    level.Width = 2;
    level.Height = 2;
    const uint8_t pixel[4] = {static_cast<uint8_t>((rgb >> 16) & 0xFF),
                              static_cast<uint8_t>((rgb >> 8) & 0xFF),
                              static_cast<uint8_t>(rgb & 0xFF), 0xFF};
    level.Data.resize(4 * sizeof(pixel));
    for (size_t i = 0; i < level.Data.size(); ++i)
        level.Data[i] = pixel[i % sizeof(pixel)];
    texture->Mips.push_back(level);
    return TMemoryWriteArchive::ResourceFile(texture.Get());
}

std::string TSampleMap::MapFile()
{
    SSmtPtr<SMap> map = TAdoptRef(new SMap());
    map->SetName(MAP_NAME);
    map->AddSceneNode(Terrain());
    map->AddSceneNode(Air());
    map->AddSceneNode(Sun());
    const float side = TERRAIN_SIDE;
    map->Bounds = SBox{SVector3{0.0f, -GROUND_BOX_HALF, -side},
                       SVector3{side, GROUND_BOX_HALF, 0.0f}, SBox::FINITE};
    // Colours as the textures have them: no glow over the picture.
    map->BloomIntensity = 0.0f;
    map->BaseIntensity = 1.0f;
    return TMemoryWriteArchive::ResourceFile(map.Get());
}

std::string TSampleMap::NavigationFile()
{
    // The box starts at the world origin: logic X is world x, logic Y is -z, logic Z is y.
    SNavigationData data;
    const float side = TERRAIN_SIDE;
    data.box =
        SBox{SVector3{0.0f, 0.0f, -side}, SVector3{side, NAVIGATION_HEIGHT, 0.0f}, SBox::FINITE};
    data.groundPoint = SVector3{side * 0.5f, 0.0f, -side * 0.5f};
    data.halfExtentX = side * 0.5f;
    data.halfExtentZ = side * 0.5f;
    data.circleCentre = data.groundPoint;
    data.circleRadius = side * 0.5f;
    data.circleValue = side * 0.5f;
    TMemoryWriteArchive file;
    file.WriteUInt32(0);
    file.WriteUInt32(SNavigationFile::VERSION);
    SNavigationFile::WriteBody(file, data);
    return file.Bytes();
}

std::vector<std::pair<std::string, std::string>> TSampleMap::Entries()
{
    std::vector<std::pair<std::string, std::string>> entries;
    const std::string map = std::string("Map/") + MAP_NAME;
    entries.emplace_back(map + ".SMap", MapFile());
    entries.emplace_back(map + ".Nav", NavigationFile());
    const std::pair<const char*, uint32_t> textures[] = {
        {GRASS_TEXTURE, GRASS_RGB}, {SOIL_TEXTURE, SOIL_RGB}, {SKY_TEXTURE, SKY_RGB}};
    for (const auto& texture : textures)
        entries.emplace_back(std::string("Texture/") + texture.first + ".STexture",
                             TextureFile(texture.first, texture.second));
    for (auto& entry : TSampleNpc::Entries())
        entries.push_back(std::move(entry));
    for (auto& entry : TSampleEffect::Entries())
        entries.push_back(std::move(entry));
    entries.emplace_back(MUSIC_PATH, TSampleMusic::OggFile());
    for (const auto& entry : entries)
        if (entry.second.empty())
            return {};
    return entries;
}
