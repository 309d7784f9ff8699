/*
 * Declares properties that expose the progress-bar renderer's flags as text; the renderer's
 * constructor registers one shared object of each.
 */
#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties the progress-bar renderer adds to its window.
namespace FalagardProgressBarProperties
{
// "True" measures progress along the height, filling from the bottom unless reversed.
class VerticalProgress : public Property
{
public:
    VerticalProgress();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// "True" fills from the right, or from the top when vertical.
class ReversedProgress : public Property
{
public:
    ReversedProgress();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

// "True" reveals a full-size layout by clipping; "False" fits the layout to the filled length.
class ShowProgressByCut : public Property
{
public:
    ShowProgressByCut();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace FalagardProgressBarProperties
} // namespace CEGUI
