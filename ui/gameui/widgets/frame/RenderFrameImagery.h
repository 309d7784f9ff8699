#pragma once

#include "ui/gameui/widgets/frame/FrameImageSet.h"
#include "ui/third/cegui/falagard/FalagardEnums.h"

namespace CEGUI
{
class ColourRect;
class GeometryBuffer;
class Image;
class Rect;
} // namespace CEGUI

/// Draws a nine-image frame over `destArea` (window pixels) into `buffer`: the corners at the
/// area's corners, the edges between them, each piece cut to the area, then the background in
/// what the edges leave. `colours` with their alpha times `alphaFactor` colour the pieces (each
/// piece its share of them when the four differ); the background takes `colours` and
/// `alphaFactor` itself, placed by the two formattings. Every image is drawn with `clipper`
/// (null: none), grey when `renderMode` is the grey mode, and `scale`.
void RenderFrameImagery(CEGUI::GeometryBuffer& buffer, const CEGUI::Rect& destArea,
                        const FrameImageSet& images, const CEGUI::ColourRect& colours,
                        const CEGUI::Rect* clipper,
                        CEGUI::HorizontalFormatting backgroundHorzFormat,
                        CEGUI::VerticalFormatting backgroundVertFormat,
                        CEGUI::ImageryRenderMode renderMode, float alphaFactor, float scale);

/// Draws `image` (null: nothing) as a background of `destArea`: aligned, centred, stretched or
/// tiled along each axis, with `colours` whose alpha is multiplied by `alphaFactor`. The last
/// column of every row, and every tile of the last row when tiled vertically, is clipped to
/// `clipper` cut to the area (the area alone without a clipper). An unknown formatting is
/// logged, while the UI system exists, and nothing is drawn.
void RenderFrameBackground(CEGUI::GeometryBuffer& buffer, const CEGUI::Rect& destArea,
                           const CEGUI::Image* image, const CEGUI::ColourRect& colours,
                           const CEGUI::Rect* clipper, CEGUI::HorizontalFormatting horzFormat,
                           CEGUI::VerticalFormatting vertFormat,
                           CEGUI::ImageryRenderMode renderMode, float alphaFactor, float scale);
