#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/camera/SCameraAction.h"
#include "engine/scene/camera/SCameraKeyPoint.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SEffectEmitter.h"
#include "engine/scene/emitter/SMeshEmitter.h"
#include "engine/scene/emitter/SSkeletalmeshEmitter.h"
#include "engine/scene/env/SFluid.h"
#include "engine/scene/env/SSky.h"
#include "engine/scene/env/SSkyEffect.h"
#include "engine/scene/env/SSkyMeshOBject.h"
#include "engine/scene/env/SVolume.h"
#include "engine/scene/light/SLight.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/mesh/SStaticMesh.h"
#include "engine/scene/mesh/SStaticMeshInstance.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TTextureFiles.h"
#include "tests/engine/scene/mesh/TMeshFiles.h"
#include "tests/engine/scene/skeletal/TSkeletalFixtures.h"
#include "tests/engine/scene/terrain/TTerrainFiles.h"
#include "tests/fuzz/TFuzzSceneBench.h"
#include "tests/fuzz/TFuzzSceneTargets.h"

// The seeds of the scene targets: small files of every kind written by the scene tests' fixture
// writers (or, for the classes whose tests build their objects in memory, by the classes' own
// writers), so that fuzzing starts from real structure. Each seed must load and play through its
// target, and the corpus must hold it as written here; with TOLVEK_FUZZ_SEED_DIR set, the seeds
// are written into that folder (<folder>/<target>/<name>) instead, which is how the corpus gets
// them: TOLVEK_FUZZ_SEED_DIR=tests/fuzz/corpus.
namespace
{
constexpr uint32_t VERSION = SGraphicObject::FILE_VERSION;

using TPlay = int32_t (*)(const uint8_t* data, size_t size);

struct TSeed
{
    std::string name;
    std::string bytes;
    // What the device must at least be handed while the seed plays (0: the seed's kind plays
    // without drawing anything of its own on the bench).
    int32_t leastWork = 1;
};

// A resource file: the header, then the body.
std::string File(const std::string& name, const std::string& body, uint32_t version = VERSION)
{
    TFixtureWriter w;
    w.Header(version, name).Raw(body);
    return w.Bytes();
}

// The files of an input, joined by the bench's separator.
std::string Files(const std::vector<std::string>& files)
{
    std::string input;
    for (size_t i = 0; i < files.size(); ++i)
        input += (i == 0 ? "" : TFuzzSceneBench::SEPARATOR) + files[i];
    return input;
}

// What the object's writer writes when it is embedded in another body.
std::string Embedded(SGraphicObject* object)
{
    TWriteArchive archive;
    SWriteEmbeddedObject(archive, object);
    return archive.m_bytes;
}

// ---- Textures ----

TMipRecord Level(uint32_t side, uint32_t bytesPerPixel)
{
    return TMipRecord::Counting(side, side, side * side * bytesPerPixel);
}

// A texture body of the format (bytes per pixel given) with levels of 4, 2 and 1 texels a side.
std::string TextureBody(uint32_t format, uint32_t bytesPerPixel, uint32_t version = VERSION)
{
    TTextureBody body;
    body.Format(format, 4, 4);
    body.Header[0] = 3;
    body.Mips = {Level(4, bytesPerPixel), Level(2, bytesPerPixel), Level(1, bytesPerPixel)};
    return body.Bytes(version);
}

// A flip-book of two frames at 12 a second, the last held half a second.
std::string BookBody()
{
    TFixtureWriter w;
    w.Raw(TextureBody(1, 4)).F32(12.0f).U32(2);
    for (int i = 0; i < 2; ++i)
        w.Embedded("STexture", "page" + std::to_string(i)).Raw(TextureBody(9, 1));
    w.F32(0.5f);
    return w.Bytes();
}

// A cube map of six faces of two levels.
std::string CubeBody()
{
    TTextureBody body;
    body.Format(1, 2, 2);
    body.Header[0] = 2;
    std::string bytes = body.Bytes() + TU32(6);
    for (int face = 0; face < 6; ++face)
        bytes += TMipRecords({Level(2, 4), Level(1, 4)});
    return bytes;
}

// A texture of 4 x 4 texels in blocks of 8 bytes (one block a level).
std::string BlockTextureBody()
{
    TTextureBody body;
    body.Format(10, 4, 4);
    body.Header[0] = 3;
    body.Mips = {TMipRecord::Counting(4, 4, 8), TMipRecord::Counting(2, 2, 8),
                 TMipRecord::Counting(1, 1, 8)};
    return body.Bytes();
}

std::vector<TSeed> TextureSeeds()
{
    return {{"texture-rgba", File("fuzz", TextureBody(1, 4))},
            {"texture-l8-old", File("fuzz", TextureBody(9, 1, 320), 320)},
            {"texture-block", File("fuzz", BlockTextureBody())},
            {"anitexture", File("fuzz", BookBody())},
            {"cubemap", File("fuzz", CubeBody())}};
}

// ---- Static meshes ----

std::string Texture()
{
    return File("wall", TextureBody(1, 4));
}

TMeshFile Mesh()
{
    TMeshFile mesh;
    mesh.channels = {{0, 0, 1, 0, 0, 1, 1, 1}, {0, 0, 0.5f, 0, 0, 0.5f, 0.5f, 0.5f}};
    return mesh;
}

// ---- Skeletal meshes ----

// The skeletal tests' chain mesh "hero" of the version, its materials textures (the materials the
// bench serves).
std::string SkeletalMeshFile(uint32_t version)
{
    TSkelMesh mesh = TSkelMesh::Chain(version);
    mesh.materials = {{{"STexture", "hero_body"}, {"STexture", "hero_body_d"}, {"", ""}},
                      {{"STexture", "hero_head"}, {"", ""}, {"", ""}}};
    return TSkelFile(version, "hero", mesh.Body(version));
}

// ---- Effects ----

// The emitter kinds, each drawn its own way.
const char* const EMITTER_CLASSES[] = {
    "SSpriteEmitter",       "SSimpleEmitter",    "SCircleSmipleEmitter", "STrailEmitter",
    "STraceRibbonEmitter",  "SSparkEmitter",     "SRibbonEmitter",       "SRingEmitter",
    "SBeamEmitter",         "SProjectEmitter",   "SFogEmitter",          "SAnimCoverEmitter",
    "SLightEmitter",        "SCorrosionEmitter", "SMotionBlurEmitter",   "SEffectEmitter",
    "SSkeletalmeshEmitter", "SMeshEmitter"};

// An effect of one emitter of each class given, each drawn with a particle material of the
// texture "spark", writing a few particles a second that live a second; the effect loops.
std::string EffectBody(const std::vector<std::string>& emitterClasses)
{
    TObjectPtr<STexture> spark = TCreate<STexture>("STexture");
    spark->SetName("spark");
    TObjectPtr<SStaticMesh> rock = TCreate<SStaticMesh>("SStaticMesh");
    rock->SetName("rock");
    TObjectPtr<SEffect> effect = TCreate<SEffect>("SEffect");
    effect->Loop = 1;
    for (const std::string& className : emitterClasses)
    {
        TObjectPtr<SParticleEmitter> emitter = TCreate<SParticleEmitter>(className.c_str());
        EXPECT_NE(nullptr, emitter) << className;
        if (emitter == nullptr)
            continue;
        emitter->SetName(("e_" + className).c_str());
        // The kinds that draw what they name: a static mesh, an effect, a skeletal mesh.
        if (SMeshEmitter* meshes = dynamic_cast<SMeshEmitter*>(emitter.get()))
            meshes->SetMesh(rock.get());
        if (SEffectEmitter* effects = dynamic_cast<SEffectEmitter*>(emitter.get()))
            effects->EffectName = "glow";
        if (SSkeletalmeshEmitter* skeletal = dynamic_cast<SSkeletalmeshEmitter*>(emitter.get()))
            skeletal->AnimationName = "hero";
        emitter->MaxParticleCount = 8;
        emitter->EmissionRate = 20.0f;
        emitter->LifetimeA = 0.5f;
        emitter->LifetimeB = 1.0f;
        TObjectPtr<SParticleMaterial> material = TCreate<SParticleMaterial>("SParticleMaterial");
        material->SetName("sparks");
        material->SetTexture(spark.get());
        emitter->SetMaterial(material.get());
        effect->AddEmitter(emitter.get());
    }
    return TWritten(*effect);
}

std::vector<TSeed> EffectSeeds()
{
    const std::string texture = File("spark", TextureBody(1, 4));
    const std::string mesh = File("rock", Mesh().Bytes());
    const std::string skeletal = SkeletalMeshFile(VERSION);
    // The kinds that draw nothing of their own on the bench: they light, fog, blur or project
    // the scene, cover a character the effect is not bound to, or make effects of this effect.
    const std::set<std::string> drawingNothing = {
        "SProjectEmitter",   "SFogEmitter",        "SAnimCoverEmitter", "SLightEmitter",
        "SCorrosionEmitter", "SMotionBlurEmitter", "SEffectEmitter",    "SSkeletalmeshEmitter"};
    std::vector<TSeed> seeds;
    for (const char* className : EMITTER_CLASSES)
        seeds.push_back({std::string("emitter-") + className,
                         Files({File("fuzz", EffectBody({className})), texture, mesh, skeletal}),
                         drawingNothing.count(className) != 0 ? 0 : 1});
    seeds.push_back(
        {"every-emitter",
         Files({File("fuzz", EffectBody(std::vector<std::string>(std::begin(EMITTER_CLASSES),
                                                                 std::end(EMITTER_CLASSES)))),
                texture, mesh, skeletal})});
    return seeds;
}

std::vector<TSeed> SkeletalSeeds()
{
    std::vector<TSeed> seeds;
    for (uint32_t version : {VERSION, 330u, 318u})
    {
        const std::string files =
            Files({SkeletalMeshFile(version),
                   TSkelFile(version, "hero_anim", TSkelAnimationBody(version)),
                   TSkelFile(VERSION, "hero", TSkelConfigBody()),
                   File("hero_body_d", TextureBody(1, 4))});
        seeds.push_back({"character-" + std::to_string(version), files});
    }
    return seeds;
}

// ---- Maps ----

// A map body: the nodes embedded, no light maps, the settings of the current version.
std::string MapBody(const std::vector<std::string>& nodes)
{
    TFixtureWriter w;
    w.U32(static_cast<uint32_t>(nodes.size()));
    for (const std::string& node : nodes)
        w.Raw(node);
    w.Ref("", "");
    w.U32(7).F32(-5000.0f).F32(-5000.0f).F32(-5000.0f).F32(5000.0f).F32(5000.0f).F32(5000.0f);
    w.U32(1).U32(3).U32(0).F32(0.0f).F32(1.0f).F32(1.0f).U32(1);
    w.F32(0.85f).F32(1.0f).F32(1.3f).F32(1.0f).F32(0.55f).F32(2.0f);
    w.U32(0).F32(1.5f).F32(2.0f).F32(28000.0f).F32(100.0f).F32(40.0f);
    w.F32(0.3f).F32(1.0f).F32(0.8f).U32(0xFFFFFFFFu).U32(1);
    return w.Bytes();
}

std::string TerrainNode()
{
    TTerrainFile file;
    file.heights.resize(81);
    for (size_t i = 0; i < file.heights.size(); ++i)
        file.heights[i] = static_cast<int16_t>((i * 37) % 200);
    file.masks = {std::vector<uint8_t>(64, 0), std::vector<uint8_t>(64, 200)};
    // The node's stored box holds the grid (80 x 80 units, heights up to 200).
    TObjectPtr<SSceneNode> node = TCreate<SSceneNode>("SSceneNode");
    node->SetLocalBox(
        SBox{SVector3{0.0f, -10.0f, -80.0f}, SVector3{80.0f, 210.0f, 0.0f}, SBox::FINITE});
    TObjectPtr<SSceneNode> plain = TCreate<SSceneNode>("SSceneNode");
    const std::string terrain = TTerrainBytes(VERSION, file);
    const std::string volumePart = TTerrainVolumePart(VERSION);
    const std::string nodePart = TWritten(*plain);
    TFixtureWriter w;
    w.Embedded("STerrain", "ground")
        .Raw(TWritten(*node))
        .Raw(volumePart.substr(nodePart.size()))
        .Raw(terrain.substr(volumePart.size()));
    return w.Bytes();
}

std::string VolumeNode()
{
    TObjectPtr<SVolume> volume = TCreate<SVolume>("SVolume");
    volume->SetName("valley");
    TObjectPtr<SSky> sky = TCreate<SSky>("SSky");
    sky->SetName("sky");
    sky->SunOn = 1;
    TObjectPtr<STexture> clouds = TCreate<STexture>("STexture");
    clouds->SetName("clouds");
    sky->GetDome(0).on = 1;
    sky->GetDome(0).materials.push_back(clouds.release());
    SSkyMeshOBject* band = TCreate<SSkyMeshOBject>("SSkyMeshOBject").release();
    band->SetName("ring");
    band->Columns = 8;
    sky->GetSkyMeshes().push_back(band);
    SSkyEffect* stars = TCreate<SSkyEffect>("SSkyEffect").release();
    stars->SetName("stars");
    stars->EffectName = "glow";
    sky->GetSkyEffects().push_back(stars);
    volume->SetSky(sky.release());
    return Embedded(volume.get());
}

std::string FluidNode()
{
    TObjectPtr<SFluid> fluid = TCreate<SFluid>("SFluid");
    fluid->SetName("lake");
    fluid->GridColumns = 6;
    fluid->GridRows = 4;
    fluid->SingleQuad = 0;
    return Embedded(fluid.get());
}

std::string MeshNode()
{
    TObjectPtr<SStaticMeshInstance> instance = TCreate<SStaticMeshInstance>("SStaticMeshInstance");
    instance->SetName("rock");
    TObjectPtr<SStaticMesh> mesh = TCreate<SStaticMesh>("SStaticMesh");
    mesh->SetName("rock");
    instance->SetMesh(mesh.get());
    instance->SetPosition(SVector3{100.0f, 0.0f, 50.0f}, 0);
    return Embedded(instance.get());
}

std::string EffectNode()
{
    TObjectPtr<SEffect> effect = TCreate<SEffect>("SEffect");
    effect->SetName("fire");
    effect->SetEffectRes("glow");
    return Embedded(effect.get());
}

std::string LightNode()
{
    TObjectPtr<SLight> light = TCreate<SLight>("SLight");
    light->SetName("lamp");
    return Embedded(light.get());
}

std::vector<TSeed> MapSeeds()
{
    const std::string texture = File("ground", TextureBody(1, 4));
    const std::string mesh = File("rock", Mesh().Bytes());
    const std::string effect = File("glow", EffectBody({"SSpriteEmitter"}));
    auto map = [&](const std::vector<std::string>& nodes) {
        return Files({File("fuzz", MapBody(nodes)), texture, mesh, effect});
    };
    return {{"map-terrain", map({TerrainNode()})},
            {"map-volume-sky", map({VolumeNode()})},
            {"map-fluid", map({FluidNode()})},
            {"map-mesh", map({MeshNode()})},
            {"map-effect", map({EffectNode()})},
            {"map-light", map({LightNode(), MeshNode()})},
            {"map-every-node", map({TerrainNode(), VolumeNode(), FluidNode(), MeshNode(),
                                    EffectNode(), LightNode()})}};
}

// ---- Camera tracks ----

// A track file of the map "m1" whose actions each run through three key points.
std::string TrackFile(const std::vector<const char*>& actions)
{
    TFixtureWriter w;
    w.Raw("TLVK").U32(VERSION).Str("cam").Str("m1").U32(static_cast<uint32_t>(actions.size()));
    for (const char* name : actions)
    {
        TObjectPtr<SCameraAction> action = TCreate<SCameraAction>("SCameraAction");
        action->SetName(name);
        for (int i = 0; i < 3; ++i)
        {
            SCameraKeyPoint* key = TCreate<SCameraKeyPoint>("SCameraKeyPoint").release();
            key->SetName(("k" + std::to_string(i)).c_str());
            key->SetPosition(SVector3{100.0f * i, 50.0f, 30.0f * i * i}, 0);
            action->AddKeyPoint(key);
        }
        w.Raw(Embedded(action.get()));
    }
    return w.Bytes();
}

std::vector<TSeed> CameraTrackSeeds()
{
    return {{"actions-intro-outro", TrackFile({"intro", "outro"})}};
}

// ---- The check ----

struct TTarget
{
    const char* name;
    TPlay play;
    std::function<std::vector<TSeed>()> seeds;
};

std::string ReadCorpusFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

void PrintTo(const TTarget& target, std::ostream* out)
{
    *out << target.name;
}

class TFuzzSceneSeedTest : public ::testing::TestWithParam<TTarget>
{
};

TEST_P(TFuzzSceneSeedTest, EverySeedLoadsAndPlaysAndIsInTheCorpus)
{
    const TTarget& target = GetParam();
    // The writers of embedded effects are the program's.
    std::vector<TSeed> seeds;
    {
        TFuzzSceneBench bench(nullptr, 0);
        seeds = target.seeds();
    }
    ASSERT_FALSE(seeds.empty());
    const char* writeTo = std::getenv("TOLVEK_FUZZ_SEED_DIR");
    for (const TSeed& seed : seeds)
    {
        SCOPED_TRACE(seed.name);
        const std::filesystem::path corpus =
            std::filesystem::path(TOLVEK_FUZZ_CORPUS) / target.name / seed.name;
        if (writeTo != nullptr)
        {
            const std::filesystem::path folder = std::filesystem::path(writeTo) / target.name;
            std::filesystem::create_directories(folder);
            std::ofstream(folder / seed.name, std::ios::binary) << seed.bytes;
        }
        else
        {
            const std::string held = ReadCorpusFile(corpus);
            EXPECT_TRUE(held == seed.bytes)
                << corpus << " holds " << held.size() << " bytes, not the seed's "
                << seed.bytes.size() << "; TOLVEK_FUZZ_SEED_DIR=tests/fuzz/corpus writes it";
        }
        // An exact-size copy, as the replay hands inputs over.
        std::unique_ptr<uint8_t[]> input(new uint8_t[seed.bytes.size()]);
        std::copy(seed.bytes.begin(), seed.bytes.end(), input.get());
        const int32_t work = target.play(input.get(), seed.bytes.size());
        EXPECT_GE(work, seed.leastWork);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, TFuzzSceneSeedTest,
    ::testing::Values(TTarget{"scene_texture", &TFuzzPlaySceneTexture, &TextureSeeds},
                      TTarget{"scene_mesh", &TFuzzPlaySceneMesh,
                              []
                              {
                                  TMeshFile plain = Mesh();
                                  TMeshFile leaves = Mesh();
                                  leaves.leafBills = 3;
                                  leaves.billMaterial = {"STexture", "leaf"};
                                  TMeshFile carrying = Mesh();
                                  carrying.attachments = {{"SEffect", "glow"}};
                                  const std::string effect =
                                      File("glow", EffectBody({"SSpriteEmitter"}));
                                  return std::vector<TSeed>{
                                      {"mesh", Files({File("fuzz", plain.Bytes()), Texture()})},
                                      {"mesh-leaves",
                                       Files({File("fuzz", leaves.Bytes()), Texture()})},
                                      {"mesh-effect",
                                       Files({File("fuzz", carrying.Bytes()), Texture(), effect})}};
                              }},
                      TTarget{"scene_effect", &TFuzzPlaySceneEffect, &EffectSeeds},
                      TTarget{"scene_skeletal", &TFuzzPlaySceneSkeletal, &SkeletalSeeds},
                      TTarget{"scene_map", &TFuzzPlaySceneMap, &MapSeeds},
                      TTarget{"camera_track", &TFuzzPlayCameraTrack, &CameraTrackSeeds}),
    [](const ::testing::TestParamInfo<TTarget>& info) { return std::string(info.param.name); });
} // namespace
