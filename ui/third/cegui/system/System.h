#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/Singleton.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/base/WeakRef.h"
#include "ui/third/cegui/event/EventSet.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/input/ClickTracker.h"
#include "ui/third/cegui/input/JoystickState.h"
#include "ui/third/cegui/resource/ResourceProvider.h"
#include "ui/third/cegui/xml/XMLParser.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

class SLogicMath;

namespace CEGUI
{
class Font;
class ImageCodec;
class Logger;
class Renderer;
class RenderedStringParser;
class ScriptModule;
class SoundPlayer;
class UIEffectManager;
class Window;
class WindowRendererModule;

/// The UI system: the singleton at the centre of the toolkit. It owns the toolkit's other
/// singletons, logs through the UI manager's sink with a fixed prefix, and holds the client's
/// services (DPI, game speed, UI scale, UI clock, code page, alternative font paths, sound
/// player, UI effects, the script tool string). Its own events (the GUI sheet, the click settings,
/// the display size) fire on it as an event set. UI thread only.
class System : public Singleton<System>, public EventSet
{
public:
    /// The prefix of every message the system logs.
    static const char* const LogPrefix;

    /// Creates the system. Null `resourceProvider` or `xmlParser`: the system makes its own.
    /// `reserved` is kept and never read; null `dpi` means (160, 160).
    static System& create(Renderer* renderer, ResourceProvider* resourceProvider,
                          XMLParser* xmlParser, ImageCodec* imageCodec, ScriptModule* scriptModule,
                          const String& configFile, const String& logFile,
                          WindowRendererModule* windowRendererModule, SoundPlayer* soundPlayer,
                          void* reserved, const Vector2* dpi);
    /// The form of a UI re-creation: no renderer, window-renderer module or sound player, DPI
    /// (170, 170).
    static System& create(ResourceProvider* resourceProvider, ScriptModule* scriptModule);
    /// Deletes the system when it exists.
    static void destroy();

    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    Renderer* getRenderer() const { return d_renderer; }
    ResourceProvider* getResourceProvider() const { return d_resourceProvider; }
    XMLParser* getXMLParser() const { return d_xmlParser; }
    ScriptModule* getScriptingModule() const { return d_scriptModule; }
    /// The class names of the singletons the System made, in the order it made them (they are
    /// released in reverse, after the glyph texture cache).
    std::vector<String> getSingletonNames() const;
    /// Installs `scriptModule` (null: none, not owned): the installed module removes its
    /// bindings first, then the new one becomes current and creates its bindings.
    void setScriptingModule(ScriptModule* scriptModule);
    SoundPlayer* getSoundPlayer() const { return d_soundPlayer; }
    WindowRendererModule* getWindowRendererModule() const { return d_windowRendererModule; }
    const String& getVersion() const { return d_strVersion; }

    // Stock settings.
    double getSingleClickTimeout() const { return d_click_timeout; }
    double getMultiClickTimeout() const { return d_dblclick_timeout; }
    const Size& getMultiClickToleranceAreaSize() const { return d_dblclick_size; }
    /// Each stores its setting and fires its event (EventSingleClickTimeoutChanged,
    /// EventMultiClickTimeoutChanged, EventMultiClickAreaSizeChanged) on the system.
    void setSingleClickTimeout(double timeout);
    void setMultiClickTimeout(double timeout);
    void setMultiClickToleranceAreaSize(const Size& size);
    float getMouseMoveScaling() const { return d_mouseScalingFactor; }
    bool isMouseClickEventGenerationEnabled() const { return d_generateMouseClickEvents; }
    void setMouseClickEventGenerationEnabled(bool enable) { d_generateMouseClickEvents = enable; }

    // Frame.
    /// Steps the GUI sheet's tree, the UI clock, the windows with timers and the animating
    /// windows by `timeElapsed` (seconds), clamped to 0.066 and scaled by the game speed (the
    /// clock and the held touch's long-press time take the raw value). False, and nothing
    /// done, without a visible GUI sheet.
    bool injectTimePulse(float timeElapsed);
    /// Rebuilds the engine's UI queue when the drawing order changed, redraws the windows
    /// that asked for it, and submits the queue.
    void renderGUI();
    /// The UI editor's render: with a redraw requested, the whole queue is rebuilt from the
    /// sheet and the default root drawn; the caller submits with `endRendering`.
    void renderGUIForEditor();
    /// Submits the engine's UI queue.
    void endRendering();

    // Menus.
    /// Hides the shown menu and shows `menu` at (x, y) (kept on the display), in front; null
    /// does nothing.
    void showMenu(Window* menu, float x, float y);
    /// Places `menu` at screen (x, y), moved back by its size + 5 where it would pass the
    /// display's right or bottom edge, never above or left of 0; null does nothing.
    void positionMenu(Window* menu, float x, float y);
    Window* getShownMenu() const { return d_shownMenu; }
    /// Hides the shown menu: invisible, no longer modal, input released, none shown.
    void hideShownMenu();

    // Display.
    /// The renderer, the imagesets, the fonts and the GUI sheet learn the new display size; a
    /// redraw follows.
    void notifyDisplaySizeChanged(const Size& newSize);
    /// Every window of the GUI sheet's tree redraws its cached geometry at the next render.
    void invalidateAllCachedRendering();

    // Redraw.
    void signalRedraw() { d_gui_redraw = true; }
    bool isRedrawRequested() const { return d_gui_redraw; }
    void forceUpdateGUI() { d_forceUpdate = true; }
    bool isForceUpdateRequested() const { return d_forceUpdate; }
    /// Windows set it when the drawing order or visibility changes.
    void setDrawingOrderChanged(bool changed) { d_drawingOrderChanged = changed; }
    bool isDrawingOrderChanged() const { return d_drawingOrderChanged; }

    // Time, speed, sizes.
    float getCurTimeElapsed() const { return d_uiClock; }
    float getGameSpeed() const { return d_gameSpeed; }
    void setGameSpeed(float speed) { d_gameSpeed = speed; }
    const Vector2& getDPI() const { return d_dpi; }
    void setDPI(const Vector2& dpi) { d_dpi = dpi; }
    float getSystemScale() const { return d_systemScale; }
    /// The System scale itself, for loaders that point the active load scale at it.
    const float& getSystemScaleValue() const { return d_systemScale; }
    void setSystemScale(float scale) { d_systemScale = scale; }
    uint getUIQualityLevel() const { return d_qualityLevel; }
    /// 0-4; any other level stores 1.
    void setUIQualityLevel(uint level) { d_qualityLevel = level <= 4 ? level : 1; }

    // Text.
    /// The code page `String` converts ANSI text with.
    void setCodePage(const String& name);
    const String& getCodePage() const;
    /// Appends `path` unless it is empty; a path given twice is kept twice.
    void setAlternativeFontPath(const String& path);
    const std::vector<String>& getAlternativeFontPaths() const { return d_alternativeFontPaths; }

    /// The font of windows without their own (the first font created, unless set).
    Font* getDefaultFont() const { return d_defaultFont; }
    void setDefaultFont(Font* font) { d_defaultFont = font; }
    /// The font manager's font of `name`; throws UnknownObjectException (default font kept)
    /// when there is none.
    void setDefaultFont(const String& name);
    /// The parser every text-parsing window uses instead of the markup parser (null: none;
    /// not owned).
    RenderedStringParser* getDefaultCustomRenderedStringParser() const
    {
        return d_customRenderedStringParser;
    }
    void setDefaultCustomRenderedStringParser(RenderedStringParser* parser)
    {
        d_customRenderedStringParser = parser;
    }

    /// The host's logic math object (borrowed; null: none).
    void setLogicMath(SLogicMath* math) { d_logicMath = math; }
    SLogicMath* getLogicMath() const { return d_logicMath; }

    // Logging.
    void setLogSink(Logger* sink) { d_logSink = sink; }
    Logger* getLogSink() const { return d_logSink; }
    /// With a sink: LogPrefix + `message` at level 2; without: nothing.
    void logMessage(const String& message) const;
    /// False when minimum < value < maximum; otherwise logs `message` and returns true.
    bool checkRange(float minimum, float maximum, float value, const String& message) const;

    // UI effects: each forwards to the manager, or gives the default without one.
    void setUIEffectManager(UIEffectManager* manager) { d_uiEffectManager = manager; }
    UIEffectManager* getUIEffectManager() const { return d_uiEffectManager; }
    /// -1 without a manager.
    int createUIEffect(const char* name, bool flag, float x, float y, bool once);
    /// The manager's answer; false without one.
    bool removeUIEffect(int handle);
    /// As removeUIEffect, the answer dropped.
    void destroyUIEffect(int handle);
    /// -1 without a manager.
    int getInvalidUIEffectHandle() const;
    /// false without a manager.
    bool isUIEffectGone(int handle) const;
    void showUIEffect(int handle, bool visible);
    void setUIEffectScale(int handle, float scale);
    void attachUIEffect(int handle, bool flag, Window* window, float x, float y);

    /// (a << 24) | (b << 16) | (c << 8) | d on 32-bit values, without masking.
    static uint32 combineNumbers(uint32 a, uint32 b, uint32 c, uint32 d);

    // The script tool string: one process-wide text, not part of the system.
    static void setScriptToolStringByChar(const char* text);
    static void setScriptToolStringByUtf(const char* text);
    static String getScriptToolString();

    // Input settings and window bookkeeping.
    void setDoubleKeyDownEnabled(uint key, bool enabled);
    bool isDoubleKeyDownEnabled(uint key) const;
    /// Enters `window` with its flag set, or sets its flag.
    void registerTimerWindow(Window* window) { d_timerWindows[window] = true; }
    /// Clears the flag; the entry is erased by the time pulse's walk.
    void unregisterTimerWindow(Window* window);
    /// Enters `window` with `bits` or ORs them in.
    void addAnimatedWindow(Window* window, uint32 bits) { d_animatedWindows[window] |= bits; }
    /// Clears `bits`; an entry left with none is erased by the time pulse's walk.
    void removeAnimatedWindow(Window* window, uint32 bits);
    const std::map<Window*, bool>& getTimerWindows() const { return d_timerWindows; }
    const std::map<Window*, uint32>& getAnimatedWindows() const { return d_animatedWindows; }
    /// The window containing the mouse is never recomputed: false.
    bool updateWindowContainingMouse() { return false; }
    /// The window containing the mouse; never recomputed on this device, so null.
    Window* getWindowContainingMouse() const { return d_wndWithMouse; }
    /// Makes a tooltip of window type `tooltipType` the default one. No window type can be
    /// made yet, so no default tooltip results (silently).
    void setDefaultTooltip(const String& tooltipType);
    /// Makes `tooltip` (a tooltip window, not owned; null: none) the default tooltip; none once
    /// that window is destroyed. A window being destroyed is refused (none).
    void setDefaultTooltip(Window* tooltip);
    Window* getDefaultTooltip() const { return d_defaultTooltip; }
    /// Forgets `window` wherever the system points at it: the window containing the mouse, the
    /// GUI sheet, the modal target, the shielding event window, the touch target, the shown
    /// menu, its name in
    /// the shielding names and its entries in the timer and animation maps.
    void notifyWindowDestroyed(const Window* window);

    // The windows the system points at.
    Window* getGUISheet() const { return d_activeSheet; }
    /// Makes `sheet` (or null) the sheet, lays it out against the display and fires
    /// EventGUISheetChanged on the system; answers the previous sheet.
    Window* setGUISheet(Window* sheet);
    Window* getModalTarget() const { return d_modalTarget; }
    /// The window that keys and string input stop at and that mouse and touch targets are kept
    /// inside; null clears it.
    void setModalTarget(Window* target) { d_modalTarget = target; }
    /// The modifier bits held (SystemKey).
    uint getSystemKeys() const { return d_sysKeys; }
    Window* getShieldingEventWindow() const { return d_shieldingEventWindow; }
    void setShieldingEventWindow(Window* window) { d_shieldingEventWindow = window; }
    /// Adds `name` unless an equal name is listed; `recursive` also adds the names of the
    /// descendants of the registered window of that name, when there is one.
    void addToShieldingWindowList(const String& name, bool recursive = false);
    /// Removes the first equal name; `recursive` also the descendants' names.
    void deleteFromShieldingWindowList(const String& name, bool recursive = false);
    bool isInShieldingWindowList(const String& name) const;
    void clearShieldingWindowList() { d_shieldingWindowNames.clear(); }
    const std::vector<String>& getShieldingWindowNames() const { return d_shieldingWindowNames; }
    /// The window receiving the current touch sequence; set by touch injection.
    Window* getTouchTarget() const { return d_touchTarget; }
    void setTouchTarget(Window* window) { d_touchTarget = window; }
    /// Ends the touch target's sequence: the target is forgotten, then gets a touch-up that
    /// stays local (`bUser` false) with id 0, the touch count and touch 0's last position.
    void chgTouchTarget();

    // Input injection: touches and the mouse. Each answers whether a window handled the input.
    /// A touch starts: its window becomes the touch target for the whole sequence; a second
    /// tap soon enough on the same spot of a window that wants multi-click events is a double
    /// tap. EventTouchDown also goes to the global set directly.
    bool injectTouchDown(uint32 id, float x, float y);
    /// A touch ends on the window under it (the touch target while it is in reach); a click
    /// follows when the touch stayed on its window and within the tap's area.
    bool injectTouchUp(uint32 id, float x, float y);
    /// A touch moves; (px, py) is the caller's previous point: more than 5 pixels from it on
    /// either axis and no long press follows.
    bool injectTouchMove(uint32 id, float x, float y, float px, float py);
    /// The long press of the held touch, at its touch-down point; false without a touch target.
    bool injectTouchLongDown();
    /// The last position of touch `id`; (0, 0) when it is not down.
    Vector2 getTouchPosition(uint32 id) const;
    /// Throws InvalidRequestException for a button outside 0-4.
    bool injectMouseButtonDown(MouseButton button);
    /// Throws InvalidRequestException for a button outside 0-4.
    bool injectMouseButtonUp(MouseButton button);
    /// Moves the cursor by the delta times the mouse-move scaling; no window is told. False.
    bool injectMouseMove(float deltaX, float deltaY);
    /// Moves the cursor; no window is told. False.
    bool injectMousePosition(float x, float y);
    /// The wheel goes to the window under the cursor and up its parents until one handles it,
    /// the modal target being the last.
    bool injectMouseWheelChange(float delta);
    /// The window that pointer input at `position` (screen pixels) goes to; null without a
    /// visible GUI sheet.
    Window* getTargetWindow(const Vector2& position) const;
    /// The bits of the mouse buttons held (SystemKey mouse bits).
    uint getMouseKeys() const { return d_mouseKeys; }
    /// Touches down: +1 per touch down, -1 per touch up.
    int32_t getTouchCount() const { return d_touchCount; }
    /// The touches held: one per id from its dispatched touch down (or first move) to its
    /// touch up.
    size_t getHeldTouchCount() const { return d_touchPositions.size(); }
    /// 1 held since its touch down, 2 after a touch up, 3 after a move, 0 after a long press.
    uint32 getTouchPhase() const { return d_touchPhase; }

    // Input injection: keys, text, joystick, sensors.
    /// The window keys go to: the deepest active window under the modal target (itself when
    /// none is active), else under the sheet; null without a visible GUI sheet.
    Window* getKeyboardTargetWindow() const;
    /// Codes from 255 on: false. Numpad Enter (156) is Return (28). A second press of a key
    /// whose double key is enabled, after a release and soon enough, is a double key down; what
    /// no window takes fires EventKeyDownUnhandled or EventDoubleKeyDownUnhandled globally.
    bool injectKeyDown(uint key);
    /// As injectKeyDown; EventKeyUpUnhandled globally when no window takes it.
    bool injectKeyUp(uint key);
    bool injectChar(utf32 codePoint);
    /// A whole zero-terminated UTF-16 text for the keyboard target and its parents.
    bool injectStringInput(const uint16_t* text);
    /// Forgets the held modifiers (the application lost the keyboard).
    void resetSystemKeys();
    /// Hundredths of a degree, negative when centred.
    bool injectJoystickPOV(int32_t angle);
    /// The first stick: `subAxis` 0 is left/right, any other up/down.
    bool injectJoystickAxisX(int32_t subAxis, int32_t position);
    /// The second stick.
    bool injectJoystickAxisY(int32_t subAxis, int32_t position);
    /// False for a button outside 0-31.
    bool injectJoystickButtonDown(uint32 button);
    bool injectJoystickButtonUp(uint32 button);
    const JoystickState& getJoystickState() const { return d_joystick; }
    /// EventAccelerationChanged on the global set only.
    bool injectAccelerationChanged(float x, float y, float z);
    /// EventGyroscopeChanged on the global set only.
    bool injectGyroscopeChanged(float x, float y, float z);

    // Sounds.
    /// Plays the file the sound-effect registry gives `name` through the sound player (the
    /// empty file name for an unknown one, which the player ignores).
    void playSound(const String& name) const;

    // Scripts: an exception from the script module is logged and the call returns.
    void executeScriptFile(const String& filename, const String& resourceGroup = String()) const;
    /// 0 when there is no script module or it threw.
    int executeScriptGlobal(const String& functionName) const;
    void executeScriptString(const String& str) const;

private:
    System(Renderer* renderer, ResourceProvider* resourceProvider, XMLParser* xmlParser,
           ImageCodec* imageCodec, ScriptModule* scriptModule, const String& configFile,
           WindowRendererModule* windowRendererModule, SoundPlayer* soundPlayer, void* reserved,
           const Vector2& dpi);
    void createSingletons();
    void addStandardWindowFactories();
    static void routeLogMessage(const String& message);
    /// The two walks of the time pulse, each from its cursor so that windows may register or
    /// unregister (themselves or others) from their callbacks.
    void stepTimerWindows(float step);
    void stepAnimatedWindows(float step);
    /// Counts the held, unmoved touch's time and makes its long press once at 0.6 s.
    void stepLongPress(float elapsed);
    /// The ending rule: a touch target that `window` neither is nor contains ends its sequence.
    void endTouchTargetOutside(const Window* window);
    /// The touch's arguments for `target`, with the point as injected and as the target sees it.
    TouchEventArgs makeTouchArgs(Window* target, uint32 id, const Vector2& point) const;
    /// Counts a touch down into the left button's run; a new run starts with the tap's area.
    void trackTouchClick(Window* target, const Vector2& position);
    /// Counts a press of `button` into its run; a new run starts with the multi-click area.
    void trackMouseClick(MouseButton button, Window* target, const Vector2& position);
    /// The cursor's arguments for `target` (which may be null).
    MouseEventArgs makeMouseArgs(Window* target, MouseButton button) const;
    /// Hides the shown menu unless the input went to a window other than the menu, one inside
    /// it or the sheet.
    void hideMenuUnlessElsewhere(const Window* target);
    static uint mouseButtonToSyskey(MouseButton button);
    /// Calls the shielding event window's clicked or not-clicked handler for a touch up on
    /// `target`.
    void tellShieldingEventWindow(const Window* target, TouchEventArgs& args);
    /// The registered window of `name`, or null (silently).
    static const Window* findWindow(const String& name);
    /// Notes a modifier key going down or up; the SystemKey bit that changes with it, or 0.
    uint keyCodeToSyskey(uint key, bool down);
    /// Counts a press of `key` into its run: only a press after a release continues it.
    void trackKeyPress(uint key, Window* target);
    bool injectJoystickAxis(JoystickState::SourceType axis, int32_t subAxis, int32_t position);
    bool injectJoystickButton(uint32 button, bool pressed);
    bool fireDeviceReading(int id, float x, float y, float z);
    /// Frees the windows destroyed since the last frame (the window manager's dead pool).
    void cleanDeadPool();

    // Stock fields.
    Renderer* d_renderer;
    ResourceProvider* d_resourceProvider;
    /// The provider the system made when none was given.
    std::unique_ptr<ResourceProvider> d_ownResourceProvider;
    Window* d_wndWithMouse = nullptr;
    Window* d_activeSheet = nullptr;
    Window* d_modalTarget = nullptr;
    String d_strVersion;
    uint d_sysKeys = 0;
    /// Which key of each modifier pair is held.
    bool d_lshift = false;
    bool d_rshift = false;
    bool d_lctrl = false;
    bool d_rctrl = false;
    bool d_lalt = false;
    bool d_ralt = false;
    double d_click_timeout = 0.0;
    double d_dblclick_timeout = 0.33;
    Size d_dblclick_size{12.0f, 12.0f};
    ScriptModule* d_scriptModule;
    String d_termScriptName;
    float d_mouseScalingFactor = 1.0f;
    XMLParser* d_xmlParser;
    /// The parser the system made when none was given.
    std::unique_ptr<XMLParser> d_ownXmlParser;
    [[maybe_unused]] ImageCodec* d_imageCodec;
    Font* d_defaultFont = nullptr;
    RenderedStringParser* d_customRenderedStringParser = nullptr;
    WeakRef<Window> d_defaultTooltip;
    bool d_weOwnTooltip = false;
    bool d_generateMouseClickEvents = true;
    bool d_gui_redraw = false;

    // Added fields, in order.
    bool d_drawingOrderChanged = false;
    Window* d_shieldingEventWindow = nullptr;
    std::map<Window*, bool> d_timerWindows;
    std::vector<String> d_shieldingWindowNames;
    std::map<Window*, uint32> d_animatedWindows;
    /// One run of presses per key code.
    std::vector<ClickTracker> d_keyTrackers;
    WindowRendererModule* d_windowRendererModule;
    SoundPlayer* d_soundPlayer;
    Window* d_shownMenu = nullptr;
    bool d_forceUpdate = false;
    UIEffectManager* d_uiEffectManager = nullptr;
    float d_uiClock = 0.0f;
    Logger* d_logSink = nullptr;
    /// The key of the last press that started a run.
    uint d_lastKey = 0;
    JoystickState d_joystick;
    Vector2 d_dpi;
    float d_systemScale = 1.0f;
    std::vector<String> d_alternativeFontPaths;
    /// The walks' positions; at the end while no walk runs.
    std::map<Window*, bool>::iterator d_timerCursor;
    std::map<Window*, uint32>::iterator d_animatedCursor;
    Window* d_touchTarget = nullptr;
    /// Touches down (+1 per down, -1 per up).
    int32_t d_touchCount = 0;
    /// The last position of each touch that is down, by touch id.
    std::map<uint32, Vector2> d_touchPositions;
    uint32 d_touchPhase = 0;
    /// The mouse buttons' runs of clicks; touches use the left button's.
    std::array<ClickTracker, MouseButtonCount> d_mouseTrackers;
    /// The bits of the mouse buttons held, apart from the keyboard's system keys.
    uint d_mouseKeys = 0;
    Vector2 d_lastTouchDownPosition;
    /// The UI clock at the last touch down.
    float d_touchDownTime = 0.0f;
    /// How long the touch has been held unmoved.
    float d_longPressTime = 0.0f;
    uint8_t d_longDownFired = 0;
    uint d_qualityLevel = 1;
    float d_gameSpeed = 1.0f;

    [[maybe_unused]] void* d_reserved;
    SLogicMath* d_logicMath = nullptr;
    /// A singleton the system made, with its class name.
    struct OwnedSingleton
    {
        const char* name;
        std::shared_ptr<void> object;
    };
    /// The singletons the system made, released in reverse order.
    std::vector<OwnedSingleton> d_singletons;
};
} // namespace CEGUI
