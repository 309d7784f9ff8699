/*
 * Checks how material filters are created by name, how they read and write their input, and what
 * they take over from it. The input's layout depends on the file version: a bare reference in
 * version 300, and from 301 a flag that selects a reference or an embedded object. The helpers
 * build the expected bytes independently of the serializer, so the same body serves as reading
 * input and as the expected output. References resolve through the registry of the scene host,
 * which each of those tests creates first.
 */
#include "engine/scene/material/SFilter.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/resource/SResourceRegistry.h"
#include "engine/scene/material/SColorFilter.h"
#include "engine/scene/material/SConstColor.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
// A colour filter's body around the input bytes given: the material body, FilterWord 7, the
// input, Color and ColorScaleMode.
std::string ColorFilterBody(uint32_t version, const std::string& input)
{
    // The input comes as ready bytes because its shape varies with the version, while the fields
    // around it keep their order. Color and ColorScaleMode follow it, so an input read with the
    // wrong length would spoil both.
    TFixtureWriter writer;
    writer.Raw(TMaterialBody().Bytes(version)).U32(7).Raw(input).U32(0xFF102030u).U32(8);
    return writer.Bytes();
}

// An embedded constant colour: present, class, name, its body (no input) and its colour.
std::string EmbeddedConstColor(const std::string& name, uint32_t color)
{
    TFixtureWriter writer;
    // After the material body come FilterWord 0 and the constant colour's own absent input, flag 0
    // and present 0.
    writer.U32(1).Str("SConstColor").Str(name).Raw(TMaterialBody().Bytes()).U32(0).U32(0).U32(0);
    writer.U32(color);
    return writer.Bytes();
}

} // namespace

TEST(SFilterTest, FilterKindsAreRegisteredAndTheBasesAreNotCreatable)
{
    const char* const creatable[] = {
        "SPannerFilter",     "SViewportPannerFilter", "SRotatorFilter", "SScalerFilter",
        "SOscillatorFilter", "SCoordsFilter",         "SConstColor",    "SAniColor",
        "SVertexColor",      "SColorFilter"};
    for (const char* name : creatable)
    {
        TObjectPtr<SFilter> filter = TCreate<SFilter>(name);
        ASSERT_NE(nullptr, filter) << name;
        EXPECT_STREQ(name, filter->GetDisplayName());
    }
    for (const char* name : {"SFilter", "STexCoordFilter", "SColorArgument"})
    {
        // The bases stay known to the runtime by name, but creating one by name must give null
        // rather than an object.
        EXPECT_NE(nullptr, SCRuntime::FindClass(name)) << name;
        EXPECT_EQ(nullptr, SCRuntime::CreateObjectByName(name)) << name;
    }
}

TEST(SFilterTest, AVersion300FileReadsTheInputAsAReferenceWithoutFlag)
{
    TSceneHost host;
    TFixtureWriter input;
    // No flag word precedes the reference here; a reader that expected one would take the start of
    // the reference for it and misplace the fields behind.
    input.Ref("STexture", "wood");
    const std::string bytes = ColorFilterBody(300, input.Bytes());
    TObjectPtr<SColorFilter> filter = TCreate<SColorFilter>("SColorFilter");
    TReadArchive archive(bytes, 300);
    filter->Serialize(*archive);
    EXPECT_FALSE(archive->HasFailed());
    EXPECT_EQ(1, archive->IsEOF());
    EXPECT_EQ(7u, filter->FilterWord);
    EXPECT_EQ(0xFF102030u, filter->Color);
    EXPECT_EQ(8u, filter->ColorScaleMode);
    STexture* texture = dynamic_cast<STexture*>(filter->GetInputMaterial());
    ASSERT_NE(nullptr, texture);
    // The registry's shared texture, not a copy.
    EXPECT_EQ(texture, host.FindRegistered("STexture", "wood"));
}

TEST(SFilterTest, FromVersion301TheFlagChoosesReferenceOrEmbedded)
{
    TSceneHost host;
    TFixtureWriter referenced;
    // Flag 1 announces a reference. Version 301 is the first with the flag, so this case sits
    // right on the boundary.
    referenced.U32(1).Ref("STexture", "stone");
    TObjectPtr<SColorFilter> first = TCreate<SColorFilter>("SColorFilter");
    TReadArchive firstArchive(ColorFilterBody(301, referenced.Bytes()), 301);
    first->Serialize(*firstArchive);
    EXPECT_EQ(1, firstArchive->IsEOF());
    EXPECT_EQ(host.FindRegistered("STexture", "stone"), first->GetInputMaterial());

    TFixtureWriter embedded;
    // Flag 0 announces an embedded object, whose own first word then says whether one is present.
    embedded.U32(0).Raw(EmbeddedConstColor("tint", 0x80FF0000u));
    TObjectPtr<SColorFilter> second = TCreate<SColorFilter>("SColorFilter");
    TReadArchive secondArchive(ColorFilterBody(366, embedded.Bytes()), 366);
    second->Serialize(*secondArchive);
    EXPECT_FALSE(secondArchive->HasFailed());
    EXPECT_EQ(1, secondArchive->IsEOF());
    SConstColor* color = dynamic_cast<SConstColor*>(second->GetInputMaterial());
    ASSERT_NE(nullptr, color);
    EXPECT_STREQ("tint", color->GetName());
    EXPECT_EQ(0x80FF0000u, color->Color);
    // Embedded inputs belong to the filter alone.
    EXPECT_EQ(1u, color->GetRefCount());
    // Although it has a name, an embedded input is not entered in the registry, so a lookup by
    // class and name must find nothing.
    EXPECT_EQ(nullptr, host.FindRegistered("SConstColor", "tint"));
}

TEST(SFilterTest, AnInputThatIsNotAMaterialReadsAsNone)
{
    TSceneHost host;
    // The effect stand-in is a resource of the registry, but no material.
    TFixtureWriter input;
    input.U32(1).Ref("SEffect", "rain");
    TObjectPtr<SColorFilter> filter = TCreate<SColorFilter>("SColorFilter");
    TReadArchive archive(ColorFilterBody(366, input.Bytes()), 366);
    filter->Serialize(*archive);
    // The reference is consumed even though its object is dropped, so the fields behind it are
    // still read from the right place.
    EXPECT_EQ(1, archive->IsEOF());
    EXPECT_EQ(nullptr, filter->GetInputMaterial());
    EXPECT_EQ(nullptr, filter->GetInput());
}

TEST(SFilterTest, ATextureInputIsWrittenAsAReferenceAnyOtherEmbedded)
{
    TSceneHost host;
    TObjectPtr<SColorFilter> filter = TCreate<SColorFilter>("SColorFilter");
    filter->FilterWord = 7;
    filter->Color = 0xFF102030u;
    filter->ColorScaleMode = 8;
    TFixtureWriter none;
    // No input is written as flag 0 and present 0, the embedded form with nothing in it.
    none.U32(0).U32(0);
    EXPECT_EQ(ColorFilterBody(366, none.Bytes()), TWritten(*filter));

    SGraphicObject* texture =
        SResourceFindOrCreate(host.Resources.GetResourceRegistry(), "STexture", "wood", 1);
    filter->SetInput(dynamic_cast<SMaterial*>(texture));
    // Gives back the reference from SResourceFindOrCreate; the filter must still be able to write
    // the texture afterwards.
    texture->Release();
    TFixtureWriter referenced;
    referenced.U32(1).Ref("STexture", "wood");
    EXPECT_EQ(ColorFilterBody(366, referenced.Bytes()), TWritten(*filter));

    TObjectPtr<SConstColor> color = TCreate<SConstColor>("SConstColor");
    color->SetName("tint");
    color->Color = 0x80FF0000u;
    // Replaces the texture. The output now starts its input with 0 and 1, embedded and present,
    // where the texture gave a single 1 and the reference.
    filter->SetInput(color.get());
    TFixtureWriter embedded;
    embedded.U32(0).Raw(EmbeddedConstColor("tint", 0x80FF0000u));
    EXPECT_EQ(ColorFilterBody(366, embedded.Bytes()), TWritten(*filter));
}

TEST(SFilterTest, SizeAndTransparencyComeFromTheInputElseTheDefaults)
{
    TSceneHost host;
    TObjectPtr<SColorFilter> filter = TCreate<SColorFilter>("SColorFilter");
    EXPECT_EQ(0.0f, filter->GetWidth());
    EXPECT_EQ(0.0f, filter->GetHeight());
    EXPECT_EQ(0, filter->IsTransparent());
    // One DefaultSize serves as both width and height while there is no input.
    filter->DefaultSize = 64.0f;
    EXPECT_EQ(64.0f, filter->GetHeight());

    TObjectPtr<SColorFilter> inner = TCreate<SColorFilter>("SColorFilter");
    inner->DefaultSize = 128.0f;
    inner->ExtraText = "abc";
    filter->SetInput(inner.get());
    // The input's 128 wins over the filter's own DefaultSize of 64.
    EXPECT_EQ(128.0f, filter->GetWidth());
    // The input's size counts in the filter's.
    EXPECT_EQ(inner->GetMemorySize() + sizeof(SColorFilter), filter->GetMemorySize());
    // GetInput hands out a view, so the object behind it is compared.
    EXPECT_EQ(inner.get(), filter->GetInput()->GetMaterialObject());
}
