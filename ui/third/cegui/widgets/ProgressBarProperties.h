/*
 * Declares the text side of a progress bar's settings, one class for each setting. The classes add
 * no data of their own: the bar is passed in as the receiver on each call, so a single instance
 * can serve all bars.
 */
#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of progress bars (the class table of ProgressBar). Floats read as "%g".
namespace ProgressBarProperties
{
// "CurrentProgress": writing it can fire the bar's events.
class CurrentProgress : public Property
{
public:
    CurrentProgress();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// "ProgressStepSize": the amount `step()` adds, not limited to 0..1.
class StepSize : public Property
{
public:
    StepSize();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// "ProgressL": reads and writes an image name, held by the bar as an id pair.
class LeftCapImage : public Property
{
public:
    LeftCapImage();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// "ProgressR": the same for the other end.
class RightCapImage : public Property
{
public:
    RightCapImage();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// "ProgressLWidth": in pixels; a changed value redraws.
class LeftCapWidth : public Property
{
public:
    LeftCapWidth();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// "ProgressRWidth": in pixels; a changed value redraws.
class RightCapWidth : public Property
{
public:
    RightCapWidth();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace ProgressBarProperties
} // namespace CEGUI
