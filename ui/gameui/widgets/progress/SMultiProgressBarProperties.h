/*
 * Exposes the settings of a multi-progress bar as text properties, so that layouts can set them
 * and the XML writer can read them back. The accessor classes name a getter and a setter of the
 * window as template arguments and add little more than a name, a type and a default. The per-bar
 * classes go through SBarProperty instead, which hands its own name to GetBarText and SetBarText
 * as the key of the value. SProgressBarNum ties the two kinds together: setting it creates the
 * per-bar objects, and writing it writes them too.
 */
#pragma once

#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/gameui/widgets/progress/SMultiProgressBar.h"

// The multi-progress bar's properties: twelve shared by every bar window, and six per bar that
// each window creates under names ending in the bar's number. The contract spells two names
// "...Widht"; layouts use them as they stand.
namespace CEGUI
{
// An empty name makes the label use the system's default font.
class SCurBarFont
    : public SAccessorProperty<SMultiProgressBar, String, &SMultiProgressBar::GetCurBarFont,
                               &SMultiProgressBar::SetCurBarFont>
{
public:
    SCurBarFont() : SAccessorProperty("CurBarFont", "", "string", "") {}
};

// Passes a uint, but the window keeps one byte, so 256 reads back as 0.
class SCurBarFontSize
    : public SAccessorProperty<SMultiProgressBar, uint, &SMultiProgressBar::GetCurBarFontSize,
                               &SMultiProgressBar::SetCurBarFontSize>
{
public:
    SCurBarFontSize() : SAccessorProperty("CurBarFontSize", "", "uint", "") {}
};

class SCurBarPosition
    : public SAccessorProperty<SMultiProgressBar, UVector2, &SMultiProgressBar::GetCurBarPosition,
                               &SMultiProgressBar::SetCurBarPosition>
{
public:
    SCurBarPosition() : SAccessorProperty("CurBarPosition", "", "uvector2", "") {}
};

// The stretched middle part of the delayed bar; its text is turned into an image at each draw.
class SDelayProgressImage
    : public SAccessorProperty<SMultiProgressBar, String, &SMultiProgressBar::GetDelayProgressImage,
                               &SMultiProgressBar::SetDelayProgressImage>
{
public:
    SDelayProgressImage() : SAccessorProperty("DelayProgressImage", "", "image", "") {}
};

// Tints the middle and left images of the delayed bar; the right one is drawn untinted.
class SDelayProgressImageColor
    : public SAccessorProperty<SMultiProgressBar, colour,
                               &SMultiProgressBar::GetDelayProgressImageColor,
                               &SMultiProgressBar::SetDelayProgressImageColor>
{
public:
    SDelayProgressImageColor() : SAccessorProperty("DelayProgressImageColor", "", "color", "") {}
};

// Sets the width the left image is stretched to and, when there is such an image, where the middle
// one starts.
class SDelayProgressLeftWidth
    : public SAccessorProperty<SMultiProgressBar, float,
                               &SMultiProgressBar::GetDelayProgressLeftWidth,
                               &SMultiProgressBar::SetDelayProgressLeftWidth>
{
public:
    SDelayProgressLeftWidth() : SAccessorProperty("DelayProgressLeftWidht", "", "float", "") {}
};

class SDelayProgressLeft
    : public SAccessorProperty<SMultiProgressBar, String, &SMultiProgressBar::GetDelayProgressLeft,
                               &SMultiProgressBar::SetDelayProgressLeft>
{
public:
    SDelayProgressLeft() : SAccessorProperty("DelayProgressLeft", "", "image", "") {}
};

// The distance from the right image's left side to the right edge of the filled area. The window's
// setter does not redraw.
class SDelayProgressRightWidth
    : public SAccessorProperty<SMultiProgressBar, float,
                               &SMultiProgressBar::GetDelayProgressRightWidth,
                               &SMultiProgressBar::SetDelayProgressRightWidth>
{
public:
    SDelayProgressRightWidth() : SAccessorProperty("DelayProgressRightWidth", "", "float", "") {}
};

class SDelayProgressRight
    : public SAccessorProperty<SMultiProgressBar, String, &SMultiProgressBar::GetDelayProgressRight,
                               &SMultiProgressBar::SetDelayProgressRight>
{
public:
    SDelayProgressRight() : SAccessorProperty("DelayProgressRight", "", "image", "") {}
};

// The default text matches the initial m_FallTime; the two have to change together, or an
// untouched window would no longer count as being at its default.
class SDelayProgressTime
    : public SAccessorProperty<SMultiProgressBar, float, &SMultiProgressBar::GetDelayProgressTime,
                               &SMultiProgressBar::SetDelayProgressTime>
{
public:
    SDelayProgressTime() : SAccessorProperty("DelayProgressTime", "", "float", "0.33") {}
};

/// The bar count. Written with each bar's properties inside its element, so that a layout
/// creates the bars before it sets their values.
class SProgressBarNum : public SWidgetProperty
{
public:
    // Derives from SWidgetProperty directly, as it brings its own default test and XML output
    // besides get and set.
    SProgressBarNum() : SWidgetProperty("ProgressBarNum", "The number of progress bar.", "int", "0")
    {
    }

    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
    /// "0" with every bar's properties but the colour at their defaults.
    bool isDefault(const PropertyReceiver* receiver) const override;
    void writeXMLToStream(const PropertyReceiver* receiver,
                          XMLSerializer& xml_stream) const override;
};

// The default matches the initial m_HoldTime of 1. With 0 the first update after a change already
// ends the hold.
class SProgressDelay
    : public SAccessorProperty<SMultiProgressBar, float, &SMultiProgressBar::GetProgressDelay,
                               &SMultiProgressBar::SetProgressDelay>
{
public:
    SProgressDelay() : SAccessorProperty("ProgressDelay", "", "float", "1") {}
};

/// One per-bar property: the value stored under its own name in the store of `Field`.
template <SMultiProgressBar::BarField Field> class SBarProperty : public Property
{
public:
    // The name already contains the bar number, as in "ProgressImage2", and is the only thing that
    // ties the object to its bar.
    SBarProperty(const String& name, const char* help, const char* dataType,
                 const char* defaultValue)
        : Property(name, String(help), String(dataType), String(defaultValue), true, false)
    {
    }

    String get(const PropertyReceiver* receiver) const override
    {
        // The cast is unchecked, so the receiver has to be an SMultiProgressBar.
        return static_cast<const SMultiProgressBar*>(receiver)->GetBarText(Field, d_name);
    }
    void set(PropertyReceiver* receiver, const String& value) override
    {
        static_cast<SMultiProgressBar*>(receiver)->SetBarText(Field, d_name, value);
    }
};

class SProgressImage : public SBarProperty<SMultiProgressBar::BF_Image>
{
public:
    explicit SProgressImage(const String& name)
        : SBarProperty(name, "Progress image. Format:\"set:[Imageset] image:[Image]\"", "image", "")
    {
    }
};

// SetBarText parses the value as a colour. It tints the bar's middle and left images, not the
// right one.
class SProgressImageColor : public SBarProperty<SMultiProgressBar::BF_Colour>
{
public:
    explicit SProgressImageColor(const String& name)
        : SBarProperty(name, "Progress image color. Format:\"set:[Imageset] image:[Image]\"",
                       "color", "")
    {
    }
};

// Stretched over the height of the filled area and to the bar's left width, so it stays invisible
// while that width is 0.
class SProgressLeftImage : public SBarProperty<SMultiProgressBar::BF_LeftImage>
{
public:
    explicit SProgressLeftImage(const String& name)
        : SBarProperty(name, "Progress left image. Format:\"set:[Imageset] image:[Image]\"",
                       "image", "")
    {
    }
};

class SProgressLeftWidth : public SBarProperty<SMultiProgressBar::BF_LeftWidth>
{
public:
    explicit SProgressLeftWidth(const String& name)
        : SBarProperty(name, "Progress left image width.", "float", "0")
    {
    }
};

// Drawn last and in its own colours, over the end of the middle image.
class SProgressRightImage : public SBarProperty<SMultiProgressBar::BF_RightImage>
{
public:
    explicit SProgressRightImage(const String& name)
        : SBarProperty(name, "Progress right Image. Format:\"set:[Imageset] image:[Image]\"",
                       "image", "")
    {
    }
};

// Places the right image without resizing it: with the filled area ending at 90, a width of 12
// starts the image at 78.
class SProgressRightWidth : public SBarProperty<SMultiProgressBar::BF_RightWidth>
{
public:
    explicit SProgressRightWidth(const String& name)
        : SBarProperty(name, "Progress right image width.", "float", "0")
    {
    }
};
} // namespace CEGUI
