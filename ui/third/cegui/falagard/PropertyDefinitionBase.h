#pragma once

#include "ui/third/cegui/property/Property.h"

namespace CEGUI
{
class Window;
class XMLSerializer;

/// A property that a widget look declares for the windows it is given. Writing it can lay the
/// window's children out again and redraw the window; the value classes keep each window's
/// value in the window's typed stores. Definitions are made by the look'n'feel reader and owned
/// by the widget look manager; windows and components hold plain pointers. UI thread only.
class PropertyDefinitionBase : public Property
{
public:
    /// The help text of a definition.
    static const char* const DefinitionHelp;

    /// `propertyType` is the data-type name as written in the file ("" for a plain string);
    /// `initialValue` is the default text; `scaleOnLoad` is the file's "canScale".
    PropertyDefinitionBase(const String& name, const String& initialValue,
                           const String& propertyType, bool redrawOnWrite, bool layoutOnWrite,
                           bool scaleOnLoad, const String& help = DefinitionHelp);
    ~PropertyDefinitionBase() override;

    using Property::writeXMLToStream;
    /// The write side effects: the window's child layout (layout-on-write), then its redraw with
    /// the content reason (redraw-on-write). A null receiver does nothing.
    void set(PropertyReceiver* receiver, const String& value) override;
    /// The element type, its attributes, then the end of the element.
    virtual void writeXMLToStream(XMLSerializer& xml_stream) const;
    /// Forgets the value `window` holds for this definition; the base holds none.
    virtual void clearValue(Window* window) const;

    bool isRedrawOnWrite() const { return d_writeCausesRedraw; }
    bool isLayoutOnWrite() const { return d_writeCausesLayout; }

protected:
    virtual void writeXMLElementType(XMLSerializer& xml_stream) const = 0;
    /// "name"; "initialValue" when not empty; "redrawOnWrite" and "layoutOnWrite" when set.
    virtual void writeXMLAttributes(XMLSerializer& xml_stream) const;

    bool d_writeCausesRedraw;
    bool d_writeCausesLayout;
};
} // namespace CEGUI
