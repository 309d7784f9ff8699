#pragma once

#include <cstdint>

class SObject;

/// The class descriptor: one static instance per registered class, linked into
/// the class registry before `main` runs. Objects are created by class name
/// through it. The list is complete before `main` and never changes; the name
/// map is filled once, by the first CreateObjectByName, and only read later,
/// so every operation may be called from any thread.
struct SCRuntime
{
    using Creator = SObject* (*)();

    const char* className; ///< compared case-sensitively
    uint64_t instanceSize;
    Creator creator;       ///< null for classes never created by name
    SCRuntime* base;       ///< null for SObject
    SCRuntime* next;       ///< next descriptor of the registration list
    uint32_t disabled;     ///< creation is refused when not 0
    uint32_t abstractWord; ///< creation is refused when not 0

    /// Puts the descriptor at the head of the registration list. Called from
    /// static initialisers only, before any lookup.
    static void Register(SCRuntime* runtime);
    /// The head of the registration list (the descriptor registered last).
    static SCRuntime* GetFirst();

    /// 1 when `base` is `start` or reached from it through the base links;
    /// 0 for a null start.
    static int32_t IsDerivedFrom(const SCRuntime* base, const SCRuntime* start);
    /// The registered descriptor of that name, or null.
    static SCRuntime* FindClass(const char* className);
    /// A new object holding one reference, or null when the descriptor is
    /// null, has no creator, or is disabled or abstract.
    static SObject* CreateObject(const SCRuntime* runtime);
    /// The same for the class registered under the name; null for an unknown
    /// name.
    static SObject* CreateObjectByName(const char* className);
};

/// Links a descriptor into the registry from a static initialiser.
struct SClassRegistrar
{
    explicit SClassRegistrar(SCRuntime* runtime) { SCRuntime::Register(runtime); }
};

// Class registration. In the class body:
//     S_DECLARE_CLASS(SMyClass)
// and in the class's source file, one of:
//     S_IMPLEMENT_CLASS(SMyClass, SBase)           creatable by name
//     S_IMPLEMENT_ABSTRACT_CLASS(SMyClass, SBase)  never created by name
#define S_DECLARE_CLASS(ClassName)                                                                 \
public:                                                                                            \
    static SCRuntime s_runtime;                                                                    \
    SCRuntime* GetRuntimeClass() override                                                          \
    {                                                                                              \
        return &ClassName::s_runtime;                                                              \
    }                                                                                              \
    static SObject* CreateInstance();                                                              \
                                                                                                   \
private:

#define S_IMPLEMENT_CLASS_EX(ClassName, BaseClass, CreatorFn, AbstractWord)                        \
    SCRuntime ClassName::s_runtime = {#ClassName,  sizeof(ClassName),                              \
                                      CreatorFn,   &BaseClass::s_runtime,                          \
                                      nullptr,     0,                                              \
                                      AbstractWord};                                               \
    static SClassRegistrar s_registrar_##ClassName(&ClassName::s_runtime)

#define S_IMPLEMENT_CLASS(ClassName, BaseClass)                                                    \
    SObject* ClassName::CreateInstance()                                                           \
    {                                                                                              \
        return new ClassName();                                                                    \
    }                                                                                              \
    S_IMPLEMENT_CLASS_EX(ClassName, BaseClass, &ClassName::CreateInstance, 0)

#define S_IMPLEMENT_ABSTRACT_CLASS(ClassName, BaseClass)                                           \
    SObject* ClassName::CreateInstance()                                                           \
    {                                                                                              \
        return nullptr;                                                                            \
    }                                                                                              \
    S_IMPLEMENT_CLASS_EX(ClassName, BaseClass, nullptr, 1)
