#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/core/SThread.h"

/// A thread that runs member functions of its owner: first the one without
/// arguments, then the one taking the stored integer. The owner is not owned
/// and must outlive the thread.
template <class T> class SThreadHelper : public SThread
{
public:
    explicit SThreadHelper(T* owner = nullptr, uint32_t detached = 0)
        : SThread(detached, 0), m_owner(owner)
    {
    }

    /// Binds the member function run first.
    template <class R> void BindFirst(R (T::*function)())
    {
        m_first = function ? std::function<void(T&)>([function](T& owner) { (owner.*function)(); })
                           : std::function<void(T&)>();
    }

    /// Binds the member function run second, with its argument.
    template <class R> void BindSecond(R (T::*function)(int32_t), int32_t argument)
    {
        m_second = function ? std::function<void(T&, int32_t)>([function](T& owner, int32_t value)
                                                               { (owner.*function)(value); })
                            : std::function<void(T&, int32_t)>();
        m_argument = argument;
    }

    T* GetOwner() const { return m_owner; }

    int32_t Run() override
    {
        if (!m_owner)
            return 1;
        if (m_first)
            m_first(*m_owner);
        if (m_owner && m_second)
            m_second(*m_owner, m_argument);
        return 1;
    }

private:
    T* m_owner; // non-owning
    std::function<void(T&)> m_first;
    std::function<void(T&, int32_t)> m_second;
    int32_t m_argument = 0;
};
