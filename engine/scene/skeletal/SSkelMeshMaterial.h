#pragma once

class SMaterial;

/// One skin material of a skeletal mesh or an attach point. Attach points use only the material
/// reference; it is held by whoever read it and copied as a plain pointer.
struct SSkelMeshMaterial
{
    SMaterial* material = nullptr; ///< one reference held by the reader, or null
};
