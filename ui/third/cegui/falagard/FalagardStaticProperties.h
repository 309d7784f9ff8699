#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties "Falagard/Static" adds to its window. Each reads and writes the window's
/// renderer; a window without a static renderer reads "" and ignores writes. Both declare the
/// default "True" while a renderer starts with them off, so neither value counts as the default:
/// a layout always carries them and reloads what was written, on or off.
namespace FalagardStaticProperties
{
class FrameEnabled : public Property
{
public:
    FrameEnabled();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
    bool isDefault(const PropertyReceiver*) const override { return false; }
};

class BackgroundEnabled : public Property
{
public:
    BackgroundEnabled();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
    bool isDefault(const PropertyReceiver*) const override { return false; }
};
} // namespace FalagardStaticProperties
} // namespace CEGUI
