#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/factory/WindowRendererFactory.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"

#include <memory>
#include <vector>

namespace CEGUI
{
/// Adds the factory of one renderer type to the renderer manager when asked. UI thread only.
class WRFactoryRegisterer
{
public:
    virtual ~WRFactoryRegisterer() = default;
    WRFactoryRegisterer(const WRFactoryRegisterer&) = delete;
    WRFactoryRegisterer& operator=(const WRFactoryRegisterer&) = delete;

    /// Adds the factory when a renderer manager exists (a taken name is the manager's case).
    void registerFactory() const;
    /// Removes the factory of the type from the renderer manager.
    void unregisterFactory() const;
    const String& getTypeName() const { return d_type; }

protected:
    explicit WRFactoryRegisterer(const String& type) : d_type(type) {}
    virtual void doFactoryAdd(WindowRendererManager& manager) const = 0;

    String d_type;
};

/// The registerer of renderer class T (type name `T::TypeName`).
template <typename T> class TplWRFactoryRegisterer : public WRFactoryRegisterer
{
public:
    TplWRFactoryRegisterer() : WRFactoryRegisterer(String(T::TypeName)) {}

protected:
    void doFactoryAdd(WindowRendererManager& manager) const override
    {
        manager.addFactory<TplWindowRendererFactory<T>>();
    }
};

/// A set of renderer types whose factories are registered by name or all at once. Every
/// module is built into the program; none is loaded from a file.
class WindowRendererModule
{
public:
    WindowRendererModule() = default;
    virtual ~WindowRendererModule() = default;
    WindowRendererModule(const WindowRendererModule&) = delete;
    WindowRendererModule& operator=(const WindowRendererModule&) = delete;

    /// Registers the factory of `typeName`; a type the module lacks is logged.
    void registerFactory(const String& typeName);
    /// Registers every factory of the module, in list order; returns how many.
    uint registerAllFactories();
    /// Unregisters the factory of `typeName`; a type the module lacks is logged.
    void unregisterFactory(const String& typeName);
    uint unregisterAllFactories();
    /// The module's renderer type names, in list order.
    std::vector<String> getTypeNames() const;

protected:
    /// The registerer of `typeName`, or null (logged).
    const WRFactoryRegisterer* findRegisterer(const String& typeName) const;

    std::vector<std::unique_ptr<WRFactoryRegisterer>> d_registry;
};
} // namespace CEGUI
