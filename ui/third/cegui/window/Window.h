#pragma once

#include "ui/third/cegui/anim/CurveType.h"
#include "ui/third/cegui/anim/PhysicMethod.h"
#include "ui/third/cegui/anim/SCurveInterpolation.h"
#include "ui/third/cegui/anim/ToAndFroMotion.h"
#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/base/WeakRef.h"
#include "ui/third/cegui/base/colour.h"
#include "ui/third/cegui/event/EventSet.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/property/PropertyChain.h"
#include "ui/third/cegui/render/RenderingContext.h"
#include "ui/third/cegui/window/UIEffectProperties.h"
#include "ui/third/cegui/window/WindowList.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace CEGUI
{
class BasicRenderedStringParser;
class DefaultRenderedStringParser;
class DragContainer;
class Font;
class GeometryBuffer;
class Image;
class Property;
class RenderedString;
class RenderedStringParser;
class RenderingSurface;
class Tooltip;
class WindowRenderer;
class WindowManager;
class XMLSerializer;

/// Horizontal alignment of a window within its parent's content rectangle.
enum HorizontalAlignment
{
    HA_LEFT,
    HA_CENTRE,
    HA_RIGHT
};

/// Vertical alignment of a window within its parent's content rectangle.
enum VerticalAlignment
{
    VA_TOP,
    VA_CENTRE,
    VA_BOTTOM
};

/// The two special mouse-cursor values a window can hold instead of an image.
enum MouseCursorImage
{
    BlankMouseCursor = 0,
    DefaultMouseCursor = -1
};

/// The base class of every window: the tree (children in creation order, a draw list in three
/// layers), flags packed into two words, rarely used data in three records made on first need,
/// texts, and the events its handlers fire by id. Window properties live in the class table that
/// the property code fills once at program start; nothing is registered per window. UI thread
/// only.
class Window : public PropertyChainRoot<Window>, public EventSet
{
public:
    /// Bits of the window-flag word.
    enum WindowFlag : uint32
    {
        WF_ALWAYS_ON_TOP = 1u << 0,
        WF_NOT_YET_DRAWN = 1u << 1,
        WF_INHERITS_ALPHA = 1u << 2,
        WF_RESTORE_OLD_CAPTURE = 1u << 3,
        WF_Z_ORDERING_ENABLED = 1u << 4,
        WF_DISTRIBUTES_CAPTURED_INPUTS = 1u << 5,
        WF_NO_REDRAW = 1u << 6,
        WF_AUTO_WINDOW = 1u << 8,
        WF_INITIALISING = 1u << 9,
        WF_DESTRUCTION_STARTED = 1u << 10,
        WF_ENABLED = 1u << 11,
        WF_VISIBLE = 1u << 12,
        WF_ACTIVE = 1u << 13,
        WF_DESTROYED_BY_PARENT = 1u << 14,
        WF_CLIPPED_BY_PARENT = 1u << 15,
        WF_NON_CLIENT = 1u << 16,
        WF_AUTO_RENDERING_SURFACE = 1u << 17,
        WF_TEXT_PARSING_ENABLED = 1u << 18,
        WF_RISE_ON_CLICK = 1u << 19,
        WF_WANTS_MULTI_CLICK = 1u << 20,
        WF_MOUSE_PASS_THROUGH = 1u << 21,
        WF_DRAG_DROP_TARGET = 1u << 22,
        WF_SUPER_TOP = 1u << 23,
        WF_UNDERLINE = 1u << 24,
        WF_CONSTANT_MOVE = 1u << 25,
        WF_INHERITS_DISABLE = 1u << 26,
        WF_INSIDE_CLIP = 1u << 27,
        WF_EFFECTS_NEED_PLACING = 1u << 28,
        WF_STRIKEOUT = 1u << 29,
        WF_CLICKABLE_WHILE_DISABLED = 1u << 30,
        WF_INHERITS_SPEED = 1u << 31
    };

    /// Bits of the motion-flag word: running animations and two stale marks.
    enum MotionFlag : uint32
    {
        MF_TRANSFORMS_STALE = 1u << 0,
        MF_ALPHA_FADING = 1u << 1,
        MF_SCALING = 1u << 2,
        MF_AUTO_RESIZE = 1u << 3,
        MF_TO_AND_FRO = 1u << 4,
        MF_AUTO_FADE_IN_OUT = 1u << 5,
        MF_AUTO_AREA = 1u << 6,
        MF_BLOW_UP = 1u << 7,
        MF_AUTO_MOVING = 1u << 8,
        MF_SHAKE = 1u << 9,
        MF_EFFECTIVE_SCALE_STALE = 1u << 10,
        MF_TRANSFORM_SCALING = 1u << 11,
        MF_TRANSFORM_ROTATION = 1u << 13
    };

    /// Redraw reasons (the redraw-reason word).
    enum RedrawReason : uint32
    {
        RR_PLACEMENT = 1u << 0,
        RR_CONTENT = 1u << 2
    };

    /// One window timer.
    struct TimerParam
    {
        float elapsed = 0.0f;
        float interval = 0.0f;
        float lastFireElapsed = 0.0f;
        bool removed = false;
    };

    /// One UI effect of the window: its five numbered properties (entered in the window's
    /// instance table while the record lives), then its settings and state.
    struct UIEffectRecord
    {
        /// The five property names in their order, the effect name and the record's index.
        UIEffectRecord(const String& effectPropertyName, const String& positionPropertyName,
                       const String& oncePropertyName, const String& canClipPropertyName,
                       const String& scalePropertyName, const String& name, uint index);
        UIEffectRecord(const UIEffectRecord&) = delete;
        UIEffectRecord& operator=(const UIEffectRecord&) = delete;

        WindowProperties::UIEffect effectProperty;
        WindowProperties::UIEffectPosition positionProperty;
        WindowProperties::PlayUIEffectOnce onceProperty;
        WindowProperties::UIEffectCanClipped canClipProperty;
        WindowProperties::UIEffectScale scaleProperty;
        UVector2 position;
        String effectName;
        /// The effect manager's handle; its invalid handle while no effect is created.
        int handle;
        float scale = 1.0f;
        bool playOnce = false;
        bool canClip = false;
        /// Placed since last started or stopped (what a play-once effect is placed by).
        bool placed = false;
        bool playing = false;
    };

    /// The extra-data record: sounds, tooltip, UI effects and mouse cursor.
    struct FaceProperty
    {
        String shownSoundEffect;
        String hiddenSoundEffect;
        String clickedSound;
        String entersSound;
        String tooltipText;
        /// A window of the tooltip type named in `setTooltipType`, or one given to `setTooltip`;
        /// null once that window is destroyed.
        WeakRef<Window> customTooltip;
        bool ownsCustomTooltip = false;
        /// On a custom tooltip: the one window whose custom tooltip it is.
        WeakRef<Window> tooltipOwner;
        bool inheritsTooltipText = true;
        std::list<UIEffectRecord> uiEffects;
        /// The System default cursor; else `mouseCursor` (null: none, also once the image goes).
        bool defaultMouseCursor = true;
        WeakRef<const Image> mouseCursor;
    };

    /// The auto-repeat record.
    struct RepeatProperty
    {
        bool autoRepeat = false;
        float repeatDelay = 0.3f;
        float repeatRate = 0.06f;
        MouseButton repeatButton = NoButton;
        bool repeating = false;
        float repeatElapsed = 0.0f;
    };

    /// The motion record: the state of the animations that need more than a flag.
    struct WindowMotion
    {
        SCurveInterpolation<Vector2> autoMovingCurve;
        SCurveInterpolation<float> alphaCurve;
        float toAndFroDistance = 0.0f;
        float toAndFroInterval = 0.0f;
        float toAndFroElapsed = 0.0f;
        UVector2 toAndFroTarget;
        UVector2 toAndFroHome;
        UVector2 toAndFroOtherEnd;
        PhysicParam blowUpMotion;
        float blowUpBaseScale = 0.0f;
        int32_t blowUpPhase = 0;
        float blowUpScale = 2.0f;
        float blowUpTime = 0.5f;
        int32_t autoAreaDuration = 0;
        int32_t autoAreaElapsed = 0;
        URect autoAreaTarget;
        URect autoAreaStart;
        bool autoFadeReachedFull = false;
        int32_t fadeTime = 0;
        int32_t holdTime = 0;
        int32_t held = 0;
        int32_t autoResizeSpeed = 0;
        float autoResizeTarget[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        float scalingTarget = 0.0f;
        float scalingSpeed = 0.0f;
        float scalingDeceleration = 0.0f;
        Vector3 shakeAmplitude;
        Vector3 shakeBaseRotation;
        float shakeDuration = 0.0f;
        float shakeElapsed = 0.0f;
        SCurveInterpolation<Vector3> transformScaleCurve;
        SCurveInterpolation<Vector3> transformRotationCurve;
        uint32 shakeCycles = 360;
    };

    using ChildList = std::vector<Window*>;
    using UserStringMap = std::map<String, String>;
    using TimerMap = std::map<uint32, TimerParam>;
    /// Per-window values of look definitions, keyed by the definition.
    template <typename T> using ValueStore = std::map<const Property*, T>;

    /// The marker of windows made automatically by a look or a widget.
    static const char* const AutoWidgetNameSuffix;
    /// The suffix of a window's custom tooltip name.
    static const char* const TooltipNameSuffix;
    /// The class table of the Window properties (filled by the property code).
    static PropertyInitializer d_propertyInitializer;

    /// Stores `type` and `name`; the geometry buffer comes from System's renderer.
    Window(const String& type, const String& name);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // ---- Virtual operations -------------------------------------------------------------
    /// Estimate of the bytes the window holds.
    size_t GetUsedBytes() const override;
    virtual const String& getText() const { return d_textLogical; }
    /// Does nothing here; widgets lay out their parts.
    virtual void initialiseComponents() {}
    virtual void setText(const String& text);
    /// A UTF-8 C string; null changes nothing.
    virtual void setText(const char* text);
    /// A text in the UI code page; null changes nothing.
    virtual void setAnsiText(const char* text);
    /// The text in the UI code page (valid until the next conversion).
    virtual const char* getAnsiText() const;
    /// Starts destruction: input released, removed from the parent, children cleaned up; then
    /// whatever points at the window without owning it goes null and scripts that hold it find
    /// it dead. A destroyed window is never attached anywhere again.
    virtual void destroy();
    virtual void setTooltipText(const String& tip);
    /// A tooltip text in the UI code page; null changes nothing.
    virtual void setAnsiTooltipText(const char* tip);
    /// Lays out the child windows (look, then window renderer).
    virtual void performChildWindowLayout();
    virtual void reservedVirtual1() {}
    virtual void beginInitialisation() { setFlag(WF_INITIALISING, true); }
    virtual void endInitialisation() { setFlag(WF_INITIALISING, false); }
    /// Hook right after the transforms were given to the geometry buffer.
    virtual void onTransformApplied() {}
    virtual void update(float elapsed);

    // ---- Names, types, IDs -------------------------------------------------------------
    const String& getName() const { return d_name; }
    /// The Falagard type when set, else the window type.
    const String& getType() const { return d_falagardType.empty() ? d_type : d_falagardType; }
    /// The window type given to the constructor.
    const String& getClassType() const { return d_type; }
    const String& getLookNFeel() const { return d_lookName; }
    const String& getSecondLookNFeel() const { return d_secondLookName; }
    /// Renames the window and its automatic children; false when refused.
    bool rename(const String& newName);
    uint getID() const { return d_ID; }
    void setID(uint id);
    void setUserUInt(uint value) { d_userUInt = value; }
    uint getUserUInt() const { return d_userUInt; }
    /// "" when `name` is not defined.
    const String& getUserString(const String& name) const;
    bool isUserStringDefined(const String& name) const;
    void setUserString(const String& name, const String& value);
    bool isAutoWindow() const { return testFlag(WF_AUTO_WINDOW); }

    // ---- Hierarchy ---------------------------------------------------------------------
    Window* getParent() const { return d_parent; }
    size_t getChildCount() const { return d_children.size(); }
    /// Null when `idx` is not below the child count.
    Window* getChildAtIdx(size_t idx) const
    {
        return idx < d_children.size() ? d_children[idx] : nullptr;
    }
    const ChildList& getChildren() const { return d_children.items(); }
    /// Back to front.
    const ChildList& getDrawList() const { return d_drawList.items(); }
    /// The direct child named `name`; null (logged) when none.
    Window* getChild(const String& name) const;
    /// The direct child with `id`; null (logged) when none.
    Window* getChild(uint id) const;
    /// The child called `name`, or null; a missing child is no failure here (parts a look may
    /// leave out).
    Window* findChild(const String& name) const;
    bool isChild(const String& name) const;
    bool isChild(uint id) const;
    bool isChild(const Window* window) const;
    /// True when `window` is this window's parent, grandparent, ...
    bool isAncestor(const Window* window) const;
    /// True when an ancestor has `id` / is named `name`.
    bool isAncestor(uint id) const;
    bool isAncestor(const String& name) const;
    /// True when a descendant has `id`.
    bool isChildRecursive(uint id) const;
    /// The first descendant (depth first, in child order) with `id` / named `name`, or null.
    Window* getChildRecursive(uint id) const;
    Window* getChildRecursive(const String& name) const;
    /// The topmost ancestor; the window itself without parent.
    Window* getRootWindow() { return d_parent ? d_parent->getRootWindow() : this; }
    const Window* getRootWindow() const { return d_parent ? d_parent->getRootWindow() : this; }
    /// This window when active, else the last active entry of the parent's draw list, or null.
    Window* getActiveSibling();
    /// Appends `child` (moved from another parent when it has one); nothing when either window
    /// is being destroyed.
    void addChildWindow(Window* child);
    /// Adds the window manager's window of that name (a missing one is logged by the manager).
    void addChildWindow(const String& name);
    /// As `addChildWindow`, but `child` becomes the first entry of the children list.
    void addChildWindowToFront(Window* child);
    void removeChildWindow(Window* child);
    void removeChildWindow(const String& name);
    void removeChildWindow(uint id);
    /// Detaches every child without `onChildRemoved`.
    void removeAllChildWindow();
    /// The number of all descendants.
    uint GetChildWndCount() const;
    /// Appends the tree under this window to "WindowTree.xml" in the current directory (the GUI
    /// sheet empties the file first).
    void GetWindowTree(uint depth) const;

    // ---- Z order -----------------------------------------------------------------------
    bool isAlwaysOnTop() const { return testFlag(WF_ALWAYS_ON_TOP); }
    void setAlwaysOnTop(bool setting);
    bool isSuperTop() const { return testFlag(WF_SUPER_TOP); }
    void setSuperTop(bool setting);
    bool isZOrderingEnabled() const { return testFlag(WF_Z_ORDERING_ENABLED); }
    void setZOrderingEnabled(bool setting) { setFlag(WF_Z_ORDERING_ENABLED, setting); }
    bool isRiseOnClickEnabled() const { return testFlag(WF_RISE_ON_CLICK); }
    void setRiseOnClickEnabled(bool setting) { setFlag(WF_RISE_ON_CLICK, setting); }
    /// `moveToFront_impl` with the two flags: `wasClicked` makes the rise-on-click setting
    /// decide the z-order change, `releaseTouch` ends a touch sequence held by a window outside
    /// this one.
    void moveToFront(bool wasClicked = false, bool releaseTouch = false);
    /// To the back of its layer, then the parent likewise; the GUI sheet stays.
    void moveToBack();
    /// True when the window is the last of its parent's draw list, where a window that is not
    /// always on top first steps back over the trailing always-on-top entries (super top or
    /// not); a window without parent is on top.
    bool isTopOfZOrder() const;

    // ---- State flags -------------------------------------------------------------------
    uint32 getWindowFlags() const { return d_windowFlags; }
    uint32 getMotionFlags() const { return d_motionFlags; }
    /// Not enabled, or (inheriting disable, with a parent, not `localOnly`) the parent disabled.
    bool isDisabled(bool localOnly = false) const;
    void setEnabled(bool setting);
    void enable() { setEnabled(true); }
    void disable() { setEnabled(false); }
    bool inheritsDisable() const { return testFlag(WF_INHERITS_DISABLE); }
    void setInheritsDisable(bool setting) { setFlag(WF_INHERITS_DISABLE, setting); }
    bool isVisible(bool localOnly = false) const;
    void setVisible(bool setting);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    /// Active and every ancestor active.
    bool isActive() const;
    /// Nothing for an invisible window; another window's input capture is cleared (it gets
    /// `onCaptureLost`); then `moveToFront_impl(false, true)`.
    void activate();
    void deactivate();
    bool isClippedByParent() const { return testFlag(WF_CLIPPED_BY_PARENT); }
    void setClippedByParent(bool setting);
    bool isNonClientWindow() const { return testFlag(WF_NON_CLIENT); }
    void setNonClientWindow(bool setting);
    bool isDestroyedByParent() const { return testFlag(WF_DESTROYED_BY_PARENT); }
    void setDestroyedByParent(bool setting);
    bool wantsMultiClickEvents() const { return testFlag(WF_WANTS_MULTI_CLICK); }
    void setWantsMultiClickEvents(bool setting) { setFlag(WF_WANTS_MULTI_CLICK, setting); }
    bool isMousePassThroughEnabled() const { return testFlag(WF_MOUSE_PASS_THROUGH); }
    void setMousePassThroughEnabled(bool setting) { setFlag(WF_MOUSE_PASS_THROUGH, setting); }
    bool distributesCapturedInputs() const { return testFlag(WF_DISTRIBUTES_CAPTURED_INPUTS); }
    void setDistributesCapturedInputs(bool setting);
    bool isDragDropTarget() const { return testFlag(WF_DRAG_DROP_TARGET); }
    void setDragDropTarget(bool setting) { setFlag(WF_DRAG_DROP_TARGET, setting); }
    /// A dragged container entered, left or was dropped on this window: the window's drag-drop
    /// events with the container as the item; nothing for a null item.
    void notifyDragDropItemEnters(DragContainer* item);
    void notifyDragDropItemLeaves(DragContainer* item);
    void notifyDragDropItemDropped(DragContainer* item);
    bool isTextParsingEnabled() const { return testFlag(WF_TEXT_PARSING_ENABLED); }
    void setTextParsingEnabled(bool setting);
    bool isNoRedraw() const { return testFlag(WF_NO_REDRAW); }
    /// Freezes the subtree: nothing under it is drawn or asks for a redraw. The setter itself
    /// redraws nothing.
    void setNoRedraw(bool setting) { setFlag(WF_NO_REDRAW, setting); }
    /// The window or an ancestor has the no-redraw flag.
    bool isFrozen() const;
    bool isEffectClip() const { return d_effectClip; }
    /// While set, everything the window submits (its geometry, its children) is clipped to its
    /// unclipped outer rectangle.
    void setEffectClip(bool setting) { d_effectClip = setting; }
    bool isUnderLine() const { return testFlag(WF_UNDERLINE); }
    void setUnderLine(bool setting);
    bool isStrikeout() const { return testFlag(WF_STRIKEOUT); }
    void setStrikeout(bool setting);
    bool isDisableClickable() const { return testFlag(WF_CLICKABLE_WHILE_DISABLED); }
    void setDisableClickable(bool setting) { setFlag(WF_CLICKABLE_WHILE_DISABLED, setting); }
    /// Stored only.
    void setConstantMove(bool setting) { setFlag(WF_CONSTANT_MOVE, setting); }
    /// Whether the window's movement follows the motion settings of the configuration.
    bool isAutoCtrlMotion() const { return d_autoCtrlMotion; }
    void setAutoCtrlMotion(bool setting) { d_autoCtrlMotion = setting; }
    bool inheritsSpeed() const { return testFlag(WF_INHERITS_SPEED); }
    void setInheritsSpeed(bool setting) { setFlag(WF_INHERITS_SPEED, setting); }
    bool isInitializing() const { return testFlag(WF_INITIALISING); }
    bool isDestructionStarted() const { return testFlag(WF_DESTRUCTION_STARTED); }
    bool isUsingAutoRenderingSurface() const { return testFlag(WF_AUTO_RENDERING_SURFACE); }
    /// Stored only: the engine retains every window's geometry, so no caching surface is made.
    void setUsingAutoRenderingSurface(bool setting) { setFlag(WF_AUTO_RENDERING_SURFACE, setting); }
    /// Writing is never refused: always false.
    bool isWritingXMLAllowed() const { return false; }
    /// Does nothing: the window always writes its XML.
    void setWritingXMLAllowed(bool) {}

    // ---- Alpha -------------------------------------------------------------------------
    float getAlpha() const { return d_alpha; }
    void setAlpha(float alpha);
    bool inheritsAlpha() const { return testFlag(WF_INHERITS_ALPHA); }
    void setInheritsAlpha(bool setting);
    /// The alpha times the parent's effective alpha while inheriting.
    float getEffectiveAlpha() const;

    // ---- Text --------------------------------------------------------------------------
    /// Stores the value in 8 bits; no test for an unchanged value.
    void setFontSize(uint size);
    uint getFontSize() const { return d_fontSize; }
    /// A type outside 0..3 is logged and stored as 0.
    void setGlyphType(uint type);
    /// Logs a stored value outside 0..3.
    uint getGlyphType() const;
    Font* getFont() const { return d_font; }
    /// The window's own font, else with `useDefault` the System's default font (null: none).
    Font* getFont(bool useDefault) const;
    /// The window's own font (null: none of its own); the text is laid out again.
    void setFont(Font* font);
    /// "" clears the window's own font; another name takes that font of the font manager, whose
    /// UnknownObjectException leaves the window unchanged when it holds none of that name.
    void setFont(const String& name);
    /// Inserts `text` at code point `position` (at the end when beyond it), then the
    /// text-changed notification.
    void insertText(const String& text, size_t position);
    void appendText(const String& text);
    /// UTF-8 forms; null changes nothing.
    void insertText(const char* text, size_t position);
    void appendText(const char* text);
    bool isRenderedStringValid() const { return d_renderedStringValid; }
    /// The text as a rendered string, parsed again first when the text, font, size, glyph type
    /// or parsing setting changed: by `getRenderedStringParser`, in the window's font (the
    /// System's default without one), size and glyph type, without colours.
    const RenderedString& getRenderedString() const;
    /// The verbatim parser while text parsing is off; else the System's custom parser when one
    /// is set; else the markup parser.
    RenderedStringParser& getRenderedStringParser() const;

    // ---- Records -----------------------------------------------------------------------
    void checkFaceProperty();
    void checkRepeatProperty();
    void checkWindowMotion();
    const FaceProperty* getFaceProperty() const { return d_face; }
    const RepeatProperty* getRepeatProperty() const { return d_repeat; }
    WindowMotion* getWindowMotion() const { return d_motion; }
    /// The own tooltip text, else (inheriting) the parent's.
    const String& getTooltipText() const;
    /// The window type of the custom tooltip, "" without one.
    const String& getTooltipType() const;
    /// Replaces the custom tooltip by a window of type `tooltipType` ("": none) named after this
    /// window, made by the window manager and owned; an unknown type leaves none.
    void setTooltipType(const String& tooltipType);
    /// Replaces the custom tooltip by `tooltip`, owned from then on; null changes nothing. A
    /// tooltip belongs to one window at a time: this window itself, a destroyed window or one
    /// that another window owns as its tooltip is refused (logged).
    void setTooltip(Window* tooltip);
    /// The custom tooltip, else the System default one (null when neither exists).
    Window* getTooltip() const;
    bool isUsingDefaultTooltip() const { return !d_face || !d_face->customTooltip; }
    /// The sound names of the extra-data record ("" without one); the setters create it.
    const String& getShownSoundEffect() const;
    void setShownSoundEffect(const String& name);
    const String& getHidenSoundEffect() const;
    void setHidenSoundEffect(const String& name);
    const String& getClickedSound() const;
    void setClickedSound(const String& name);
    const String& getEntersSound() const;
    void setEntersSound(const String& name);
    /// The number of UI-effect records, 0 without an extra-data record.
    uint getUIEffectCount() const;
    /// The most UI-effect records a window holds.
    static constexpr uint MaxUIEffects = 256;
    /// Adds records with no effect named, or removes the last ones (their effects removed at
    /// the effect manager, their properties leaving the window) until there are `count`; a
    /// count above MaxUIEffects is refused (logged, records unchanged).
    void setUIEffectNumber(uint count);
    /// The record of effect `n` (0-based), or null.
    const UIEffectRecord* getUIEffectRecord(uint n) const;
    // The setters below address record `n` (0-based): they make the extra-data record when
    // missing, and do nothing for an `n` without a record.
    /// A new name: the created effect is removed, the scale becomes the System scale.
    void setUIEffect(uint n, const String& name);
    /// Takes effect at the next placement.
    void setUIEffectPosition(uint n, const UVector2& position);
    void setUIEffectPosition(uint n, float xScale, float xOffset, float yScale, float yOffset);
    /// Takes effect at the next placement.
    void setUIEffectScale(uint n, float scale);
    /// A change removes the created effect.
    void setPlayUIEffectOnce(uint n, bool once);
    /// Whether the effect is left out while the window is not wholly inside its clip; a change
    /// removes the created effect.
    void setUIEffectCanClip(uint n, bool canClip);
    /// Starts (the effect is created when the window is next drawn) or stops effect `n`.
    void setPlayUIEffect(bool play, uint n = 0);
    /// Removes the created effect; the record no longer plays.
    void stopUIEffect(uint n = 0);
    /// `stopUIEffect` for every record; a window without extra-data record stays as it is.
    void stopAllUIEffect();
    /// Queues a one-shot play of effect `n`'s settings, placed when the window is next drawn
    /// and dropped when the manager reports it gone.
    void addPlayOneceEffect(uint n = 0);
    /// The queued one-shots: (effect number, handle), in the order added.
    const std::list<std::pair<int, int>>& getOneShotUIEffects() const { return d_oneShotEffects; }
    /// Writes the per-effect settings of the UI-effect records (nested in "UIEffectNumber").
    void writeUIEffectXML(XMLSerializer& xml_stream) const;
    /// The blow-up scale of the motion record (created when missing).
    void setBlowUpScale(float scale);
    float getAutoMovingTime() const { return d_autoMovingTime; }
    void setAutoMovingTime(float seconds) { d_autoMovingTime = seconds; }

    // ---- Renderer and look -------------------------------------------------------------
    /// Replaces the window renderer by a new one of type `name` from the renderer manager; an
    /// empty name is logged and leaves none, the same name keeps the attached one.
    void setWindowRenderer(const String& name);
    /// Assigns the look `look` (the previous look cleans up the window first, then the new one
    /// initialises it); refused (logged) without a window renderer or for a look the widget
    /// look manager does not know.
    void setLookNFeel(const String& look);
    /// Stores a second look name (consumed elsewhere); "" changes nothing; refused as
    /// `setLookNFeel` is.
    void setSecondLookNFeel(const String& look);
    /// Whether the window is of class `className` or derives from it.
    bool testClassName(const String& className) const { return testClassName_impl(className); }

    // ---- XML -----------------------------------------------------------------------------
    /// A "Window" element with "Type" and "Name" (none for a generated name), the properties
    /// not at their default and, with `writeChildren`, the children.
    virtual void writeXMLToStream(XMLSerializer& xml_stream, bool writeChildren = true) const;
    /// True when `property` holds its default for this window: a look's initialiser of the
    /// property (of the parent look's child component for an auto window, else of the window's
    /// own look) decides when there is one, else the property's own default test.
    bool isPropertyAtDefault(const Property* property) const;
    bool inheritsTooltipText() const;
    void setInheritsTooltipText(bool setting);
    bool isMouseAutoRepeatEnabled() const;
    float getAutoRepeatDelay() const;
    float getAutoRepeatRate() const;
    void setMouseAutoRepeatEnabled(bool setting);
    void setAutoRepeatDelay(float delay);
    void setAutoRepeatRate(float rate);
    void setMouseCursor(const Image* image);
    void setMouseCursor(MouseCursorImage image);
    /// A cursor number from scripts: BlankMouseCursor or DefaultMouseCursor; any other number
    /// names no image and changes nothing.
    void setMouseCursor(int cursor);
    /// The image `image` of the imageset `imageset` (none when the imageset has no such image).
    /// The imageset manager's UnknownObjectException for an imageset it does not hold leaves
    /// the cursor unchanged.
    void setMouseCursor(const String& imageset, const String& image);
    /// The cursor image; the System default (null while it has none) when `useDefault`.
    const Image* getMouseCursor(bool useDefault = true) const;

    // ---- Value stores (look definitions' per-window values) ----------------------------
    /// Each store, made on first need when `create`; else null while the window has none.
    ValueStore<String>* getStringValues(bool create);
    ValueStore<colour>* getColourValues(bool create);
    ValueStore<UVector2>* getUVector2Values(bool create);
    ValueStore<URect>* getURectValues(bool create);
    /// Image references as the hashes of the imageset and image names.
    ValueStore<PropertyHelper::ImageHashId>* getImageValues(bool create);
    ValueStore<ColourRect>* getColourRectValues(bool create);
    // The stores for reading: null while the window has none.
    const ValueStore<String>* getStringValues() const { return d_stringValues; }
    const ValueStore<colour>* getColourValues() const { return d_colourValues; }
    const ValueStore<UVector2>* getUVector2Values() const { return d_uvector2Values; }
    const ValueStore<URect>* getURectValues() const { return d_urectValues; }
    const ValueStore<PropertyHelper::ImageHashId>* getImageValues() const { return d_imageValues; }
    const ValueStore<ColourRect>* getColourRectValues() const { return d_colourRectValues; }
    /// Writes every value of `source`'s stores into this window's stores; null changes nothing.
    void copyValueStoresFrom(const Window* source);

    // ---- Rendering and redraw ----------------------------------------------------------
    WindowRenderer* getWindowRenderer() const { return d_windowRenderer; }
    /// The attached renderer's name, "" without one.
    String getWindowRendererName() const;
    GeometryBuffer* getGeometryBuffer() const { return d_geometry; }
    RenderingSurface* getRenderingSurface() const { return d_surface; }
    /// The window's surface, else the parent's target, else the renderer's default root
    /// (null without System or renderer).
    RenderingSurface* getTargetRenderingSurface() const;
    uint32 getRedrawReasons() const { return d_redrawReasons; }
    bool needsRedraw() const { return d_needsRedraw; }
    /// Where the last draw found the window against its buffer's clipping region: 0 wholly
    /// inside, 1 partly, 2 outside (no geometry held).
    uint32 getClipState() const { return d_clipState; }
    /// Marks the window (and with `recursive` its subtree) for redraw; asks System for a
    /// redraw when the window is visible and not frozen.
    void invalidate(bool recursive = false);
    /// ORs `reasons` into the redraw reasons, then `invalidate(false)`.
    void invalidateWithFlags(uint32 reasons);
    /// Does nothing: a window's geometry is retained by the engine, not by a surface.
    void invalidateRenderingSurface() {}
    /// Draws the window and its draw list (System renders the GUI sheet). `skipSubmit`: build
    /// geometry without putting it into the engine's UI queue.
    void render(bool skipSubmit = false);

    // ---- Timers ------------------------------------------------------------------------
    /// (Re)starts timer `id`; the window joins System's timer map.
    void setTimer(uint32 id, float interval);
    /// A removed timer counts until the next step erases it.
    bool isTimerPresent(uint32 id) const { return d_timers.find(id) != d_timers.end(); }
    void removeTimer(uint32 id);
    void removeAllTimer();
    /// One timer step: each live timer advances by `elapsed` and fires at most once; removed
    /// timers are erased; with none left the window leaves System's timer map.
    void updateTimers(float elapsed);

    // ---- Animations (stepped by `updateMotion`; WindowAnimation.cpp) --------------------
    // Each start sets its motion flag and registers the bit in System's animating map; every
    // end clears both. Stop and cancel fire no finishing event.
    void startAlphaFading(float alpha, float duration, CurveType curve = CURVE_LINEAR);
    void stopAlphaFading();
    bool isAlphaFading() const { return (d_motionFlags & MF_ALPHA_FADING) != 0; }
    /// Fades in over `fadeTime`, holds `holdTime`, fades out over `fadeTime` (hundredths).
    void startAutoFadeInOut(float fadeTime, float holdTime);
    void startScaling(float target, float speed);
    /// speed := `speed`, deceleration := speed * speed / -0.2 (creates the record).
    void setScalingSpeed(float speed);
    /// 0 without a motion record.
    float getScalingSpeed() const;
    void stopScaling();
    void startTransformScaling(float scale, float duration, CurveType curve);
    void startTransformDeltaScale(float dx, float dy, float duration, CurveType curve);
    void startTransformScalingX(float x, float duration, CurveType curve);
    void startTransformScalingY(float y, float duration, CurveType curve);
    void stopTransformScaling();
    bool isTransformScaling() const { return (d_motionFlags & MF_TRANSFORM_SCALING) != 0; }
    /// Toward the current transform rotation + the deltas (degrees); zero deltas do nothing.
    void startTransformRotation(float dx, float dy, float dz, float duration, CurveType curve);
    void startAutozXRotation(float dx, float duration, CurveType curve = CURVE_LINEAR);
    void startAutozYRotation(float dy, float duration, CurveType curve = CURVE_LINEAR);
    void startAutozZRotation(float dz, float duration, CurveType curve = CURVE_LINEAR);
    void stopTransformRotation();
    /// The form every other auto-moving start ends in; the window is left at {0, pixels}.
    void startAutoMoving(const UVector2& target, float duration, CurveType curve);
    void startAutoMoving(float xScale, float xOffset, float yScale, float yOffset, float duration,
                         CurveType curve = CURVE_LINEAR);
    /// Over the auto-moving time.
    void startAutoMoving(float xScale, float xOffset, float yScale, float yOffset,
                         CurveType curve = CURVE_LINEAR);
    void startAutoXMoving(float xScale, float xOffset, float duration,
                          CurveType curve = CURVE_LINEAR);
    void startAutoXMoving(float xScale, float xOffset, CurveType curve = CURVE_LINEAR);
    void startAutoYMoving(float yScale, float yOffset, float duration,
                          CurveType curve = CURVE_LINEAR);
    void startAutoYMoving(float yScale, float yOffset, CurveType curve = CURVE_LINEAR);
    /// When running: ends it where it is.
    void stopAutoMoving();
    /// Ends it where it is.
    void cancelAutoMoving();
    bool isAutoMoving() const { return (d_motionFlags & MF_AUTO_MOVING) != 0; }
    /// The width toward the UDim at `speed` pixels per second; the height stays.
    void startXAutoResize(float widthScale, float widthOffset, int speed);
    /// The height toward the UDim at `speed` pixels per second; the width stays.
    void startYAutoResize(float heightScale, float heightOffset, int speed);
    void startAutoResize(float widthScale, float widthOffset, float heightScale, float heightOffset,
                         int speed);
    /// When running: ends it where it is.
    void cancelAutoResize();
    /// Between home and home moved by the to-and-fro distance, a step each half interval;
    /// nothing while one runs.
    void startAutoToAndFro(ToAndFroMotion direction);
    /// When running: ends it with the window back home.
    void stopAutoToAndFro();
    /// The area toward the position (x, y) and size (width, height).
    void startAutoArea(float xScale, float xOffset, float yScale, float yOffset, float widthScale,
                       float widthOffset, float heightScale, float heightOffset, float duration);
    /// As `startAutoArea` on x; the y position and the height stay.
    void startAutoAreaX(float xScale, float xOffset, float widthScale, float widthOffset,
                        float duration);
    /// When running: the area becomes the target and it ends.
    void stopAutoArea();
    /// Ends it where it is.
    void cancelAutoArea();
    bool isAutoAreaing() const { return (d_motionFlags & MF_AUTO_AREA) != 0; }
    /// Grows to the blow-up scale in the first third of the blow-up time and back to the scale
    /// it started at in the rest; again while running restarts the growth from that scale.
    void blowUp();
    bool isBlowing() const { return (d_motionFlags & MF_BLOW_UP) != 0; }
    /// Swings the rotation about its current value by the amplitudes (degrees) times the sine of
    /// elapsed * cycles / duration, then restores it; nothing for duration <= 0 or no cycles.
    void startAutoShake(float ax, float ay, float az, float duration, uint cycles = 360);

    // ---- Capture -----------------------------------------------------------------------
    /// Only an active window captures.
    bool captureInput();
    void releaseInput();
    bool isCapturedByThis() const { return getCaptureWindow() == this; }
    bool isCapturedByAncestor() const { return isAncestor(getCaptureWindow()); }
    bool isCapturedByChild() const { return isChild(getCaptureWindow()); }
    bool restoresOldCapture() const { return testFlag(WF_RESTORE_OLD_CAPTURE); }
    /// Applies to the window and every descendant.
    void setRestoreCapture(bool setting);
    static Window* getCaptureWindow() { return d_captureWindow; }
    /// The deepest active window from here along the front-most active children: this window
    /// when no child is active, null when this window is not active.
    Window* getActiveChild();

    // ---- Modal state ---------------------------------------------------------------------
    /// On: the window is activated and becomes System's modal target. Off: the window stops
    /// being the modal target when it is.
    void setModalState(bool state);
    /// Whether the window is System's modal target.
    bool getModalState() const;

    // ---- Tab order: the children that Tab moves the activation through -------------------
    /// A child of this window leaves the order when present and is appended; anything else
    /// changes nothing.
    void addToTabOrder(Window* window);
    void removeFromTabOrder(Window* window);
    /// The child of that name (a missing one logged by `getChild`) leaves the order.
    void removeFromTabOrder(const String& name);
    /// The entry at `index`, when there is one, leaves the order.
    void removeFromTabOrderByIdx(uint index);
    const ChildList& getTabOrder() const { return d_tabOrder.items(); }

    // ---- Area: unified values relative to the parent's content rectangle, no size limits --
    void setArea(const UDim& xpos, const UDim& ypos, const UDim& width, const UDim& height);
    void setArea(const UVector2& pos, const UVector2& size);
    void setArea(const URect& area);
    void setPosition(const UVector2& pos);
    /// Scale first, then offset, per axis.
    void setPosition(float xScale, float xOffset, float yScale, float yOffset);
    void setXPosition(const UDim& x);
    void setXPosition(float scale, float offset) { setXPosition(UDim(scale, offset)); }
    void setYPosition(const UDim& y);
    void setYPosition(float scale, float offset) { setYPosition(UDim(scale, offset)); }
    void setSize(const UVector2& size);
    void setWidth(const UDim& width);
    void setWidth(float scale, float offset) { setWidth(UDim(scale, offset)); }
    void setHeight(const UDim& height);
    void setHeight(float scale, float offset) { setHeight(UDim(scale, offset)); }
    const URect& getArea() const { return d_area; }
    const UVector2& getPosition() const { return d_area.d_min; }
    const UDim& getXPosition() const { return d_area.d_min.d_x; }
    const UDim& getYPosition() const { return d_area.d_min.d_y; }
    UVector2 getSize() const { return d_area.getSize(); }
    UDim getWidth() const { return d_area.getWidth(); }
    UDim getHeight() const { return d_area.getHeight(); }
    const Size& getPixelSize() const { return d_pixelSize; }
    HorizontalAlignment getHorizontalAlignment() const { return d_horzAlign; }
    VerticalAlignment getVerticalAlignment() const { return d_vertAlign; }
    void setHorizontalAlignment(HorizontalAlignment alignment);
    void setVerticalAlignment(VerticalAlignment alignment);
    /// Numbers from scripts: a value that names no alignment changes nothing.
    void setHorizontalAlignment(int alignment);
    void setVerticalAlignment(int alignment);
    /// The parent's pixel size, or the display size without parent.
    Size getParentPixelSize() const;
    float getParentPixelWidth() const { return getParentPixelSize().d_width; }
    float getParentPixelHeight() const { return getParentPixelSize().d_height; }

    // ---- Absolute pixels -----------------------------------------------------------------
    float getAbsoluteXPosition() const;
    float getAbsoluteYPosition() const;
    Vector2 getAbsolutePosition() const;
    float getAbsoluteWidth() const;
    float getAbsoluteHeight() const;
    Size getAbsoluteSize() const;
    /// Moves the x offset so that the absolute x becomes `x`; the x scale stays.
    void setAbsoluteXPosition(float x);
    void setAbsoluteYPosition(float y);
    void setAbsolutePosition(float x, float y);
    /// Changes the width offset so that the absolute width becomes `w`; the position stays.
    void setAbsoluteWidth(float w);
    void setAbsoluteHeight(float h);
    /// The absolute x in screen pixels (through the parent).
    float getAbsoluteScreenXPosition() const;
    float getAbsoluteScreenYPosition() const;
    /// The rotation pivot in pixels of the window.
    float getAbsolutePivotX() const;
    float getAbsolutePivotY() const;

    // ---- Screen rectangles (cached) ------------------------------------------------------
    const Rect& getUnclippedOuterRect() const;
    /// The window renderer's inner rectangle, else the outer one.
    const Rect& getUnclippedInnerRect() const;
    const Rect& getUnclippedRect(bool inner) const;
    const Rect& getOuterRectClipper() const;
    const Rect& getInnerRectClipper() const;
    /// The outer clipper for a non-client child, the inner one otherwise.
    const Rect& getClipRect(bool nonClient = false) const;
    const Rect& getHitTestRect() const;

    // ---- Scale ---------------------------------------------------------------------------
    float getScale() const { return d_scale; }
    void setScale(float scale);
    /// The own scale times the parent's effective scale (cached).
    float getEffectiveScale() const;
    void setScalePivot(const UVector2& pivot) { d_scalePivot = pivot; }
    const UVector2& getScalePivot() const { return d_scalePivot; }
    /// `point` (pixels of this window) scaled about each scale pivot from this window up to
    /// the root, in the root's coordinates.
    Vector2 mapScaledPoint(const Vector2& point) const;

    // ---- Rotation and pivot --------------------------------------------------------------
    void setRotation(const Vector3& degrees);
    void setXRotation(float degrees);
    void setYRotation(float degrees);
    void setZRotation(float degrees);
    const Vector3& getRotation() const { return d_rotation; }
    void setPivot(const UVector2& pivot);
    const UVector2& getPivot() const { return d_pivot; }

    // ---- Transforms (applied by the geometry buffer, inherited by children) --------------
    /// Screen pixels.
    void setTransformPivot(float x, float y, float z = 0.0f);
    /// A point of the window, remembered and converted to screen pixels.
    void setTransformPivot(const UVector2& position, float z = 0.0f);
    /// Degrees.
    void setTransformRotation(float x, float y, float z);
    void setTransformXRotation(float degrees);
    void setTransformYRotation(float degrees);
    void setTransformZRotation(float degrees);
    void setTransformScale(float x, float y, float z = 1.0f);
    const Vector3& getTransformPivot() const { return d_transformPivot; }
    const UVector2& getTransformPivotUVector2() const { return d_transformPivotUV; }
    bool isTransformPivotGivenAsUVector2() const { return d_transformPivotGivenAsUV; }
    const Vector3& getTransformRotation() const { return d_transformRotation; }
    const Vector3& getTransfromScale() const { return d_transformScale; }
    float getTransfromScaleX() const { return d_transformScale.d_x; }
    float getTransformScaleY() const { return d_transformScale.d_y; }
    bool isInheritTransform() const { return d_inheritTransform; }
    void setInheritTransform(bool setting) { d_inheritTransform = setting; }
    /// Gives the geometry buffer the window's translation, scaled translation, pivot,
    /// rotations, transform pivot and scale and clipping region, then `onTransformApplied`;
    /// the transforms are no longer stale.
    void applyTransforms();
    /// Gives the geometry buffer its clipping region: the parent's clip rectangle when clipped
    /// by the parent, else the display.
    virtual void updateGeometryClipping();

    // ---- Hit tests -----------------------------------------------------------------------
    /// Whether `position` (screen pixels) lies in the hit-test rectangle; a disabled window
    /// only when allowed or clickable while disabled.
    virtual bool isHit(const Vector2& position, bool allowDisabled = false) const;
    /// The front-most visible descendant hit at `position` (unprojected through this
    /// window's buffer first), or null.
    Window* getChildAtPosition(const Vector2& position) const;
    /// As `getChildAtPosition`, but mouse pass-through windows are not hits (their children
    /// are searched).
    Window* getTargetChildAtPosition(const Vector2& position, bool allowDisabled = false) const;
    /// `position` mapped back through the rendering windows, or this window's buffer.
    Vector2 getUnprojectedPosition(const Vector2& position) const;
    void getRenderingContext(RenderingContext& ctx) const { getRenderingContext_impl(ctx); }
    /// With its own surface: this window, offset at its drawn origin; else the parent's
    /// context, or the default root.
    virtual void getRenderingContext_impl(RenderingContext& ctx) const;

protected:
    // ---- Virtual geometry ----------------------------------------------------------------
    virtual Rect getUnclippedOuterRect_impl() const;
    virtual Rect getUnclippedInnerRect_impl() const;
    virtual Rect getOuterRectClipper_impl() const;
    virtual Rect getInnerRectClipper_impl() const;
    virtual Rect getHitTestRect_impl() const;
    /// Sizes against the parent's content and moves; `topLeftSizing` moves only when the size
    /// changed; `fireEvents` runs `onMoved` then `onSized`.
    virtual void setArea_impl(const UVector2& pos, const UVector2& size, bool topLeftSizing = false,
                              bool fireEvents = true);

    // ---- Virtual handlers ---------------------------------------------------------------
    virtual void onSized(WindowEventArgs& e);
    virtual void onMoved(WindowEventArgs& e);
    virtual void onTextChanged(WindowEventArgs& e);
    virtual void onFontChanged(WindowEventArgs& e);
    virtual void onFontSizeChanged(WindowEventArgs& e);
    virtual void onAlphaChanged(WindowEventArgs& e);
    virtual void onIDChanged(WindowEventArgs& e);
    virtual void onShown(WindowEventArgs& e);
    virtual void onHidden(WindowEventArgs& e);
    virtual void onEnabled(WindowEventArgs& e);
    virtual void onDisabled(WindowEventArgs& e);
    virtual void onClippingChanged(WindowEventArgs& e);
    virtual void onParentDestroyChanged(WindowEventArgs&) {}
    virtual void onInheritsAlphaChanged(WindowEventArgs& e);
    virtual void onAlwaysOnTopChanged(WindowEventArgs& e);
    virtual void onCaptureGained(WindowEventArgs& e);
    virtual void onCaptureLost(WindowEventArgs& e);
    virtual void onRenderingStarted(WindowEventArgs&) {}
    virtual void onRenderingEnded(WindowEventArgs&) {}
    virtual void onZChanged(WindowEventArgs& e);
    virtual void onDestructionStarted(WindowEventArgs& e);
    virtual void onActivated(ActivationEventArgs& e);
    virtual void onDeactivated(ActivationEventArgs& e);
    virtual void onParentSized(WindowEventArgs& e);
    /// An ancestor moved: the children first, then this window's placement in its clip.
    virtual void notifyScreenAreaChanged();
    virtual void notifyScaleChanged();
    virtual void onChildAdded(WindowEventArgs& e);
    virtual void onChildRemoved(WindowEventArgs& e);
    virtual void onMouseEnters(MouseEventArgs& e);
    virtual void onMouseLeaves(MouseEventArgs& e);
    virtual void onMouseMove(MouseEventArgs& e);
    virtual void onMouseWheel(MouseEventArgs& e);
    virtual void onMouseButtonDown(MouseEventArgs& e);
    virtual void onMouseButtonUp(MouseEventArgs& e);
    virtual void onMouseClicked(MouseEventArgs& e);
    virtual void onMouseDoubleClicked(MouseEventArgs& e);
    virtual void onMouseTripleClicked(MouseEventArgs& e);
    virtual void onKeyDown(KeyEventArgs& e);
    virtual void onDoubleKeyDown(KeyEventArgs& e);
    virtual void onKeyUp(KeyEventArgs& e);
    virtual void onCharacter(KeyEventArgs& e);
    virtual void onDragDropItemEnters(DragDropEventArgs& e);
    virtual void onDragDropItemLeaves(DragDropEventArgs& e);
    virtual void onDragDropItemDropped(DragDropEventArgs& e);
    virtual void onVerticalAlignmentChanged(WindowEventArgs& e);
    virtual void onHorizontalAlignmentChanged(WindowEventArgs& e);
    /// Attaches the new renderer unless the window refuses its class (logged; the renderer is
    /// then freed: a renderer without its window cannot draw).
    virtual void onWindowRendererAttached(WindowEventArgs& e);
    /// The renderer is told that it is detached and forgets the window.
    virtual void onWindowRendererDetached(WindowEventArgs& e);
    virtual void onRotated(WindowEventArgs& e);
    virtual void onNonClientChanged(WindowEventArgs&) {}
    virtual void onTextParsingChanged(WindowEventArgs&) {}
    virtual void onTimer(TimerEventArgs& e);
    virtual void onAlphaFadingFinished(WindowEventArgs& e);
    virtual void onAutoFadeInOutFinished(WindowEventArgs& e);
    virtual void onAutoAreaFinished(WindowEventArgs& e);
    virtual void onBlowUpFinished(WindowEventArgs& e);
    virtual void onGlyphTypeChanged(WindowEventArgs& e);
    virtual void onJoystickButtonDown(JoystickEventArgs& e);
    virtual void onJoystickButtonUp(JoystickEventArgs& e);
    virtual void onJoystickAxisPosition(JoystickAxisEventArgs& e);
    virtual void onJoystickAxisRotation(JoystickAxisEventArgs& e);
    virtual void onJoystickDirection(JoystickPOVDirectionEventArgs& e);
    virtual void onTouchDown(TouchEventArgs& e);
    virtual void onTouchDoubleClick(TouchEventArgs& e);
    virtual void onTouchUp(TouchEventArgs& e);
    virtual void onTouchMove(TouchEventArgs& e);
    virtual void onTouchClick(TouchEventArgs& e);
    virtual void onTouchLongDown(TouchEventArgs& e);
    virtual void onTouchDownPreview(TouchEventArgs& e);
    virtual void onTouchMovePreview(TouchEventArgs& e);
    virtual void onTouchUpPreview(TouchEventArgs& e);
    virtual void onAccelerationChanged(DeviceEventArgs& e);
    virtual void onGyroscopeChanged(DeviceEventArgs& e);
    virtual void onNotClickedShieldingWindow(TouchEventArgs& e);
    virtual void onClickedShieldingWindow(TouchEventArgs& e);
    /// The mouse auto-repeat belongs to the input handlers; nothing else is updated here.
    virtual void updateSelf(float elapsed);

public:
    /// The per-step animation driver that System's time pulse steps: real time for a window
    /// that does not inherit the game speed, auto moving, then (at once at UI quality 3 or more
    /// with automatic motion control) the other animations in a fixed order.
    virtual void updateMotion(float elapsed);

protected:
    /// The window's own geometry: rebuilt only for a redraw reason, kept while the window
    /// only moved inside its clip, dropped outside it; then submitted (drawing order changed)
    /// or only its changed transforms sent.
    virtual void drawSelf(bool skipSubmit);
    /// needs-redraw := false.
    virtual void clearNeedsRedraw() { d_needsRedraw = false; }
    virtual void populateGeometryBuffer() {}
    virtual int reservedVirtual2() { return 0; }
    virtual bool testClassName_impl(const String& className) const;
    /// Writes each property not at its default; a property that cannot be read is skipped.
    /// Returns the number written.
    virtual int writePropertiesXML(XMLSerializer& xml_stream) const;
    /// Lets each child write itself; returns the number of children written.
    virtual int writeChildWindowsXML(XMLSerializer& xml_stream) const;
    /// An "AutoWindow" element with "NameSuffix" holding the changed properties and children;
    /// nothing when there is nothing to hold. Returns whether it wrote.
    virtual bool writeAutoChildWindowXML(XMLSerializer& xml_stream) const;
    /// Which children of a component window go into its "AutoWindow" element.
    using ChildFilter = std::function<bool(const Window& child)>;
    /// Writes `child` as `writeChildWindowsXML` does (an "AutoWindow" element for a window a
    /// look made, else a "Window" element with all its children); of an auto window's own
    /// children only those `keep` accepts are written (all when `keep` is empty). Returns the
    /// number written (0 or 1). For widgets that write some children of their components as
    /// their own.
    static int writeChildXML(const Window& child, XMLSerializer& xml_stream,
                             const ChildFilter& keep = ChildFilter());
    /// The "AutoWindow" element of this window with the children `keep` accepts (all when
    /// empty); nothing when it would hold nothing.
    bool writeAutoWindowElement(XMLSerializer& xml_stream, const ChildFilter& keep) const;
    virtual bool validateWindowRenderer(const String&) const { return true; }
    virtual void onScaleChanged();
    virtual void cleanupChildren();
    /// Adds `child` (refusing this window and its ancestors); `first` puts it at the start of
    /// the children list.
    virtual void addChild_impl(Window* child, bool first);
    virtual void removeChild_impl(Window* child);
    virtual void onZChange_impl();
    /// Activates the window up its ancestry and brings it to the front of its layer (see
    /// `moveToFront`); true when anything changed.
    virtual bool moveToFront_impl(bool wasClicked, bool releaseTouch);
    virtual void onStringInput(StringEventArgs& e);

    /// Sets motion flag `flag` and registers it in System's animating map.
    void beginMotion(uint32 flag);
    /// Clears motion flag `flag` and its bit in System's animating map.
    void endMotion(uint32 flag);
    /// Fires `id` with arguments naming this window.
    void fireWindowEvent(int id);
    void stepAlphaFading(float elapsed);
    void stepAutoFadeInOut(float elapsed);
    void stepScaling(float elapsed);
    void stepTransformScaling(float elapsed);
    void stepTransformRotation(float elapsed);
    void stepAutoMoving(float elapsed);
    void stepAutoResize(float elapsed);
    void stepAutoToAndFro(float elapsed);
    void stepAutoArea(float elapsed);
    void stepBlowUp(float elapsed);
    void stepAutoShake(float elapsed);

    /// Inserts `window` into the draw list at the back (or front) of its layer.
    void addWindowToDrawList(Window& window, bool atBack);
    void removeWindowFromDrawList(const Window& window);
    class ChildRelease;
    /// Takes `window` out of `list`, one of this window's lists (in place while the window lets
    /// all its children go); false when it is not there.
    bool takeOutOf(WindowList& list, const Window* window);
    /// Tells System that the drawing order changed when `window` is shown and redrawn.
    void signalDrawingOrderChange(const Window& window) const;
    /// What every moved window does: whether it stays wholly inside its buffer's clip decides
    /// between a cached move (transforms only) and a placement redraw.
    void notePlacementInClip();
    /// Attaches the playing UI effects and the queued one-shots to the window's buffer at
    /// their points (created first when needed), scaled with the window.
    void placeUIEffects();
    /// The point of `record`'s position in the window, in root coordinates.
    Vector2 getUIEffectPoint(const UIEffectRecord& record) const;
    /// Attaches `handle` at `point` and scales it by `scale` times the window's effective scale
    /// and transform scale x.
    void attachScaledUIEffect(int handle, bool flag, const Vector2& point, float scale);
    /// Appends a record named `name` and enters its five properties.
    void addUIEffectRecord(const String& name);
    /// Removes the last record: its effect at the manager, its properties from the window.
    void eraseLastUIEffectRecord();
    /// The effect of `record` removed at the manager; its handle becomes invalid.
    static void releaseUIEffect(UIEffectRecord& record);
    /// Record `n` after making the extra-data record, or null.
    UIEffectRecord* findUIEffectRecord(uint n);
    /// What hiding does to the window and every descendant: every record's effect removed
    /// (playing kept, so showing again creates them anew) and the effects to be placed again.
    void releaseUIEffectsOfTree();
    /// When System's touch target is neither this window nor a descendant, its sequence ends.
    void releaseTouchTargetOutside() const;
    /// Where unhandled key, character, string and joystick input goes on: the parent, unless
    /// this window is the modal target (or has no parent): null.
    Window* bubbleTarget() const;
    /// An unhandled key or character goes to `handler` of the parent; the modal target keeps
    /// it and counts it handled.
    void passUnhandledKey(KeyEventArgs& e, void (Window::*handler)(KeyEventArgs&));
    /// Tab navigation: activates the tab-order entry after the first active one (the first
    /// entry when none or the last is active).
    void activateNextInTabOrder();
    /// Auto-repeat on a button press: capture held, the pressed button repeats from now.
    void beginAutoRepeat(MouseButton button);
    /// One repeat of the held button at the mouse cursor.
    void generateAutoRepeatEvent(MouseButton button);
    /// Plays `sound` (a name of the extra-data record) through System; nothing without the
    /// record.
    void playWindowSound(String FaceProperty::*sound) const;
    void setParent(Window* parent);
    /// Detaches the window renderer and frees it through the renderer manager.
    void releaseWindowRenderer();
    /// Destroys the owned custom tooltip through the window manager; none is left.
    void releaseCustomTooltip();
    /// Makes `tooltip` (may be null) the owned custom tooltip; the face record exists.
    void takeCustomTooltip(Window* tooltip);
    /// Whatever points at the window without owning it goes null; every script module forgets
    /// the window.
    void forgetEverywhere();
    /// Moves the rendering windows of the children to this window's target surface.
    void transferChildSurfaces();
    /// The five cached rectangles become invalid.
    void invalidateCachedRects() const;
    /// For this window and every descendant: transforms stale, rectangles invalid, relative
    /// transform pivot stale.
    void markPlacementStale();
    /// Clipper and hit-test caches of this window and its clipped descendants invalid, their
    /// transforms given to the buffers again.
    void refreshClipping();
    /// The set rule of a transform value, recursing into inheriting children.
    void setTransformPivotValue(const Vector3& pivot);
    void setTransformRotationValue(const Vector3& rotation);
    void setTransformScaleValue(const Vector3& scale);
    /// `position` in the untransformed screen space of this window.
    Vector2 mapPointIntoWindow(const Vector2& position) const;
    /// The display rectangle (empty without System or renderer).
    static Rect displayRect();
    bool testFlag(uint32 flag) const { return (d_windowFlags & flag) != 0; }
    void setFlag(uint32 flag, bool setting)
    {
        d_windowFlags = setting ? (d_windowFlags | flag) : (d_windowFlags & ~flag);
    }

    // ---- Members, in declaration order --------------------------------------------------
    String d_type;
    String d_name;
    String d_falagardType;
    /// Whether the window manager's registry holds this window under its name, and its entry
    /// there while it does (the manager sets both as it registers and unregisters the window).
    bool d_registered = false;
    std::map<String, Window*, String::FastLessCompare>::iterator d_registryEntry;
    bool d_effectClip = false;
    uint32 d_clipState = 0;
    uint32 d_redrawReasons = 0;
    WindowList d_children{this};
    WindowList d_drawList{this};
    Window* d_parent = nullptr;
    String d_lookName;
    String d_secondLookName;
    WindowRenderer* d_windowRenderer = nullptr;
    GeometryBuffer* d_geometry = nullptr;
    RenderingSurface* d_surface = nullptr;
    bool d_needsRedraw = true;
    float d_alpha = 1.0f;
    Window* d_oldCapture = nullptr;
    Font* d_font = nullptr;
    String d_textLogical;
    /// The parsers every window shares: markup, and verbatim for windows that parse no text.
    static BasicRenderedStringParser d_basicStringParser;
    static DefaultRenderedStringParser d_defaultStringParser;
    /// The text as parsed, made at the first parse (main thread only, like everything here).
    mutable std::unique_ptr<RenderedString> d_renderedString;
    mutable bool d_renderedStringValid = false;
    uint d_ID = 0;
    uint d_userUInt = 0;
    UserStringMap d_userStrings;
    URect d_area;
    Size d_pixelSize;
    HorizontalAlignment d_horzAlign = HA_LEFT;
    VerticalAlignment d_vertAlign = VA_TOP;
    Vector3 d_rotation;
    mutable Rect d_outerUnclippedRect;
    mutable Rect d_innerUnclippedRect;
    mutable Rect d_outerRectClipper;
    mutable Rect d_innerRectClipper;
    mutable Rect d_hitTestRect;
    mutable bool d_outerUnclippedRectValid = false;
    mutable bool d_innerUnclippedRectValid = false;
    mutable bool d_outerRectClipperValid = false;
    mutable bool d_innerRectClipperValid = false;
    mutable bool d_hitTestRectValid = false;
    /// Queued one-shot UI effects: (effect number, effect handle).
    std::list<std::pair<int, int>> d_oneShotEffects;
    TimerMap d_timers;
    float d_scale = 1.0f;
    mutable float d_effectiveScale = 1.0f;
    RepeatProperty* d_repeat = nullptr;
    FaceProperty* d_face = nullptr;
    WindowMotion* d_motion = nullptr;
    UVector2 d_scalePivot;
    uchar d_fontSize = 10;
    UVector2 d_pivot{UDim(0.5f, 0.0f), UDim(0.5f, 0.0f)};
    WindowList d_tabOrder{this};
    /// While the window lets all its children go: what is left to go and where the children
    /// lie in its lists. Null otherwise.
    ChildRelease* d_release = nullptr;
    /// Where this window lies in its parent's children, drawing order and tab order (or that
    /// it is not in the tab order), as the parent last found it while letting its children go;
    /// read only while that list stays as it was then.
    size_t d_slotInChildren = 0;
    size_t d_slotInDrawList = 0;
    size_t d_slotInTabOrder = 0;
    float d_autoMovingTime = 0.5f;
    Vector3 d_transformPivot;
    Vector3 d_relativeTransformPivot;
    UVector2 d_transformPivotUV{UDim(0.5f, 0.0f), UDim(0.5f, 0.0f)};
    bool d_transformPivotGivenAsUV = false;
    Vector3 d_transformScale{1.0f, 1.0f, 1.0f};
    Vector3 d_transformRotation;
    bool d_relativeTransformPivotStale = false;
    bool d_inheritTransform = true;
    uint32 d_glyphType = 0;
    bool d_autoCtrlMotion = true;
    uint32 d_windowFlags;
    mutable uint32 d_motionFlags = MF_EFFECTIVE_SCALE_STALE;
    TimerMap::iterator d_timerCursor;
    ValueStore<String>* d_stringValues = nullptr;
    ValueStore<colour>* d_colourValues = nullptr;
    ValueStore<UVector2>* d_uvector2Values = nullptr;
    ValueStore<URect>* d_urectValues = nullptr;
    ValueStore<PropertyHelper::ImageHashId>* d_imageValues = nullptr;
    ValueStore<ColourRect>* d_colourRectValues = nullptr;

    /// The window that has input capture (one for the whole toolkit, as in the stock toolkit).
    static inline Window* d_captureWindow = nullptr;
    /// What points at this window without owning it (an item's owner, a custom tooltip): it
    /// goes null when the window is destroyed.
    mutable WeakRefList d_weakRefs;

    friend WeakRefList& weakRefList(const Window& window) { return window.d_weakRefs; }

    /// The window manager when its registry holds this window, else null.
    WindowManager* registeringManager() const;

    // The manager gives windows of skin types their Falagard type, and notes which windows its
    // registry holds.
    friend class WindowManager;
    // System's input injections deliver to the handlers.
    friend class System;
    // A look's child widget tells the child it laid out that its screen area changed.
    friend class WidgetComponent;
};
} // namespace CEGUI
