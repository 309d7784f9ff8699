#pragma once

#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/gameui/widgets/progress/SProgressBar.h"
#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/base/colour.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace CEGUI
{
class Image;
class Property;

/// The stacked bar of the game screens: one progress value from 0 to 1 shown as a stack of
/// equal bars, of which only the top one is drawn (full or partly full) with the label "x" and
/// its number. Under it a delayed bar keeps the old value for "ProgressDelay" seconds after
/// `SetDelayProgress` and then falls to the new one over "DelayProgressTime" seconds. Each bar
/// has its own images, colour and cap widths in six instance properties per bar, created and
/// removed by "ProgressBarNum". The timed run of the progress bar does not advance here.
/// UI thread only.
class SMultiProgressBar : public PropertyChain<SMultiProgressBar, SProgressBar>
{
public:
    static const char* const WidgetTypeName;
    /// The most bars a window keeps: a layout asking for more gets this many (logged).
    static constexpr uint MaxBarCount = 256;

    /// What one per-bar property holds; the order of a bar's properties.
    enum BarField
    {
        BF_Image,
        BF_Colour,
        BF_LeftImage,
        BF_LeftWidth,
        BF_RightImage,
        BF_RightWidth,
        BF_Count
    };

    /// The six property objects of one bar, named with its number; the window's instance
    /// property table only refers to them.
    class PropertyGroup
    {
    public:
        explicit PropertyGroup(uint bar);
        ~PropertyGroup();
        PropertyGroup(const PropertyGroup&) = delete;
        PropertyGroup& operator=(const PropertyGroup&) = delete;

        Property& Get(BarField field) const { return *m_Properties[field]; }
        uint GetTotalSize() const;

    private:
        std::array<std::unique_ptr<Property>, BF_Count> m_Properties;
    };

    SMultiProgressBar(const String& type, const String& name);
    ~SMultiProgressBar() override;

    size_t GetUsedBytes() const override;

    uint GetProgressBarNum() const { return static_cast<uint>(m_BarCount); }
    /// Creates or removes bars so that `count` exist (at most MaxBarCount); a removed bar's
    /// values are forgotten. The bars in use are not changed.
    void SetProgressBarNum(uint count);
    /// The bars the progress range is spread over: `count`, at most the bar count.
    void SetCurBarNum(uint count);
    uint GetCurBarNum() const { return m_BarsInUse; }
    /// Sets the progress (clamped to 0..1) and lets the delayed bar follow it late.
    void SetDelayProgress(float value);
    /// 0 idle, 1 holding, 2 falling.
    int GetDelayState() const { return m_DelayState; }
    /// The value the delayed bar shows now.
    float GetDelayedValue() const;

    /// Draws the frame, the delayed bar, the top bar and its label.
    void DoRender();
    /// Draws one bar over the look's "ProgressArea" filled to `fill`; any image may be null.
    void DrawProgress(const Image* left, const Image* right, const Image* middle,
                      const colour& barColour, float leftWidth, float rightWidth, float fill,
                      float scale);
    /// The 0-based index of the top bar and its fill for the current progress.
    void GetTopBar(uint& index, float& fill) const;
    /// The label of the top bar: "x" and its number ("x2" for the second bar).
    String GetCurBarLabel() const;

    /// A per-bar value as text, by its property's full name ("ProgressImage2"); unset values
    /// read as "", "FF000000" or "0".
    String GetBarText(BarField field, const String& name) const;
    /// Stores a per-bar value from text and redraws.
    void SetBarText(BarField field, const String& name, const String& text);
    /// Writes each bar's properties that are not at their defaults, bar 1 first.
    void WriteBarPropertiesXML(XMLSerializer& xml_stream) const;
    /// True when every bar's properties but the colour are at their defaults.
    bool AreBarPropertiesDefault() const;

    const String& GetCurBarFont() const { return m_LabelFont; }
    void SetCurBarFont(const String& font);
    uint GetCurBarFontSize() const { return m_LabelFontSize; }
    /// Keeps the low 8 bits.
    void SetCurBarFontSize(uint size);
    const UVector2& GetCurBarPosition() const { return m_LabelPosition; }
    /// Stores the label position and its pixels for the window's size now, unless equal.
    void SetCurBarPosition(const UVector2& position);
    const Vector2& GetCurBarPixelPosition() const { return m_LabelPixel; }
    const String& GetDelayProgressImage() const { return m_DelayMiddle; }
    void SetDelayProgressImage(const String& image);
    const String& GetDelayProgressLeft() const { return m_DelayLeft; }
    void SetDelayProgressLeft(const String& image);
    const String& GetDelayProgressRight() const { return m_DelayRight; }
    void SetDelayProgressRight(const String& image);
    const colour& GetDelayProgressImageColor() const { return m_DelayColour; }
    void SetDelayProgressImageColor(const colour& value);
    float GetDelayProgressLeftWidth() const { return m_DelayLeftWidth; }
    void SetDelayProgressLeftWidth(float width);
    float GetDelayProgressRightWidth() const { return m_DelayRightWidth; }
    /// Does not redraw.
    void SetDelayProgressRightWidth(float width) { m_DelayRightWidth = width; }
    float GetDelayProgressTime() const { return m_FallTime; }
    /// Keeps the old time for values not above 0; does not redraw.
    void SetDelayProgressTime(float time);
    float GetProgressDelay() const { return m_HoldTime; }
    /// Does not redraw.
    void SetProgressDelay(float time) { m_HoldTime = time; }

    static PropertyInitializer d_propertyInitializer;

protected:
    void updateSelf(float elapsed) override;
    /// The window's properties, each bar's left out: those go inside "ProgressBarNum".
    int writePropertiesXML(XMLSerializer& xml_stream) const override;

private:
    using TextStore = std::map<String, String>;
    using ColourStore = std::map<String, colour>;
    using WidthStore = std::map<String, float>;

    /// The store of text values of `field` (an image field).
    TextStore& ImageStore(BarField field);
    const TextStore& ImageStore(BarField field) const;
    /// The store of widths of `field` (a width field).
    WidthStore& WidthStoreOf(BarField field);
    const WidthStore& WidthStoreOf(BarField field) const;
    /// Forgets every value stored under `name`.
    void EraseBarValues(const String& name);
    /// The image of `field` for 0-based bar `index`; null past the bar count.
    const Image* BarImage(BarField field, uint index) const;
    float BarWidth(BarField field, uint index) const;
    colour BarColour(uint index) const;
    void DrawLabel(float scale);
    bool IsBarProperty(const Property* property) const;

    std::vector<std::unique_ptr<PropertyGroup>> m_Groups;
    int m_BarCount = 0;
    uint m_BarsInUse = 0;
    TextStore m_Images;
    ColourStore m_Colours;
    TextStore m_LeftImages;
    WidthStore m_LeftWidths;
    TextStore m_RightImages;
    WidthStore m_RightWidths;
    float m_HeldValue = 0.0f;
    float m_HoldTime = 1.0f;
    String m_DelayLeft;
    String m_DelayRight;
    String m_DelayMiddle;
    colour m_DelayColour{0xFF000000};
    float m_DelayLeftWidth = 0.0f;
    float m_DelayRightWidth = 0.0f;
    float m_FallTime = 0.33f;
    float m_DelayElapsed = 0.0f;
    int m_DelayState = 0;
    UVector2 m_LabelPosition;
    Vector2 m_LabelPixel{0.0f, 0.0f};
    String m_LabelFont;
    uchar m_LabelFontSize = 9;
};

class SMultiProgressBarFactory : public SWidgetFactory<SMultiProgressBar>
{
public:
    SMultiProgressBarFactory() : SWidgetFactory(SMultiProgressBar::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SMultiProgressBarFactory Instance;
};
} // namespace CEGUI
