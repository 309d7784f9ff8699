#pragma once

#include <cstddef>
#include <vector>

namespace CEGUI
{
class Window;

/// One of a window's lists of its children (the children in their order, the drawing order,
/// the tab order): a vector that whoever reads or changes it finds as it stands. While the
/// window lets all its children go, it takes their entries out where they lie: each is
/// overwritten by a mark (the window itself, never an entry of its own lists), and the marks
/// are swept out, the order of the rest kept, the next time anyone reads or changes the list.
/// So a handler of an event fired in between finds the list as if each entry had been erased
/// when it went, and letting n children go takes n steps, not n squared. A reference to the
/// vector read before a mark was made shows the mark: it is read again after any call that
/// may let children go. UI thread only.
class WindowList
{
public:
    using Items = std::vector<Window*>;

    /// The list of `owner`, which marks its entries with itself.
    explicit WindowList(const Window* owner) : d_owner(owner) {}
    WindowList(const WindowList&) = delete;
    WindowList& operator=(const WindowList&) = delete;

    // ---- As it stands ----------------------------------------------------------------------
    const Items& items() const
    {
        settle();
        return d_items;
    }
    operator const Items&() const { return items(); }
    size_t size() const { return items().size(); }
    bool empty() const { return items().empty(); }
    Window* operator[](size_t index) const { return items()[index]; }
    Window* front() const { return items().front(); }
    Window* back() const { return items().back(); }
    Items::const_iterator begin() const { return items().begin(); }
    Items::const_iterator end() const { return items().end(); }
    Items::const_reverse_iterator rbegin() const { return items().rbegin(); }
    Items::const_reverse_iterator rend() const { return items().rend(); }
    /// Room for entries (sweeping marks out never changes it).
    size_t capacity() const { return d_items.capacity(); }
    /// The entry that is `window` (a window is in a list once), looked for from both ends at
    /// once; `end()` when there is none.
    Items::iterator find(const Window* window);

    // ---- Changes (the iterators from here, for `insert` and `erase`) ------------------------
    Items& edit()
    {
        settle();
        ++d_version;
        return d_items;
    }
    Items::iterator begin() { return edit().begin(); }
    Items::iterator end() { return edit().end(); }
    Items::iterator insert(Items::const_iterator at, Window* window)
    {
        ++d_version;
        return d_items.insert(at, window);
    }
    Items::iterator erase(Items::const_iterator at)
    {
        ++d_version;
        return d_items.erase(at);
    }
    Items::iterator erase(Items::const_iterator first, Items::const_iterator last)
    {
        ++d_version;
        return d_items.erase(first, last);
    }
    void push_back(Window* window) { edit().push_back(window); }
    void clear()
    {
        d_items.clear();
        d_marks = 0;
        ++d_version;
    }

    // ---- Letting entries go in place ----------------------------------------------------------
    /// The entries as they lie, marks included.
    size_t rawSize() const { return d_items.size(); }
    Window* rawAt(size_t index) const { return d_items[index]; }
    /// Whether `entry` (as it lies) is a mark.
    bool isMark(const Window* entry) const { return entry == d_owner; }
    /// Marks entry `index` (as it lies) gone.
    void markGone(size_t index);
    /// Moves on whenever the entries move: a sweep, or any change.
    unsigned version() const { return d_version; }
    /// Sweeps the marks out.
    void settle() const
    {
        if (d_marks != 0)
            sweep();
    }

private:
    void sweep() const;

    const Window* d_owner;
    mutable Items d_items;
    mutable size_t d_marks = 0;
    mutable unsigned d_version = 0;
};
} // namespace CEGUI
