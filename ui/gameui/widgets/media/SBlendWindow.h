#pragma once

#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/window/Window.h"

#include <cstdint>
#include <map>
#include <vector>

namespace CEGUI
{
/// The script-visible description of one layered image, filled by the scripts and handed to
/// SetBlendImageParamByName.
struct SBlendImageParam
{
    String m_Name;
    /// Image text ("set:<imageset> image:<image>").
    String m_Image;
    URect m_Area;
};

/// A picture composed of layers: a background in an area of its own, named images placed by
/// unified rectangles and moved together by an offset (drawn in the order added), and an alpha
/// image on top drawn with a masking blend. The images live in the process's blend slots; the
/// window gives its slots back when it is destroyed. Its hit area can be narrowed to an ellipse.
class SBlendWindow : public PropertyChain<SBlendWindow, Window>
{
public:
    static const char* const WidgetTypeName;

    SBlendWindow(const String& type, const String& name);
    ~SBlendWindow() override;

    /// The shared parameter record, cleared.
    static SBlendImageParam& BlendImageParam();

    bool IsBlendImagePresent(const String& name) const;
    /// Adds an image under `name` (nothing when the name is held already or no slot is free).
    void AddBlendImage(const URect& area, const String& image, const String& name = String());
    /// Adds an image with a zero area.
    void AddBlendImage(const String& image, const String& name = String());
    /// The image of the `index`-th image in drawing order.
    void SetBlendImage(uint32_t index, const String& image);
    void SetBlendImageByName(const String& name, const String& image);
    /// Moves the named image's area so that its top-left corner is `position`.
    void SetBlendImagePosByName(const UVector2& position, const String& name);
    void SetBlendImagePosByName(float xScale, float xOffset, float yScale, float yOffset,
                                const String& name);
    /// Sizes the named image's area from its top-left corner.
    void SetBlendImageSizeByName(float widthScale, float widthOffset, float heightScale,
                                 float heightOffset, const String& name);
    void SetBlendImageAreaByName(const URect& area, const String& name);
    /// The image named by `param.m_Name` takes its area and image.
    void SetBlendImageParamByName(const SBlendImageParam& param);
    void RemoveBlendImageByName(const String& name);
    /// Frees every slot of the window, last added first; no redraw.
    void RemoveAllBlendImage();
    /// Names in drawing order.
    std::vector<String> GetBlendImageNames() const;

    /// The offset itself: a script holding it sees later changes.
    const Vector2& GetOffset() const { return m_Offset; }
    void SetOffset(float x, float y);
    /// The alpha image as text, resolved again ("" when it names no image).
    String GetAlphaImageText() const;
    /// Stores the text of the image `text` resolves to ("" for none) and redraws.
    void SetAlphaImageText(const String& text);
    const Image* GetAlphaImage() const;
    void SetAlphaImage(const Image* image);
    String GetBackground() const { return m_Background; }
    void SetBackground(const String& text);
    URect GetBackgroundArea() const { return m_BackgroundArea; }
    void SetBackgroundArea(const URect& area);
    const Vector2& GetTrackCenter() const { return m_TrackCenter; }
    void SetTrackCenter(const Vector2& centre) { m_TrackCenter = centre; }
    float GetTrackXSemiaxis() const { return m_TrackXSemiaxis; }
    /// A value not above 0 is stored as 0.
    void SetTrackXSemiaxis(float value) { m_TrackXSemiaxis = value > 0.0f ? value : 0.0f; }
    float GetTrackYSemiaxis() const { return m_TrackYSemiaxis; }
    void SetTrackYSemiaxis(float value) { m_TrackYSemiaxis = value > 0.0f ? value : 0.0f; }
    /// The hit test at (x, y) window pixels, disabled windows allowed.
    bool IsPointInTrackArea(float x, float y) const;

    /// Window's test and, with a semi-axis above 0, inside the track ellipse.
    bool isHit(const Vector2& position, bool allowDisabled = false) const override;
    /// Background, the images in drawing order moved by the offset, then the alpha image.
    void populateGeometryBuffer() override;

    static PropertyInitializer d_propertyInitializer;

protected:
    void onSized(WindowEventArgs& e) override;

private:
    /// The slot of `name` held by this window, or SBlendSlotTable::NO_SLOT.
    uint32_t findSlot(const String& name) const;
    void redraw() { invalidate(true); }

    std::vector<uint32_t> m_DrawOrder;
    std::map<String, uint32_t> m_Names;
    String m_AlphaImage;
    String m_Background;
    URect m_BackgroundArea;
    Vector2 m_Offset{0.0f, 0.0f};
    Vector2 m_TrackCenter{0.0f, 0.0f};
    float m_TrackXSemiaxis = 0.0f;
    float m_TrackYSemiaxis = 0.0f;
};

namespace SBlendWindowProperties
{
class SAlphaImage : public SAccessorProperty<SBlendWindow, String, &SBlendWindow::GetAlphaImageText,
                                             &SBlendWindow::SetAlphaImageText>
{
public:
    SAlphaImage() : SAccessorProperty("AlphaImage", "", "image", "") {}
};

class SBackground : public SAccessorProperty<SBlendWindow, String, &SBlendWindow::GetBackground,
                                             &SBlendWindow::SetBackground>
{
public:
    SBackground() : SAccessorProperty("BlendBackground", "", "image", "") {}
};

class SBackgroundArea
    : public SAccessorProperty<SBlendWindow, URect, &SBlendWindow::GetBackgroundArea,
                               &SBlendWindow::SetBackgroundArea>
{
public:
    SBackgroundArea() : SAccessorProperty("BlendBackgroundArea", "", "urect", "") {}
};

class STrackCenter : public SWidgetProperty
{
public:
    STrackCenter() : SWidgetProperty("TrackCenter", "", "vector2", "x:0, y:0") {}
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class STrackXSemiaxis
    : public SAccessorProperty<SBlendWindow, float, &SBlendWindow::GetTrackXSemiaxis,
                               &SBlendWindow::SetTrackXSemiaxis>
{
public:
    STrackXSemiaxis() : SAccessorProperty("TrackXSemiaxis", "", "float", "0") {}
};

class STrackYSemiaxis
    : public SAccessorProperty<SBlendWindow, float, &SBlendWindow::GetTrackYSemiaxis,
                               &SBlendWindow::SetTrackYSemiaxis>
{
public:
    STrackYSemiaxis() : SAccessorProperty("TrackYSemiaxis", "", "float", "0") {}
};
} // namespace SBlendWindowProperties

class SBlendWindowFactory : public SWidgetFactory<SBlendWindow>
{
public:
    SBlendWindowFactory() : SWidgetFactory(SBlendWindow::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SBlendWindowFactory Instance;
};
} // namespace CEGUI
