#pragma once

// A whole synthetic map as files in the current folder, for frames of the real scene through
// the facade: "Map/whole.SMap" holds a flat terrain of two layers (red where x < 4000, green
// beyond), a volume with fog and a sky dome, a water surface, a point light and a light-mapped
// static mesh (an upright yellow panel facing -z), beside "Map/whole/lights.SLightMapResource"
// and the textures and mesh they name. The layout is the one a camera at WHOLE_EYE looking
// along +z (pitched down a little) sees: the water left of the middle, the panel right of it,
// a free patch of red ground at WHOLE_CASTER_SPOT for a test caster's shadow.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/math/SBox.h"
#include "engine/base/math/SVector3.h"
#include "engine/scene/env/SFluid.h"
#include "engine/scene/env/SSky.h"
#include "engine/scene/env/SVolume.h"
#include "engine/scene/light/SLight.h"
#include "engine/scene/light/SLightMapResource.h"
#include "engine/scene/map/SMap.h"
#include "engine/scene/mesh/SStaticMesh.h"
#include "engine/scene/mesh/SStaticMeshInstance.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TTextureFiles.h"
#include "tests/engine/scene/terrain/TTerrainFiles.h"

// The map's name and the colours of its textures (bytes r, g, b, a).
constexpr const char* WHOLE_MAP_NAME = "whole";
constexpr uint32_t WHOLE_SKY = 0x0000FFu;
constexpr uint32_t WHOLE_LAYER0 = 0xFF0000u;
constexpr uint32_t WHOLE_LAYER1 = 0x00FF00u;
constexpr uint32_t WHOLE_WATER = 0x00FFFFu;
constexpr uint32_t WHOLE_PANEL = 0xFFFF00u;

// The terrain: 17 x 17 vertices 500 units apart from the origin towards +x and -z.
constexpr uint32_t WHOLE_TERRAIN_N = 17;
constexpr float WHOLE_TERRAIN_CELL = 500.0f;
// Where the camera stands, how far it looks down (radians) and its far plane.
const SVector3 WHOLE_EYE{4000.0f, 700.0f, -7900.0f};
constexpr float WHOLE_PITCH = 0.17f;
// The water's centre and half side, the panel's foot and half width and height.
const SVector3 WHOLE_WATER_CENTRE{2900.0f, 5.0f, -5600.0f};
constexpr float WHOLE_WATER_HALF = 500.0f;
const SVector3 WHOLE_PANEL_FOOT{5100.0f, 0.0f, -5600.0f};
constexpr float WHOLE_PANEL_HALF_WIDTH = 500.0f;
constexpr float WHOLE_PANEL_HEIGHT = 900.0f;
// Where a test caster stands: its shadow falls on ground of layer 0 free of everything else,
// near the bottom left of the frame. The point light stands behind the camera.
const SVector3 WHOLE_CASTER_SPOT{3400.0f, 150.0f, -6400.0f};
constexpr float WHOLE_CASTER_HALF = 300.0f;
const SVector3 WHOLE_LIGHT{3400.0f, 2000.0f, -8200.0f};

// The fog of the map's volume: its colour and distances from the eye, beyond everything the
// camera at WHOLE_EYE sees unless a test brings it nearer.
struct TWholeFog
{
    uint32_t color = 0xFF808080u;
    float start = 30000.0f;
    float end = 60000.0f;
};

// A 2 x 2 texture of one colour `rgb` (opaque); `twoSided` for faces seen from both sides.
inline std::string TWholeColourBody(uint32_t rgb, uint32_t twoSided = 0)
{
    std::string texel;
    texel.push_back(static_cast<char>((rgb >> 16) & 0xFF));
    texel.push_back(static_cast<char>((rgb >> 8) & 0xFF));
    texel.push_back(static_cast<char>(rgb & 0xFF));
    texel.push_back('\xFF');
    TTextureBody body;
    body.Material.TwoSided = twoSided;
    body.Format(1, 2, 2);
    body.Header[0] = 1;
    body.Mips.push_back(TMipRecord{2, 2, texel + texel + texel + texel});
    return body.Bytes();
}

// Writes "Texture/<name>.STexture" of one colour.
inline void TWriteWholeTexture(const std::string& name, uint32_t rgb, uint32_t twoSided = 0)
{
    TFixtureWriter file;
    file.Header(SGraphicObject::FILE_VERSION, name).Raw(TWholeColourBody(rgb, twoSided));
    TWriteFileBytesIn("Texture/" + name + ".STexture", file.Bytes());
}

// The panel's mesh body: four corners of an upright quad in the local x-y plane facing -z,
// the texture coordinates and the light-map coordinates over it, one section of two triangles
// with the material "panel", batchable.
inline std::string TWholePanelMeshBody()
{
    const float w = WHOLE_PANEL_HALF_WIDTH;
    const float h = WHOLE_PANEL_HEIGHT;
    const float corners[4][3] = {{-w, 0.0f, 0.0f}, {w, 0.0f, 0.0f}, {-w, h, 0.0f}, {w, h, 0.0f}};
    TFixtureWriter w32;
    w32.U32(4);
    for (const auto& corner : corners)
        w32.F32(corner[0]).F32(corner[1]).F32(corner[2]).F32(0.0f).F32(0.0f).F32(-1.0f);
    const float uv[8] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    w32.U32(2); // the texture's and the light map's coordinates
    for (int channel = 0; channel < 2; ++channel)
    {
        w32.U32(4);
        for (float value : uv)
            w32.F32(value);
    }
    const uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
    w32.U32(6);
    for (uint16_t index : indices)
        w32.U16(index);
    w32.U32(1).U16(0).U16(0).U16(4).U16(2);
    w32.U32(1).Ref("STexture", "panel");
    w32.Ref("", ""); // no bill material
    w32.U32(0);      // no leaf bills
    for (int i = 0; i < 15; ++i)
        w32.U32(0);
    w32.U32(1).U32(0); // batchable
    w32.F32(-w).F32(0.0f).F32(-1.0f).F32(w).F32(h).F32(1.0f).U32(SBox::FINITE);
    w32.U32(0); // no attachments
    return w32.Bytes();
}

// The light maps beside the map: one of a white texel, so the panel keeps its colour.
inline std::string TWholeLightMapFile()
{
    TTextureBody white;
    white.Format(1, 1, 1);
    white.Header[0] = 1;
    white.Mips.push_back(TMipRecord{1, 1, std::string(4, '\xFF')});
    TFixtureWriter file;
    file.Header(SGraphicObject::FILE_VERSION, "lights").U32(1);
    file.U32(1).Str("SLightMap").Str("lm0").U32(1).Str("STexture").Str("lm0_tex");
    file.Raw(white.Bytes());
    return file.Bytes();
}

// The terrain's file: flat, four tiles of 9 x 9 vertices each naming both layers, layer 1's
// mask covering the quad columns from 8 on (x from 4000), no grass.
inline TTerrainFile TWholeTerrainFile()
{
    TTerrainFile file;
    file.n = WHOLE_TERRAIN_N;
    file.tileSize = 9;
    file.tilesPerSide = 2;
    file.cell = WHOLE_TERRAIN_CELL;
    const uint32_t quads = WHOLE_TERRAIN_N - 1;
    std::vector<uint8_t> all(quads * quads, 255);
    std::vector<uint8_t> right(quads * quads, 0);
    for (uint32_t r = 0; r < quads; ++r)
        for (uint32_t c = quads / 2; c < quads; ++c)
            right[c + quads * r] = 255;
    file.masks = {all, right};
    for (TTerrainTileFile tile : file.Tiles())
    {
        tile.layers = {0, 1};
        file.tiles.push_back(tile);
    }
    file.bushes.clear();
    file.rosebushLayers = 0;
    file.projectorFlag = 1;
    return file;
}

// The terrain's body: its volume part holds the box over the grid, as an editor stores it
// (the terrain's own part does not make one).
inline std::string TWholeTerrainBytes()
{
    const uint32_t version = SGraphicObject::FILE_VERSION;
    const std::string body = TTerrainBytes(version, TWholeTerrainFile());
    const size_t plainVolume = TTerrainVolumePart(version).size();
    TObjectPtr<SVolume> volume = TCreate<SVolume>("SVolume");
    const float side = WHOLE_TERRAIN_CELL * static_cast<float>(WHOLE_TERRAIN_N - 1);
    volume->SetLocalBox(
        SBox{SVector3{0.0f, -1.0f, -side}, SVector3{side, 1.0f, 0.0f}, SBox::FINITE});
    return TWritten(*volume) + body.substr(plainVolume);
}

// A node of class `className` made by name, as T (null when it is not one).
template <class T> T* TWholeMake(const char* className)
{
    SObject* object = SCRuntime::CreateObjectByName(className);
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr && object != nullptr)
        object->Release();
    return typed;
}

// A texture that stands for the file "Texture/<name>.STexture" in a written reference.
inline STexture* TWholeTextureRef(const char* name)
{
    STexture* texture = TWholeMake<STexture>("STexture");
    if (texture != nullptr)
        texture->SetName(name);
    return texture;
}

// The map's nodes other than the terrain, placed and referring to the textures by name, the
// volume with `fog`; the map takes them. 0 when a class is missing.
inline int32_t TWholeAddNodes(SMap* map, const TWholeFog& fog)
{
    SVolume* volume = TWholeMake<SVolume>("SVolume");
    SSky* sky = TWholeMake<SSky>("SSky");
    SFluid* water = TWholeMake<SFluid>("SFluid");
    SLight* light = TWholeMake<SLight>("SLight");
    SStaticMeshInstance* panel = TWholeMake<SStaticMeshInstance>("SStaticMeshInstance");
    SStaticMesh* mesh = TWholeMake<SStaticMesh>("SStaticMesh");
    const int32_t made = volume != nullptr && sky != nullptr && water != nullptr &&
                                 light != nullptr && panel != nullptr && mesh != nullptr
                             ? 1
                             : 0;
    if (made != 0)
    {
        // The sky's first dome: four segments of one texture.
        for (int i = 0; i < 4; ++i)
            sky->GetDome(0).materials.push_back(TWholeTextureRef("sky"));
        sky->GetDome(0).on = 1;
        sky->SetName("dome");
        volume->SetName("air");
        volume->SetSky(sky);
        sky = nullptr;
        volume->FogEnabled = 1;
        volume->FogColor = fog.color;
        volume->FogStart = fog.start;
        volume->FogEnd = fog.end;
        volume->SetPosition(SVector3{4000.0f, 0.0f, -4000.0f}, 0);
        volume->SetLocalBox(SBox{SVector3{-20000.0f, -5000.0f, -20000.0f},
                                 SVector3{20000.0f, 20000.0f, 20000.0f}, SBox::FINITE});

        water->SetName("pond");
        water->GridColumns = 2;
        water->GridRows = 2;
        water->GridSpacing = 2.0f * WHOLE_WATER_HALF;
        water->SetBaseMaterial(TWholeTextureRef("water"));
        water->SetPosition(WHOLE_WATER_CENTRE, 0);
        water->UpdateBounds();

        light->SetName("lamp");
        light->Kind = SLight::KIND_POINT;
        light->Range = 3000.0f;
        light->SetPosition(WHOLE_LIGHT, 0);

        mesh->SetName("panel");
        panel->SetName("panel");
        panel->SetMesh(mesh);
        panel->SetLightMap(1, 0);
        panel->SetPosition(WHOLE_PANEL_FOOT, 0);
        panel->SetLocalBox(SBox{SVector3{-WHOLE_PANEL_HALF_WIDTH, 0.0f, -1.0f},
                                SVector3{WHOLE_PANEL_HALF_WIDTH, WHOLE_PANEL_HEIGHT, 1.0f},
                                SBox::FINITE});
        map->AddSceneNode(volume);
        map->AddSceneNode(water);
        map->AddSceneNode(light);
        map->AddSceneNode(panel);
        volume = nullptr;
        water = nullptr;
        light = nullptr;
        panel = nullptr;
    }
    for (SObject* left : std::initializer_list<SObject*>{volume, sky, water, light, panel, mesh})
        if (left != nullptr)
            left->Release();
    return made;
}

// Writes the map (its volume with `fog`), its light maps, the panel's mesh and every texture;
// 0 when something could not be made or written.
inline int32_t TWriteWholeMap(const TWholeFog& fog = TWholeFog{})
{
    TWriteWholeTexture("sky", WHOLE_SKY);
    TWriteWholeTexture("ground0", WHOLE_LAYER0);
    TWriteWholeTexture("ground1", WHOLE_LAYER1);
    TWriteWholeTexture("water", WHOLE_WATER);
    TWriteWholeTexture("panel", WHOLE_PANEL, 1);
    TFixtureWriter meshFile;
    meshFile.Header(SGraphicObject::FILE_VERSION, "panel").Raw(TWholePanelMeshBody());
    TWriteFileBytesIn("Mesh/panel.SStaticMesh", meshFile.Bytes());
    TWriteFileBytesIn(std::string("Map/") + WHOLE_MAP_NAME + "/lights.SLightMapResource",
                      TWholeLightMapFile());

    SMap* map = TWholeMake<SMap>("SMap");
    SLightMapResource* lights = TWholeMake<SLightMapResource>("SLightMapResource");
    if (map == nullptr || lights == nullptr)
    {
        if (map != nullptr)
            map->Release();
        if (lights != nullptr)
            lights->Release();
        return 0;
    }
    map->SetName(WHOLE_MAP_NAME);
    // Each node shows its own colour: no glow of its neighbours spreads over the small water
    // and panel of the frame.
    map->BloomIntensity = 0.0f;
    lights->SetName("lights");
    map->SetLightMapResource(lights);
    const int32_t made = TWholeAddNodes(map, fog);
    // The terrain goes first, from its own file body; the map writes the rest.
    TWriteArchive archive;
    map->Serialize(archive);
    const int32_t written = archive.HasFailed() == 0 ? 1 : 0;
    map->Release();
    const std::string rest = archive.m_bytes;
    if (made == 0 || written == 0 || rest.size() < 4)
        return 0;
    uint32_t count = 0;
    std::memcpy(&count, rest.data(), sizeof(count));
    TFixtureWriter file;
    file.Header(SGraphicObject::FILE_VERSION, WHOLE_MAP_NAME).U32(count + 1);
    file.Embedded("STerrain", "ground").Raw(TWholeTerrainBytes());
    file.Raw(rest.substr(4));
    TWriteFileBytesIn(std::string("Map/") + WHOLE_MAP_NAME + ".SMap", file.Bytes());
    return 1;
}
