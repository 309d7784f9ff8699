#pragma once

#include <cstdint>

class IAudioSystem;
class IGraphic;
class IUIAppHelper;
class IUiRenderer;
class SLogicMath;
class SOutput;
struct lua_State;

/// The UI manager as the application host drives it: its start-up on the
/// client's Lua state, the display size and root sheet, the UI step and
/// render, script texts run in the UI state, the glyph quality and the
/// accelerometer angles. The thread that initialises the engine makes and
/// starts it; the main thread uses it once the host is ready.
class IUiManager
{
public:
    /// The whole UI start-up; 1, or 0 on failure.
    virtual int32_t Init(SOutput* log, IUiRenderer* renderer, lua_State* state, int32_t reserved0,
                         IGraphic* graphic, IAudioSystem* audio, int32_t width, int32_t height,
                         const char* text, IUIAppHelper* helper, SLogicMath* math,
                         int32_t reserved1, int32_t reserved2, int32_t reserved3) = 0;
    /// Stores the glyph quality level (0 to 4, other values 1).
    virtual void SetFontQuality(int32_t level) = 0;
    /// Stores the resource language.
    virtual void SetResourceLanguage(const char* language) = 0;
    /// Passes a new display size on to the UI system; false without one. `reserved` is not used.
    virtual bool SetDisplaySize(int32_t width, int32_t height, int32_t reserved) = 0;
    /// Creates the root window "Root" and makes it the sheet.
    virtual void CreateDefaultSheet(int32_t flag) = 0;
    /// The UI time pulse of `seconds`.
    virtual void Update(float seconds) = 0;
    /// Renders the UI into the UI renderer's queue.
    virtual void Render() = 0;
    /// Runs the Lua text in the UI's state at once.
    virtual void ExecuteScriptString(const char* text) = 0;
    /// Passes the accelerometer angles (radians) on to the UI; whether the UI handled them.
    virtual int32_t OnGyroscopeChanged(float x, float y, float z) = 0;
    /// A key (kind 0 down, 1 up; UI key code: 28 Return, 14 Backspace) or a character (kind 2;
    /// a UTF-16 code unit); whether the UI handled it.
    virtual int32_t OnKeyEvent(int32_t kind, int32_t code) = 0;
    /// A touch (kind 0 move, 1 up, 2 down) of finger `id` at `x`, `y` in pixels; whether the UI
    /// handled it.
    virtual int32_t OnTouchEvent(int32_t kind, uint32_t id, int32_t x, int32_t y, int32_t reserved0,
                                 int32_t reserved1) = 0;
    /// The height of the active input above the screen's bottom edge, in pixels.
    virtual int32_t GetViewUpPos() = 0;

protected:
    virtual ~IUiManager() = default;
};

/// Makes the UI manager; null on failure (or while no UI module is installed).
IUiManager* CreateUiManager();
/// Installs the UI module's maker (null: none); before the host's initialisation starts.
void SSetUiManagerCreator(IUiManager* (*creator)());
