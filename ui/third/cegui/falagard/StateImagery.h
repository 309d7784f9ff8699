#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/falagard/ImageryLayer.h"

#include <set>

namespace CEGUI
{
/// What a look draws for one window state: layers by priority, lowest first (equal priorities
/// in the order added), and whether the drawing is clipped to the display only.
class StateImagery
{
public:
    using LayerList = std::multiset<ImageryLayer>;

    StateImagery() = default;
    explicit StateImagery(const String& name) : d_stateName(name) {}

    const String& getName() const { return d_stateName; }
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
