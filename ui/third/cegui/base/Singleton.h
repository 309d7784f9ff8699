#pragma once

namespace CEGUI
{
/// The toolkit's singletons: the one live object of T registers itself on construction and
/// unregisters on destruction; whoever owns it (the UI system) decides its lifetime. UI thread
/// only.
template <typename T> class Singleton
{
public:
    /// Registers `self`, the object under construction (no cast of a half-built object).
    explicit Singleton(T* self) { ms_Singleton = self; }
    ~Singleton() { ms_Singleton = nullptr; }
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    /// The live object; only valid while one exists.
    static T& getSingleton() { return *ms_Singleton; }
    /// The live object, or null.
    static T* getSingletonPtr() { return ms_Singleton; }

private:
    static inline T* ms_Singleton = nullptr;
};
} // namespace CEGUI
