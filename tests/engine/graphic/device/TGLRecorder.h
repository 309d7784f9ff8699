#pragma once

// The recording dispatch: while it lives, every entry of the process-wide GL
// table records the call (name and arguments) and then runs its behaviour,
// which is the real GL entry unless the test replaced it. Tests override GL
// strings and integer limits, make calls do nothing (a forced failure: the
// result is zero) or run their own function, and remove entries to stand for
// a platform without them. One recorder at a time, on the GL thread: the
// thread that makes it owns the context, and a call from any other thread
// fails the test and does nothing.
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphic/device/SGLDispatch.h"

// One recorded call. Integers, enums, floats and pointers are kept as
// doubles (exact for every value a test compares).
struct TGLCall
{
    std::string name;
    std::vector<double> args;

    bool operator==(const TGLCall& other) const { return name == other.name && args == other.args; }
};

inline std::ostream& operator<<(std::ostream& out, const TGLCall& call)
{
    out << call.name << "(";
    for (size_t i = 0; i < call.args.size(); ++i)
        out << (i != 0 ? ", " : "") << call.args[i];
    return out << ")";
}

class TGLRecorder;

namespace TGLRecorderDetail
{
inline TGLRecorder*& Active()
{
    static TGLRecorder* active = nullptr;
    return active;
}

template <typename T> double ToArg(T value)
{
    if constexpr (std::is_pointer<T>::value)
        return static_cast<double>(reinterpret_cast<uintptr_t>(value));
    else
        return static_cast<double>(value);
}

template <auto Member, typename Signature> struct Wrap;
} // namespace TGLRecorderDetail

class TGLRecorder
{
public:
    TGLRecorder();
    ~TGLRecorder();
    TGLRecorder(const TGLRecorder&) = delete;
    TGLRecorder& operator=(const TGLRecorder&) = delete;

    // The calls so far, in order.
    const std::vector<TGLCall>& Calls() const { return m_calls; }
    // The calls of one function ("glClear"), in order.
    std::vector<TGLCall> CallsOf(const std::string& name) const
    {
        std::vector<TGLCall> calls;
        for (const TGLCall& call : m_calls)
            if (call.name == name)
                calls.push_back(call);
        return calls;
    }
    // The names of the calls so far, in order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const TGLCall& call : m_calls)
            names.push_back(call.name);
        return names;
    }
    // Forgets the calls so far.
    void Clear() { m_calls.clear(); }

    // glGetString(name) answers `value` (null: GL gives none).
    void OverrideString(GLenum name, const char* value)
    {
        m_strings[name] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    }
    // glGetIntegerv(name) answers `value` (a single value).
    void OverrideInteger(GLenum name, GLint value) { m_integers[name] = value; }

    // Replaces what the entry does after recording (a function of the entry's type).
    template <auto Member, typename F> void SetBehaviour(F function)
    {
        m_behaviour.*Member = function;
    }
    // The entry records and does nothing else: its result is zero (or null).
    template <auto Member> void Skip()
    {
        using Pointer = std::remove_reference_t<decltype(std::declval<SGLDispatch&>().*Member)>;
        m_behaviour.*Member = TGLRecorderDetail::Wrap<Member, Pointer>::Nothing;
    }
    // The entry is null, as on a platform without it.
    template <auto Member> void Remove() { SGLGetDispatch().*Member = nullptr; }

    // The real GL entries, for behaviours that forward.
    const SGLDispatch& Real() const { return m_real; }

    // Called by the installed entries.
    void Record(const char* name, std::vector<double> args)
    {
        m_calls.push_back(TGLCall{name, std::move(args)});
    }
    const SGLDispatch& Behaviour() const { return m_behaviour; }
    // 1 on the thread that made the recorder (the context's).
    bool OnOwnerThread() const { return std::this_thread::get_id() == m_owner; }

private:
    template <auto Member> void Install(const char* name);
    static const GLubyte* GetStringOverride(GLenum name);
    static void GetIntegervOverride(GLenum name, GLint* data);

    std::thread::id m_owner = std::this_thread::get_id();
    SGLDispatch m_real;
    SGLDispatch m_behaviour;
    std::vector<TGLCall> m_calls;
    std::map<GLenum, std::optional<std::string>> m_strings;
    std::map<GLenum, GLint> m_integers;
};

namespace TGLRecorderDetail
{
template <auto Member, typename R, typename... A> struct Wrap<Member, R (*)(A...)>
{
    static inline const char* name = "";

    static R Call(A... args)
    {
        TGLRecorder* recorder = Active();
        if (!recorder->OnOwnerThread())
        {
            ADD_FAILURE() << name << " called off the thread that owns the GL context";
            return Nothing(args...);
        }
        recorder->Record(name, {ToArg(args)...});
        return (recorder->Behaviour().*Member)(args...);
    }
    static R Nothing(A...)
    {
        if constexpr (!std::is_void<R>::value)
            return R{};
    }
};
} // namespace TGLRecorderDetail

template <auto Member> void TGLRecorder::Install(const char* name)
{
    using Pointer = std::remove_reference_t<decltype(std::declval<SGLDispatch&>().*Member)>;
    TGLRecorderDetail::Wrap<Member, Pointer>::name = name;
    // An entry the platform lacks stays missing.
    if (m_real.*Member != nullptr)
        SGLGetDispatch().*Member = TGLRecorderDetail::Wrap<Member, Pointer>::Call;
}

inline TGLRecorder::TGLRecorder() : m_real(SGLGetDispatch()), m_behaviour(SGLGetDispatch())
{
    TGLRecorderDetail::Active() = this;
    m_behaviour.GetString = GetStringOverride;
    m_behaviour.GetIntegerv = GetIntegervOverride;
#define TGL_RECORDER_INSTALL_CORE(name) Install<&SGLDispatch::name>("gl" #name);
    SGL_CORE_FUNCTIONS(TGL_RECORDER_INSTALL_CORE)
#undef TGL_RECORDER_INSTALL_CORE
#define TGL_RECORDER_INSTALL_EXTENSION(name, type) Install<&SGLDispatch::name>("gl" #name);
    SGL_EXTENSION_FUNCTIONS(TGL_RECORDER_INSTALL_EXTENSION)
#undef TGL_RECORDER_INSTALL_EXTENSION
}

inline TGLRecorder::~TGLRecorder()
{
    SGLGetDispatch() = m_real;
    TGLRecorderDetail::Active() = nullptr;
}

inline const GLubyte* TGLRecorder::GetStringOverride(GLenum name)
{
    TGLRecorder* recorder = TGLRecorderDetail::Active();
    auto found = recorder->m_strings.find(name);
    if (found == recorder->m_strings.end())
        return recorder->m_real.GetString(name);
    if (!found->second)
        return nullptr;
    return reinterpret_cast<const GLubyte*>(found->second->c_str());
}

inline void TGLRecorder::GetIntegervOverride(GLenum name, GLint* data)
{
    TGLRecorder* recorder = TGLRecorderDetail::Active();
    auto found = recorder->m_integers.find(name);
    if (found == recorder->m_integers.end())
    {
        recorder->m_real.GetIntegerv(name, data);
        return;
    }
    if (data != nullptr)
        *data = found->second;
}
