#pragma once

#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/falagard/ComponentArea.h"
#include "ui/third/cegui/falagard/FalagardEnums.h"

namespace CEGUI
{
class Image;
class PropertyDefinitionBase;
class Window;

/// What the frame, imagery and text components of a look share: their area, fixed colours
/// (white until set) or a colour definition of the look (not owned), and the definitions their
/// formatting may come from. Components are copied by value into their imagery section.
class FalagardComponentBase
{
public:
    FalagardComponentBase();
    virtual ~FalagardComponentBase();
    FalagardComponentBase(const FalagardComponentBase&) = default;
    FalagardComponentBase& operator=(const FalagardComponentBase&) = default;

    /// Draws the component into the area evaluated for `srcWindow`.
    void render(const Window& srcWindow, const ColourRect* modColours, const Rect* clipper,
                bool clipToDisplay, float scale) const;
    /// Draws the component into the area evaluated against `baseRect`.
    void render(const Window& srcWindow, const Rect& baseRect, const ColourRect* modColours,
                const Rect* clipper, bool clipToDisplay, float scale) const;

    const ComponentArea& getComponentArea() const { return d_area; }
    void setComponentArea(const ComponentArea& area) { d_area = area; }
    const ColourRect& getColours() const { return d_colours; }
    void setColours(const ColourRect& colours) { d_colours = colours; }

    /// The colour definition, or null when the fixed colours apply.
    PropertyDefinitionBase* getColoursPropertySource() const { return d_colourPropertySource; }
    void setColoursPropertySource(PropertyDefinitionBase* definition)
    {
        d_colourPropertySource = definition;
    }
    /// True: the colour definition is a "colorrect"; false: a single "color".
    bool isColoursPropertyColourRect() const { return d_colourProperyIsRect; }
    void setColoursPropertyIsColourRect(bool setting) { d_colourProperyIsRect = setting; }

    PropertyDefinitionBase* getVertFormattingPropertySource() const { return d_vertFormatProperty; }
    void setVertFormattingPropertySource(PropertyDefinitionBase* definition)
    {
        d_vertFormatProperty = definition;
    }
    PropertyDefinitionBase* getHorzFormattingPropertySource() const { return d_horzFormatProperty; }
    void setHorzFormattingPropertySource(PropertyDefinitionBase* definition)
    {
        d_horzFormatProperty = definition;
    }

protected:
    /// Draws the component into `destRect`; each kind draws itself, the base draws nothing.
    virtual void render_impl(const Window& srcWindow, const Rect& destRect,
                             const ColourRect* modColours, const Rect* clipper, bool clipToDisplay,
                             float scale) const;
    /// The loaded image `image` of imageset `imageset`, or null.
    static const Image* findImage(const String& imageset, const String& image);
    /// The colours for `wnd`: the colour definition's value (a "colorrect", or one "color" on
    /// all four corners) when one is set, else the fixed colours; times `modColours` if given.
    ColourRect getRenderColours(const Window& wnd, const ColourRect* modColours) const;
    /// The vertical formatting: the definition's value for `wnd` when one is set, else `own`.
    VerticalFormatting resolveVertFormatting(const Window& wnd, VerticalFormatting own) const;
    /// The horizontal formatting: the definition's value for `wnd` when one is set, else `own`.
    HorizontalFormatting resolveHorzFormatting(const Window& wnd, HorizontalFormatting own) const;
    /// Grey when the window property `modeProperty` (if named) reads exactly "Gray", else
    /// when `mode` is grey.
    static bool isGreyRenderMode(const Window& wnd, const String& modeProperty,
                                 ImageryRenderMode mode);
    /// The image of an "image" definition for `wnd`, resolved now; null when it names none.
    static const Image* imageFromSource(const Window& wnd, const PropertyDefinitionBase* source);

    /// How one image is laid out in a rectangle and drawn.
    struct ImagePlacement
    {
        VerticalFormatting vertFormatting;
        HorizontalFormatting horzFormatting;
        ColourRect colours;
        const Rect* clipper;
        bool grey;
        float scale;
        /// Names the operation in the messages about unknown formattings.
        const char* owner;
    };
    /// Places `img` in `rect` (aligned, centred unrounded, stretched or tiled, horizontally then
    /// vertically) into the window's geometry buffer; the last tiled row and column are clipped
    /// to the clipper's intersection with `rect`. An unknown formatting is logged and nothing is
    /// drawn.
    static void drawPlaced(const Window& wnd, const Image& img, const Rect& rect,
                           const ImagePlacement& placement);

    ComponentArea d_area;
    ColourRect d_colours;
    PropertyDefinitionBase* d_colourPropertySource = nullptr;
    bool d_colourProperyIsRect = false;
    PropertyDefinitionBase* d_vertFormatProperty = nullptr;
    PropertyDefinitionBase* d_horzFormatProperty = nullptr;
};
} // namespace CEGUI
