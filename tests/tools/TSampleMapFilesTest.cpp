// The sample map's files read back by the engine's own readers, each from the path the resource
// registry gives its class and name: nothing fails or logs a warning, every resource a file names
// is one of the files, the textures hold their colours (the effect's as a soft round spot), the
// NPC's actions reach sequences of its set, the navigation places the logic positions on the
// terrain, and the music decodes as the soft tone it was made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/SAudioFile.h"
#include "engine/audio/SOggVorbisFile.h"
#include "engine/base/codec/SCrc32.h"
#include "engine/base/pak/SGMemArchive.h"
#include "engine/base/pak/SPakfile.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SSimpleEmitter.h"
#include "engine/scene/env/SSky.h"
#include "engine/scene/env/SVolume.h"
#include "engine/scene/light/SLight.h"
#include "engine/scene/map/SMap.h"
#include "engine/scene/map/SNavigationFile.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/skeletal/SAnimSequence.h"
#include "engine/scene/skeletal/SSkelAnimation.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/terrain/STerrain.h"
#include "engine/scene/terrain/STerrainDetailLayer.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tools/TSampleEffect.h"
#include "tools/TSampleMap.h"
#include "tools/TSampleMusic.h"
#include "tools/TTextureFileWriter.h"

namespace
{
using TEntries = std::vector<std::pair<std::string, std::string>>;

uint32_t NameCrc(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

// Every resource file of the entries read into the registry of a stand-in host, as the loader
// reads a file: found (or made) by the class and name its path holds, then parsed from its bytes.
class TSampleMapFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_entries = TSampleMap::Entries();
        ASSERT_FALSE(m_entries.empty());
        for (const auto& entry : m_entries)
            m_bytes[entry.first] = entry.second;
    }
    void TearDown() override
    {
        for (auto& loaded : m_loaded)
            loaded.second->Release();
        m_loaded.clear();
    }

    // Loads every entry named "<folder>/<name>.<class>"; the others are left to their own tests.
    void LoadResources()
    {
        for (const auto& entry : m_entries)
        {
            const std::string& path = entry.first;
            const size_t slash = path.find('/');
            const size_t dot = path.rfind('.');
            const std::string className = path.substr(dot + 1);
            if (SCRuntime::FindClass(className.c_str()) == nullptr)
                continue;
            const std::string name = path.substr(slash + 1, dot - slash - 1);
            SGraphicObject* object =
                SResourceFindOrCreate(&m_host.m_registry, className.c_str(), name.c_str(), 1);
            ASSERT_NE(nullptr, object) << path;
            char fileName[SGraphicObject::FILE_NAME_SIZE];
            ASSERT_EQ(1, SGraphicObject::GetFileName(object, fileName));
            EXPECT_EQ(path, fileName) << "the registry looks for it elsewhere";
            EXPECT_EQ(1, SGraphicObject::LoadFromBuffer(object, entry.second.data(),
                                                        static_cast<uint32_t>(entry.second.size())))
                << path;
            m_loaded[path] = object;
        }
    }

    template <class T> T* Loaded(const std::string& path)
    {
        auto found = m_loaded.find(path);
        return found != m_loaded.end() ? dynamic_cast<T*>(found->second) : nullptr;
    }

    static std::string Name(const SGraphicObject* object)
    {
        return object != nullptr ? object->GetName() : "<none>";
    }

    TResourceHost m_host;
    TEntries m_entries;
    std::map<std::string, std::string> m_bytes;
    std::map<std::string, SGraphicObject*> m_loaded;
};

TEST_F(TSampleMapFilesTest, EveryFileLoadsWithoutAWarningAndEveryResourceItNamesIsAFile)
{
    LoadResources();
    EXPECT_EQ(std::vector<std::string>{}, m_host.TakeLines());
    // Whatever the files refer to was entered in the registry by the readers: each must be one
    // of the files, or the client would look for a file that is not there.
    for (const auto& entry : m_host.m_registry.m_entries)
    {
        char fileName[SGraphicObject::FILE_NAME_SIZE];
        ASSERT_EQ(1, SGraphicObject::GetFileName(entry.second, fileName));
        EXPECT_EQ(1u, m_bytes.count(fileName)) << fileName << " is named but not written";
    }
    const std::set<std::string> expected = {
        "Map/sample.SMap",
        "Map/sample.Nav",
        "Texture/samplegrass.STexture",
        "Texture/samplesoil.STexture",
        "Texture/samplesky.STexture",
        "Texture/samplenpc.STexture",
        "Texture/sampleeffect.STexture",
        "Animation/samplenpc.SSkeletalMesh",
        "Animation/samplenpc.SSkeletalMeshCFG",
        "Animation/samplenpc.SSkelAnimation",
        "Effect/sampleeffect.SEffect",
        TSampleMap::MUSIC_PATH,
    };
    std::set<std::string> written;
    for (const auto& entry : m_entries)
        written.insert(entry.first);
    EXPECT_EQ(expected, written);
    EXPECT_EQ(expected.size(), m_entries.size()) << "a path written twice";
}

TEST_F(TSampleMapFilesTest, EachTextureOfTheMapAndTheNpcIsTwoByTwoTexelsOfItsColour)
{
    LoadResources();
    const std::pair<const char*, uint32_t> cases[] = {
        {"Texture/samplegrass.STexture", TSampleMap::GRASS_RGB},
        {"Texture/samplesoil.STexture", TSampleMap::SOIL_RGB},
        {"Texture/samplesky.STexture", TSampleMap::SKY_RGB},
        {"Texture/samplenpc.STexture", TSampleMap::NPC_RGB},
    };
    for (const auto& c : cases)
    {
        STexture* texture = Loaded<STexture>(c.first);
        ASSERT_NE(nullptr, texture) << c.first;
        ASSERT_EQ(1u, texture->Mips.size()) << c.first;
        EXPECT_EQ(2u, texture->Width);
        EXPECT_EQ(2u, texture->Height);
        const std::vector<uint8_t>& texels = texture->Mips[0].Data;
        ASSERT_EQ(16u, texels.size()) << c.first;
        for (size_t i = 0; i < texels.size(); i += 4)
        {
            const uint32_t rgb = (uint32_t{texels[i]} << 16) | (uint32_t{texels[i + 1]} << 8) |
                                 uint32_t{texels[i + 2]};
            EXPECT_EQ(c.second, rgb) << c.first << " texel " << i / 4;
            EXPECT_EQ(255, texels[i + 3]) << c.first;
        }
    }
}

// The particles' texture: a spot of the effect's colour whose alpha depends on the distance from
// its middle only (round), opaque in its core, nothing at its rim and in the corners, and a ring
// of partial alpha between them (soft), with its levels down to one texel.
TEST_F(TSampleMapFilesTest, TheEffectsTextureIsASoftRoundSpotOfItsColour)
{
    LoadResources();
    STexture* texture = Loaded<STexture>("Texture/sampleeffect.STexture");
    ASSERT_NE(nullptr, texture);
    const uint32_t side = TSampleEffect::TEXTURE_SIDE;
    ASSERT_EQ(side, texture->Width);
    ASSERT_EQ(side, texture->Height);
    EXPECT_EQ(6u, texture->Mips.size()) << "32 x 32 down to 1 x 1";
    ASSERT_FALSE(texture->Mips.empty());
    const std::vector<uint8_t>& texels = texture->Mips[0].Data;
    ASSERT_EQ(size_t{side} * side * 4, texels.size());
    // (distance from the middle, alpha) of every texel.
    std::vector<std::pair<float, int>> spot;
    int partial = 0;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x)
        {
            const uint8_t* texel = texels.data() + (size_t{y} * side + x) * 4;
            const uint32_t rgb = (uint32_t{texel[0]} << 16) | (uint32_t{texel[1]} << 8) | texel[2];
            EXPECT_EQ(TSampleMap::EFFECT_RGB, rgb) << x << ", " << y;
            const float dx = float(x) + 0.5f - float(side) / 2.0f;
            const float dy = float(y) + 0.5f - float(side) / 2.0f;
            spot.emplace_back(std::sqrt(dx * dx + dy * dy), texel[3]);
            partial += texel[3] > 0 && texel[3] < 255 ? 1 : 0;
        }
    std::sort(spot.begin(), spot.end());
    EXPECT_EQ(255, spot.front().second) << "the middle";
    EXPECT_EQ(0, spot.back().second) << "a corner";
    for (size_t i = 1; i < spot.size(); ++i)
        EXPECT_LE(spot[i].second, spot[i - 1].second + 1) << "at " << spot[i].first;
    const size_t opaque = size_t(std::count_if(
        spot.begin(), spot.end(), [](const auto& texel) { return texel.second == 255; }));
    EXPECT_GT(opaque, 16u) << "a core";
    EXPECT_GT(partial, int(side) * 4) << "a ring of partial alpha, several texels wide";
    for (const auto& texel : spot)
        if (texel.first >= float(side) / 2.0f)
            EXPECT_EQ(0, texel.second) << "beyond the rim, at " << texel.first;
}

TEST_F(TSampleMapFilesTest, TheMapHoldsTheTerrainOfTwoLayersTheSkyVolumeWithItsMusicAndALight)
{
    LoadResources();
    SMap* map = Loaded<SMap>("Map/sample.SMap");
    ASSERT_NE(nullptr, map);
    STerrain* terrain = nullptr;
    SVolume* air = nullptr;
    SLight* light = nullptr;
    for (SSceneNode* node : map->GetSceneNodes())
    {
        if (STerrain* found = dynamic_cast<STerrain*>(node))
            terrain = found;
        else if (SVolume* volume = dynamic_cast<SVolume*>(node))
            air = volume;
        else if (SLight* lamp = dynamic_cast<SLight*>(node))
            light = lamp;
    }
    ASSERT_NE(nullptr, terrain);
    EXPECT_EQ(TSampleMap::TERRAIN_VERTICES, terrain->GetGridSize());
    ASSERT_EQ(2u, terrain->GetDetailLayers().size());
    EXPECT_EQ("samplegrass", Name(terrain->GetDetailLayers()[0]->GetTexture()));
    EXPECT_EQ("samplesoil", Name(terrain->GetDetailLayers()[1]->GetTexture()));
    // Flat: every vertex on the ground, the far corner at the terrain's side.
    const uint32_t last = TSampleMap::TERRAIN_VERTICES - 1;
    EXPECT_FLOAT_EQ(TSampleMap::TERRAIN_SIDE, terrain->GetVertex(last, last).x);
    EXPECT_FLOAT_EQ(-TSampleMap::TERRAIN_SIDE, terrain->GetVertex(last, last).z);
    EXPECT_FLOAT_EQ(0.0f, terrain->GetVertex(last / 2, last / 3).y);

    ASSERT_NE(nullptr, air);
    EXPECT_EQ(TSampleMap::MUSIC_NAME, air->MusicName);
    EXPECT_EQ(0u, air->FogEnabled);
    ASSERT_NE(nullptr, air->GetSky());
    SSky::SDome& dome = air->GetSky()->GetDome(0);
    ASSERT_FALSE(dome.materials.empty());
    for (SMaterial* material : dome.materials)
        EXPECT_EQ("samplesky", Name(material));
    ASSERT_NE(nullptr, light);
    EXPECT_EQ(1u, light->Enabled);
}

TEST_F(TSampleMapFilesTest, TheNavigationPlacesTheLogicPositionsOnTheirGroundInsideTheVolume)
{
    LoadResources();
    SGMemArchive archive(m_bytes["Map/sample.Nav"].data(),
                         static_cast<uint32_t>(m_bytes["Map/sample.Nav"].size()), 0);
    SNavigationData navigation;
    ASSERT_EQ(1, SNavigationFile::Read(archive, &navigation));
    // The logic's extent, which the map template gives the logic, is the navigation's.
    EXPECT_FLOAT_EQ(static_cast<float>(TSampleMap::LOGIC_SIDE),
                    navigation.box.maximum.x - navigation.box.minimum.x);
    EXPECT_FLOAT_EQ(static_cast<float>(TSampleMap::LOGIC_SIDE),
                    navigation.box.maximum.z - navigation.box.minimum.z);
    SMap* map = Loaded<SMap>("Map/sample.SMap");
    ASSERT_NE(nullptr, map);
    STerrain* terrain = nullptr;
    SVolume* air = nullptr;
    for (SSceneNode* node : map->GetSceneNodes())
    {
        if (STerrain* found = dynamic_cast<STerrain*>(node))
            terrain = found;
        else if (SVolume* volume = dynamic_cast<SVolume*>(node))
            air = volume;
    }
    ASSERT_NE(nullptr, terrain);
    ASSERT_NE(nullptr, air);
    // The layers' masks as the terrain's post-load keeps them.
    for (STerrainDetailLayer* layer : terrain->GetDetailLayers())
        layer->PostLoad();
    // The volume is not turned: its box in the world is its local box moved to its place.
    const SBox airBox{air->GetLocalBox().minimum + air->GetPosition(),
                      air->GetLocalBox().maximum + air->GetPosition(), SBox::FINITE};
    // Where the navigation puts a logic position in the world (its box's minimum x and y and
    // maximum z are the logic origin), and the terrain's quad under it.
    struct TCase
    {
        const char* what;
        const int32_t* logic;
        int32_t soil; // 1 on the soil, 0 on the grass, -1 in the air
    };
    const TCase cases[] = {{"player", TSampleMap::PLAYER_LOGIC, 1},
                           {"NPC", TSampleMap::NPC_LOGIC, 1},
                           {"effect", TSampleMap::EFFECT_LOGIC, 0},
                           {"camera", TSampleMap::CAMERA_LOGIC, -1}};
    for (const TCase& c : cases)
    {
        const SVector3 world{navigation.box.minimum.x + static_cast<float>(c.logic[0]),
                             navigation.box.minimum.y + static_cast<float>(c.logic[2]),
                             navigation.box.maximum.z - static_cast<float>(c.logic[1])};
        EXPECT_TRUE(airBox.minimum.x <= world.x && world.x <= airBox.maximum.x &&
                    airBox.minimum.y <= world.y && world.y <= airBox.maximum.y &&
                    airBox.minimum.z <= world.z && world.z <= airBox.maximum.z)
            << c.what << " outside the volume";
        const float column = world.x / TSampleMap::TERRAIN_CELL;
        const float row = -world.z / TSampleMap::TERRAIN_CELL;
        ASSERT_GE(column, 0.0f) << c.what;
        ASSERT_GE(row, 0.0f) << c.what;
        ASSERT_LT(column, static_cast<float>(TSampleMap::TERRAIN_VERTICES - 1)) << c.what;
        ASSERT_LT(row, static_cast<float>(TSampleMap::TERRAIN_VERTICES - 1)) << c.what;
        const SVector3 ground =
            terrain->GetVertex(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
        if (c.soil < 0)
        {
            EXPECT_GT(world.y, ground.y + 100.0f) << c.what << " not above the ground";
            continue;
        }
        EXPECT_FLOAT_EQ(ground.y, world.y) << c.what << " not on the ground";
        const uint32_t soilMask = terrain->GetLayerWeight(1, static_cast<uint32_t>(column),
                                                          static_cast<uint32_t>(row), 1);
        EXPECT_EQ(c.soil != 0 ? 255u : 0u, soilMask) << c.what;
    }
}

TEST_F(TSampleMapFilesTest, EveryActionOfTheNpcReachesASequenceOfItsSetThatAnimatesEachBone)
{
    LoadResources();
    SSkeletalMesh* mesh = Loaded<SSkeletalMesh>("Animation/samplenpc.SSkeletalMesh");
    SSkeletalMeshCFG* config = Loaded<SSkeletalMeshCFG>("Animation/samplenpc.SSkeletalMeshCFG");
    SSkelAnimation* set = Loaded<SSkelAnimation>("Animation/samplenpc.SSkelAnimation");
    ASSERT_NE(nullptr, mesh);
    ASSERT_NE(nullptr, config);
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(set, mesh->animation) << "the mesh names another set";
    EXPECT_EQ(config, mesh->config) << "the mesh finds another configuration";
    ASSERT_EQ(1u, mesh->lodModels.size());
    ASSERT_NE(nullptr, mesh->lodModels[0]);
    ASSERT_EQ(1u, mesh->materials.size());
    EXPECT_EQ(TSampleMap::NPC_MESH_NAME, Name(mesh->materials[0].material));
    ASSERT_GE(mesh->bones.size(), 2u) << "skinned to two bones at least";
    // Every bone of the mesh has a bone of the set.
    for (const SMeshBoneInfo& bone : mesh->bones)
        EXPECT_TRUE(std::any_of(set->bones.begin(), set->bones.end(),
                                [&](const SAnimBone& b) { return b.nameCrc == bone.nameCrc; }))
            << bone.name;

    const SSequenceGroupDesc* group = config->FindSequenceGroup(config->defaultGroupName.c_str());
    ASSERT_NE(nullptr, group);
    for (const char* action : {TSampleMap::IDLE_ACTION, TSampleMap::STAND_ACTION,
                               TSampleMap::RUN_ACTION, TSampleMap::WALK_ACTION})
    {
        auto mapped = group->infos.find(NameCrc(action));
        ASSERT_NE(group->infos.end(), mapped) << action;
        SAnimSequence* sequence = set->FindSequence(mapped->second.sequenceName.c_str());
        ASSERT_NE(nullptr, sequence) << action << " plays " << mapped->second.sequenceName;
        EXPECT_GT(sequence->frameCount, 0u) << action;
        EXPECT_EQ(set->bones.size(), sequence->tracks.keyTracks.size()) << action;
    }
    // The idle really moves a bone: some track holds two different places.
    SAnimSequence* idle = set->FindSequence(group->infos.at(NameCrc("idle")).sequenceName.c_str());
    ASSERT_NE(nullptr, idle);
    bool moves = false;
    for (const SKeyFrameTrack& track : idle->tracks.keyTracks)
        for (const SVector3& place : track.positions)
            moves = moves || (place - track.positions[0]).Length() > 1.0f;
    EXPECT_TRUE(moves);
}

TEST_F(TSampleMapFilesTest, TheEffectLoopsOneEmitterOfItsTexture)
{
    LoadResources();
    SEffect* effect = Loaded<SEffect>("Effect/sampleeffect.SEffect");
    ASSERT_NE(nullptr, effect);
    EXPECT_EQ(1u, effect->Loop);
    ASSERT_EQ(1, effect->GetEmitterCount());
    SSimpleEmitter* emitter = dynamic_cast<SSimpleEmitter*>(effect->GetParticleEmitter(0));
    ASSERT_NE(nullptr, emitter);
    EXPECT_EQ(1u, emitter->EmitterLoop) << "births go on";
    EXPECT_GT(emitter->EmissionRate, 0.0f);
    ASSERT_NE(nullptr, emitter->Material);
    EXPECT_EQ(TSampleMap::EFFECT_NAME, Name(emitter->Material->Texture));
    EXPECT_EQ(TTextureFileWriter::BLEND_ALPHA, emitter->Material->BlendMode)
        << "blended by the texture's alpha";
    // Born a whole particle above the ground at least: none reaches into it.
    EXPECT_EQ(TSampleEffect::BIRTH_LOWEST, emitter->BoxRange.ySecond);
    EXPECT_GT(emitter->BoxRange.yFirst, emitter->BoxRange.ySecond);
    EXPECT_GE(emitter->BoxRange.ySecond, TSampleEffect::PARTICLE_SIZE);
    EXPECT_GE(emitter->VelocityRange.ySecond, 0.0f) << "they rise";
}

TEST_F(TSampleMapFilesTest, TheMusicDecodesThroughTheEngineReaderAsASoftTone)
{
    TTempDir dir;
    TCurrentDir cwd(dir.Path());
    TWriteFileBytesIn(TSampleMap::MUSIC_PATH, m_bytes[TSampleMap::MUSIC_PATH]);
    SPakfile file;
    ASSERT_EQ(1, file.Open(TSampleMap::MUSIC_PATH));
    SOggVorbisFile vorbis;
    ASSERT_EQ(1, vorbis.Open(&file));
    EXPECT_EQ(1u, vorbis.GetChannels());
    EXPECT_EQ(TSampleMusic::RATE, vorbis.GetRate());
    const int64_t expected = TSampleMusic::RATE * TSampleMusic::SECONDS;
    EXPECT_EQ(expected, vorbis.GetTotalSamples());
    // Music is streamed: the audio system takes only one whose samples outlast its first chunk.
    EXPECT_GT(2 * expected, int64_t{SAudioFile::MUSIC_CHUNK});
    std::vector<int16_t> samples;
    uint8_t buffer[4096];
    for (uint32_t read = 0; (read = vorbis.Read(buffer, sizeof(buffer))) > 0;)
        for (uint32_t i = 0; i + 1 < read; i += 2)
            samples.push_back(static_cast<int16_t>(buffer[i] | (buffer[i + 1] << 8)));
    ASSERT_EQ(static_cast<size_t>(expected), samples.size());
    // Soft: the loudest sample near the tone's amplitude, far below full scale; and it sounds
    // in every tenth of a second away from the fades at both ends.
    int32_t loudest = 0;
    for (int16_t sample : samples)
        loudest = std::max(loudest, std::abs(static_cast<int32_t>(sample)));
    EXPECT_NEAR(TSampleMusic::AMPLITUDE * 32767.0, loudest, 0.05 * 32767.0);
    const size_t tenth = static_cast<size_t>(TSampleMusic::RATE / 10);
    for (size_t at = 3 * tenth; at + 3 * tenth < samples.size(); at += tenth)
    {
        int32_t peak = 0;
        for (size_t i = at; i < at + tenth; ++i)
            peak = std::max(peak, std::abs(static_cast<int32_t>(samples[i])));
        EXPECT_GT(peak, 0.1 * 32767.0) << "silent at sample " << at;
    }
}

TEST_F(TSampleMapFilesTest, TheToolWritesTheSameBytesEveryRun)
{
    // The update server lists the files by their contents: a run must not make new ones.
    EXPECT_TRUE(m_entries == TSampleMap::Entries());
}
} // namespace
