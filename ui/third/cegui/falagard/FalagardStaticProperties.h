#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The properties "Falagard/Static" adds to its window. Each reads and writes the window's
/// renderer; a window without a static renderer reads "" and ignores writes.
namespace FalagardStaticProperties
{
class FrameEnabled : public Property
{
public:
    FrameEnabled();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class BackgroundEnabled : public Property
{
public:
    BackgroundEnabled();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace FalagardStaticProperties
} // namespace CEGUI
