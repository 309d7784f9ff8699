#pragma once

#include "ui/third/cegui/base/Singleton.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/factory/WindowRendererFactory.h"

#include <map>
#include <memory>
#include <vector>

namespace CEGUI
{
/// The window renderers the toolkit can make, by type name. Failures are logged and answered
/// with a neutral result. UI thread only.
class WindowRendererManager : public Singleton<WindowRendererManager>
{
public:
    WindowRendererManager();
    ~WindowRendererManager();

    /// Adds `factory` (not owned) under its name; null is ignored, a taken name is logged and
    /// keeps the earlier factory.
    void addFactory(WindowRendererFactory* factory);
    /// Makes a factory of type F, owned by the manager until it is destroyed, and adds it (a
    /// taken name keeps the earlier factory; the new one is still kept).
    template <typename F> void addFactory()
    {
        d_ownedFactories.push_back(std::make_unique<F>());
        addFactory(d_ownedFactories.back().get());
    }
    /// Removes the factory of `name` from the registry (an owned factory stays owned).
    void removeFactory(const String& name);
    bool isFactoryPresent(const String& name) const;
    /// The factory of `name`; null, logged, when none.
    WindowRendererFactory* getFactory(const String& name) const;
    /// A new renderer of type `name`; null, logged, when no factory makes it.
    WindowRenderer* createWindowRenderer(const String& name);
    /// Frees `renderer` through the factory of its name; null is ignored.
    void destroyWindowRenderer(WindowRenderer* renderer);

private:
    std::map<String, WindowRendererFactory*, String::FastLessCompare> d_wrReg;
    /// Factories the manager made; freed with it, also those whose name was taken.
    std::vector<std::unique_ptr<WindowRendererFactory>> d_ownedFactories;
};
} // namespace CEGUI
