#pragma once

#include <cstdint>
#include <string>

#include "ui/gameui/manager/IUiManager.h"

class IAudioSystem;
class IGraphic;
class ISelectTracker;
class IUIAppHelper;
class IUiData;
class IUiRenderer;
class SLogicMath;
class SOutput;
class SUIEditorData;
class SUISelectTracker;
struct lua_State;

namespace CEGUI
{
class LuaScriptModule;
class SCEGUIRenderer;
class SResourceProvider;
class String;
class System;
class Window;
} // namespace CEGUI

/// Called between the steps of loading the resource lists with (0, user data).
using SUIProgressCallback = void (*)(int32_t value, int32_t userData);

/// The one object through which the host drives the whole UI: the start-up from the UI files
/// (renderer, resource provider, UI system, script module, resource groups and lists, window
/// types), the root sheet and the start-up logo, the UI step and render, script texts, and the
/// shut-down. Every entry into the toolkit or Lua catches what it throws: a toolkit exception is
/// logged by the UI system with its message, any other as "other exception has been thrown.",
/// and the operation returns its failure value. The thread that starts the engine creates and
/// starts it; the main thread uses it afterwards.
class SUIManager : public IUiManager
{
public:
    /// The type of the one renderer there is.
    static constexpr int32_t RENDERER_TYPE_ENGINE = 0;
    static constexpr int32_t RENDERER_TYPE_COUNT = 2;

    /// Makes the select tracker and the editor data and becomes `g_UIMgr`.
    SUIManager();
    SUIManager(const SUIManager&) = delete;
    SUIManager& operator=(const SUIManager&) = delete;

    /// Makes a manager (the host's UI module maker).
    static IUiManager* Create();

    // Reference counting: none.
    int32_t AddRef() { return 0; }
    /// Shutdown: tears everything down and deletes the manager; 0.
    int32_t Release();
    int32_t GetRefCount() { return 0; }

    // Input. Every operation answers whether the UI handled it (0 also for a kind outside its
    // table, or when the toolkit threw). Touches and wheel turns the UI leaves go on to the game
    // scripts as calls on `Ctrl`, built from numbers only.
    /// Kind 0 key down, 1 key up (scan codes), 2 character (a code point).
    int32_t OnKeyEvent(int32_t kind, int32_t code) override;
    /// Kind 0 move, 1 wheel (x carries the delta), 2/3 left button down/up, 5/6 right button
    /// down/up; 4 and 7 are reserved.
    int32_t OnMouseEvent(int32_t kind, int32_t x, int32_t y);
    /// Kind 0 move, 1 up, 2 down; (x2, y2) is the touch's previous point (not used by a down).
    int32_t OnTouchEvent(int32_t kind, uint32_t id, int32_t x, int32_t y, int32_t x2,
                         int32_t y2) override;
    /// Unless the UI takes it, "Ctrl.TouchDown(x,y,id)".
    int32_t OnTouchDown(uint32_t id, int32_t x, int32_t y);
    /// Always "Ctrl.TouchClick(x,y,id,handled)".
    int32_t OnTouchUp(uint32_t id, int32_t x, int32_t y, int32_t x2, int32_t y2);
    /// Unless the UI takes it, "Ctrl.TouchMove(x,px,y,py,id)" with the touch's previous point
    /// as the UI knew it ((0, 0) for a touch it never saw).
    int32_t OnTouchMove(uint32_t id, int32_t x, int32_t y, int32_t x2, int32_t y2);
    /// A whole text (zero-terminated UTF-16, e.g. the platform keyboard's result) for the
    /// keyboard target window, which passes it up its parents until one takes it; 0 without a
    /// target or a text.
    int32_t InjectToKeyboardTarget(const uint16_t* text);
    int32_t OnJoystickAxisX(int32_t joystick, int32_t value);
    int32_t OnJoystickAxisY(int32_t joystick, int32_t value);
    /// The joystick number is not passed on.
    int32_t OnJoystickPOV(int32_t joystick, int32_t position);
    int32_t OnJoystickButtonDown(uint32_t button);
    int32_t OnJoystickButtonUp(uint32_t button);
    int32_t OnAccelerationChanged(float x, float y, float z);
    int32_t OnGyroscopeChanged(float x, float y, float z) override;
    /// The wheel: "Ctrl.CameraBackworld(n)" for a delta above 0, else "Ctrl.CameraForword(n)",
    /// n = trunc(delta) x 120, whether or not a window took the turn.
    int32_t OnMouseWheel(float delta);

    /// Draws the UI when the UI system exists.
    void Render() override;
    /// A forced redraw; with `drawFrames` the select tracker's frames are drawn over it.
    void RenderSelected(int32_t drawFrames);
    /// Runs the UI Lua file `file` of the script group.
    void ExecuteScriptFile(const char* file);
    /// Runs `text` in the UI's Lua state; a script error is logged and the call returns.
    void ExecuteScriptString(const char* text) override;

    /// The whole start-up; 1, or 0 at the first failing step (earlier steps are kept).
    int32_t Init(SOutput* log, IUiRenderer* renderer, lua_State* state, int32_t rendererType,
                 IGraphic* graphic, IAudioSystem* audio, int32_t width, int32_t height,
                 const char* text, IUIAppHelper* helper, SLogicMath* math, int32_t progress,
                 int32_t progressData, int32_t computeScale) override;
    /// As Init with a progress callback of its own signature.
    int32_t InitWithProgress(SOutput* log, IUiRenderer* renderer, lua_State* state,
                             int32_t rendererType, IGraphic* graphic, IAudioSystem* audio,
                             int32_t width, int32_t height, IUIAppHelper* helper, SLogicMath* math,
                             SUIProgressCallback progress, int32_t progressData,
                             int32_t computeScale);
    /// A new script module on `state` and a UI system without renderer; 1 or 0.
    int32_t ReinitScript(lua_State* state);
    /// A new renderer and the resource folders again; 1 or 0.
    int32_t ReinitRenderer(SOutput* log, IUiRenderer* renderer, int32_t rendererType, int32_t width,
                           int32_t height);
    /// The resource lists and window types again; 1 or 0.
    int32_t ReloadResources();

    /// The UI system's display size; false (nothing done) without a UI system. The third
    /// argument is not used.
    bool SetDisplaySize(int32_t width, int32_t height, int32_t reserved) override;
    /// The UI time pulse.
    void Update(float seconds) override;
    ISelectTracker* GetSelectTracker();
    /// The UI editor's access to the live windows (owned by the manager).
    IUiData* GetUiData();
    /// Forgets the held system keys and tells the UI scripts ("MainUI.Deactivate( )").
    void Deactivate(int32_t unused);
    int32_t IsSheetCreated() const { return m_sheetCreated; }
    /// The root window "Root" (mouse pass-through) as the GUI sheet; `logoMode` is kept for the
    /// logo (0 hidden, 1 shown, 2 only the logo picture).
    void CreateDefaultSheet(int32_t logoMode) override;
    /// Loads "tvk_logo.layout" onto the sheet.
    void LoadLogoLayout();
    /// Shows the company logo in place of the logo and renders.
    void SwitchLogoWindows();
    int32_t IsSystemCreated() const;
    /// The code page of the UI's ANSI texts; empty leaves "gbk".
    void SetResourceLanguage(const char* language) override;
    std::string GetImagesetsFolder() const;
    std::string GetLayoutsFolder() const;
    /// Asks the UI scripts ("MainUI:GetViewUpPos( )") and answers what they set.
    int32_t GetViewUpPos() override;
    void SetAlternativeFontPath(const char* path);
    /// Level 0 to 4, any other 1; stored in the UI system when it exists.
    void SetFontQuality(int32_t level) override;

    // The pieces of the start-up, open for the tests.
    int32_t InitRenderer(IUiRenderer* renderer, int32_t rendererType);
    int32_t CreateRenderer(IUiRenderer* renderer);
    int32_t InitResourceGroups(int32_t width, int32_t height, int32_t computeScale);
    int32_t LoadResourceLists(SUIProgressCallback progress, int32_t progressData);
    void RegisterWindowFactories();

    /// The handlers given to the engine's UI renderer.
    static void OnDeviceLost();
    static void OnDisplaySizeChanged(uint32_t width, uint32_t height);

    /// The logo layout's windows, found by name: null until it is loaded and once they are
    /// destroyed (an editor may rebuild the whole sheet).
    CEGUI::Window* GetLogoWindow() const;
    CEGUI::Window* GetCompanyLogoWindow() const;
    CEGUI::SCEGUIRenderer* GetRenderer() const { return m_renderer; }
    CEGUI::SResourceProvider* GetResourceProvider() const { return m_resourceProvider; }
    CEGUI::LuaScriptModule* GetScriptModule() const { return m_scriptModule; }
    int32_t GetRendererType() const { return m_rendererType; }
    IGraphic* GetGraphic() const { return m_graphic; }

protected:
    ~SUIManager() override;

private:
    using STouchHandler = int32_t (SUIManager::*)(uint32_t id, int32_t x, int32_t y, int32_t x2,
                                                  int32_t y2);
    using SMouseHandler = int32_t (SUIManager::*)(float x, float y);
    using SKeyHandler = bool (*)(CEGUI::System& system, int32_t code);
    static constexpr int32_t TOUCH_KIND_COUNT = 3;
    static constexpr int32_t MOUSE_KIND_COUNT = 8;
    static constexpr int32_t KEY_KIND_COUNT = 3;

    /// The touch table's entry for a down (x2 and y2 unused).
    int32_t TouchDownEntry(uint32_t id, int32_t x, int32_t y, int32_t x2, int32_t y2);
    // The mouse table's entries.
    int32_t MouseMove(float x, float y);
    int32_t MouseWheel(float delta, float unused);
    int32_t LeftButtonDown(float x, float y);
    int32_t LeftButtonUp(float x, float y);
    int32_t RightButtonDown(float x, float y);
    int32_t RightButtonUp(float x, float y);

    static const STouchHandler s_touchHandlers[TOUCH_KIND_COUNT];
    static const SMouseHandler s_mouseHandlers[MOUSE_KIND_COUNT];
    static const SKeyHandler s_keyHandlers[KEY_KIND_COUNT];

    using SRendererFactory = int32_t (*)(SUIManager& manager, IUiRenderer* renderer);
    using SRendererRelease = void (*)(SUIManager& manager);

    static int32_t CreateEngineRenderer(SUIManager& manager, IUiRenderer* renderer);
    static void DestroyRenderer(SUIManager& manager);
    /// What Init and ReinitScript share: the configuration and a new script module.
    int32_t LoadConfig();
    int32_t CreateScriptModule(lua_State* state);
    void InstallLogger(SOutput* log);
    /// The steps of Init after the renderer exists.
    int32_t InitSystemServices(SOutput* log, IUIAppHelper* helper, SLogicMath* math);
    /// The files a list names in key order, else every matching file of the group.
    static void CreateListed(const char* listFile, const char* section, bool fonts,
                             const char* groupKey);
    /// Shutdown's toolkit part, under the guard.
    void DestroySystem();
    std::string GroupFolder(const char* group) const;

    CEGUI::SCEGUIRenderer* m_renderer = nullptr;
    CEGUI::SResourceProvider* m_resourceProvider = nullptr;
    CEGUI::LuaScriptModule* m_scriptModule = nullptr;
    SUISelectTracker* m_selectTracker = nullptr;
    SUIEditorData* m_editorData = nullptr;
    IGraphic* m_graphic = nullptr;
    static CEGUI::Window* FindNamedWindow(const std::string& name);

    // Names, not pointers: the windows may be destroyed behind the manager's back.
    std::string m_logoWindowName;
    std::string m_companyLogoWindowName;
    int32_t m_rendererType = -1;
    int32_t m_sheetCreated = 0;
    int32_t m_logoMode = 1;
    static const SRendererFactory s_rendererFactories[RENDERER_TYPE_COUNT];
    static const SRendererRelease s_rendererReleases[RENDERER_TYPE_COUNT];
};

/// The UI manager the UI scripts reach (set by the constructor; null once it is released).
extern SUIManager* g_UIMgr;
