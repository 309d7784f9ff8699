#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/falagard/ImageryLayer.h"

#include <set>

namespace CEGUI
{
/// What a look draws for one window state: layers by priority, lowest first (equal priorities
/// in the order added), and whether the drawing is clipped to the display only (passed down;
/// nothing clips differently for it).
class StateImagery
{
public:
    using LayerList = std::multiset<ImageryLayer>;

    StateImagery() = default;
    explicit StateImagery(const String& name) : d_stateName(name) {}

    const String& getName() const { return d_stateName; }
    /// Draws each layer, lowest priority first. `scale` is the window's effective scale.
    void render(const Window& srcWindow, const ColourRect* modColours, const Rect* clipper,
                float scale) const
    {
        for (const ImageryLayer& layer : d_layers)
            layer.render(srcWindow, modColours, clipper, d_clipToDisplay, scale);
    }
    /// Draws each layer against `baseRect`.
    void render(const Window& srcWindow, const Rect& baseRect, const ColourRect* modColours,
                const Rect* clipper, float scale) const
    {
        for (const ImageryLayer& layer : d_layers)
            layer.render(srcWindow, baseRect, modColours, clipper, d_clipToDisplay, scale);
    }
    /// A multiset keeps equal priorities in insertion order.
    void addLayer(const ImageryLayer& layer) { d_layers.insert(layer); }
    const LayerList& getLayers() const { return d_layers; }
    bool isClippedToDisplay() const { return d_clipToDisplay; }
    void setClippedToDisplay(bool setting) { d_clipToDisplay = setting; }

private:
    String d_stateName;
    LayerList d_layers;
    bool d_clipToDisplay = false;
};
} // namespace CEGUI
