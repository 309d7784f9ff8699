#pragma once

namespace CEGUI
{
class Window;

/// The UI effects windows show (engine effects drawn with the UI), in the order of the engine's
/// implementation. Handles are 32-bit; `getInvalidHandle` is -1.
class UIEffectManager
{
public:
    UIEffectManager() = default;
    UIEffectManager(const UIEffectManager&) = delete;
    UIEffectManager& operator=(const UIEffectManager&) = delete;
    virtual ~UIEffectManager() = default;

    /// A new effect at (x, y) in root coordinates; `once` ends it after one play.
    virtual int createEffect(const char* name, bool flag, float x, float y, bool once) = 0;
    virtual bool removeEffect(int handle) = 0;
    virtual int getInvalidHandle() const = 0;
    /// True when no effect of `handle` is held (a one-shot effect that ended).
    virtual bool isEffectGone(int handle) const = 0;
    virtual void showEffect(int handle, bool visible) = 0;
    /// A negative scale counts as 1.
    virtual void setEffectScale(int handle, float scale) = 0;
    /// Attaches the effect to `window`'s geometry at (x, y); `flag` is not used.
    virtual void attachEffect(int handle, bool flag, Window* window, float x, float y) = 0;
    /// Does nothing.
    virtual void reservedOperation() = 0;
};
} // namespace CEGUI
