#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/UDim.h"

#include <map>
#include <memory>
#include <vector>

namespace CEGUI
{
/// What a layout-data file says of one window: its position, its named children, and the
/// effect names and effect scales its properties list, each in file order. Owns its children.
/// UI thread only.
class PointInfo
{
public:
    PointInfo() = default;
    /// Scripts that hold the point find it dead.
    ~PointInfo();
    PointInfo(const PointInfo&) = delete;
    PointInfo& operator=(const PointInfo&) = delete;

    size_t getChildCount() const { return d_children.size(); }
    /// The direct child named `name`, or null.
    PointInfo* getChild(const String& name) const;
    /// x relative × `width` + x offset.
    float getAbsXPosition(float width) const;
    /// y relative × `height` + y offset.
    float getAbsYPosition(float height) const;
    const UDim& getXPosition() const { return d_position.d_x; }
    const UDim& getYPosition() const { return d_position.d_y; }
    const UVector2& getPosition() const { return d_position; }
    /// The effect name at `index` (0-based, in file order), "" past the end.
    String getEffect(uint index) const;
    /// The effect scale at `index` (0-based, in file order), 1 past the end.
    float getEffectScale(uint index) const;

    // What the reader fills in.
    void setXPosition(const UDim& x) { d_position.d_x = x; }
    void setYPosition(const UDim& y) { d_position.d_y = y; }
    /// A new child named `name`; a child of that name is destroyed and replaced.
    PointInfo& addChild(const String& name);
    void addEffect(const String& name) { d_effects.push_back(name); }
    void addEffectScale(float scale) { d_effectScales.push_back(scale); }

private:
    UVector2 d_position;
    /// Keyed by the name's hash, verified against the name.
    std::map<String, std::unique_ptr<PointInfo>, String::FastLessCompare> d_children;
    std::vector<String> d_effects;
    std::vector<float> d_effectScales;
};
} // namespace CEGUI
