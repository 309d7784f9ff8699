/*
 * Checks the material class family through its runtime class records: creation by name, the direct
 * base, the kind-of answer and the resource folder. The first test walks the CREATABLE table, the
 * second covers names that must create nothing, and the third covers where cube maps and render
 * targets sit in the tree. Finding and creating are separate questions here: an abstract class is
 * found by name but cannot be created.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/scene/TSceneMaterials.h"

namespace
{
struct TFamilyCase
{
    const char* name;
    const char* base;
};

// Every creatable class of the family built so far, with its base.
const TFamilyCase CREATABLE[] = {
    {"STexture", "SBitmapMaterial"},
    {"SCubeMapTexture", "STexture"},
    {"SAniTexture", "STexture"},
    {"SRenderTargetTexture", "SBitmapMaterial"},
    {"STerrainMaterial", "SMaterial"},
    {"SPointSpriteMaterial", "SMaterial"},
    {"SUiSceneNodeTexture", "SMaterial"},
    {"SGrayMaterial", "SMaterial"},
    {"SFluidMaterial", "SMaterial"},
    {"SEdgeMaterial", "SMaterial"},
    {"SZPassMaterial", "SMaterial"},
    {"SColorCoverMaterial", "SMaterial"},
    {"SProjectMaterial", "SMaterial"},
    {"SShadowMaterial", "SMaterial"},
    {"SMotionBlurMaterial", "SMaterial"},
    {"SMotionBlurFadeMaterial", "SMaterial"},
    {"SDistortMaterial", "SMaterial"},
    {"SBloomPreMaterial", "SMaterial"},
    {"SGaussBlurMaterial", "SMaterial"},
    {"SBloomPostRenderMaterial", "SMaterial"},
    {"SFadeMaterial", "SMaterial"},
    {"SDepthOfFieldMaterial", "SMaterial"},
    {"SNormalMapMaterial", "SMaterial"},
    {"SCorrosionMaterial", "SMaterial"},
    {"SSceneNodeHeadInfoTexture", "SMaterial"},
    {"SUiAttackInfoMaterial", "SMaterial"},
};
} // namespace

TEST(SMaterialFamilyTest, EveryClassIsMadeByItsExactNameAsAKindOfMaterial)
{
    const SCRuntime* material = SCRuntime::FindClass("SMaterial");
    ASSERT_NE(nullptr, material);
    for (const TFamilyCase& entry : CREATABLE)
    {
        // The trace puts the class name into a failure message, because the same assertions run
        // for the whole table.
        SCOPED_TRACE(entry.name);
        // The pointer takes over the reference the object is created with, which is why the count
        // below is 1 and not 2.
        TObjectPtr<SObject> object(SCRuntime::CreateObjectByName(entry.name));
        ASSERT_NE(nullptr, object);
        EXPECT_STREQ(entry.name, object->GetRuntimeClass()->className);
        EXPECT_STREQ(entry.base, object->GetRuntimeClass()->base->className);
        EXPECT_EQ(1, object->IsKindOf(material));
        EXPECT_EQ(1u, object->GetRefCount());
        // Every material keeps its file in the texture folder.
        EXPECT_STREQ("Texture/", SGraphicObject::GetResFolderByClass(object->GetRuntimeClass()));
    }
}

TEST(SMaterialFamilyTest, TheAbstractBasesAndOtherSpellingsMakeNothing)
{
    // The last three differ from a real name by case, a trailing blank and a lost final letter, so
    // a lookup that folded case, trimmed or compared prefixes would create something.
    for (const char* name : {"SMaterial", "SBitmapMaterial", "stexture", "STexture ", "SMateria"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(nullptr, SCRuntime::CreateObjectByName(name));
    }
    ASSERT_NE(nullptr, SCRuntime::FindClass("SMaterial"));
    EXPECT_STREQ("SGraphicObject", SCRuntime::FindClass("SMaterial")->base->className);
    EXPECT_STREQ("SMaterial", SCRuntime::FindClass("SBitmapMaterial")->base->className);
}

TEST(SMaterialFamilyTest, ACubeMapIsAKindOfTextureAndATargetIsNot)
{
    TObjectPtr<SObject> cube(SCRuntime::CreateObjectByName("SCubeMapTexture"));
    TObjectPtr<SObject> target(SCRuntime::CreateObjectByName("SRenderTargetTexture"));
    EXPECT_EQ(1, cube->IsKindOf(&STexture::s_runtime));
    // A render target shares SBitmapMaterial with STexture but does not descend from STexture, so
    // code must not cast it to one.
    EXPECT_EQ(0, target->IsKindOf(&STexture::s_runtime));
    EXPECT_EQ(1, target->IsKindOf(SCRuntime::FindClass("SBitmapMaterial")));
}
