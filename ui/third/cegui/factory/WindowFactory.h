#pragma once

#include "ui/third/cegui/base/String.h"

namespace CEGUI
{
class Window;

/// Makes and frees the windows of one type; the window manager creates every window through
/// the factory its type resolves to. UI thread only.
class WindowFactory
{
public:
    virtual ~WindowFactory() = default;
    WindowFactory(const WindowFactory&) = delete;
    WindowFactory& operator=(const WindowFactory&) = delete;

    /// A new window of the factory's type named `name` (owned by the caller until it is handed
    /// back to `destroyWindow`).
    virtual Window* createWindow(const String& name) = 0;
    /// Frees a window this factory made; null is ignored.
    virtual void destroyWindow(Window* window) = 0;
    const String& getTypeName() const { return d_type; }

protected:
    explicit WindowFactory(const String& type) : d_type(type) {}
    /// Frees a window of any type through its virtual destructor, where the window class is
    /// complete (a template's non-dependent `delete` of the incomplete class would skip it).
    static void deleteWindow(Window* window);

    String d_type;
};

/// The factory of window class T, whose type name is `T::WidgetTypeName`.
template <typename T> class TplWindowFactory : public WindowFactory
{
public:
    TplWindowFactory() : WindowFactory(String(T::WidgetTypeName)) {}

    Window* createWindow(const String& name) override { return new T(d_type, name); }
    void destroyWindow(Window* window) override { deleteWindow(window); }
};
} // namespace CEGUI
