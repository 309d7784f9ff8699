#pragma once

#include "ui/gameui/widgets/frame/FrameImageSet.h"
#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// The frame tests' widget: a window of class "Fixture" with three properties, drawn by
/// SFalFixture as a nine-image frame. "FrameImageset" names the imageset whose images
/// "TopLeftCorner", "TopRightCorner", "BottomLeftCorner", "BottomRightCorner", "LeftEdge",
/// "RightEdge", "TopEdge", "BottomEdge" and "Background" make the frame (missing ones are not
/// drawn); "FrameColours" colours it; "FrameAlpha" is its alpha factor.
class SFixture : public PropertyChain<SFixture, Window>
{
public:
    static const char* const WidgetTypeName;

    SFixture(const String& type, const String& name);

    size_t GetUsedBytes() const override;

    const String& GetFrameImageset() const { return m_FrameImageset; }
    void SetFrameImageset(const String& imageset);
    const ColourRect& GetFrameColours() const { return m_FrameColours; }
    void SetFrameColours(const ColourRect& colours);
    float GetFrameAlpha() const { return m_FrameAlpha; }
    void SetFrameAlpha(float alpha);
    /// The frame's images as the imageset holds them now.
    FrameImageSet GetFrameImages() const;

    static PropertyInitializer d_propertyInitializer;

protected:
    bool testClassName_impl(const String& className) const override;

private:
    String m_FrameImageset;
    ColourRect m_FrameColours;
    float m_FrameAlpha;
};

namespace FixtureProperties
{
class SFrameImageset : public SAccessorProperty<SFixture, String, &SFixture::GetFrameImageset,
                                                &SFixture::SetFrameImageset>
{
public:
    SFrameImageset();
};

class SFrameColours : public SAccessorProperty<SFixture, ColourRect, &SFixture::GetFrameColours,
                                               &SFixture::SetFrameColours>
{
public:
    SFrameColours();
};

class SFrameAlpha
    : public SAccessorProperty<SFixture, float, &SFixture::GetFrameAlpha, &SFixture::SetFrameAlpha>
{
public:
    SFrameAlpha();
};
} // namespace FixtureProperties

class SFixtureFactory : public SWidgetFactory<SFixture>
{
public:
    SFixtureFactory() : SWidgetFactory(SFixture::WidgetTypeName) {}
};

/// Draws an SFixture's frame over the whole window, its background tiled both ways.
class SFalFixture : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit SFalFixture(const String& type);

    void render() override;
};
} // namespace CEGUI
