#pragma once

#include "engine/sceneapi/ISkeletalInstance.h"

class SCorrosionMaterial;
class SGraphicObject;

/// The dissolve (corrosion) settings of a skeletal instance: the record the logic sent and the
/// noise material it names (one reference, or null). The instance's flag says whether its
/// sections draw with them. Render thread only.
class SSkelCorrosion
{
public:
    /// Keeps `record` and a reference on `material` (null allowed), taken before the old one is
    /// dropped.
    void Set(const SCorrosionRecord& record, SGraphicObject* material);
    /// Drops the material's reference.
    void ReleaseMaterial();
    /// Forgets the material without dropping a reference (the instance's defaults: whoever held
    /// one dropped it beforehand).
    void ForgetMaterial() { m_material = nullptr; }

    const SCorrosionRecord& GetRecord() const { return m_record; }
    SGraphicObject* GetMaterial() const { return m_material; }
    /// The dissolve pass's settings from the record and the noise material (a material that is
    /// no SMaterial gives none); the pass's base material is the caller's.
    void Fill(SCorrosionMaterial& pass) const;

private:
    SCorrosionRecord m_record;
    SGraphicObject* m_material = nullptr;
};
