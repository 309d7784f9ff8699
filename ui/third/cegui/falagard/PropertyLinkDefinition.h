#pragma once

#include "ui/third/cegui/falagard/PropertyDefinitionBase.h"

namespace CEGUI
{
class Window;

/// A look property of a window that reads and writes a property of another window: the child
/// named window name + widget suffix (the window itself when the suffix is empty), through the
/// window manager. The target property is "targetProperty", or the link's own name when that is
/// empty. A missing receiver or target is logged and answered with "". UI thread only.
class PropertyLinkDefinition : public PropertyDefinitionBase
{
public:
    static const char* const LinkHelp;

    PropertyLinkDefinition(const String& name, const String& widgetNameSuffix,
                           const String& targetProperty, const String& initialValue,
                           const String& propertyType, bool redrawOnWrite, bool layoutOnWrite,
                           bool scaleOnLoad);

    /// The target window's value of the target property; "" (logged) without receiver or target.
    String get(const PropertyReceiver* receiver) const override;
    /// Sets the target property on the target window, then the write side effects on the
    /// receiver; without receiver or target only the log line.
    void set(PropertyReceiver* receiver, const String& value) override;
    /// The base estimate plus the suffix and the target property name.
    size_t GetUsedBytes() const override;

    const String& getWidgetNameSuffix() const { return d_widgetNameSuffix; }
    const String& getTargetPropertyName() const { return d_targetProperty; }

protected:
    /// A "PropertyLinkDefinition" element.
    void writeXMLElementType(XMLSerializer& xml_stream) const override;
    /// The base attributes, then "widget" and "targetProperty" when not empty.
    void writeXMLAttributes(XMLSerializer& xml_stream) const override;

private:
    /// The receiver itself, or its child of the suffix; null when the manager has none.
    Window* getTargetWindow(const Window& receiver) const;
    const String& targetPropertyName() const;
    String missingTargetMessage(const char* operation, const Window& receiver) const;

    String d_widgetNameSuffix;
    String d_targetProperty;
};
} // namespace CEGUI
