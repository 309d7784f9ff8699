#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace CEGUI
{
/// The count of changes of one registry (an element came or went), as the walks over it that
/// scripts keep see it. A walk holds a `Seen` taken when it was made; it is stale as soon as the
/// count has moved or the registry has gone, and then it must not use its positions. Costs
/// nothing until the first walk is made. A copy of a registry is another one. UI thread only.
class ChangeStamp
{
public:
    /// What a walk keeps: the registry's count and its value when the walk was made.
    class Seen
    {
    public:
        Seen() = default;
        /// True while nothing changed since.
        bool isCurrent() const { return d_count != nullptr && *d_count == d_value; }

    private:
        friend class ChangeStamp;
        Seen(std::shared_ptr<const uint64_t> count, uint64_t value)
            : d_count(std::move(count)), d_value(value)
        {
        }
        std::shared_ptr<const uint64_t> d_count;
        uint64_t d_value = 0;
    };

    ChangeStamp() = default;
    ChangeStamp(const ChangeStamp&) {}
    ChangeStamp& operator=(const ChangeStamp&)
    {
        bump();
        return *this;
    }
    /// The walks still kept see the registry gone.
    ~ChangeStamp() { bump(); }

    /// An element came or went.
    void bump()
    {
        if (d_count)
            ++*d_count;
    }
    /// The count as a walk made now keeps it.
    Seen see() const
    {
        if (!d_count)
            d_count = std::make_shared<uint64_t>(0);
        return Seen(d_count, *d_count);
    }

private:
    mutable std::shared_ptr<uint64_t> d_count;
};
} // namespace CEGUI
