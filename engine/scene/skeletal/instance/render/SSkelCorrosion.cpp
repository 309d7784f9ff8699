// The dissolve settings of a skeletal instance, handed to the corrosion pass of each section.
#include "engine/scene/skeletal/instance/render/SSkelCorrosion.h"

#include <algorithm>

#include "engine/base/resource/SReleaseRef.h"
#include "engine/scene/material/SCorrosionMaterial.h"

void SSkelCorrosion::Set(const SCorrosionRecord& record, SGraphicObject* material)
{
    // The new reference is taken before the old one goes, so setting the material already held
    // cannot destroy it in between, even when this is its last reference.
    SHoldRef(m_material, material);
    m_record = record;
}

void SSkelCorrosion::ReleaseMaterial()
{
    SReleaseRef(m_material);
}

void SSkelCorrosion::Fill(SCorrosionMaterial& pass) const
{
    pass.ColorMode = m_record.mode;
    pass.ColorSubMode = m_record.wordA;
    pass.NoiseMode = m_record.wordB;
    // The cast gives null both for no material and for one of another class, so a material from an
    // earlier fill never stays in the pass.
    pass.NoiseTexture = dynamic_cast<SMaterial*>(m_material);
    std::copy(m_record.color, m_record.color + 4, pass.Color);
    pass.UVOffset[0] = m_record.offsetU;
    pass.UVOffset[1] = m_record.offsetV;
    pass.UVScale[0] = m_record.valueA;
    pass.UVScale[1] = m_record.valueB;
    pass.Threshold = m_record.alpha;
    pass.ParamY = m_record.valueC;
}
