#include "engine/graphic/pipeline/SSkeletalMeshLODModel.h"

#include "engine/graphic/device/IAdapter.h"

namespace
{
template <class Section>
void ReleaseSectionChunks(IAdapter* adapter, std::vector<Section>& sections)
{
    for (Section& section : sections)
    {
        for (auto& chunk : section.chunks)
        {
            if (chunk == nullptr)
                continue;
            if (adapter != nullptr)
            {
                adapter->ReleaseResource(chunk->GetVertexStream()->GetResourceKey());
                adapter->ReleaseResource(chunk->GetIndexStream().GetResourceKey());
            }
            chunk.reset();
        }
        section.chunks.clear();
    }
    sections.clear();
}
} // namespace

void SSkeletalMeshLODModel::ReleaseHWSections(IAdapter* adapter)
{
    ReleaseSectionChunks(adapter, m_sections);
    ReleaseSectionChunks(adapter, m_normalMapSections);
}
