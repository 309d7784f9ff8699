#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The named settings of fonts: "Name", "NativeRes" and "AutoScaled" of every font,
/// "PointSize" and "Antialiased" of FreeType fonts, "Imageset" and "Mapping" of pixmap fonts.
namespace FontProperties
{
/// Read only.
class Name : public Property
{
public:
    Name();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// "w:# h:#"; setting it sets the native resolution.
class NativeRes : public Property
{
public:
    NativeRes();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// Setting a different value updates the font.
class AutoScaled : public Property
{
public:
    AutoScaled();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// A FreeType font has no size of its own: reads 0, and a value set is parsed and dropped.
class PointSize : public Property
{
public:
    PointSize();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// Only stores the flag: glyphs already rendered stay as they are.
class Antialiased : public Property
{
public:
    Antialiased();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// The pixmap font's imageset by name; setting one uses that loaded imageset.
class Imageset : public Property
{
public:
    Imageset();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

/// Write only: "codepoint, advance, imagename" defines a mapping; other text throws
/// InvalidRequestException.
class Mapping : public Property
{
public:
    Mapping();
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};
} // namespace FontProperties
} // namespace CEGUI
