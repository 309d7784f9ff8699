#pragma once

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
