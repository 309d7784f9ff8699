#pragma once

#include "ui/third/cegui/base/String.h"

namespace CEGUI
{
class WindowRenderer;

/// Makes and frees the window renderers of one type name. UI thread only.
class WindowRendererFactory
{
public:
    explicit WindowRendererFactory(const String& name) : d_factoryName(name) {}
    virtual ~WindowRendererFactory() = default;
    WindowRendererFactory(const WindowRendererFactory&) = delete;
    WindowRendererFactory& operator=(const WindowRendererFactory&) = delete;

    /// A new renderer, owned by the caller until it is handed back to `destroy`.
    virtual WindowRenderer* create() = 0;
    /// Frees a renderer this factory made; null is ignored.
    virtual void destroy(WindowRenderer* renderer) = 0;
    const String& getName() const { return d_factoryName; }

protected:
    /// Frees a renderer of any type through its virtual destructor, where the renderer class
    /// is complete (a template's non-dependent `delete` of the incomplete class would skip it).
    static void deleteRenderer(WindowRenderer* renderer);

    String d_factoryName;
};

/// The factory of renderer class T, whose type name is `T::TypeName`.
template <typename T> class TplWindowRendererFactory : public WindowRendererFactory
{
public:
    TplWindowRendererFactory() : WindowRendererFactory(String(T::TypeName)) {}

    WindowRenderer* create() override { return new T(d_factoryName); }
    void destroy(WindowRenderer* renderer) override { deleteRenderer(renderer); }
};
} // namespace CEGUI
