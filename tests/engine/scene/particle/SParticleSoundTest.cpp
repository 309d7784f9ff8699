/*
 * Checks the particle sound object in its fresh state and through its serialized form. A fresh
 * object is compared field by field, then hand-built bodies are read through an archive. The good
 * body must be consumed to its last byte and written back identically, so reader and writer have
 * to agree on field order.
 */
#include "engine/scene/particle/SParticleSound.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

TEST(SParticleSoundTest, DefaultsAreTheFileDefaults)
{
    TObjectPtr<SParticleSound> sound = TCreate<SParticleSound>("SParticleSound");
    ASSERT_NE(nullptr, sound);
    EXPECT_EQ("", sound->FileName);
    const float expected[] = {1000.0f, 1000.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 10000.0f};
    const float actual[] = {sound->RefDistance1, sound->RefDistance2, sound->Volume1,
                            sound->Volume2,      sound->Chance1,      sound->Chance2,
                            sound->SpareValue,   sound->Rolloff,      sound->MaxDistance};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(expected[i], actual[i]) << i;
    EXPECT_EQ(0u, sound->Loop);
}

TEST(SParticleSoundTest, BodyOfAStringNineFloatsAndAWordRoundTrips)
{
    TFixtureWriter body;
    body.Str("Sound/fire_loop.ogg");
    // Distinct values 0.5 to 8.5 make two swapped fields show up as a mismatch.
    for (int i = 0; i < 9; ++i)
        body.F32(0.5f + static_cast<float>(i));
    body.U32(1);

    TObjectPtr<SParticleSound> sound = TCreate<SParticleSound>("SParticleSound");
    TReadArchive archive(body.Bytes(), 366);
    sound->Serialize(*archive);
    ASSERT_EQ(0, archive->HasFailed());
    EXPECT_EQ(1, archive->IsEOF());
    EXPECT_EQ("Sound/fire_loop.ogg", sound->FileName);
    EXPECT_EQ(0.5f, sound->RefDistance1);
    EXPECT_EQ(1.5f, sound->RefDistance2);
    EXPECT_EQ(2.5f, sound->Volume1);
    EXPECT_EQ(3.5f, sound->Volume2);
    EXPECT_EQ(4.5f, sound->Chance1);
    EXPECT_EQ(5.5f, sound->Chance2);
    EXPECT_EQ(6.5f, sound->SpareValue);
    EXPECT_EQ(7.5f, sound->Rolloff);
    EXPECT_EQ(8.5f, sound->MaxDistance);
    EXPECT_EQ(1u, sound->Loop);
    EXPECT_EQ(body.Bytes(), TWritten(*sound));
}

TEST(SParticleSoundTest, AFileNameLongerThanTheBodyFailsTheRead)
{
    TFixtureWriter body;
    // The length word claims 64 characters but only the 15 of the name follow. The read has to
    // report failure and leave FileName empty, not filled with the part that was there.
    body.U32(64).Raw("Sound/short.ogg");
    TObjectPtr<SParticleSound> sound = TCreate<SParticleSound>("SParticleSound");
    TReadArchive archive(body.Bytes(), 366);
    sound->Serialize(*archive);
    EXPECT_EQ(1, archive->HasFailed());
    EXPECT_EQ("", sound->FileName);
}
