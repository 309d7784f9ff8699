#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The property "Falagard/StaticImage" adds to its window besides the static's.
namespace FalagardStaticImageProperties
{
/// The image as "set:<imageset> image:<image>"; a text naming no loaded image sets none.
class Image : public Property
{
public:
    Image();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace FalagardStaticImageProperties
} // namespace CEGUI
