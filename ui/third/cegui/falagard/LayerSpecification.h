#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/falagard/SectionSpecification.h"

#include <vector>

namespace CEGUI
{
/// One layer of a state: its priority and its sections in file order.
class LayerSpecification
{
public:
    using SectionList = std::vector<SectionSpecification>;

    explicit LayerSpecification(uint priority) : d_layerPriority(priority) {}

    void addSectionSpecification(const SectionSpecification& section)
    {
        d_sections.push_back(section);
    }
    const SectionList& getSectionSpecifications() const { return d_sections; }
    uint getLayerPriority() const { return d_layerPriority; }
    /// Orders layers by priority.
    bool operator<(const LayerSpecification& other) const
    {
        return d_layerPriority < other.d_layerPriority;
    }

private:
    SectionList d_sections;
    uint d_layerPriority;
};
} // namespace CEGUI
