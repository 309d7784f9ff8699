/*
 * Tests the part of a material that SMaterial itself provides: the stored body, the default
 * answers, the render fields and parameters, and the idle time. SEdgeMaterial is the concrete
 * class for most of it, because SMaterial is abstract. TMaterialBody builds the expected bytes
 * apart from Serialize, so reading and writing are each held against an independent layout.
 * ChangedBody and ExpectBody share one field list and have to be extended together when the body
 * grows.
 */
#include "engine/scene/material/SMaterial.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/graphic/device/SMaterialRenderFields.h"
#include "engine/scene/material/SEdgeMaterial.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
TMaterialBody ChangedBody()
{
    // A flag given the value a new material already has would prove nothing when it is read back,
    // so a new field here needs a value other than its default.
    TMaterialBody body;
    body.DepthWrite = 0;
    body.MultiPass = 1;
    body.Transparent = 1;
    body.AlphaTest = 1;
    body.TwoSided = 1;
    body.TexScale = 2.5f;
    body.AlphaRef = 0x80;
    body.BlendMode = 3;
    body.ExtraText = "grass";
    body.ExtraValue = 7;
    body.AlphaBlendOverride = 1;
    return body;
}

// DepthFunc is left out because it is not part of the stored body.
void ExpectBody(const TMaterialBody& body, SMaterial& material)
{
    EXPECT_EQ(body.DepthWrite, material.DepthWrite);
    EXPECT_EQ(body.MultiPass, material.MultiPass);
    EXPECT_EQ(body.Transparent, material.Transparent);
    EXPECT_EQ(body.AlphaTest, material.AlphaTest);
    EXPECT_EQ(body.TwoSided, material.TwoSided);
    EXPECT_EQ(body.TexScale, material.TexScale);
    EXPECT_EQ(body.AlphaRef, material.AlphaRef);
    EXPECT_EQ(body.BlendMode, material.BlendMode);
    EXPECT_EQ(body.ExtraText, material.ExtraText);
    EXPECT_EQ(body.ExtraValue, material.ExtraValue);
    EXPECT_EQ(body.AlphaBlendOverride, material.AlphaBlendOverride);
}
} // namespace

TEST(SMaterialBodyTest, TheBodyIsWrittenInItsOrderAndReadBack)
{
    TObjectPtr<SEdgeMaterial> written = TCreate<SEdgeMaterial>("SEdgeMaterial");
    ASSERT_NE(nullptr, written);
    const TMaterialBody body = ChangedBody();
    TReadArchive source(body.Bytes(), 366);
    written->Serialize(*source);
    ASSERT_FALSE(source->HasFailed());
    ExpectBody(body, *written);
    // The second half of the round trip: what was read is written again and must give the same
    // bytes, so both directions of Serialize agree on order and width.
    EXPECT_EQ(body.Bytes(), TWritten(*written));
}

TEST(SMaterialBodyTest, AVersion323BodyHasNoOverrideAndTheNextFieldFollowsAtOnce)
{
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    TMaterialBody body = ChangedBody();
    // The word after the body is the texture's first header word (MipLevels).
    const std::string bytes = body.Bytes(323) + TU32(9);
    TReadArchive archive(bytes, 323);
    texture->Serialize(*archive);
    EXPECT_EQ(0u, texture->AlphaBlendOverride);
    EXPECT_EQ(9u, texture->MipLevels);
    EXPECT_EQ("grass", texture->ExtraText);
}

TEST(SMaterialBodyTest, AMaterialReadFromAFileComparesLessOrEqual)
{
    TObjectPtr<SEdgeMaterial> material = TCreate<SEdgeMaterial>("SEdgeMaterial");
    material->DepthFunc = 7;
    TReadArchive archive(ChangedBody().Bytes(), 366);
    material->Serialize(*archive);
    // Only code sets the depth comparison: the file does not hold it, and what code set stays.
    EXPECT_EQ(7u, material->DepthFunc);
    // A new object is needed, because the first one kept the 7 and can no longer show the starting
    // value of 3.
    TObjectPtr<SEdgeMaterial> fresh = TCreate<SEdgeMaterial>("SEdgeMaterial");
    TReadArchive again(ChangedBody().Bytes(), 366);
    fresh->Serialize(*again);
    EXPECT_EQ(3u, fresh->DepthFunc);
}

TEST(SMaterialBodyTest, ACutBodyFailsTheArchive)
{
    TObjectPtr<SEdgeMaterial> material = TCreate<SEdgeMaterial>("SEdgeMaterial");
    const std::string bytes = ChangedBody().Bytes();
    // With two bytes missing, the last read runs past the end. The error is kept by the archive,
    // so a caller has to ask HasFailed after Serialize.
    TReadArchive archive(bytes.substr(0, bytes.size() - 2), 366);
    material->Serialize(*archive);
    EXPECT_TRUE(archive->HasFailed());
}

TEST(SMaterialTest, TheBaseAnswersAsAMaterialWithoutTexture)
{
    TObjectPtr<SEdgeMaterial> material = TCreate<SEdgeMaterial>("SEdgeMaterial");
    SMaterial& base = *material;
    EXPECT_EQ(0, base.IsTransparent());
    // Neither field changes the base answer, so a class that wants to be drawn as transparent has
    // to override IsTransparent.
    base.BlendMode = 2;
    base.Transparent = 1;
    EXPECT_EQ(0, base.IsTransparent());
    // All bits set, not 0, stands for having no texture handle and no resource key.
    EXPECT_EQ(~uint64_t(0), base.GetTextureHandle());
    EXPECT_EQ(~uint64_t(0), base.GetResourceKey());
    EXPECT_EQ(0u, base.GetTextureFlags());
    EXPECT_EQ(0u, base.GetRevision());
    EXPECT_EQ(nullptr, base.GetDisplayName());
    EXPECT_EQ(0.0f, base.GetWidth());
    EXPECT_EQ(0.0f, base.GetHeight());
    EXPECT_EQ(nullptr, base.AsTextureSource());
    EXPECT_EQ(nullptr, base.AsBitmapMaterial());
    base.ExtraText = "mud";
    // The size follows the extra text: "mud" has 3 characters.
    EXPECT_EQ(3u, base.GetMemorySize());
}

TEST(SMaterialTest, TheDeviceReadsAndSetsTheRenderFieldsAndParameters)
{
    TObjectPtr<SEdgeMaterial> material = TCreate<SEdgeMaterial>("SEdgeMaterial");
    TReadArchive archive(ChangedBody().Bytes(), 366);
    material->Serialize(*archive);
    // Set after reading, since the file brings no depth comparison; the 6 must reach the device
    // through the fields.
    material->DepthFunc = 6;
    SMaterialRenderFields fields;
    material->GetRenderFields(&fields);
    EXPECT_EQ(0u, fields.DepthWrite);
    EXPECT_EQ(1u, fields.MultiPass);
    EXPECT_EQ(6u, fields.DepthFunc);
    EXPECT_EQ(2.5f, fields.TexScale);
    EXPECT_EQ(0x80u, fields.AlphaRef);
    EXPECT_EQ(3u, fields.BlendMode);
    EXPECT_EQ(1u, fields.AlphaBlendOverride);

    // SetRenderFields takes the whole structure, so it is first filled by GetRenderFields and then
    // changed in two places. Starting from an empty structure would overwrite the other fields as
    // well.
    fields.BlendMode = 9;
    fields.TwoSided = 0;
    material->SetRenderFields(fields);
    EXPECT_EQ(9u, material->BlendMode);
    EXPECT_EQ(0u, material->TwoSided);

    SMaterialParams params;
    params.ParamVectorA[2] = 4.0f;
    params.ParamVectorB[0] = -1.0f;
    params.ParamValueB = 0.5f;
    material->SetParams(params);
    SMaterialParams back;
    material->GetParams(&back);
    EXPECT_EQ(4.0f, back.ParamVectorA[2]);
    EXPECT_EQ(-1.0f, back.ParamVectorB[0]);
    EXPECT_EQ(0.5f, back.ParamValueB);
    // Run-time parameters are never stored.
    EXPECT_EQ(ChangedBody().Bytes().size(), TWritten(*material).size());
}

TEST(SMaterialTest, MarkingAMaterialUsedResetsItsIdleTime)
{
    TObjectPtr<SEdgeMaterial> material = TCreate<SEdgeMaterial>("SEdgeMaterial");
    material->IdleTime = 12.0f;
    // The call goes through the IMaterial interface, so the cast also proves that the material
    // offers it.
    IMaterial* used = dynamic_cast<IMaterial*>(material.get());
    ASSERT_NE(nullptr, used);
    used->MarkUsed();
    EXPECT_EQ(0.0f, material->IdleTime);
    EXPECT_EQ(1u, material->UsedThisFrame);
}
