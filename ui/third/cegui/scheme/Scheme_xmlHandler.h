#pragma once

#include "ui/third/cegui/xml/XMLHandler.h"

#include <memory>

namespace CEGUI
{
class Scheme;

/// Reads a scheme file ("GUIScheme") into a new Scheme. Unknown elements are ignored, and so
/// are elements before "GUIScheme" and factory names outside a set. UI thread only.
class Scheme_xmlHandler : public XMLHandler
{
public:
    /// Parses `filename` of `resourceGroup` (the Scheme default group when empty) with the
    /// active load scale at the System scale; the scale is cleared when the parse returns.
    /// Throws what the parser throws, and InvalidRequestException without a System.
    Scheme_xmlHandler(const String& filename, const String& resourceGroup);
    /// Deletes the scheme unless it was handed out.
    ~Scheme_xmlHandler() override;

    void elementStart(const String& element, const XMLAttributes& attributes) override;
    /// The scheme read (owned by the caller), or null when the file held none.
    Scheme* releaseObject() { return d_scheme.release(); }

private:
    void elementGUISchemeStart(const XMLAttributes& attributes);
    void elementWindowSetStart(const XMLAttributes& attributes);
    void elementWindowFactoryStart(const XMLAttributes& attributes);
    void elementWindowRendererSetStart(const XMLAttributes& attributes);
    void elementWindowRendererFactoryStart(const XMLAttributes& attributes);
    void elementWindowAliasStart(const XMLAttributes& attributes);
    void elementFalagardMappingStart(const XMLAttributes& attributes);

    std::unique_ptr<Scheme> d_scheme;
};
} // namespace CEGUI
