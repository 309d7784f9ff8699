#pragma once

#include "ui/third/cegui/base/String.h"

namespace CEGUI
{
class XMLAttributes;

/// Receives what an XML parser reads, in document order. Every operation does nothing unless a
/// loader overrides it.
class XMLHandler
{
public:
    XMLHandler() = default;
    virtual ~XMLHandler() = default;
    XMLHandler(const XMLHandler&) = delete;
    XMLHandler& operator=(const XMLHandler&) = delete;

    /// An element starts, with its attributes.
    virtual void elementStart(const String& element, const XMLAttributes& attributes)
    {
        (void)element;
        (void)attributes;
    }
    /// The element ends.
    virtual void elementEnd(const String& element) { (void)element; }
    /// One run of text (entities already translated).
    virtual void text(const String& text) { (void)text; }
};
} // namespace CEGUI
