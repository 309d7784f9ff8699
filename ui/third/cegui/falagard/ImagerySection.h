#pragma once

#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/falagard/FrameComponent.h"
#include "ui/third/cegui/falagard/ImageryComponent.h"
#include "ui/third/cegui/falagard/TextComponent.h"

#include <vector>

namespace CEGUI
{
class PropertyDefinitionBase;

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
    String d_name;
    ColourRect d_masterColours;
    FrameList d_frames;
    ImageryList d_images;
    TextList d_texts;
    PropertyDefinitionBase* d_colourSource = nullptr;
    bool d_colourSourceIsRect = false;
};
} // namespace CEGUI
