#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/image/Image.h"

#include <map>

namespace CEGUI
{
class GeometryBuffer;

/// A frame animation of one imageset: images of that imageset keyed by frame number, drawn one
/// frame at a time. Frames hold image names, looked up when used, so an image or imageset
/// destroyed later is simply missing. This toolkit keeps no frame durations: every frame lasts
/// 0 ms. UI thread only.
class Animate
{
public:
    Animate(const String& name, const String& imagesetName);

    const String& getName() const { return d_name; }
    const String& getImagesetName() const { return d_imagesetName; }

    /// Makes frame `index` show the imageset's image `imageName`, replacing what it showed.
    void defineFrame(uint index, const String& imageName);
    /// The number of frames defined.
    uint getFrameCount() const { return static_cast<uint>(d_frames.size()); }
    /// The image of frame `index`, or null when the frame, its image or the imageset is missing.
    const Image* getFrame(uint index) const;
    /// How long frame `index` lasts in milliseconds: always 0.
    uint getFrameDuration(uint index) const;

    /// Draws frame `index` into `dest` (nothing when the frame has no image); the arguments are
    /// those of Image::draw.
    void draw(uint index, GeometryBuffer& buffer, const Rect& dest, const Rect* clip,
              const ColourRect& colours, QuadSplitMode quadSplit, float scale) const;

private:
    String d_name;
    String d_imagesetName;
    std::map<uint, String> d_frames;
};
} // namespace CEGUI
