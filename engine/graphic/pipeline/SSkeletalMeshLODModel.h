#pragma once

#include <vector>

#include "engine/graphic/pipeline/SHWMatSection.h"

class IAdapter;

/// The GPU-skinned sections of one level of detail of a skeletal mesh: plain
/// and normal-mapped. Render thread only.
class SSkeletalMeshLODModel
{
public:
    std::vector<SHWMatSection>& GetSections() { return m_sections; }
    std::vector<SHWNormalMapMatSection>& GetNormalMapSections() { return m_normalMapSections; }

    /// Has the device drop the GPU copies of every chunk's vertices and indices (plain sections
    /// first), then frees the chunks and empties both section lists. A null device frees the
    /// chunks only.
    void ReleaseHWSections(IAdapter* adapter);

private:
    std::vector<SHWMatSection> m_sections;
    std::vector<SHWNormalMapMatSection> m_normalMapSections;
};
