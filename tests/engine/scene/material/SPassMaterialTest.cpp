/*
 * Checks pass materials from two sides: what they read from and write to an archive, and what a
 * render pass gets through their views. The first test drives a list of class names through one
 * shared body. The others create single materials, set public fields where needed, and read a
 * plain struct back through GetFields or a terrain layer through GetLayer. Pass-specific values do
 * not travel in the archive, so code that loads such a material has to set them again, as the edge
 * test shows.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/graphic/device/IDepthOfFieldMaterialSource.h"
#include "engine/scene/material/SBloomPostRenderMaterial.h"
#include "engine/scene/material/SCorrosionMaterial.h"
#include "engine/scene/material/SDepthOfFieldMaterial.h"
#include "engine/scene/material/SDistortMaterial.h"
#include "engine/scene/material/SEdgeMaterial.h"
#include "engine/scene/material/SFadeMaterial.h"
#include "engine/scene/material/SFluidMaterial.h"
#include "engine/scene/material/SGaussBlurMaterial.h"
#include "engine/scene/material/SGrayMaterial.h"
#include "engine/scene/material/SMotionBlurMaterial.h"
#include "engine/scene/material/SProjectMaterial.h"
#include "engine/scene/material/SShadowMaterial.h"
#include "engine/scene/material/STerrainMaterial.h"
#include "engine/scene/material/SUiSceneNodeTexture.h"
#include "engine/scene/material/SZPassMaterial.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
// Material classes made for one render pass: each keeps the base's slots and writes only the
// common material body to its file.
const char* const PASS_MATERIALS[] = {
    "STerrainMaterial", "SPointSpriteMaterial",  "SUiSceneNodeTexture", "SGrayMaterial",
    "SFluidMaterial",   "SEdgeMaterial",         "SZPassMaterial",      "SColorCoverMaterial",
    "SProjectMaterial", "SShadowMaterial",       "SMotionBlurMaterial", "SMotionBlurFadeMaterial",
    "SDistortMaterial", "SBloomPreMaterial",     "SGaussBlurMaterial",  "SBloomPostRenderMaterial",
    "SFadeMaterial",    "SDepthOfFieldMaterial", "SNormalMapMaterial",  "SCorrosionMaterial",
};
} // namespace

// Creating by name and working through the SMaterial base lets one loop cover classes with
// different fields. Reading and then writing the same bytes catches a class that adds fields of
// its own on either side.
TEST(SPassMaterialTest, EachStoresTheMaterialBodyAloneAndHasNoTexture)
{
    TMaterialBody body;
    // Setting a blend mode and a non-empty text means the byte comparison covers a number and a
    // string of variable length, not just an untouched body.
    body.BlendMode = 2;
    body.ExtraText = "x";
    for (const char* name : PASS_MATERIALS)
    {
        // Adds the class name to failures reported inside this pass of the loop; without it a
        // failed check would not say which material broke.
        SCOPED_TRACE(name);
        TObjectPtr<SMaterial> material = TCreate<SMaterial>(name);
        // ASSERT leaves the whole test, so after a name that cannot be created the names behind it
        // are not checked. It has to come before the first use of the pointer.
        ASSERT_NE(nullptr, material);
        TReadArchive archive(body.Bytes(), 366);
        material->Serialize(*archive);
        EXPECT_FALSE(archive->HasFailed());
        // Together with the check above this pins the length: a class that reads too little leaves
        // bytes behind, and one that reads too much runs past the end.
        EXPECT_EQ(1, archive->IsEOF());
        EXPECT_EQ(body.Bytes(), TWritten(*material));
        // The handle with all 64 bits set is what a material without a texture answers.
        EXPECT_EQ(~uint64_t(0), material->GetTextureHandle());
        // The body loaded above has blend mode 2, and even so the material does not report itself
        // as transparent.
        EXPECT_EQ(0, material->IsTransparent());
        EXPECT_EQ(nullptr, material->AsTextureSource());
    }
}

// Sets two values away from their defaults, writes the material and loads the bytes into a second
// object. The second object still has 0xFFFFFFFF and 0, not 0xFF00FF00 and 1, because neither
// field is part of the written body.
TEST(SPassMaterialTest, AnEdgeMaterialReadBackHasItsDefaultColourAgain)
{
    TObjectPtr<SEdgeMaterial> edge = TCreate<SEdgeMaterial>("SEdgeMaterial");
    edge->EdgeColor = 0xFF00FF00u;
    edge->Blend = 1;
    const std::string bytes = TWritten(*edge);
    // A fresh object is needed here: reading back into the first one would leave the values set by
    // hand in place.
    TObjectPtr<SEdgeMaterial> back = TCreate<SEdgeMaterial>("SEdgeMaterial");
    TReadArchive archive(bytes, 366);
    back->Serialize(*archive);
    EXPECT_EQ(0xFFFFFFFFu, back->EdgeColor);
    EXPECT_EQ(0u, back->Blend);
}

TEST(SPassMaterialTest, ANewFadeMaterialIsFullyTransparentOverNothing)
{
    TObjectPtr<SFadeMaterial> fade = TCreate<SFadeMaterial>("SFadeMaterial");
    EXPECT_EQ(nullptr, fade->Base);
    EXPECT_EQ(0u, fade->Color);
    SFadeMaterialFields fields;
    // Called on the class itself, while the later call goes through AsFadeMaterial; both ways have
    // to fill the struct from the same fields.
    fade->GetFields(&fields);
    EXPECT_EQ(nullptr, fields.Base);
    EXPECT_EQ(0, fields.FadeAlpha);
    // The alpha is the colour's top byte.
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    fade->Base = texture.get();
    // The top byte is 0x80 and the next one 0xFF, so an alpha taken from the wrong byte would give
    // 255 or 0 instead of 128.
    fade->Color = 0x80FF0000u;
    // The struct filled earlier does not follow later changes to the material, so it has to be
    // filled again.
    fade->AsFadeMaterial()->GetFields(&fields);
    EXPECT_EQ(0x80, fields.FadeAlpha);
    EXPECT_EQ(static_cast<IMaterialSource*>(texture.get()), fields.Base);
}

// Reads new materials before a pass has set them up. The floats are compared exactly, which works
// because the defaults are plain constants and not results of arithmetic.
TEST(SPassMaterialTest, EachStartsWithItsOwnDefaults)
{
    TObjectPtr<SMotionBlurMaterial> blur = TCreate<SMotionBlurMaterial>("SMotionBlurMaterial");
    SMotionBlurMaterialFields blurFields;
    blur->AsMotionBlurMaterial()->GetFields(&blurFields);
    EXPECT_EQ(8u, blurFields.TapCount);
    EXPECT_EQ(0.005f, blurFields.SpeedU);

    TObjectPtr<SBloomPostRenderMaterial> bloom =
        TCreate<SBloomPostRenderMaterial>("SBloomPostRenderMaterial");
    SBloomPostRenderMaterialFields bloomFields;
    bloom->AsBloomPostRenderMaterial()->GetFields(&bloomFields);
    EXPECT_EQ(1.5f, bloomFields.BloomIntensity);
    EXPECT_EQ(1.0f, bloomFields.BaseSaturation);

    TObjectPtr<SDistortMaterial> distort = TCreate<SDistortMaterial>("SDistortMaterial");
    SDistortMaterialFields distortFields;
    distort->AsDistortMaterial()->GetFields(&distortFields);
    EXPECT_EQ(1.0f, distortFields.Strength);

    TObjectPtr<SEdgeMaterial> edge = TCreate<SEdgeMaterial>("SEdgeMaterial");
    SEdgeMaterialFields edgeFields;
    edge->AsEdgeMaterial()->GetFields(&edgeFields);
    EXPECT_EQ(0xFFFFFFFFu, edgeFields.EdgeColor);
    EXPECT_EQ(0.0f, edgeFields.EyeDir[0]);

    TObjectPtr<SFluidMaterial> fluid = TCreate<SFluidMaterial>("SFluidMaterial");
    SFluidMaterialFields fluidFields;
    fluid->AsFluidMaterial()->GetFields(&fluidFields);
    EXPECT_EQ(0xFFFFFFFFu, fluidFields.TFactorColor);
    EXPECT_EQ(6u, fluidFields.GroundOp);
    EXPECT_EQ(9.0f, fluidFields.RotateSpeed);
    EXPECT_EQ(1u, fluidFields.DepthWrite);

    TObjectPtr<SProjectMaterial> project = TCreate<SProjectMaterial>("SProjectMaterial");
    SProjectMaterialFields projectFields;
    // The one value set by hand in this test: it belongs to the material itself, and the view has
    // to pass it on next to the projection fields.
    project->BlendMode = 3;
    project->AsProjectMaterial()->GetFields(&projectFields);
    EXPECT_EQ(6u, projectFields.ColorCombine);
    EXPECT_EQ(6u, projectFields.AlphaCombine);
    EXPECT_EQ(3u, projectFields.BlendMode);
    // Element 15 is the last one on the matrix diagonal, which is 1 in an identity matrix.
    EXPECT_EQ(1.0f, projectFields.ProjMatrix.m[15]);

    TObjectPtr<SUiSceneNodeTexture> node = TCreate<SUiSceneNodeTexture>("SUiSceneNodeTexture");
    EXPECT_EQ(0xFFFFFFFFu, node->NodeId);
    EXPECT_EQ(-1.0f, node->Scale);
    EXPECT_EQ(0xFFFFFFFFu, node->MaskTextureId);

    TObjectPtr<SZPassMaterial> zpass = TCreate<SZPassMaterial>("SZPassMaterial");
    EXPECT_EQ(nullptr, zpass->Source);

    TObjectPtr<SGrayMaterial> gray = TCreate<SGrayMaterial>("SGrayMaterial");
    // A new gray material already has a target, unlike the z-pass material above, whose source
    // starts as null.
    ASSERT_NE(nullptr, gray->Target);
    EXPECT_EQ(1u, gray->Enabled);

    TObjectPtr<STerrainMaterial> terrain = TCreate<STerrainMaterial>("STerrainMaterial");
    EXPECT_EQ(4u, terrain->MaxLayers);
    // The limit of 4 is independent of the number of layers held, which starts at 0.
    EXPECT_EQ(0u, terrain->GetLayerCount());
}

// Spot-checks the first row, one in the middle and the last of the table, so a shifted or
// shortened copy shows up. The offsets are x and y in the first two columns; row 11 has a length
// of about 0.99, just inside the unit circle. The other columns read here are 0.
TEST(SPassMaterialTest, DepthOfFieldSamplesTheTwelveDiscOffsets)
{
    TObjectPtr<SDepthOfFieldMaterial> dof = TCreate<SDepthOfFieldMaterial>("SDepthOfFieldMaterial");
    SDepthOfFieldMaterialFields fields;
    dof->AsDepthOfFieldMaterial()->GetFields(&fields);
    EXPECT_EQ(-0.326212f, fields.CoCFilter[0][0]);
    EXPECT_EQ(-0.40581f, fields.CoCFilter[0][1]);
    EXPECT_EQ(0.0f, fields.CoCFilter[0][2]);
    EXPECT_EQ(0.89642f, fields.CoCFilter[9][0]);
    EXPECT_EQ(-0.791559f, fields.CoCFilter[11][0]);
    EXPECT_EQ(-0.59771f, fields.CoCFilter[11][1]);
    EXPECT_EQ(0.0f, fields.CoCFilter[11][3]);
}

TEST(SPassMaterialTest, TheViewsCopyWhatTheUsersSet)
{
    // Two different textures are used so that a view returning the wrong pointer can be told from
    // a correct one.
    TObjectPtr<STexture> a = TCreate<STexture>("STexture");
    TObjectPtr<STexture> b = TCreate<STexture>("STexture");

    TObjectPtr<SGaussBlurMaterial> gauss = TCreate<SGaussBlurMaterial>("SGaussBlurMaterial");
    gauss->Source = a.get();
    gauss->TapCount = 5;
    // A high index shows that the array is copied beyond its first elements.
    gauss->Offsets[15] = 0.25f;
    gauss->Weights[0] = 0.5f;
    gauss->Vertical = 1;
    SGaussBlurMaterialFields gaussFields;
    gauss->AsGaussBlurMaterial()->GetFields(&gaussFields);
    // The cast picks the IMaterialSource part of the texture, which is the address the view has to
    // hand out.
    EXPECT_EQ(static_cast<IMaterialSource*>(a.get()), gaussFields.Source);
    EXPECT_EQ(5u, gaussFields.TapCount);
    EXPECT_EQ(0.25f, gaussFields.Offsets[15]);
    EXPECT_EQ(0.5f, gaussFields.Weights[0]);
    EXPECT_EQ(1u, gaussFields.Vertical);

    TObjectPtr<SShadowMaterial> shadow = TCreate<SShadowMaterial>("SShadowMaterial");
    shadow->Source = b.get();
    shadow->ShadowColor = 0x80000000u;
    SShadowMaterialFields shadowFields;
    shadow->AsShadowMaterial()->GetFields(&shadowFields);
    EXPECT_EQ(static_cast<IMaterialSource*>(b.get()), shadowFields.Source);
    EXPECT_EQ(0x80000000u, shadowFields.ShadowColor);

    TObjectPtr<STerrainMaterial> terrain = TCreate<STerrainMaterial>("STerrainMaterial");
    STerrainLayer layer;
    layer.Texture = a.get();
    layer.Mask = b.get();
    layer.Rotation = 45.0f;
    // The vector stores a copy, so the local layer may change or go away afterwards.
    terrain->Layers.push_back(layer);
    STerrainLayer read;
    // GetLayer returns 1 when it has filled the struct; the values read below mean nothing
    // otherwise, hence ASSERT.
    ASSERT_EQ(1, terrain->AsTerrainMaterial()->GetLayer(0, &read));
    EXPECT_EQ(static_cast<IMaterialSource*>(b.get()), read.Mask);
    EXPECT_EQ(45.0f, read.Rotation);
    // With one layer the valid index is 0, so index 1, equal to the count, is refused with 0.
    EXPECT_EQ(0, terrain->GetLayer(1, &read));
}

// This view also writes. The test takes the current fields, changes four of them and hands the
// whole struct back.
TEST(SPassMaterialTest, ACorrosionMaterialIsFilledThroughItsView)
{
    TObjectPtr<SCorrosionMaterial> corrosion = TCreate<SCorrosionMaterial>("SCorrosionMaterial");
    SCorrosionMaterialFields fields;
    // Starting from the current values matters because SetFields takes a complete struct: a field
    // left unset here would replace what the material holds.
    corrosion->GetFields(&fields);
    EXPECT_EQ(2u, fields.ColorMode);
    EXPECT_EQ(1.0f, fields.UVScale[1]);
    EXPECT_EQ(1.0f, fields.ParamY);

    TObjectPtr<STexture> noise = TCreate<STexture>("STexture");
    fields.NoiseMode = 3;
    fields.NoiseTexture = noise.get();
    fields.Threshold = 0.25f;
    fields.Color[3] = 0.5f;
    corrosion->AsCorrosionMaterial()->SetFields(fields);
    EXPECT_EQ(3u, corrosion->NoiseMode);
    // The texture goes in through the struct and has to arrive as the SMaterial part of the same
    // object.
    EXPECT_EQ(static_cast<SMaterial*>(noise.get()), corrosion->NoiseTexture);
    // Base was null in the struct that was read and was not changed, so it is still null after the
    // write.
    EXPECT_EQ(nullptr, corrosion->Base);
    EXPECT_EQ(0.25f, corrosion->Threshold);
    EXPECT_EQ(0.5f, corrosion->Color[3]);
}
