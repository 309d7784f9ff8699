#pragma once

#include "ui/gameui/widgets/date/SDate.h"
#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// Draws a calendar: the look's "BackgroundState", the day images by class, the day numbers
/// coloured by class and weekday, the marks, the week-head frame and the weekday names.
class SFalDate : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit SFalDate(const String& type);

    void render() override;

    /// The cell image of a day of class `dayClass`.
    static SDate::ImageSlot DayImage(SDate::DayClass dayClass);
    /// The number colour of `cell`: by its class, Saturday and Sunday taking the weekend colour.
    static SDate::ColourSlot DayColour(const SDate::SDayCell& cell);
};
} // namespace CEGUI
