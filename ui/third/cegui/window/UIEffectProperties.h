#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
/// The five properties each UI effect of a window brings, numbered after the effect's place in
/// the window's list ("UIEffect1", "UIEffectPositioin1", ...). They live in the window's
/// instance table while their effect record exists; each keeps only the record's index and
/// reads and writes the record through the window.
namespace WindowProperties
{
/// The engine effect the record plays. Written nested under "UIEffectNumber", not on its own.
class UIEffect : public Property
{
public:
    UIEffect(const String& name, uint index);
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
    void writeXMLToStream(const PropertyReceiver* receiver,
                          XMLSerializer& xml_stream) const override;

private:
    uint d_index;
};

/// Where in the window the effect is placed. Written nested under "UIEffectNumber".
class UIEffectPosition : public Property
{
public:
    UIEffectPosition(const String& name, uint index);
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
    void writeXMLToStream(const PropertyReceiver* receiver,
                          XMLSerializer& xml_stream) const override;

private:
    uint d_index;
};

/// Whether the effect plays once per start.
class PlayUIEffectOnce : public Property
{
public:
    PlayUIEffectOnce(const String& name, uint index);
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;

private:
    uint d_index;
};

/// Whether the effect is left out while the window is clipped.
class UIEffectCanClipped : public Property
{
public:
    UIEffectCanClipped(const String& name, uint index);
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;

private:
    uint d_index;
};

/// The effect's own scale (scaled while a UI file loads). Written nested under
/// "UIEffectNumber".
class UIEffectScale : public Property
{
public:
    UIEffectScale(const String& name, uint index);
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
    void writeXMLToStream(const PropertyReceiver* receiver,
                          XMLSerializer& xml_stream) const override;

private:
    uint d_index;
};
} // namespace WindowProperties
} // namespace CEGUI
