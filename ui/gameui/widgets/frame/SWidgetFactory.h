#pragma once

#include "ui/third/cegui/factory/WindowFactory.h"

#include <new>

namespace CEGUI
{
/// What a widget factory does when no storage for a window can be had.
enum class SAllocFailure
{
    /// The allocation failure reaches the caller.
    Propagate,
    /// The factory answers null, without a log.
    ReturnNull
};

/// The window factory of widget class `T`, whose constructor takes (window type, window name):
/// one static object per widget, of a class that derives from it and gives the type name.
template <typename T, SAllocFailure OnFailure = SAllocFailure::Propagate>
class SWidgetFactory : public WindowFactory
{
public:
    explicit SWidgetFactory(const char* type) : WindowFactory(String(type)) {}

    Window* createWindow(const String& name) override
    {
        if constexpr (OnFailure == SAllocFailure::ReturnNull)
            return new (std::nothrow) T(d_type, name);
        else
            return new T(d_type, name);
    }
    /// Null is ignored.
    void destroyWindow(Window* window) override { deleteWindow(window); }
};
} // namespace CEGUI
