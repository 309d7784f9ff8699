#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties of every button (the class table of ButtonBase). Each reads and writes the
/// button it is given.
namespace ButtonProperties
{
/// "Selected": "True" or "False"; setting it is `setSelected`.
class Selected : public Property
{
public:
    Selected();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "HoverScale": the hover scale in "%g"; setting it is `setHoverScale`. The declared default
/// "0.9f" is no "%g" text, so the value never reads as the default.
class HoverScale : public Property
{
public:
    HoverScale();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace ButtonProperties
} // namespace CEGUI
