/*
 * Runs the UI toolkit as one object: it builds the managers and window factories, drives time and
 * drawing, and tracks windows it does not own. A host creates it, sends time to injectTimePulse
 * and calls renderGUI, which draws the active sheet when a redraw is due. The sheet, touch target,
 * modal target and shown menu are plain pointers, so notifyWindowDestroyed has to hear of a dying
 * window before they are used again. Scripts, sounds and effects pass through to modules that may
 * be absent; those calls then do nothing or return a fallback.
 */
#include "ui/third/cegui/system/System.h"

#include "ui/third/cegui/anim/PhysicMethodManager.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/LogRoute.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/event/GlobalEventSet.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/font/GlyphTextureCache.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/layout/WindowDataManager.h"
#include "ui/third/cegui/render/Renderer.h"
#include "ui/third/cegui/render/RenderingRoot.h"
#include "ui/third/cegui/render/RenderingWindow.h"
#include "ui/third/cegui/render/UIEffectManager.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/scheme/SchemeManager.h"
#include "ui/third/cegui/scheme/SoundEffectManager.h"
#include "ui/third/cegui/script/ScriptModule.h"
#include "ui/third/cegui/system/Config_xmlHandler.h"
#include "ui/third/cegui/system/Logger.h"
#include "ui/third/cegui/system/MouseCursor.h"
#include "ui/third/cegui/system/SoundPlayer.h"
#include "ui/third/cegui/widgets/Checkbox.h"
#include "ui/third/cegui/widgets/ComboDropList.h"
#include "ui/third/cegui/widgets/Combobox.h"
#include "ui/third/cegui/widgets/DragContainer.h"
#include "ui/third/cegui/widgets/Editbox.h"
#include "ui/third/cegui/widgets/FrameWindow.h"
#include "ui/third/cegui/widgets/ItemEntry.h"
#include "ui/third/cegui/widgets/ItemListbox.h"
#include "ui/third/cegui/widgets/Listbox.h"
#include "ui/third/cegui/widgets/MenuItem.h"
#include "ui/third/cegui/widgets/Menubar.h"
#include "ui/third/cegui/widgets/MultiLineEditbox.h"
#include "ui/third/cegui/widgets/PopupMenu.h"
#include "ui/third/cegui/widgets/ProgressBar.h"
#include "ui/third/cegui/widgets/PushButton.h"
#include "ui/third/cegui/widgets/RadioButton.h"
#include "ui/third/cegui/widgets/ScrollablePane.h"
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "ui/third/cegui/widgets/ScrolledContainer.h"
#include "ui/third/cegui/widgets/Slider.h"
#include "ui/third/cegui/widgets/Spinner.h"
#include "ui/third/cegui/widgets/TabButton.h"
#include "ui/third/cegui/widgets/TabControl.h"
#include "ui/third/cegui/widgets/Thumb.h"
#include "ui/third/cegui/widgets/Titlebar.h"
#include "ui/third/cegui/widgets/Tooltip.h"
#include "ui/third/cegui/widgets/Tree.h"
#include "ui/third/cegui/window/CoordConverter.h"
#include "ui/third/cegui/window/GUISheet.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"
#include "ui/third/cegui/xml/RapidXMLParser.h"

#include <algorithm>
#include <clocale>
#include <exception>
#include <memory>

namespace CEGUI
{
namespace system_detail
{
// Key codes the double-key-down setting covers.
constexpr size_t KEY_TRACKER_COUNT = 255;

// The longest step one pulse applies: a long frame (a hitch, a load) must not make the UI
// jump. Compared in double; the step taken is the float.
constexpr double MAX_PULSE_STEP = 0.066;
constexpr float MAX_PULSE_STEP_FLOAT = 0.066f;

// A menu moved back from the display's edge keeps this gap to the point it opened at.
constexpr float MENU_EDGE_GAP = 5.0f;

// The one string that the two script tool setters and the getter share. It is made at first use
// and belongs to no System, so its text survives destroy and create.
String& scriptToolString()
{
    static String text;
    return text;
}
} // namespace system_detail

const char* const System::LogPrefix = "Tolvek GameUI ";

// An existing System is destroyed first, so references to it, its singletons and its windows are
// dead after this call. The result of new is not kept here: the constructor registers the object
// with Singleton, and destroy deletes it from there. A null `dpi` gives 160 by 160.
System& System::create(Renderer* renderer, ResourceProvider* resourceProvider, XMLParser* xmlParser,
                       ImageCodec* imageCodec, ScriptModule* scriptModule, const String& configFile,
                       const String& logFile, WindowRendererModule* windowRendererModule,
                       SoundPlayer* soundPlayer, void* reserved, const Vector2* dpi)
{
    // The log file name is not used: the system keeps no log of its own.
    (void)logFile;
    destroy();
    new System(renderer, resourceProvider, xmlParser, imageCodec, scriptModule, configFile,
               windowRendererModule, soundPlayer, reserved, dpi ? *dpi : Vector2(160.0f, 160.0f));
    return getSingleton();
}

// The short form without a renderer, sound player or configuration file. The constructor makes its
// own XML parser for the null one, and code that needs the renderer tests for null before using
// it.
System& System::create(ResourceProvider* resourceProvider, ScriptModule* scriptModule)
{
    const Vector2 dpi(170.0f, 170.0f);
    return create(nullptr, resourceProvider, nullptr, nullptr, scriptModule, String(), String(),
                  nullptr, nullptr, nullptr, &dpi);
}

void System::destroy()
{
    // Deleting null does nothing, so this may be called when no System exists.
    delete getSingletonPtr();
}

// The order matters: the provider and parser come first, then the configuration is read, then the
// managers and factories are made, and only then are the configured resources loaded, since they
// need those managers. The init script runs last and finds all of it in place. Both walk cursors
// start at the end of their maps because no pulse is running.
System::System(Renderer* renderer, ResourceProvider* resourceProvider, XMLParser* xmlParser,
               ImageCodec* imageCodec, ScriptModule* scriptModule, const String& configFile,
               WindowRendererModule* windowRendererModule, SoundPlayer* soundPlayer, void* reserved,
               const Vector2& dpi)
    : Singleton<System>(this), d_renderer(renderer), d_resourceProvider(resourceProvider),
      d_scriptModule(scriptModule), d_xmlParser(xmlParser), d_imageCodec(imageCodec),
      d_keyTrackers(system_detail::KEY_TRACKER_COUNT), d_windowRendererModule(windowRendererModule),
      d_soundPlayer(soundPlayer), d_dpi(dpi), d_timerCursor(d_timerWindows.end()),
      d_animatedCursor(d_animatedWindows.end()), d_reserved(reserved)
{
    // Set before anything else in the body, so messages from the steps below already go through
    // this System.
    setLogRoute(&System::routeLogMessage);
    // Numbers in UI files and scripts are read and written with a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    // A provider passed in stays the caller's. One made here is owned by d_ownResourceProvider,
    // while the raw pointer serves both cases; the parser below follows the same pattern.
    if (!d_resourceProvider)
    {
        d_ownResourceProvider = std::make_unique<DefaultResourceProvider>();
        d_resourceProvider = d_ownResourceProvider.get();
    }
    if (!d_xmlParser)
    {
        d_ownXmlParser = std::make_unique<RapidXMLParser>();
        d_xmlParser = d_ownXmlParser.get();
    }
    // The parser needs its provider before the configuration file is loaded through it.
    d_xmlParser->setResourceProvider(d_resourceProvider);

    // With an empty file name the handler stays empty: the resource steps below have nothing to
    // carry out and both script names are empty.
    Config_xmlHandler config;
    if (!configFile.empty())
        config.load(*d_xmlParser, configFile, String());
    d_strVersion = "0.7.1";
    createSingletons();
    // Needs the WindowFactoryManager that createSingletons has just made.
    addStandardWindowFactories();

    // Directories and default groups are set before the auto-load, which has to find its files
    // through them.
    config.initialiseResourceGroupDirectories(*d_resourceProvider);
    config.initialiseDefaultResourceGroups(*d_resourceProvider);
    config.loadAutoResources();
    d_termScriptName = config.getTerminateScriptName();
    if (d_scriptModule)
    {
        // Made current before the init script runs, so the script works with this module.
        ScriptModule::setCurrent(d_scriptModule);
        if (!config.getInitScriptName().empty())
            executeScriptFile(config.getInitScriptName());
    }
}

System::~System()
{
    // Scripts may hold the System (and the singletons that go with it) past the UI.
    ScriptModule::notifyObjectDestroyed(this, "CEGUI::System");
    // Runs while the windows and managers still exist and the module is still current.
    // executeScriptFile catches what the script throws, so nothing escapes the destructor from
    // here.
    if (d_scriptModule && !d_termScriptName.empty())
        executeScriptFile(d_termScriptName);
    // Another module may have become current in the meantime; that one is left in place.
    if (d_scriptModule && ScriptModule::getCurrent() == d_scriptModule)
        ScriptModule::setCurrent(nullptr);
    // The windows go before the singletons that made them and their renderers.
    if (WindowManager* windows = WindowManager::getSingletonPtr())
    {
        // Destroyed windows wait in the dead pool, so the second call is what frees them while
        // their managers are still there.
        windows->destroyAllWindows();
        windows->cleanDeadPool();
    }
    // The glyph texture cache goes first; then the rest in reverse order.
    delete GlyphTextureCache::getSingletonPtr();
    // Popping from the back releases the last one made first, from PhysicMethodManager down to
    // ImagesetManager. Clearing the vector in one go would not promise that order.
    while (!d_singletons.empty())
        d_singletons.pop_back();
    // These go after the singletons, because several managers hold the raw provider pointer. The
    // parser was given it as well and so goes before the provider.
    d_ownXmlParser.reset();
    d_ownResourceProvider.reset();
    // A route that someone else has installed since is kept.
    if (getLogRoute() == &System::routeLogMessage)
        setLogRoute(nullptr);
}

// The order of the entries is also the order of teardown, reversed in the destructor: a manager
// that uses another while it is destroyed must be added after it. The managers that read files get
// the provider before they are stored.
void System::createSingletons()
{
    // The toolkit's singletons in their order.
    auto imagesets = std::make_shared<ImagesetManager>();
    imagesets->setResourceProvider(d_resourceProvider);
    d_singletons.push_back({"ImagesetManager", imagesets});
    auto fonts = std::make_shared<FontManager>();
    fonts->setResourceProvider(d_resourceProvider);
    d_singletons.push_back({"FontManager", fonts});
    d_singletons.push_back({"WindowFactoryManager", std::make_shared<WindowFactoryManager>()});
    d_singletons.push_back({"WindowManager", std::make_shared<WindowManager>()});
    d_singletons.push_back({"WindowDataManager", std::make_shared<WindowDataManager>()});
    auto schemes = std::make_shared<SchemeManager>();
    schemes->setResourceProvider(d_resourceProvider);
    d_singletons.push_back({"SchemeManager", schemes});
    d_singletons.push_back({"MouseCursor", std::make_shared<MouseCursor>()});
    d_singletons.push_back({"GlobalEventSet", std::make_shared<GlobalEventSet>()});
    d_singletons.push_back({"WidgetLookManager", std::make_shared<WidgetLookManager>()});
    d_singletons.push_back({"WindowRendererManager", std::make_shared<WindowRendererManager>()});
    d_singletons.push_back({"SoundEffectManager", std::make_shared<SoundEffectManager>()});
    d_singletons.push_back({"PhysicMethod", std::make_shared<PhysicMethodManager>()});
}

// Gives the names in creation order. They are the labels set in createSingletons, not always the
// class names: PhysicMethodManager is listed as "PhysicMethod".
std::vector<String> System::getSingletonNames() const
{
    std::vector<String> names;
    for (const OwnedSingleton& singleton : d_singletons)
        names.emplace_back(singleton.name);
    return names;
}

void System::addStandardWindowFactories()
{
    // One factory per window class, each added here at its place as its class is built.
    WindowFactoryManager& factories = WindowFactoryManager::getSingleton();
    factories.addFactory<GUISheet>();
    factories.addFactory<DragContainer>();
    factories.addFactory<ScrolledContainer>();
    factories.addFactory<Checkbox>();
    factories.addFactory<PushButton>();
    factories.addFactory<RadioButton>();
    factories.addFactory<Combobox>();
    factories.addFactory<ComboDropList>();
    factories.addFactory<Editbox>();
    factories.addFactory<FrameWindow>();
    factories.addFactory<ItemEntry>();
    factories.addFactory<Listbox>();
    factories.addFactory<Menubar>();
    factories.addFactory<PopupMenu>();
    factories.addFactory<MenuItem>();
    factories.addFactory<MultiLineEditbox>();
    factories.addFactory<ProgressBar>();
    factories.addFactory<ScrollablePane>();
    factories.addFactory<Scrollbar>();
    factories.addFactory<Slider>();
    factories.addFactory<Spinner>();
    factories.addFactory<TabButton>();
    factories.addFactory<TabControl>();
    factories.addFactory<Thumb>();
    factories.addFactory<Titlebar>();
    factories.addFactory<Tooltip>();
    factories.addFactory<ItemListbox>();
    factories.addFactory<Tree>();
    // Layouts that ask for "DefaultGUISheet" get a plain GUISheet.
    factories.addWindowTypeAlias("DefaultGUISheet", GUISheet::WidgetTypeName);
}

// Static, so that it can serve as the log route; a message that arrives while no System exists is
// dropped.
void System::routeLogMessage(const String& message)
{
    if (const System* system = getSingletonPtr())
        system->logMessage(message);
}

// Returns false when there is no visible sheet, and then nothing advances, not even the UI clock.
// Otherwise the pulse is cut to the longest step and then scaled: 0.2 seconds at game speed 2
// becomes 0.066 and then 0.132, so the scaled step can exceed the limit.
bool System::injectTimePulse(float timeElapsed)
{
    if (!d_activeSheet || !d_activeSheet->isVisible())
        return false;
    const float clamped = static_cast<double>(timeElapsed) < system_detail::MAX_PULSE_STEP
                              ? timeElapsed
                              : system_detail::MAX_PULSE_STEP_FLOAT;
    const float step = clamped * d_gameSpeed;
    d_activeSheet->update(step);
    // The clock and the long press take the real elapsed time, neither cut nor scaled, so touch
    // times do not depend on game speed.
    d_uiClock += timeElapsed;
    if (GlyphTextureCache* cache = GlyphTextureCache::getSingletonPtr())
        cache->update();
    stepLongPress(timeElapsed);
    stepTimerWindows(step);
    stepAnimatedWindows(step);
    return true;
}

// The cursor moves on before the window is called, because a timer handler may destroy windows. If
// the handler of A destroys B, the next entry, the cursor stands on B and notifyWindowDestroyed
// moves it past B before erasing it. The cursor is a member for that reason. Entries marked false
// by unregisterTimerWindow are erased here.
void System::stepTimerWindows(float step)
{
    d_timerCursor = d_timerWindows.begin();
    while (d_timerCursor != d_timerWindows.end())
    {
        const auto entry = d_timerCursor++;
        if (entry->second)
            entry->first->updateTimers(step);
        else
            d_timerWindows.erase(entry);
    }
}

// Walks like stepTimerWindows, but each entry holds a set of bits and is stepped while one of them
// remains. With bits 3, removing 1 leaves 2 and the window still moves; removing 2 as well leaves
// 0, and the next walk erases the entry.
void System::stepAnimatedWindows(float step)
{
    d_animatedCursor = d_animatedWindows.begin();
    while (d_animatedCursor != d_animatedWindows.end())
    {
        const auto entry = d_animatedCursor++;
        if (entry->second != 0)
            entry->first->updateMotion(step);
        else
            d_animatedWindows.erase(entry);
    }
}

// Draws the sheet only when a redraw is due, but ends the renderer's frame and empties the dead
// pool on each call. The pool is emptied after drawing, so no window is freed while the sheet
// renders.
void System::renderGUI()
{
    // A changed drawing order empties the engine's queue, and only a render fills it again:
    // the change counts as a redraw request, or the whole UI would vanish until the next one.
    if (d_drawingOrderChanged)
    {
        if (d_renderer)
            d_renderer->beginRendering();
        d_gui_redraw = true;
    }
    if (d_gui_redraw)
    {
        if (d_activeSheet)
        {
            RenderingSurface* surface = d_activeSheet->getTargetRenderingSurface();
            // After a change of drawing order the surface's old geometry is dropped, so that the
            // render below queues it afresh in the new order.
            if (d_drawingOrderChanged && surface)
                surface->clearGeometry();
            d_activeSheet->render(false);
        }
        else if (d_renderer)
        {
            // With no sheet left, the geometry of the last one must go, or it would stay on the
            // screen.
            d_renderer->getDefaultRenderingRoot().clearGeometry();
        }
        d_gui_redraw = false;
    }
    // Cleared only here, because the block above still reads it to decide whether to clear the
    // surface.
    d_drawingOrderChanged = false;
    endRendering();
    cleanDeadPool();
    if (d_forceUpdate)
    {
        if (d_renderer)
            d_renderer->reservedSlot26();
        d_forceUpdate = false;
    }
}

// Unlike renderGUI, this rebuilds all geometry on each redraw and draws the default root itself
// straight away. It does not call endRendering, and it leaves d_drawingOrderChanged as it is.
void System::renderGUIForEditor()
{
    if (d_gui_redraw)
    {
        if (d_renderer)
            d_renderer->beginRendering();
        if (d_activeSheet)
        {
            if (RenderingSurface* surface = d_activeSheet->getTargetRenderingSurface())
            {
                surface->clearGeometry();
                // A rendering window is drawn through its owner, which holds geometry of its own
                // that has to be cleared too. The check is what makes the cast valid.
                if (surface->isRenderingWindow())
                    static_cast<RenderingWindow*>(surface)->getOwner().clearGeometry();
            }
            d_activeSheet->render(false);
        }
        d_gui_redraw = false;
        if (d_renderer)
            d_renderer->getDefaultRenderingRoot().draw();
    }
    cleanDeadPool();
}

void System::endRendering()
{
    if (d_renderer)
        d_renderer->endRendering();
}

// The renderer takes the new size first, because the cursor and the sheet work out their pixels
// from it. The event comes last, so subscribers find images, fonts, cursor and sheet already
// adjusted.
void System::notifyDisplaySizeChanged(const Size& newSize)
{
    if (d_renderer)
        d_renderer->setDisplaySize(newSize);
    if (ImagesetManager* imagesets = ImagesetManager::getSingletonPtr())
        imagesets->notifyDisplaySizeChanged(newSize);
    if (FontManager* fonts = FontManager::getSingletonPtr())
        fonts->notifyDisplaySizeChanged(newSize);
    // The cursor's constraint is kept as parts of the display.
    if (MouseCursor* cursor = MouseCursor::getSingletonPtr())
    {
        // Setting the same area again moves the cursor inside the new display: at x 1000 with the
        // whole display allowed, a change to a width of 800 puts it at 799. The copy is needed
        // because the getter returns a reference to the member being set.
        const URect area = cursor->getUnifiedConstraintArea();
        cursor->setUnifiedConstraintArea(&area);
    }
    // The sheet's area is relative to the display: a sheet made before the display had a size
    // takes it now, and its children follow through their own parent-sized handlers.
    if (d_activeSheet)
    {
        WindowEventArgs args(nullptr);
        d_activeSheet->onParentSized(args);
        d_activeSheet->notifyScreenAreaChanged();
    }
    invalidateAllCachedRendering();
    EventArgs changed;
    fireEvent(EventDisplaySizeChanged, changed);
}

// Returns the sheet that was active and does not destroy it, so the caller decides what becomes of
// it. Null is allowed and leaves no active sheet. A new sheet is sized to the display before the
// event fires.
Window* System::setGUISheet(Window* sheet)
{
    Window* const previous = d_activeSheet;
    d_activeSheet = sheet;
    if (sheet)
    {
        WindowEventArgs args(nullptr);
        sheet->onParentSized(args);
    }
    WindowEventArgs changed(sheet);
    fireEvent(EventGUISheetChanged, changed);
    return previous;
}

// The value is stored before the event fires, so a subscriber that asks for it reads the new one.
// The two setters below do the same.
void System::setSingleClickTimeout(double timeout)
{
    d_click_timeout = timeout;
    EventArgs changed;
    fireEvent(EventSingleClickTimeoutChanged, changed);
}

void System::setMultiClickTimeout(double timeout)
{
    d_dblclick_timeout = timeout;
    EventArgs changed;
    fireEvent(EventMultiClickTimeoutChanged, changed);
}

void System::setMultiClickToleranceAreaSize(const Size& size)
{
    d_dblclick_size = size;
    EventArgs changed;
    fireEvent(EventMultiClickAreaSizeChanged, changed);
}

void System::setDefaultFont(const String& name)
{
    // The lookup throws for an unknown name before anything changes.
    d_defaultFont = &FontManager::getSingleton().get(name);
}

void System::invalidateAllCachedRendering()
{
    if (d_activeSheet)
        d_activeSheet->invalidate(true);
    signalRedraw();
}

void System::cleanDeadPool()
{
    if (WindowManager* windows = WindowManager::getSingletonPtr())
        windows->cleanDeadPool();
}

// Only one menu is shown at a time: the previous one is hidden first, even if it is the same menu
// at a new place. A null `menu` leaves the shown one alone.
void System::showMenu(Window* menu, float x, float y)
{
    if (!menu)
        return;
    hideShownMenu();
    d_shownMenu = menu;
    positionMenu(menu, x, y);
    menu->show();
    menu->moveToFront();
}

void System::positionMenu(Window* menu, float x, float y)
{
    if (!menu)
        return;
    const Size size = menu->getUnclippedOuterRect().getSize();
    if (d_renderer)
    {
        const Size& display = d_renderer->getDisplaySize();
        // A menu that would cross the right edge opens to the left of the point instead. On a
        // display 800 wide, a menu of 200 at x 700 would end at 900, so it moves to 700 - 205 =
        // 495.
        if (x + size.d_width > display.d_width)
            x -= size.d_width + system_detail::MENU_EDGE_GAP;
        if (y + size.d_height > display.d_height)
            y -= size.d_height + system_detail::MENU_EDGE_GAP;
    }
    // A menu too large for either side starts at the edge: 750 wide at x 100 would move to -655
    // and is put at 0.
    Vector2 position(std::max(x, 0.0f), std::max(y, 0.0f));
    // The position so far is in screen pixels, while a child window is placed relative to its
    // parent.
    if (const Window* parent = menu->getParent())
        position = CoordConverter::screenToWindow(parent, &position);
    menu->setPosition(UVector2(UDim(0.0f, position.d_x), UDim(0.0f, position.d_y)));
}

void System::hideShownMenu()
{
    Window* const menu = d_shownMenu;
    if (!menu)
        return;
    // Forgotten before hide, whose handlers may call back into showMenu or this method and must
    // not find the menu still listed.
    d_shownMenu = nullptr;
    menu->hide();
    if (d_modalTarget == menu)
        d_modalTarget = nullptr;
    menu->releaseInput();
}

void System::setCodePage(const String& name)
{
    setCodePageName(name);
}

const String& System::getCodePage() const
{
    return getCodePageName();
}

// Paths are kept in the order given, duplicates included; an empty one is ignored.
void System::setAlternativeFontPath(const String& path)
{
    if (!path.empty())
        d_alternativeFontPaths.push_back(path);
}

// Without a sink the message is dropped. Each message goes out at the Standard level, whatever its
// content.
void System::logMessage(const String& message) const
{
    if (d_logSink)
        d_logSink->logEvent(LogPrefix + message, Standard);
}

// Returns true when the value is out of range, after logging the message. Both bounds are
// excluded: between 0 and 1, a value of 0.5 gives false, while 0 and 1 give true. NaN fails both
// comparisons and gives true as well.
bool System::checkRange(float minimum, float maximum, float value, const String& message) const
{
    if (minimum < value && value < maximum)
        return false;
    logMessage(message);
    return true;
}

// Without an effect manager the result is -1, the same value getInvalidUIEffectHandle then gives,
// so comparing the two still works.
int System::createUIEffect(const char* name, bool flag, float x, float y, bool once)
{
    return d_uiEffectManager ? d_uiEffectManager->createEffect(name, flag, x, y, once) : -1;
}

bool System::removeUIEffect(int handle)
{
    return d_uiEffectManager ? d_uiEffectManager->removeEffect(handle) : false;
}

void System::destroyUIEffect(int handle)
{
    if (d_uiEffectManager)
        d_uiEffectManager->removeEffect(handle);
}

int System::getInvalidUIEffectHandle() const
{
    return d_uiEffectManager ? d_uiEffectManager->getInvalidHandle() : -1;
}

// False also covers the case of no manager, where no handle can be looked up.
bool System::isUIEffectGone(int handle) const
{
    return d_uiEffectManager ? d_uiEffectManager->isEffectGone(handle) : false;
}

void System::showUIEffect(int handle, bool visible)
{
    if (d_uiEffectManager)
        d_uiEffectManager->showEffect(handle, visible);
}

void System::setUIEffectScale(int handle, float scale)
{
    if (d_uiEffectManager)
        d_uiEffectManager->setEffectScale(handle, scale);
}

void System::attachUIEffect(int handle, bool flag, Window* window, float x, float y)
{
    if (d_uiEffectManager)
        d_uiEffectManager->attachEffect(handle, flag, window, x, y);
}

// Packs four bytes with `a` highest: 1, 2, 3, 4 give 0x01020304. Each value should be at most 255,
// since a larger one runs into its neighbour: a `b` of 256 sets the lowest bit of the byte of `a`.
uint32 System::combineNumbers(uint32 a, uint32 b, uint32 c, uint32 d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

void System::setScriptToolStringByChar(const char* text)
{
    system_detail::scriptToolString() = String(text ? text : "");
}

void System::setScriptToolStringByUtf(const char* text)
{
    // The cast selects the String constructor for UTF-8 text, where the setter above uses the one
    // for plain characters. Null counts as empty text in both.
    system_detail::scriptToolString() = String(reinterpret_cast<const utf8*>(text ? text : ""));
}

String System::getScriptToolString()
{
    return system_detail::scriptToolString();
}

// Only marks the entry, so a timer handler may call this during the walk; the next pass of
// stepTimerWindows erases it.
void System::unregisterTimerWindow(Window* window)
{
    const auto pos = d_timerWindows.find(window);
    if (pos != d_timerWindows.end())
        pos->second = false;
}

// Clears the given bits and keeps the entry even at zero; stepAnimatedWindows erases it later.
void System::removeAnimatedWindow(Window* window, uint32 bits)
{
    const auto pos = d_animatedWindows.find(window);
    if (pos != d_animatedWindows.end())
        pos->second &= ~bits;
}

// Drops each reference listed here to a window that is going away. The window must still answer
// getName, so this has to be called before its memory is freed.
void System::notifyWindowDestroyed(const Window* window)
{
    if (d_wndWithMouse == window)
        d_wndWithMouse = nullptr;
    if (d_activeSheet == window)
        d_activeSheet = nullptr;
    if (d_modalTarget == window)
        d_modalTarget = nullptr;
    if (d_shieldingEventWindow == window)
        d_shieldingEventWindow = nullptr;
    if (d_touchTarget == window)
        d_touchTarget = nullptr;
    // The next showMenu hides the shown menu: it must not reach a freed window.
    if (d_shownMenu == window)
        d_shownMenu = nullptr;
    if (!window)
        return;
    // Only the window's own name goes: a child may still be listed while it lives on.
    const auto name =
        std::find(d_shieldingWindowNames.begin(), d_shieldingWindowNames.end(), window->getName());
    if (name != d_shieldingWindowNames.end())
        d_shieldingWindowNames.erase(name);
    // The maps are keyed by the pointer only; a later window at the same address must not
    // inherit a registration. A time pulse walking the maps must move its cursor off an entry
    // erased here.
    Window* const key = const_cast<Window*>(window);
    const auto timer = d_timerWindows.find(key);
    if (timer != d_timerWindows.end())
    {
        if (timer == d_timerCursor)
            ++d_timerCursor;
        d_timerWindows.erase(timer);
    }
    const auto animated = d_animatedWindows.find(key);
    if (animated != d_animatedWindows.end())
    {
        if (animated == d_animatedCursor)
            ++d_animatedCursor;
        d_animatedWindows.erase(animated);
    }
}

// Ends the current touch for its target by sending it a made-up touch-up, and does nothing when no
// window holds the touch.
void System::chgTouchTarget()
{
    Window* const target = d_touchTarget;
    if (!target)
        return;
    TouchEventArgs args(target);
    // The ended sequence is the target's own business: no global subscriber sees it.
    args.bUser = false;
    args.id = 0;
    args.pointcount = static_cast<uint32_t>(d_touchCount);
    // Uses the last position stored for touch 0 as both the current and the previous one, so the
    // target sees no movement. With none stored, the positions keep their initial values.
    const auto stored = d_touchPositions.find(0);
    if (stored != d_touchPositions.end())
        args.position = args.previousposition = stored->second;
    args.touchtimes = d_uiClock;
    // Forgotten first: the target's handler may start or end touches of its own.
    d_touchTarget = nullptr;
    target->onTouchUp(args);
}

void System::playSound(const String& name) const
{
    if (!d_soundPlayer)
        return;
    // An unknown name plays the empty file name, which the player ignores.
    const SoundEffectManager* sounds = SoundEffectManager::getSingletonPtr();
    d_soundPlayer->play(sounds ? sounds->getSoundEffectFile(name) : String());
}

void System::setDefaultTooltip(const String& tooltipType)
{
    // No tooltip widget type is registered yet, so no default tooltip can be made.
    (void)tooltipType;
    d_defaultTooltip = nullptr;
    d_weOwnTooltip = false;
}

// A window whose destruction has begun counts as none. The tooltip stays the caller's: it is
// marked as not owned.
void System::setDefaultTooltip(Window* tooltip)
{
    d_defaultTooltip = tooltip && !tooltip->isDestructionStarted() ? tooltip : nullptr;
    d_weOwnTooltip = false;
}

// An exception from the script is logged and goes no further, so a broken script does not stop the
// caller; the destructor relies on this. Without a module the call does nothing.
void System::executeScriptFile(const String& filename, const String& resourceGroup) const
{
    if (!d_scriptModule)
        return;
    try
    {
        d_scriptModule->executeScriptFile(filename, resourceGroup);
    }
    catch (...)
    {
        logMessage("System::executeScriptFile - An exception was thrown during the execution of "
                   "the script file.");
    }
}

// The old module's bindings are destroyed while it is still current, and the new module becomes
// current before it creates its own. The old module is not deleted. Null leaves the UI without
// scripting.
void System::setScriptingModule(ScriptModule* scriptModule)
{
    if (d_scriptModule)
    {
        d_scriptModule->destroyBindings();
        if (ScriptModule::getCurrent() == d_scriptModule)
            ScriptModule::setCurrent(nullptr);
    }
    d_scriptModule = scriptModule;
    if (d_scriptModule)
    {
        ScriptModule::setCurrent(d_scriptModule);
        d_scriptModule->createBindings();
    }
}

// Returns 0 when there is no module or the function throws, so a caller cannot tell these cases
// from a function that returns 0.
int System::executeScriptGlobal(const String& functionName) const
{
    if (!d_scriptModule)
        return 0;
    try
    {
        return d_scriptModule->executeScriptGlobal(functionName);
    }
    catch (...)
    {
        logMessage("System::executeScriptGlobal - An exception was thrown during execution of the "
                   "scripted function.");
    }
    return 0;
}

void System::executeScriptString(const String& str) const
{
    if (!d_scriptModule)
        return;
    try
    {
        d_scriptModule->executeString(str);
    }
    catch (...)
    {
        logMessage("System::executeScriptString - An exception was thrown during execution of the "
                   "script code.");
    }
}
} // namespace CEGUI
