#pragma once

#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/falagard/FrameComponent.h"
#include "ui/third/cegui/falagard/ImageryComponent.h"
#include "ui/third/cegui/falagard/TextComponent.h"

#include <vector>

namespace CEGUI
{
class PropertyDefinitionBase;
class Window;

/// A named group of a look's frames, images and texts (held by value, each kind in file
/// order), with master colours (white until set) or a colour definition of the look (not
/// owned).
class ImagerySection
{
public:
    using FrameList = std::vector<FrameComponent>;
    using ImageryList = std::vector<ImageryComponent>;
    using TextList = std::vector<TextComponent>;

    ImagerySection();
    explicit ImagerySection(const String& name);

    const String& getName() const { return d_name; }

    /// Draws the frames, then the images, then the texts, each into its area for `srcWindow`,
    /// with the master colours times `modColours`.
    void render(const Window& srcWindow, const ColourRect* modColours, const Rect* clipper,
                bool clipToDisplay, float scale) const;
    /// As above with each area evaluated against `baseRect`.
    void render(const Window& srcWindow, const Rect& baseRect, const ColourRect* modColours,
                const Rect* clipper, bool clipToDisplay, float scale) const;
    /// The union of the components' areas for `wnd`, starting from the zero rectangle (so the
    /// window's origin is always inside).
    Rect getBoundingRect(const Window& wnd) const;
    /// As above with each area evaluated against `rect`.
    Rect getBoundingRect(const Window& wnd, const Rect& rect) const;
    /// The master colours, or the window's value of the colour definition when one is set.
    void initMasterColourRect(const Window& wnd, ColourRect& cr) const;
    void addFrameComponent(const FrameComponent& frame) { d_frames.push_back(frame); }
    void addImageryComponent(const ImageryComponent& image) { d_images.push_back(image); }
    void addTextComponent(const TextComponent& text) { d_texts.push_back(text); }
    const FrameList& getFrameComponents() const { return d_frames; }
    const ImageryList& getImageryComponents() const { return d_images; }
    const TextList& getTextComponents() const { return d_texts; }

    const ColourRect& getMasterColours() const { return d_masterColours; }
    void setMasterColours(const ColourRect& colours) { d_masterColours = colours; }
    /// The colour definition, or null when the master colours apply.
    PropertyDefinitionBase* getMasterColoursPropertySource() const { return d_colourSource; }
    void setMasterColoursPropertySource(PropertyDefinitionBase* definition)
    {
        d_colourSource = definition;
    }
    bool isMasterColoursPropertyColourRect() const { return d_colourSourceIsRect; }
    void setMasterColoursPropertyIsColourRect(bool setting) { d_colourSourceIsRect = setting; }

private:
    /// The colours handed to the components: null when they come to one plain white, which
    /// leaves the components' own colours unchanged.
    const ColourRect* finalColours(const Window& wnd, const ColourRect* modColours,
                                   ColourRect& storage) const;
    /// Calls `draw` with each component: frames, then images, then texts.
    template <typename Draw> void forEachComponent(Draw draw) const;

    String d_name;
    ColourRect d_masterColours;
    FrameList d_frames;
    ImageryList d_images;
    TextList d_texts;
    PropertyDefinitionBase* d_colourSource = nullptr;
    bool d_colourSourceIsRect = false;
};
} // namespace CEGUI
