#pragma once

#include "ui/third/cegui/falagard/FalagardEnums.h"

namespace CEGUI
{
class Image;
}

/// The nine images of a frame, indexed as the look's frame-image names are
/// (CEGUI::FrameImageComponent): 0 the background, 1 to 4 the top-left, top-right, bottom-left
/// and bottom-right corners, 5 to 8 the left, right, top and bottom edges. A null entry is not
/// drawn. The widget that owns the set fills it from its image properties.
struct FrameImageSet
{
    const CEGUI::Image* images[CEGUI::FIC_FRAME_IMAGE_COUNT] = {};

    const CEGUI::Image*& operator[](CEGUI::FrameImageComponent part) { return images[part]; }
    const CEGUI::Image* operator[](CEGUI::FrameImageComponent part) const { return images[part]; }
};
