#pragma once

#include "ui/gameui/layout/SLOElemInfo.h"
#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/third/cegui/base/colour.h"
#include "ui/third/cegui/window/Window.h"

#include <cstdint>

class ILayout;

namespace CEGUI
{
/// The game's static text. Without a layout it is a plain window whose look draws its text;
/// with one ("LableUseLayout") it shows rich-text markup: it can size itself to that text,
/// report the element under a point and roll the text in one character at a time. The markup
/// and the window text are kept apart: setting the markup never changes the window text. UI
/// thread only.
class SLable : public PropertyChain<SLable, Window>
{
public:
    static const char* const WidgetTypeName;
    /// Seconds per revealed character of a new label.
    static constexpr float StartRollInterval = 2.0f;

    SLable(const String& type, const String& name);
    ~SLable() override;

    size_t GetUsedBytes() const override;

    /// Lays out `text` (markup in the UI code page, "\\n" pairs read as line breaks) when the
    /// label has a layout, resizes to it when asked and reports the text as changed; the window
    /// text stays as it is. Null does nothing.
    void setAnsiText(const char* text) override;

    bool IsUsingLayout() const { return m_Layout != nullptr; }
    /// True: a fresh empty layout replaces any old one; false: the layout is destroyed.
    void SetUseLayout(bool use);
    /// Replaces the layout (the old one is destroyed; null leaves layout mode), then resizes
    /// to it when asked.
    void SetLayout(ILayout* layout);
    ILayout* GetLayout() const { return m_Layout; }

    void SetNormalTextColor(const colour& colour);
    const colour& GetNormalTextColor() const { return m_NormalTextColour; }
    /// "Complete" sizes by the declared layout width, any other text by the widest line.
    void SetResizeMode(const String& mode) { m_ResizeMode = mode; }
    const String& GetResizeMode() const { return m_ResizeMode; }
    /// Takes effect at the next text or layout change.
    void SetAutoResize(bool on) { m_AutoResize = on ? 1 : 0; }
    bool GetAutoResize() const { return m_AutoResize != 0; }
    void SetRollInterval(float seconds) { m_RollInterval = seconds; }
    float GetRollInterval() const { return m_RollInterval; }
    /// The window text, for the "LayoutText" property.
    String GetLayoutText() const { return getText(); }
    /// Hands `text` (UTF-8) in the UI code page to `setAnsiText`.
    void SetLayoutText(const String& text);

    /// The element under the screen point (x, y); a default element when nothing is there or
    /// the label has no layout. The element belongs to the label and changes with the next pick.
    const SLOElemInfo& PickupElem(float x, float y);
    /// Hides the whole text and reveals it one character per roll interval; nothing without a
    /// layout.
    void RollText();
    /// Shows the whole text at once while a roll runs (no finish event).
    void StopRollText();
    uint32_t IsRollingText() const { return m_Rolling; }

    static PropertyInitializer d_propertyInitializer;

protected:
    void updateSelf(float elapsed) override;
    void updateGeometryClipping() override;

private:
    /// Sizes the window to the layout's text when the label has a layout and auto-resize is on.
    void AutoResize();
    void Redraw();

    ILayout* m_Layout;
    colour m_NormalTextColour;
    String m_ResizeMode;
    uint32_t m_AutoResize;
    uint32_t m_Rolling;
    SLOElemInfo m_PickedElem;
    float m_RollInterval;
    float m_RollTime;
};

class SAutoResize
    : public SAccessorProperty<SLable, bool, &SLable::GetAutoResize, &SLable::SetAutoResize>
{
public:
    SAutoResize();
};

class SLayoutText
    : public SAccessorProperty<SLable, String, &SLable::GetLayoutText, &SLable::SetLayoutText>
{
public:
    SLayoutText();
};

class SUseLayout
    : public SAccessorProperty<SLable, bool, &SLable::IsUsingLayout, &SLable::SetUseLayout>
{
public:
    SUseLayout();
};

class SNormalTextColor : public SAccessorProperty<SLable, colour, &SLable::GetNormalTextColor,
                                                  &SLable::SetNormalTextColor>
{
public:
    SNormalTextColor();
};

class SResizeMode
    : public SAccessorProperty<SLable, String, &SLable::GetResizeMode, &SLable::SetResizeMode>
{
public:
    SResizeMode();
};

class SRollInterval
    : public SAccessorProperty<SLable, float, &SLable::GetRollInterval, &SLable::SetRollInterval>
{
public:
    SRollInterval();
};

class SLableFactory : public SWidgetFactory<SLable, SAllocFailure::ReturnNull>
{
public:
    SLableFactory() : SWidgetFactory(SLable::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SLableFactory Instance;
};
} // namespace CEGUI
