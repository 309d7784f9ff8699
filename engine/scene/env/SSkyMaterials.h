#pragma once

#include <cstdint>

class SArchive;
class SGraphicObject;
class SMaterial;

/// The material chores the sky and its ambience share.
namespace SSkyMaterials
{
/// Asks an unready material for its load: a pending one refreshes its download, a failed one
/// is left alone, any other loads with `priority`.
void RequestLoad(SGraphicObject* material, int32_t priority);
/// Writes or reads one reference to a material; what is read and is not an SMaterial is
/// released and leaves the slot null. The slot's previous material is released. 0 when the
/// archive failed.
int32_t SerializeRef(SArchive& archive, SMaterial*& slot);
/// Releases the material in the slot and nulls it.
void Release(SMaterial*& slot);
/// Whether the material is ready to be set (its load has completed).
int32_t IsReady(SGraphicObject* material);
/// Writes or reads one value, as the archive's direction says.
void Field(SArchive& archive, float& value);
void Field(SArchive& archive, uint32_t& value);
} // namespace SSkyMaterials
