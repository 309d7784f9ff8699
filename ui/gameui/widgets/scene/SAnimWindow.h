#pragma once

#include <cstddef>
#include <cstdint>
#include <set>

#include "engine/graphic/ui/IUiRenderer.h"
#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/window/Window.h"

// The render data block travels to the engine by address: its layout is part of the engine's
// interface. The field at 20 is a float the window always leaves 0.
static_assert(sizeof(SUiAnimRenderData) == 284, "the render data block is 284 bytes");
static_assert(offsetof(SUiAnimRenderData, width) == 0, "width at 0");
static_assert(offsetof(SUiAnimRenderData, height) == 4, "height at 4");
static_assert(offsetof(SUiAnimRenderData, pitch) == 8, "pitch at 8");
static_assert(offsetof(SUiAnimRenderData, yaw) == 12, "yaw at 12");
static_assert(offsetof(SUiAnimRenderData, roll) == 16, "roll at 16");
static_assert(offsetof(SUiAnimRenderData, animType) == 20, "the reserved value at 20");
static_assert(offsetof(SUiAnimRenderData, scale) == 24, "scale at 24");
static_assert(offsetof(SUiAnimRenderData, actionName) == 28, "animation type text at 28");
static_assert(sizeof(SUiAnimRenderData::actionName) == 256, "animation type text of 256 bytes");

namespace CEGUI
{
class Texture;
class SCEGUITexture;

/// A live 3-D model inside a rectangle of the UI: the engine renders the model (chosen by its
/// model id) into a render target bound to the window's texture, and the window draws one quad
/// of that texture. The window keeps the target's camera block (size, angles, scale, animation
/// type) and sends it again whenever it changes while a model is shown. Dragging turns the
/// model, the wheel zooms it. Without the UI system's engine renderer nothing reaches the engine
/// and nothing is reported.
class SAnimWindow : public PropertyChain<SAnimWindow, Window>
{
public:
    static const char* const WidgetTypeName;
    /// Angles and scales the setters hold their values to.
    static constexpr float MAX_ROLL = 90.0f;
    static constexpr float MIN_SCALE = 0.5f;
    static constexpr float MAX_SCALE = 1.5f;

    SAnimWindow(const String& type, const String& name);
    /// Drops the model's target, then the texture.
    ~SAnimWindow() override;

    /// Shows the model `id` (0: none). The same id does nothing; another one replaces the
    /// target (the old one is dropped first) with pitch, yaw, flip and shadow reset and scale 1;
    /// roll and the animation type stay.
    void SetAnimID(uint32_t id);
    uint32_t GetAnimID() const { return m_ModelId; }
    void ShowAnim();
    /// Stops the auto-rotation and hides the window.
    void HideAnim();
    static void ShowAnimByID(uint32_t id);
    static void HideAnimByID(uint32_t id);
    void SetPitch(float degrees);
    void SetYaw(float degrees);
    /// Adds to the yaw, brought back into 0..360 once.
    void AddYaw(float degrees);
    /// Held to -90..90.
    void SetRoll(float degrees);
    /// Held to 0.5..1.5.
    void SetAnimScale(float scale);
    /// At most 255 bytes of `type` (cut at a character boundary).
    void SetAnimType(const String& type);
    /// The zoom step of "ViewDistance" and the wheel: the scale moves by a tenth of `value`.
    void Zoom(float value);
    void StartReFrash();
    void StopReFrash();
    void SetCanChangePos(bool flag);
    bool GetCanChangePos() const { return m_CanChangePos != 0; }
    void SetCanSupportScale(bool flag) { m_CanSupportScale = flag ? 1 : 0; }
    bool GetCanSupportScale() const { return m_CanSupportScale != 0; }
    void SetHorizontalFlip(uint32_t flag);
    uint32_t GetHorizontalFlip() const { return m_HorizontalFlip; }
    /// Held to 0..1; a change of 0.0001 or less is ignored.
    void SetAnimTextureShadowPower(float power);
    void SetRot(int32_t flag = 1, float x = 0.0f, float y = 0.0f, float z = 0.0f);
    void ChangeRot(int32_t flag = 1, float x = 0.0f, float y = 0.0f, float z = 0.0f,
                   float time = 0.2f);

    bool GetUseClipRect() const { return m_UseClipRect != 0; }
    void SetUseClipRect(bool flag);
    float GetAutoRotationTime() const { return m_AutoRotationTime; }
    void SetAutoRotationTime(float time) { m_AutoRotationTime = time; }
    float GetAutoRotationDegree() const { return m_AutoRotationDegree; }
    void SetAutoRotationDegree(float degree) { m_AutoRotationDegree = degree; }
    /// The block as the engine gets it.
    const SUiAnimRenderData& GetRenderData() const { return m_RenderData; }
    /// The window's texture (null without the UI system's renderer).
    Texture* GetTexture() const { return m_Texture; }
    bool IsDragging() const { return m_Dragging != 0; }

    /// One quad of the model's texture over the window; the mask of "AlphaMarkImageset"; the
    /// clip rectangle when it must be sent again.
    void populateGeometryBuffer() override;
    size_t GetUsedBytes() const override;
    /// Sends the clip rectangle once the buffer's clipping is refreshed.
    void onTransformApplied() override;

    static PropertyInitializer d_propertyInitializer;

protected:
    void onSized(WindowEventArgs& e) override;
    void onMoved(WindowEventArgs& e) override;
    void onParentSized(WindowEventArgs& e) override;
    void notifyScreenAreaChanged() override;
    void onScaleChanged() override;
    void onMouseButtonDown(MouseEventArgs& e) override;
    void onMouseButtonUp(MouseEventArgs& e) override;
    void onMouseLeaves(MouseEventArgs& e) override;
    void onMouseMove(MouseEventArgs& e) override;
    void onMouseWheel(MouseEventArgs& e) override;
    void onTouchDown(TouchEventArgs& e) override;
    void onTouchUp(TouchEventArgs& e) override;
    void onTouchMove(TouchEventArgs& e) override;

private:
    /// The engine renderer and the window's engine texture id, or null when either is missing.
    IUiRenderer* engine() const;
    int32_t textureId() const;
    /// Sends the block when a model is shown.
    void resend();
    void updateSize();
    /// Sends the clip rectangle when it is in use and out of date.
    void updateClip();
    /// Marks the clip rectangle out of date; redraws with `reasons` when it is in use.
    void clipMoved(uint32 reasons);
    void applyMask();
    void pressAt(const Vector2& screen);
    void redraw() { invalidateWithFlags(RR_CONTENT); }

    uint32_t m_ModelId = 0;
    float m_AutoRotationTime = 0.15f;
    float m_AutoRotationDegree = 5.0f;
    Texture* m_Texture = nullptr; // owned by the UI system's renderer
    SUiAnimRenderData m_RenderData;
    uint32_t m_UseClipRect = 0;
    uint32_t m_Dragging = 0;
    Vector2 m_LastPos{0.0f, 0.0f};
    uint32_t m_CanChangePos = 0;
    uint32_t m_CanSupportScale = 0;
    uint32_t m_ClipDirty = 1;
    uint32_t m_HorizontalFlip = 0;
    float m_ShadowPower = 0.0f;
    // Mask imageset names found missing: each is reported once.
    std::set<String> m_MissingMasks;
};

namespace SAnimWindowProperties
{
/// Reads "0"; a value is one zoom step.
class SViewDistance : public SWidgetProperty
{
public:
    SViewDistance() : SWidgetProperty("ViewDistance", "", "float", "550") {}
    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class SUseClipRect : public SAccessorProperty<SAnimWindow, bool, &SAnimWindow::GetUseClipRect,
                                              &SAnimWindow::SetUseClipRect>
{
public:
    SUseClipRect() : SAccessorProperty("UseClipRect", "", "bool", "False") {}
};

class SAutoRotationTime
    : public SAccessorProperty<SAnimWindow, float, &SAnimWindow::GetAutoRotationTime,
                               &SAnimWindow::SetAutoRotationTime>
{
public:
    SAutoRotationTime()
        : SAccessorProperty("AutoRotationTime", "the time interval for rotation", "float", "0.15")
    {
    }
};

class SAutoRotationDegree
    : public SAccessorProperty<SAnimWindow, float, &SAnimWindow::GetAutoRotationDegree,
                               &SAnimWindow::SetAutoRotationDegree>
{
public:
    SAutoRotationDegree()
        : SAccessorProperty("AutoRotationDegree",
                            "the degree for rotation, input plus-minus for the direction", "float",
                            "5")
    {
    }
};

class SPosChange : public SAccessorProperty<SAnimWindow, bool, &SAnimWindow::GetCanChangePos,
                                            &SAnimWindow::SetCanChangePos>
{
public:
    SPosChange() : SAccessorProperty("ViewPosChange", "", "bool", "False") {}
};
} // namespace SAnimWindowProperties

class SAnimWindowFactory : public SWidgetFactory<SAnimWindow>
{
public:
    SAnimWindowFactory() : SWidgetFactory(SAnimWindow::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SAnimWindowFactory Instance;
};
} // namespace CEGUI
