#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/falagard/SectionReference.h"

#include <vector>

namespace CEGUI
{
/// One layer of a state: its priority and its sections in file order.
class ImageryLayer
{
public:
    using SectionList = std::vector<SectionReference>;

    explicit ImageryLayer(uint priority) : d_layerPriority(priority) {}

    /// Draws each section in order.
    void render(const Window& srcWindow, const ColourRect* modColours, const Rect* clipper,
                bool clipToDisplay, float scale) const
    {
        for (const SectionReference& section : d_sections)
            section.render(srcWindow, modColours, clipper, clipToDisplay, scale);
    }
    /// Draws each section in order against `baseRect`.
    void render(const Window& srcWindow, const Rect& baseRect, const ColourRect* modColours,
                const Rect* clipper, bool clipToDisplay, float scale) const
    {
        for (const SectionReference& section : d_sections)
            section.render(srcWindow, baseRect, modColours, clipper, clipToDisplay, scale);
    }

    void addSectionReference(const SectionReference& section) { d_sections.push_back(section); }
    const SectionList& getSectionReferences() const { return d_sections; }
    uint getLayerPriority() const { return d_layerPriority; }
    /// Orders layers by priority.
    bool operator<(const ImageryLayer& other) const
    {
        return d_layerPriority < other.d_layerPriority;
    }

private:
    SectionList d_sections;
    uint d_layerPriority;
};
} // namespace CEGUI
