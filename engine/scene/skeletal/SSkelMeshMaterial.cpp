/*
 * Fills a skin's pointers from an archive, with the archive version choosing the layout, and later
 * gives the references back.
 */
#include "engine/scene/skeletal/SSkelMeshMaterial.h"

#include "engine/base/io/SArchive.h"
#include "engine/base/resource/SReadObjectRefOf.h"
#include "engine/base/resource/SReleaseRef.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/texture/STexture.h"

void SReadSkelMeshMaterial(SArchive& archive, SSkelMeshMaterial& skin)
{
    skin.material = SReadObjectRefOf<SMaterial>(archive);
    if (archive.GetVersion() <= SSkeletalMesh::SECOND_MATERIAL_VERSION)
    {
        // The second reference is read even though nothing keeps it, so that the archive stands at
        // the data after this skin.
        SMaterial* unused = SReadObjectRefOf<SMaterial>(archive);
        SReleaseRef(unused);
        // Both texture pointers keep what the caller had in them.
        return;
    }
    skin.texture1 = SReadObjectRefOf<STexture>(archive);
    skin.texture2 = SReadObjectRefOf<STexture>(archive);
}

void SReleaseSkelMeshMaterial(SSkelMeshMaterial& skin)
{
    SReleaseRef(skin.material);
    SReleaseRef(skin.texture1);
    SReleaseRef(skin.texture2);
}
