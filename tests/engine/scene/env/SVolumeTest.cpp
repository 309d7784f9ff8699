#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/env/SSky.h"
#include "engine/scene/env/SSkyMeshOBject.h"
#include "engine/scene/env/SVolume.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/env/TSkyBench.h"

// Environment volumes: the file body with its music group and embedded sky, the node's layer
// and check flags, the scene's choice among nested volumes, the ambient colour at a point, the
// fog of the frame's volume and the sky of the volume holding the camera.
namespace
{
// The common node fields as a default node writes them, cut to the file version given (files
// before 338 hold neither the instance values nor, before 341, the bound radius).
std::string NodePart(uint32_t version)
{
    TObjectPtr<SSceneNode> node = TCreate<SSceneNode>("SSceneNode");
    std::string bytes = TWritten(*node);
    if (version < SSceneNode::INSTANCE_PARAMS_VERSION)
        bytes.erase(bytes.size() - 20, 12);
    return bytes;
}

// The volume's own groups after the node fields, up to the music group.
void WriteVolumeGroups(TFixtureWriter& w)
{
    w.F32(1000.0f).F32(5000.0f).U32(0xFF112233u).F32(2.0f);
    w.U32(1).U32(1).F32(0.5f).Str("wind.ogg");
    w.U32(0xFF010203u).U32(1).U32(0xFF040506u);
    w.F32(7.0f).Str("text");
    w.F32(3.0f).F32(20.0f).F32(30.0f).F32(90.0f).F32(1500.0f);
}

// A sky body with one dome material and no ambience (version 324 and later read the same).
void WriteSky(TFixtureWriter& w)
{
    w.F32(40000.0f).U32(0);
    w.U32(0).F32(0.0f).F32(0.1f).F32(0.1f).F32(0.0f).F32(0.0f);
    w.U32(0).F32(1.0f).F32(100.0f).F32(0.0f).F32(0.0f).F32(0.1f).F32(10.0f).F32(0.0f);
    w.F32(1.0f).U32(0x7F7F7F7Fu).U32(0).U32(0);
    w.F32(0.0f).U32(0).F32(0.0f);
    w.U32(0).F32(0.0f).F32(0.0f).U32(0).F32(0.0f).F32(0.0f).F32(-90.0f);
    w.F32(0.1f).F32(0.1f).F32(0.0f).F32(0.0f).U32(0);
    w.U32(0).U32(1).Ref("STexture", "dome").U32(0).U32(0);
}

TObjectPtr<SVolume> ReadVolume(const std::string& bytes, uint32_t version, int* failed)
{
    TObjectPtr<SVolume> volume = TCreate<SVolume>("SVolume");
    TReadArchive archive(bytes, version);
    volume->Serialize(*archive);
    *failed = archive->HasFailed();
    return volume;
}

class SVolumeTest : public ::testing::Test
{
protected:
    // A volume centred at `centre` reaching `half` to every side.
    SVolume* AddVolume(const SVector3& centre, float half)
    {
        SVolume* volume = TCreate<SVolume>("SVolume").release();
        volume->SetPosition(centre, 0);
        volume->SetScaleFactors(half / 10000.0f);
        return m_bench.Add(volume);
    }

    TSkyBench m_bench;
};
} // namespace

TEST_F(SVolumeTest, TheBodyReadsItsGroupsTheMusicFrom311AndTheSky)
{
    for (uint32_t version : {310u, 311u})
    {
        TFixtureWriter w;
        w.Raw(NodePart(version));
        WriteVolumeGroups(w);
        if (version >= 311)
            w.Str("theme").F32(1.5f).F32(2.5f);
        w.U32(1).Str("clouds");
        WriteSky(w);
        int failed = 1;
        TObjectPtr<SVolume> volume = ReadVolume(w.Bytes(), version, &failed);
        ASSERT_EQ(0, failed) << version;
        EXPECT_FLOAT_EQ(1000.0f, volume->FogStart);
        EXPECT_EQ(0xFF112233u, volume->FogColor);
        EXPECT_EQ("wind.ogg", volume->AmbienceSound);
        EXPECT_EQ(0xFF040506u, volume->AmbientColor2);
        EXPECT_EQ("text", volume->VolumeText);
        EXPECT_FLOAT_EQ(90.0f, volume->GetCameraYaw());
        EXPECT_FLOAT_EQ(1500.0f, volume->VolumeDistance);
        EXPECT_EQ(version >= 311 ? "theme" : "", volume->MusicName);
        EXPECT_FLOAT_EQ(version >= 311 ? 2.5f : 0.0f, volume->MusicFadeOut);
        ASSERT_NE(nullptr, volume->GetSky());
        EXPECT_STREQ("clouds", volume->GetSky()->GetName());
        // PostLoad prepares the sky.
        volume->PostLoad();
        EXPECT_EQ(45, volume->GetSky()->GetDome(0).vertices.GetVertexCount());
    }
}

TEST_F(SVolumeTest, AWrittenVolumeReadsBackTheSame)
{
    TFixtureWriter w;
    w.Raw(NodePart(366));
    WriteVolumeGroups(w);
    w.Str("theme").F32(1.5f).F32(2.5f).U32(1).Str("clouds");
    WriteSky(w);
    w.U32(0); // no ambience
    int failed = 1;
    TObjectPtr<SVolume> volume = ReadVolume(w.Bytes(), 366, &failed);
    ASSERT_EQ(0, failed);
    EXPECT_EQ(w.Bytes(), TWritten(*volume));
}

TEST_F(SVolumeTest, AShortSkyOrALongSkyNameFailsTheVolume)
{
    for (const std::string& tail : {TU32(1) + TStr("clouds") + TF32(40000.0f) + TU32(5),
                                    TU32(1) + TStr(std::string(256, 'n'))})
    {
        TFixtureWriter w;
        w.Raw(NodePart(366));
        WriteVolumeGroups(w);
        w.Str("").F32(0.0f).F32(0.0f).Raw(tail);
        int failed = 0;
        TObjectPtr<SVolume> volume = ReadVolume(w.Bytes(), 366, &failed);
        EXPECT_EQ(1, failed);
        EXPECT_EQ(nullptr, volume->GetSky());
    }
}

TEST_F(SVolumeTest, AVolumeIsLayerNineSeenByVolumePicksAndAdvancesItsSky)
{
    TObjectPtr<SVolume> volume = TCreate<SVolume>("SVolume");
    EXPECT_EQ(9u, volume->GetRenderLayer());
    EXPECT_EQ(0x40u, volume->AcceptCheckFlags(0xFFu));
    EXPECT_EQ(0u, volume->AcceptCheckFlags(0x303u));
    EXPECT_FLOAT_EQ(3000.0f, volume->FogStart);
    EXPECT_FLOAT_EQ(10000.0f, volume->FogEnd);
    SSky* sky = TCreate<SSky>("SSky").release();
    SSkyMeshOBject* band = TCreate<SSkyMeshOBject>("SSkyMeshOBject").release();
    band->Turning = 1;
    band->Rate = 1.0f;
    sky->GetSkyMeshes().push_back(band);
    volume->SetSky(sky);
    volume->Update(0.5f);
    EXPECT_FLOAT_EQ(0.5f, band->Angle);
}

TEST_F(SVolumeTest, AnInnerVolumeWinsWhenListedAfterTheOuterOne)
{
    SVolume* outer = AddVolume(SVector3::ZERO, 5000.0f);
    SVolume* inner = AddVolume(SVector3{1000.0f, 0.0f, 0.0f}, 500.0f);
    EXPECT_EQ(inner, m_bench.Scene->FindVolumeAt(SVector3{900.0f, 0.0f, 0.0f}));
    EXPECT_EQ(outer, m_bench.Scene->FindVolumeAt(SVector3{-900.0f, 0.0f, 0.0f}));
    EXPECT_EQ(nullptr, m_bench.Scene->FindVolumeAt(SVector3{9000.0f, 0.0f, 0.0f}));
    EXPECT_EQ(inner, m_bench.Scene->UpdateVolumeAt(SVector3{900.0f, 0.0f, 0.0f}));
}

TEST_F(SVolumeTest, AnOuterVolumeListedLaterWinsOnlyWithTheNearerCentre)
{
    SVolume* inner = AddVolume(SVector3{1000.0f, 0.0f, 0.0f}, 900.0f);
    SVolume* outer = AddVolume(SVector3::ZERO, 5000.0f);
    // Nearer the inner centre: the inner stays; nearer the outer centre: the outer wins.
    EXPECT_EQ(inner, m_bench.Scene->FindVolumeAt(SVector3{1100.0f, 0.0f, 0.0f}));
    EXPECT_EQ(outer, m_bench.Scene->FindVolumeAt(SVector3{200.0f, 0.0f, 0.0f}));
}

TEST_F(SVolumeTest, EachChooserTakesOnlyItsVolumes)
{
    SVolume* outer = AddVolume(SVector3::ZERO, 5000.0f);
    SVolume* inner = AddVolume(SVector3::ZERO, 500.0f);
    EXPECT_EQ(nullptr, m_bench.Scene->FindAmbienceVolume(m_bench.Camera));
    EXPECT_EQ(nullptr, m_bench.Scene->FindMusicVolume(m_bench.Camera));
    EXPECT_EQ(0xFF4D4D4Du, m_bench.Scene->GetAmbientColorAt(SVector3::ZERO, 0));
    outer->AmbienceEnabled = 1;
    inner->MusicName = "theme";
    outer->AmbientColorEnabled = 1;
    outer->AmbientColor = 0xFF102030u;
    outer->AmbientColor2 = 0xFF405060u;
    EXPECT_EQ(outer, m_bench.Scene->FindAmbienceVolume(m_bench.Camera));
    EXPECT_EQ(inner, m_bench.Scene->FindMusicVolume(m_bench.Camera));
    EXPECT_EQ(0xFF102030u, m_bench.Scene->GetAmbientColorAt(SVector3::ZERO, 0));
    EXPECT_EQ(0xFF405060u, m_bench.Scene->GetAmbientColorAt(SVector3::ZERO, 1));
    EXPECT_EQ(0xFF4D4D4Du, m_bench.Scene->GetAmbientColorAt(SVector3{9000.0f, 0.0f, 0.0f}, 0));
}

TEST_F(SVolumeTest, TheFogOfTheFramesVolumeBlendsToTheNextAndGoesWithIt)
{
    m_bench.Host.SceneDelta = 1.0f;
    SVolume* first = AddVolume(SVector3::ZERO, 1000.0f);
    first->FogEnabled = 1;
    first->FogColor = 0xFF000000u;
    first->FogStart = 100.0f;
    first->FogEnd = 500.0f;
    first->FogBlendTime = 4.0f;
    SVolume* second = AddVolume(SVector3{3000.0f, 0.0f, 0.0f}, 1000.0f);
    second->FogEnabled = 1;
    second->FogColor = 0xFF8040C0u;
    second->FogStart = 300.0f;
    second->FogEnd = 900.0f;

    m_bench.Scene->Render(&m_bench.Ri, m_bench.View.get());
    EXPECT_EQ("SetFog 1 FF000000 100 500", m_bench.Ri.Of("SetFog").front());
    EXPECT_EQ(first, m_bench.Scene->GetFogVolume());
    // Into the second volume: a quarter of the old volume's blend time a frame.
    m_bench.Camera->SetPosition(SVector3{3000.0f, 0.0f, 0.0f});
    m_bench.Ri.Calls.clear();
    m_bench.Scene->Render(&m_bench.Ri, m_bench.View.get());
    EXPECT_EQ("SetFog 1 FF201030 150 600", m_bench.Ri.Of("SetFog").front());
    EXPECT_EQ(second, m_bench.Scene->GetFogVolume());
    // At once, on request.
    m_bench.Scene->UseVolumeFogImmediately();
    m_bench.Ri.Calls.clear();
    m_bench.Scene->Render(&m_bench.Ri, m_bench.View.get());
    EXPECT_EQ("SetFog 1 FF8040C0 300 900", m_bench.Ri.Of("SetFog").front());
    // The volume leaves: the fog goes with it.
    m_bench.Scene->RemoveSceneNode(second);
    EXPECT_EQ(nullptr, m_bench.Scene->GetFogVolume());
    m_bench.Ri.Calls.clear();
    m_bench.Scene->Render(&m_bench.Ri, m_bench.View.get());
    EXPECT_EQ("SetFog 0 00000000 0 0", m_bench.Ri.Of("SetFog").front());
}

TEST_F(SVolumeTest, TheAmbienceFadesOutLeavingItsVolumeAndInAgainWithoutARestart)
{
    SVolume* volume = AddVolume(SVector3::ZERO, 1000.0f);
    volume->AmbienceEnabled = 1;
    volume->AmbienceFadeTime = 2.0f;
    SOctreeSceneManager& scene = *m_bench.Scene;
    scene.Update(0.5f);
    EXPECT_EQ(volume, scene.GetPlayingAmbience());
    EXPECT_FLOAT_EQ(0.25f, scene.GetAmbienceLevel());
    scene.Update(1.0f);
    scene.Update(1.0f);
    EXPECT_FLOAT_EQ(1.0f, scene.GetAmbienceLevel());
    EXPECT_EQ(0u, scene.IsAmbienceFadingIn());
    // Out of the volume: down at 1 / fade time a second.
    m_bench.Camera->SetPosition(SVector3{5000.0f, 0.0f, 0.0f});
    scene.Update(1.0f);
    EXPECT_FLOAT_EQ(0.5f, scene.GetAmbienceLevel());
    EXPECT_EQ(1u, scene.IsAmbienceFadingOut());
    // Back before it is silent: up again, the same volume still playing.
    m_bench.Camera->SetPosition(SVector3::ZERO);
    scene.Update(0.5f);
    EXPECT_FLOAT_EQ(0.75f, scene.GetAmbienceLevel());
    EXPECT_EQ(volume, scene.GetPlayingAmbience());
    // Out until silent: the sound is handed to no volume.
    m_bench.Camera->SetPosition(SVector3{5000.0f, 0.0f, 0.0f});
    scene.Update(1.0f);
    scene.Update(1.0f);
    EXPECT_FLOAT_EQ(0.0f, scene.GetAmbienceLevel());
    scene.Update(0.1f);
    EXPECT_EQ(nullptr, scene.GetPlayingAmbience());
    // A volume that leaves the scene is forgotten.
    m_bench.Camera->SetPosition(SVector3::ZERO);
    scene.Update(0.1f);
    EXPECT_EQ(volume, scene.GetPlayingAmbience());
    scene.RemoveSceneNode(volume);
    EXPECT_EQ(nullptr, scene.GetPlayingAmbience());
}

TEST_F(SVolumeTest, MapMusicStartsTheAmbienceAtFullLevelAndStopsItsUpdates)
{
    SVolume* volume = AddVolume(SVector3::ZERO, 1000.0f);
    volume->AmbienceEnabled = 1;
    SOctreeSceneManager& scene = *m_bench.Scene;
    // Bit 0 clear: nothing.
    scene.PlayMapMusic(2, 1.0f);
    EXPECT_EQ(nullptr, scene.GetPlayingAmbience());
    scene.PlayMapMusic(1, 1.0f);
    EXPECT_EQ(volume, scene.GetPlayingAmbience());
    EXPECT_FLOAT_EQ(1.0f, scene.GetAmbienceLevel());
    EXPECT_EQ(0u, scene.IsAmbienceFadingIn());
    // Stopped: the ambience is no longer updated, so leaving the volume changes nothing.
    scene.StopMapMusic(1, 1.0f);
    m_bench.Camera->SetPosition(SVector3{5000.0f, 0.0f, 0.0f});
    scene.Update(1.0f);
    EXPECT_FLOAT_EQ(1.0f, scene.GetAmbienceLevel());
    EXPECT_EQ(volume, scene.GetPlayingAmbience());
}
