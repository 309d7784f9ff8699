/*
 * Builds the stored bytes of blend, bump and final materials by hand, reads them through a
 * versioned archive and compares the objects, the reference counts and the bytes written back. The
 * slot records are the centre of it: a reference is looked up by class and name in the host's
 * registry and shared, while an inline record carries a body and makes an object of its own. A
 * record that cannot be read either leaves its slot empty or fails the whole load, and the
 * end-of-file checks show whether the reader stayed in step. The scene host comes first in tests
 * that read slots, so it outlives the materials declared after it.
 */
#include "engine/scene/material/SBlendOperator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/resource/SResourceRegistry.h"
#include "engine/scene/material/SBumpOperator.h"
#include "engine/scene/material/SConstColor.h"
#include "engine/scene/material/SFinalMaterial.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/scene/TFixtureWriter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
// A filter body without input.
TFixtureWriter FilterBody()
{
    TFixtureWriter writer;
    // The first zero word is the empty input slot. The same three words precede the colour in
    // InlineColor.
    writer.Raw(TMaterialBody().Bytes()).U32(0).U32(0).U32(0);
    return writer;
}

// The blend operator's words after the filter body: ColorOp, AlphaOp, InvertMask, slot words.
TFixtureWriter BlendHead()
{
    TFixtureWriter writer = FilterBody();
    // 11, 2 and 1 are the values that the mask test sets on its operator before comparing bytes,
    // so the two places must change together.
    writer.U32(11).U32(2).U32(1).U32(0).U32(0).U32(0);
    return writer;
}

// An inline constant colour's slot record.
void InlineColor(TFixtureWriter& writer, const std::string& name, uint32_t color)
{
    // The leading 1 marks the slot as filled. The closing 0 marks it as inline, so the reader
    // expects an object body right after it.
    writer.U32(1).Str("SConstColor").Str(name).U32(0);
    writer.Raw(TMaterialBody().Bytes()).U32(0).U32(0).U32(0).U32(color);
}

// A texture's slot record as a reference: the closing 1 ends the record, and no body follows as it
// does in InlineColor.
void TextureSlot(TFixtureWriter& writer, const std::string& name)
{
    writer.U32(1).Str("STexture").Str(name).U32(1);
}

// The final material's body: material body, seven words, then the slot records given (the
// rest empty).
std::string FinalBody(const std::vector<std::string>& slots)
{
    TFixtureWriter writer;
    writer.Raw(TMaterialBody().Bytes());
    // The words count up from 1, so a shifted or swapped word shows: FinalWords[6] must read back
    // as 7.
    for (int i = 0; i < SFinalMaterial::WORD_COUNT; ++i)
        writer.U32(static_cast<uint32_t>(i + 1));
    // Runs to SLOT_COUNT whatever the number of records given, because the reader expects a word
    // for each slot. An empty slot is a single zero.
    for (size_t i = 0; i < SFinalMaterial::SLOT_COUNT; ++i)
    {
        if (i < slots.size())
            writer.Raw(slots[i]);
        else
            writer.U32(0);
    }
    return writer.Bytes();
}
} // namespace

TEST(SOperatorTest, OperatorsAndTheFinalMaterialAreRegistered)
{
    EXPECT_NE(nullptr, TCreate<SBlendOperator>("SBlendOperator"));
    EXPECT_NE(nullptr, TCreate<SBumpOperator>("SBumpOperator"));
    EXPECT_NE(nullptr, TCreate<SFinalMaterial>("SFinalMaterial"));
    // SUserMaterial is a known class that cannot be instantiated: the lookup finds it, but
    // creation by name gives null.
    EXPECT_NE(nullptr, SCRuntime::FindClass("SUserMaterial"));
    EXPECT_EQ(nullptr, SCRuntime::CreateObjectByName("SUserMaterial"));
}

// Inline records carry no identity. One object held by two slots is therefore written out twice,
// and reading makes a separate object from each copy.
TEST(SOperatorTest, MaskThatIsTheInlineSecondMaterialReadsBackAsTwoObjects)
{
    TSceneHost host;
    TObjectPtr<SBlendOperator> blend = TCreate<SBlendOperator>("SBlendOperator");
    blend->ColorOp = 11;
    blend->AlphaOp = 2;
    blend->InvertMask = 1;
    TObjectPtr<SConstColor> color = TCreate<SConstColor>("SConstColor");
    color->SetName("mask");
    color->Color = 0x80FFFFFFu;
    // The slots are raw pointers that own a reference, so each assignment is paired with an
    // AddRef. The one that `color` holds is not given away.
    blend->Material2 = color.get();
    color->AddRef();
    blend->Mask = color.get();
    color->AddRef();

    TFixtureWriter expected = BlendHead();
    // The slots are stored as Material1, Material2, Mask. This zero is the empty Material1.
    expected.U32(0);
    InlineColor(expected, "mask", 0x80FFFFFFu);
    InlineColor(expected, "mask", 0x80FFFFFFu);
    ASSERT_EQ(expected.Bytes(), TWritten(*blend));

    TObjectPtr<SBlendOperator> read = TCreate<SBlendOperator>("SBlendOperator");
    // 366 is the file version to read as, and the body layout depends on it.
    TReadArchive archive(expected.Bytes(), 366);
    read->Serialize(*archive);
    EXPECT_FALSE(archive->HasFailed());
    // End of file here means the reader took exactly the bytes of the body, with no word left
    // over.
    EXPECT_EQ(1, archive->IsEOF());
    ASSERT_NE(nullptr, read->Material2);
    ASSERT_NE(nullptr, read->Mask);
    EXPECT_NE(read->Material2, read->Mask);
    EXPECT_EQ(nullptr, read->Material1);
    EXPECT_EQ(11u, read->GetColorOp());
    EXPECT_EQ(1u, read->GetInvertMask());
}

// Both records name the same class and object, so the second lookup finds what the first one
// registered. This is the opposite of the inline case above, where equal records give two objects.
TEST(SOperatorTest, ATextureInBothSlotsIsOneSharedObject)
{
    TSceneHost host;
    TFixtureWriter bytes = BlendHead();
    bytes.U32(0);
    TextureSlot(bytes, "noise");
    TextureSlot(bytes, "noise");
    TObjectPtr<SBlendOperator> blend = TCreate<SBlendOperator>("SBlendOperator");
    TReadArchive archive(bytes.Bytes(), 366);
    blend->Serialize(*archive);
    EXPECT_EQ(1, archive->IsEOF());
    ASSERT_NE(nullptr, blend->Material2);
    EXPECT_EQ(blend->Material2, blend->Mask);
    EXPECT_EQ(host.FindRegistered("STexture", "noise"), blend->Mask);
    // The registry's and one per slot.
    EXPECT_EQ(3u, blend->Mask->GetRefCount());
    EXPECT_EQ(bytes.Bytes(), TWritten(*blend));
}

// The blend operator accepts only a texture by reference. Another class leaves the slot null
// without failing the load, since a reference has no body and the next record's start is still
// known. SFinalMaterial is wider and keeps such a reference.
TEST(SOperatorTest, AReferencedSlotThatIsNoTextureReadsEmptyAndReadingGoesOn)
{
    TSceneHost host;
    TFixtureWriter bytes = BlendHead();
    // The closing 1 makes this a reference, although constant colours are stored inline elsewhere
    // in these bytes.
    bytes.U32(1).Str("SConstColor").Str("named").U32(1);
    TextureSlot(bytes, "second");
    bytes.U32(0);
    TObjectPtr<SBlendOperator> blend = TCreate<SBlendOperator>("SBlendOperator");
    TReadArchive archive(bytes.Bytes(), 366);
    blend->Serialize(*archive);
    EXPECT_FALSE(archive->HasFailed());
    EXPECT_EQ(1, archive->IsEOF());
    EXPECT_EQ(nullptr, blend->Material1);
    EXPECT_NE(nullptr, dynamic_cast<STexture*>(blend->Material2));
}

// An inline record holds no length. When its class is unknown the reader cannot tell where the
// body ends, so it has to give up instead of skipping ahead.
TEST(SOperatorTest, AnInlineSlotOfAnUnknownClassFailsTheLoad)
{
    TSceneHost host;
    TFixtureWriter bytes = BlendHead();
    // 99 and 98 stand for a body of unknown layout. Read as slot data they would throw every later
    // record out of step.
    bytes.U32(1).Str("SNoSuchMaterial").Str("x").U32(0).U32(99).U32(98);
    TextureSlot(bytes, "after");
    bytes.U32(0);
    TObjectPtr<SBlendOperator> blend = TCreate<SBlendOperator>("SBlendOperator");
    TReadArchive archive(bytes.Bytes(), 366);
    blend->Serialize(*archive);
    EXPECT_TRUE(archive->HasFailed());
    // Nothing of the body left out of step is taken for the next slots.
    EXPECT_EQ(nullptr, blend->Material2);
    // The lookup also shows that the later record was never acted on: reading it would have
    // registered a texture named "after".
    EXPECT_EQ(nullptr, host.FindRegistered("STexture", "after"));

    // An inline object that is no material fails it as well.
    TFixtureWriter effect = BlendHead();
    effect.U32(1).Str("SEffect").Str("fx").U32(0);
    TObjectPtr<SBlendOperator> second = TCreate<SBlendOperator>("SBlendOperator");
    TReadArchive secondArchive(effect.Bytes(), 366);
    second->Serialize(*secondArchive);
    EXPECT_TRUE(secondArchive->HasFailed());
}

TEST(SOperatorTest, ASlotNameLongerThanItsBufferFailsTheLoad)
{
    TSceneHost host;
    TFixtureWriter bytes = BlendHead();
    // Apart from its 300 characters the record is a well-formed texture reference, so the name's
    // length alone causes the failure.
    bytes.U32(1).Str("STexture").Str(std::string(300, 'n')).U32(1);
    bytes.U32(0).U32(0);
    TObjectPtr<SBlendOperator> blend = TCreate<SBlendOperator>("SBlendOperator");
    TReadArchive archive(bytes.Bytes(), 366);
    blend->Serialize(*archive);
    EXPECT_TRUE(archive->HasFailed());
    EXPECT_EQ(nullptr, blend->Material1);
}

TEST(SOperatorTest, BumpOperatorBodyRoundTrips)
{
    TSceneHost host;
    TFixtureWriter bytes = FilterBody();
    // Scale 0.5 and offset 2.0 come first, then the four matrix entries. GetBumpMatrix()[2] is
    // therefore the third entry, 0.3.
    bytes.F32(0.5f).F32(2.0f).F32(0.1f).F32(0.2f).F32(0.3f).F32(0.4f);
    // The animate word and its amount 0.08 open this group. The last three are slot words with
    // distinct values, so 5 can only be SlotWord2.
    bytes.U32(1).F32(0.08f).U32(1).U32(4).U32(5).U32(6);
    TextureSlot(bytes, "base");
    TextureSlot(bytes, "bump");
    InlineColor(bytes, "env", 0xFF00FF00u);
    TObjectPtr<SBumpOperator> bump = TCreate<SBumpOperator>("SBumpOperator");
    TReadArchive archive(bytes.Bytes(), 366);
    bump->Serialize(*archive);
    EXPECT_FALSE(archive->HasFailed());
    EXPECT_EQ(1, archive->IsEOF());
    // Most fields are checked through the interface that AsBumpOperator hands out, so the getters
    // are covered along with the reading.
    IBumpOperatorSource* view = bump->AsBumpOperator();
    EXPECT_EQ(0.5f, view->GetBumpScale());
    EXPECT_EQ(2.0f, view->GetBumpOffset());
    EXPECT_EQ(0.3f, view->GetBumpMatrix()[2]);
    EXPECT_EQ(1u, view->GetAnimateBump());
    EXPECT_EQ(0.08f, view->GetBumpAnimAmount());
    EXPECT_EQ(5u, bump->SlotWord2);
    EXPECT_NE(nullptr, dynamic_cast<STexture*>(bump->BaseMaterial));
    EXPECT_NE(nullptr, dynamic_cast<SConstColor*>(bump->EnvMaterial));
    EXPECT_EQ(bytes.Bytes(), TWritten(*bump));
}

// The answer is passed on from Material1: an empty first slot gives 0, and a final material with
// blend mode 2 in that slot turns it to 1.
TEST(SOperatorTest, AnOperatorIsAsTransparentAsItsFirstSlot)
{
    TObjectPtr<SBlendOperator> blend = TCreate<SBlendOperator>("SBlendOperator");
    EXPECT_EQ(0, blend->IsTransparent());
    TObjectPtr<SFinalMaterial> transparent = TCreate<SFinalMaterial>("SFinalMaterial");
    transparent->BlendMode = 2;
    SMaterial* first = transparent.get();
    first->AddRef();
    blend->Material1 = first;
    EXPECT_EQ(1, blend->IsTransparent());
}

TEST(SFinalMaterialTest, ATextureSlotIsWrittenAsAReferenceAndReadBackShared)
{
    TSceneHost host;
    TRecordingLoader loader;
    // The loader has to be in place before the read, because the load request is recorded through
    // it.
    host.Resources.m_loader = &loader;
    SGraphicObject* texture =
        SResourceFindOrCreate(host.Resources.GetResourceRegistry(), "STexture", "wood", 1);
    TObjectPtr<SFinalMaterial> material = TCreate<SFinalMaterial>("SFinalMaterial");
    for (int i = 0; i < SFinalMaterial::WORD_COUNT; ++i)
        material->FinalWords[i] = static_cast<uint32_t>(i + 1);
    material->SetDiffuse(dynamic_cast<SMaterial*>(texture));
    TFixtureWriter slot;
    TextureSlot(slot, "wood");
    const std::string bytes = FinalBody({slot.Bytes()});
    EXPECT_EQ(bytes, TWritten(*material));

    // Counted after SetDiffuse, so the first material's reference is already included and reading
    // may add only one more.
    const uint32_t references = texture->GetRefCount();
    TObjectPtr<SFinalMaterial> read = TCreate<SFinalMaterial>("SFinalMaterial");
    TReadArchive archive(bytes, 366);
    read->Serialize(*archive);
    EXPECT_EQ(1, archive->IsEOF());
    EXPECT_EQ(texture, read->Diffuse);
    EXPECT_EQ(references + 1, texture->GetRefCount());
    EXPECT_EQ(7u, read->FinalWords[6]);
    // Neither loaded nor pending: its load is queued at priority 2.
    ASSERT_EQ(1u, loader.m_requests.size());
    EXPECT_EQ(texture, loader.m_requests[0].object);
    EXPECT_EQ(2, loader.m_requests[0].priority);
    // Gives back the reference that came with SResourceFindOrCreate; the two materials release
    // their own.
    texture->Release();
    // `loader` is declared after `host` and so is destroyed before it. Without this reset the host
    // would be left pointing at a dead object.
    host.Resources.m_loader = nullptr;
}

// The first record goes to Diffuse and the second to Opacity. The referenced colour is the
// registry's object, while the inline one is built from its own body and keeps its name and
// colour.
TEST(SFinalMaterialTest, AReferencedSlotOfAnyMaterialIsKeptAndInlineSlotsAreRead)
{
    TSceneHost host;
    TFixtureWriter referenced;
    referenced.U32(1).Str("SConstColor").Str("shared").U32(1);
    TFixtureWriter inlineSlot;
    InlineColor(inlineSlot, "own", 0xFF123456u);
    const std::string bytes = FinalBody({referenced.Bytes(), inlineSlot.Bytes()});
    TObjectPtr<SFinalMaterial> material = TCreate<SFinalMaterial>("SFinalMaterial");
    TReadArchive archive(bytes, 366);
    material->Serialize(*archive);
    EXPECT_EQ(1, archive->IsEOF());
    EXPECT_EQ(host.FindRegistered("SConstColor", "shared"), material->Diffuse);
    SConstColor* own = dynamic_cast<SConstColor*>(material->Opacity);
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(0xFF123456u, own->Color);
    EXPECT_STREQ("own", own->GetName());
}

// Reading stops at the bad record but keeps what came before it: Diffuse is filled, Opacity is
// null, and Specular stays null although its record is a good one.
TEST(SFinalMaterialTest, AnInlineSlotThatCannotBeMadeIsLoggedAndFailsTheLoad)
{
    TSceneHost host;
    TFixtureWriter unknown;
    unknown.U32(1).Str("SNoSuchMaterial").Str("x").U32(0);
    TFixtureWriter texture;
    TextureSlot(texture, "late");
    const std::string bytes = FinalBody({texture.Bytes(), unknown.Bytes(), texture.Bytes()});
    TObjectPtr<SFinalMaterial> material = TCreate<SFinalMaterial>("SFinalMaterial");
    // The warning quotes the material's name, so it has to be set before reading.
    material->SetName("fm");
    TReadArchive archive(bytes, 366);
    material->Serialize(*archive);
    EXPECT_TRUE(archive->HasFailed());
    EXPECT_NE(nullptr, material->Diffuse);
    EXPECT_EQ(nullptr, material->Opacity);
    EXPECT_EQ(nullptr, material->Specular);
    const std::vector<std::string> expected = {
        "Tolvek Graphic Warning: Material fm Alloc Object Failed"};
    // Comparing the whole list also proves that the failure is logged once, with no further lines
    // for the slots after it.
    EXPECT_EQ(expected, host.Resources.TakeLines());
}

// Each source is tried alone and cleared before the next: the Transparent field, a filled opacity
// slot, then blend mode 2. If one were left set, the following check would pass without testing
// anything.
TEST(SFinalMaterialTest, TransparencyComesFromBlendModeDiffuseOrOpacity)
{
    TObjectPtr<SFinalMaterial> material = TCreate<SFinalMaterial>("SFinalMaterial");
    EXPECT_EQ(0, material->IsTransparent());
    material->Transparent = 1;
    EXPECT_EQ(1, material->IsTransparent());
    material->Transparent = 0;
    TObjectPtr<SConstColor> opacity = TCreate<SConstColor>("SConstColor");
    material->SetOpacity(opacity.get());
    // Blend mode is still 0 here, so the opacity slot alone makes the material transparent.
    EXPECT_EQ(0u, material->BlendMode);
    EXPECT_EQ(1, material->IsTransparent());
    material->SetOpacity(nullptr);
    material->BlendMode = 2;
    EXPECT_EQ(1, material->IsTransparent());
    material->SetName("rock");
    EXPECT_STREQ("rock", material->GetDisplayName());
}
