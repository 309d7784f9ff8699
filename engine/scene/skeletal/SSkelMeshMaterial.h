#pragma once

class SArchive;
class SMaterial;
class STexture;

/// One skin material of a skeletal mesh or an attach point. Attach points use only the material
/// reference; it is held by whoever read it and copied as a plain pointer. A mesh holds all
/// three references and releases them with itself.
struct SSkelMeshMaterial
{
    SMaterial* material = nullptr; ///< one reference held by the reader, or null
    STexture* texture1 = nullptr;  ///< one reference held by the mesh, or null
    STexture* texture2 = nullptr;  ///< one reference held by the mesh, or null
};

/// Reads a skin as the skeletal files store it: the material, then the two textures; files of
/// SSkeletalMesh::SECOND_MATERIAL_VERSION or older hold a second material instead, read and
/// dropped. Each reference read is one the skin holds; one of another class is dropped.
void SReadSkelMeshMaterial(SArchive& archive, SSkelMeshMaterial& skin);
/// Drops the references the skin holds and clears them.
void SReleaseSkelMeshMaterial(SSkelMeshMaterial& skin);
