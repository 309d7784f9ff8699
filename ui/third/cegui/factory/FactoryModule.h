#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/String.h"

namespace CEGUI
{
/// A module of window factories named by a scheme. Every window factory is built into the
/// program, so a named module exports nothing: asking it to register logs the missing export
/// and registers nothing. UI thread only.
class FactoryModule
{
public:
    explicit FactoryModule(const String& filename) : d_moduleName(filename) {}

    /// Logs the missing export; nothing registered.
    void registerFactory(const String& type) const;
    /// Logs the missing export; answers 0.
    uint registerAllFactories() const;
    const String& getModuleName() const { return d_moduleName; }

private:
    String d_moduleName;
};
} // namespace CEGUI
