#include "ui/third/cegui/window/WindowList.h"

#include <algorithm>

namespace CEGUI
{
WindowList::Items::iterator WindowList::find(const Window* window)
{
    Items& items = edit();
    // A child leaving is most often near one end: the first or the last of its order.
    size_t low = 0;
    size_t high = items.size();
    while (low < high)
    {
        if (items[low] == window)
            return items.begin() + static_cast<long>(low);
        --high;
        if (items[high] == window)
            return items.begin() + static_cast<long>(high);
        ++low;
    }
    return items.end();
}

void WindowList::markGone(size_t index)
{
    d_items[index] = const_cast<Window*>(d_owner);
    ++d_marks;
}

void WindowList::sweep() const
{
    d_items.erase(std::remove(d_items.begin(), d_items.end(), d_owner), d_items.end());
    d_marks = 0;
    ++d_version;
}
} // namespace CEGUI
