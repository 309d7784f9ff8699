#pragma once

#include <cstdint>

/// Copies a material kind's fields out of the material's view of that kind (`material->AsX()`):
/// 1, or 0 with the fields left alone when the view is null (the material is not of the kind).
template <class View, class Fields> int32_t SReadFields(View* view, Fields* fields)
{
    if (view == nullptr)
        return 0;
    view->GetFields(fields);
    return 1;
}
