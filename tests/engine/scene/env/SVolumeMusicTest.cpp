/*
 * Checks which music the scene asks a camera to play or stop, and which fog reaches the render
 * interface, when volumes and weather both have a say. A music test places volumes, may set a
 * weather, then steps a recording camera from point to point and compares the text of its calls.
 * That camera keeps its current name between steps, so the order of the steps matters: each
 * expectation rests on what the one before left playing. The fog test renders whole frames through
 * the bench's own view instead.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/scene/effect/SEffect.h"
#include "engine/scene/env/SVolume.h"
#include "tests/engine/scene/env/TSkyBench.h"

// The camera's music as the volumes and the weather choose it, the weather's fog over the
// volumes' and the camera's own music player.
namespace
{
// A camera that records its music calls and keeps the name like the real one.
class TMusicCamera : public TOctreeCamera
{
public:
    void PlayMusic(const char* name, int32_t mode, float fadeIn, float fadeOut) override
    {
        // %g drops trailing zeros, so a fade of 100.0f is recorded as "100", the form the expected
        // strings use.
        char line[160];
        std::snprintf(line, sizeof line, "play %s %d %g %g", name, mode, fadeIn, fadeOut);
        Calls.emplace_back(line);
        Name = name;
    }
    void StopMusic(int32_t mode) override
    {
        Calls.push_back("stop " + std::to_string(mode));
        Name.clear();
    }
    // Null stands for no music, as with the real camera. The pointer looks into Name, so it holds
    // just until the next play or stop.
    const char* GetMusicName() override { return Name.empty() ? nullptr : Name.c_str(); }

    std::vector<std::string> Calls;
    std::string Name;
};

class SVolumeMusicTest : public ::testing::Test
{
protected:
    SVolume* AddVolume(const SVector3& centre, float half, const char* music)
    {
        SVolume* volume = TCreate<SVolume>("SVolume").release();
        volume->SetPosition(centre, 0);
        // A half of 1000 gives a scale of 0.1. Centred at x = 5000, such a volume spans 4000 to
        // 6000 and stays clear of one at the origin.
        volume->SetScaleFactors(half / 10000.0f);
        volume->MusicName = music;
        volume->MusicFadeIn = 100.0f;
        volume->MusicFadeOut = 200.0f;
        return m_bench.Add(volume);
    }

    // Sets the weather and completes its load with the block the test fills.
    SEffect* LoadedWeather(const char* name)
    {
        m_bench.Scene->SetAmbientWeather(name);
        SEffect* effect = m_bench.Scene->GetAmbientWeather();
        // ASSERT macros return without a value and can't be used in a function that returns one,
        // so the callers assert on the result themselves.
        EXPECT_NE(nullptr, effect);
        if (effect != nullptr)
            effect->FileOverlapAsynComplete(nullptr, 1);
        return effect;
    }

    // The music step at `position`; the calls it made.
    std::vector<std::string> MusicAt(const SVector3& position)
    {
        m_camera.Position = position;
        // The recorded calls go but Name stays, so the scene still sees what the previous step
        // left playing.
        m_camera.Calls.clear();
        m_bench.Scene->UpdateMapMusic(&m_camera);
        return m_camera.Calls;
    }

    TSkyBench m_bench;
    TMusicCamera m_camera;
};

using TCalls = std::vector<std::string>;
const SVector3 OUTSIDE{50000.0f, 0.0f, 0.0f};
} // namespace

TEST_F(SVolumeMusicTest, AMusicVolumePlaysItsMusicOnceAndStopsItOutside)
{
    AddVolume(SVector3::ZERO, 1000.0f, "Music/town.ogg");
    AddVolume(SVector3{5000.0f, 0.0f, 0.0f}, 1000.0f, "");

    EXPECT_EQ((TCalls{"play Music/town.ogg 0 100 200"}), MusicAt(SVector3::ZERO));
    // Still in the same volume, whose music the camera already names, so no second play is made.
    EXPECT_EQ(TCalls{}, MusicAt(SVector3{10.0f, 0.0f, 0.0f}));
    // A volume without music is no music volume: the music stops.
    EXPECT_EQ((TCalls{"stop 0"}), MusicAt(SVector3{5000.0f, 0.0f, 0.0f}));
    EXPECT_EQ((TCalls{"play Music/town.ogg 0 100 200"}), MusicAt(SVector3::ZERO));
}

TEST_F(SVolumeMusicTest, WeatherMusicPlaysInsideMusicVolumesWithTheWeathersFades)
{
    AddVolume(SVector3::ZERO, 1000.0f, "Music/town.ogg");
    SEffect* weather = LoadedWeather("rain");
    ASSERT_NE(nullptr, weather);
    weather->WeatherBlock.MusicName = "Music/storm.ogg";
    // Just the fade-in is set here. The expected call carries this 1500 and a fade-out of 1000 in
    // place of the volume's own 100 and 200.
    weather->WeatherBlock.Music[1] = 1500.0f;

    EXPECT_EQ((TCalls{"play Music/storm.ogg 0 1500 1000"}), MusicAt(SVector3::ZERO));
    EXPECT_EQ(1u, m_bench.Scene->IsWeatherMusicApplied());
    EXPECT_EQ("Music/storm.ogg", m_bench.Scene->GetWeatherMusicName());
    // Outside every music volume the weather music stops.
    EXPECT_EQ((TCalls{"stop 0"}), MusicAt(OUTSIDE));
    // The same weather again keeps its loaded effect.
    m_bench.Scene->SetAmbientWeather("rain");
    EXPECT_EQ(weather, m_bench.Scene->GetAmbientWeather());
    EXPECT_EQ(1, weather->IsLoaded());
    // No weather: the name goes, and the volume's own music comes back.
    m_bench.Scene->SetAmbientWeather(nullptr);
    EXPECT_EQ(nullptr, m_bench.Scene->GetAmbientWeather());
    EXPECT_EQ("", m_bench.Scene->GetWeatherMusicName());
    EXPECT_EQ(0u, m_bench.Scene->IsWeatherMusicApplied());
    // The step outside had stopped the camera, so its name is empty and the volume's music is
    // played afresh.
    EXPECT_EQ((TCalls{"play Music/town.ogg 0 100 200"}), MusicAt(SVector3::ZERO));
}

TEST_F(SVolumeMusicTest, AWeatherStillLoadingChangesNoMusic)
{
    AddVolume(SVector3::ZERO, 1000.0f, "Music/town.ogg");
    m_bench.Scene->SetAmbientWeather("fog");
    ASSERT_NE(nullptr, m_bench.Scene->GetAmbientWeather());
    // The block is filled but the load is never completed, so the name in it must not be used yet.
    m_bench.Scene->GetAmbientWeather()->WeatherBlock.MusicName = "Music/storm.ogg";
    EXPECT_EQ((TCalls{"play Music/town.ogg 0 100 200"}), MusicAt(SVector3::ZERO));
    EXPECT_EQ(0u, m_bench.Scene->IsWeatherMusicApplied());
}

TEST_F(SVolumeMusicTest, WeatherFogChannelsAreTruncatedAndLimited)
{
    struct TCase
    {
        float a, r, g, b;
        uint32_t color;
    };
    // Channels are scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 7F, 0.999 gives
    // 254.745 and so FE, 0.25 gives 63.75 and so 3F. Values below 0 become 00 and values above 1
    // become FF.
    const TCase cases[] = {
        {1.0f, 1.0f, 0.5f, 0.0f, 0xFFFF7F00u},
        {1.2f, 1.2f, 1.2f, 1.2f, 0xFFFFFFFFu}, // no spill into the next channel
        {-0.5f, 0.0f, 0.999f, 0.25f, 0x0000FE3Fu},
        {1.0f, 0.0f, 0.0f, 0.0f, 0xFF000000u}, // the top bit set without a sign
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.color, SOctreeSceneManager::PackWeatherFogColor(c.a, c.r, c.g, c.b))
            << c.a << " " << c.r << " " << c.g << " " << c.b;
}

TEST_F(SVolumeMusicTest, ALoadedWeatherFogOverridesTheVolumesUnlessItKeepsThem)
{
    SVolume* volume = AddVolume(SVector3::ZERO, 1000.0f, "");
    volume->FogEnabled = 1;
    volume->FogColor = 0xFF102030u;
    volume->FogStart = 10.0f;
    volume->FogEnd = 20.0f;
    SEffect* weather = LoadedWeather("rain");
    ASSERT_NE(nullptr, weather);
    float* fog = weather->WeatherBlock.Fog;
    // Elements 3 to 6 are alpha, red, green and blue, which pack to FFFF7F00 as in the first case
    // of the packing test.
    fog[3] = 1.0f, fog[4] = 1.0f, fog[5] = 0.5f, fog[6] = 0.0f;

    m_bench.Scene->Render(&m_bench.Ri, m_bench.View.get());
    EXPECT_EQ("SetFog 1 FFFF7F00 2000 8000", m_bench.Ri.Of("SetFog").front());
    EXPECT_EQ(nullptr, m_bench.Scene->GetFogVolume());

    // The volume's fog now returns in full in the next frame, with no blend from the weather's.
    weather->KeepVolumeFog = 1;
    m_bench.Ri.Calls.clear();
    m_bench.Scene->Render(&m_bench.Ri, m_bench.View.get());
    EXPECT_EQ("SetFog 1 FF102030 10 20", m_bench.Ri.Of("SetFog").front());
}

TEST_F(SVolumeMusicTest, TheCameraKeepsItsMusicNameUntilItStops)
{
    ICamera* camera = m_bench.Camera;
    EXPECT_EQ(nullptr, camera->GetMusicName());
    camera->PlayMusic("Music/town.ogg", 0, 100.0f, 200.0f);
    ASSERT_NE(nullptr, camera->GetMusicName());
    EXPECT_STREQ("Music/town.ogg", camera->GetMusicName());
    // A second play replaces the name with no stop between.
    camera->PlayMusic("Music/sea.ogg", 0, 0.0f, 0.0f);
    EXPECT_STREQ("Music/sea.ogg", camera->GetMusicName());
    camera->StopMusic(0);
    EXPECT_EQ(nullptr, camera->GetMusicName());
}
