/*
 * Keeps a model's render settings, passes them to the engine and draws the engine's output as one
 * textured quad. Setters for angles, scale and animation type change m_RenderData and call resend,
 * which posts the whole block under the window's texture id; SetAnimID swaps the target behind
 * that id. populateGeometryBuffer builds the quad, then applies the mask and the clip rectangle.
 * Moves and size changes mark that rectangle stale, and updateClip sends it later, during drawing
 * or after a transform. Mouse and touch drags share m_Dragging and m_LastPos and end in AddYaw.
 * The engine pointer may be null and is tested before use.
 */
#include "ui/gameui/widgets/scene/SAnimWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/gameui/render/SCEGUITexture.h"
#include "ui/gameui/widgets/scene/SystemRenderer.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/render/Vertex.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/CoordConverter.h"

namespace CEGUI
{
namespace
{
// These are defined ahead of d_propertyInitializer, which takes their addresses, so they are
// constructed first.
SAnimWindowProperties::SViewDistance s_ViewDistance;
SAnimWindowProperties::SUseClipRect s_UseClipRect;
SAnimWindowProperties::SAutoRotationTime s_AutoRotationTime;
SAnimWindowProperties::SAutoRotationDegree s_AutoRotationDegree;
SAnimWindowProperties::SPosChange s_PosChange;

const char* const MASK_PROPERTY = "AlphaMarkImageset";
// How the model's quad is blended over what lies below.
const int32_t MODEL_DRAW_RECORD[SCEGUITexture::DRAW_RECORD_SIZE] = {9, 9, 0, 3, 1, 1, 1, 1, 0, 0};
// White with alpha 0: the engine takes the model's own alpha.
constexpr uint32_t MODEL_VERTEX_COLOUR = 0x00FFFFFFu;
// Roll beyond which a vertical drag turns the model.
constexpr float VERTICAL_TURN_ROLL = 45.0f;
constexpr float FULL_TURN = 360.0f;
constexpr float ZOOM_PER_STEP = 0.1f;
// Serves both as the smallest change worth sending and as the level up to which the shadow counts
// as off.
constexpr float SHADOW_EPSILON = 0.0001f;
constexpr size_t MAX_ANIM_TYPE = sizeof(SUiAnimRenderData::actionName) - 1;

void LogMessage(const String& message)
{
    if (System* system = System::getSingletonPtr())
        system->logMessage(message);
}

Vertex MakeVertex(float x, float y, float u, float v)
{
    Vertex vertex;
    vertex.position = Vector3(x, y, 0.0f);
    vertex.tex_coords = Vector2(u, v);
    vertex.colour_val = colour(MODEL_VERTEX_COLOUR);
    return vertex;
}

// The length of at most `limit` bytes of `text` that ends on a character boundary.
size_t CutLength(const char* text, size_t length, size_t limit)
{
    if (length <= limit)
        return length;
    // text[cut] is the first byte dropped. While it is a UTF-8 continuation byte the cut lies
    // inside a character and moves back. With limit 255 and a three-byte character starting at
    // 254, the cut becomes 254 and the whole character is left out.
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u)
        --cut;
    return cut;
}
} // namespace

PropertyInitializer SAnimWindow::d_propertyInitializer{
    &s_ViewDistance, &s_UseClipRect, &s_AutoRotationTime, &s_AutoRotationDegree, &s_PosChange};

const char* const SAnimWindow::WidgetTypeName = "CEGUI/AnimWindow";

SAnimWindowFactory SAnimWindowFactory::Instance;

String SAnimWindowProperties::SViewDistance::get(const PropertyReceiver*) const
{
    return String("0");
}

// The value is a relative step, so writing the same one twice zooms twice, and there is no stored
// distance for get to return.
void SAnimWindowProperties::SViewDistance::set(PropertyReceiver* receiver, const String& value)
{
    static_cast<SAnimWindow*>(receiver)->Zoom(PropertyHelper::stringToFloat(value));
}

SAnimWindow::SAnimWindow(const String& type, const String& name) : PropertyChain(type, name)
{
    // Unknown until the first model is shown.
    m_RenderData.scale = -1.0f;
    // The texture is created here and nowhere else: a window built without the renderer stays
    // without one, and engine() then returns null for its whole life.
    if (SCEGUIRenderer* renderer = SystemRenderer())
        m_Texture = &renderer->createTexture();
}

SAnimWindow::~SAnimWindow()
{
    // The renderer owns the texture, so once it is gone the pointer must not be touched.
    SCEGUIRenderer* renderer = SystemRenderer();
    if (renderer == nullptr || m_Texture == nullptr)
        return;
    if (IUiRenderer* ui = renderer->getUiRenderer())
    {
        ui->DestroySceneNodeTexture(m_Texture->getTextureId());
        // The engine texture is gone with the target: the texture must not free it again.
        m_Texture->setTextureId(-1);
    }
    renderer->destroyTexture(*m_Texture);
    m_Texture = nullptr;
}

IUiRenderer* SAnimWindow::engine() const
{
    return m_Texture != nullptr ? SystemUiRenderer() : nullptr;
}

int32_t SAnimWindow::textureId() const
{
    return m_Texture != nullptr ? m_Texture->getTextureId() : -1;
}

void SAnimWindow::resend()
{
    // Without a model there is no target to update. The block still keeps its values, and roll and
    // animation type reach the engine with the next CreateAnimRenderTarget.
    if (m_ModelId == 0)
        return;
    if (IUiRenderer* ui = engine())
        ui->SetAnimRenderData(textureId(), &m_RenderData);
}

void SAnimWindow::updateSize()
{
    // The quad in populateGeometryBuffer uses the same product. A window of 100 x 50 at scale 2
    // asks for a target of 200 x 100.
    const float scale = getEffectiveScale();
    m_RenderData.width = getPixelSize().d_width * scale;
    m_RenderData.height = getPixelSize().d_height * scale;
}

void SAnimWindow::SetAnimID(uint32_t id)
{
    if (id == m_ModelId)
        return;
    // Leaving before m_ModelId is set lets a later call with the same id try again.
    IUiRenderer* ui = SystemUiRenderer();
    if (ui == nullptr)
        return;
    if (m_ModelId != 0 && m_Texture != nullptr)
    {
        // The old target is addressed by its texture id, so it has to go before that id is
        // replaced.
        ui->DestroySceneNodeTexture(m_Texture->getTextureId());
        m_Texture->setTextureId(-1);
    }
    if (id != 0)
    {
        // The block must be filled in before CreateAnimRenderTarget, which is given its address.
        m_RenderData.pitch = 0.0f;
        m_RenderData.yaw = 0.0f;
        updateSize();
        m_RenderData.scale = 1.0f;
        m_HorizontalFlip = 0;
        m_ShadowPower = 0.0f;
        if (m_Texture != nullptr)
        {
            m_Texture->setTextureId(SCEGUITexture::NextTextureId());
            const int32_t handle = ui->CreateAnimRenderTarget(
                m_Texture->getTextureId(), static_cast<int32_t>(id), &m_RenderData);
            if (auto* texture = dynamic_cast<SCEGUITexture*>(m_Texture))
                texture->setEngineHandle(handle);
        }
    }
    // Clears the mask; the redraw asked for below leads to applyMask, which sets it again when the
    // property names one.
    if (m_Texture != nullptr)
        ui->SetAnimTextureMask(m_Texture->getTextureId(), -1);
    m_ModelId = id;
    // The new target has not been given the clip rectangle, so it must be sent even if the window
    // has not moved.
    m_ClipDirty = 1;
    redraw();
}

void SAnimWindow::ShowAnim()
{
    // The engine's show operation takes nothing and does nothing.
    if (m_ModelId != 0)
    {
        if (IUiRenderer* ui = engine())
            ui->ReservedSlot41();
    }
    setVisible(true);
}

void SAnimWindow::HideAnim()
{
    if (m_ModelId != 0)
    {
        if (IUiRenderer* ui = engine())
            ui->ReservedSlot42();
    }
    // A window shown again stands still until StartReFrash is called, since ShowAnim does not
    // restart the rotation.
    StopReFrash();
    setVisible(false);
}

void SAnimWindow::ShowAnimByID(uint32_t)
{
    if (IUiRenderer* ui = SystemUiRenderer())
        ui->ReservedSlot41();
}

void SAnimWindow::HideAnimByID(uint32_t)
{
    if (IUiRenderer* ui = SystemUiRenderer())
        ui->ReservedSlot42();
}

void SAnimWindow::SetPitch(float degrees)
{
    m_RenderData.pitch = degrees;
    resend();
}

void SAnimWindow::SetYaw(float degrees)
{
    m_RenderData.yaw = degrees;
    resend();
}

void SAnimWindow::AddYaw(float degrees)
{
    float yaw = m_RenderData.yaw + degrees;
    // One correction is enough for steps of up to one turn: 350 + 20 gives 10, and 10 - 30 gives
    // 340. Exactly 360 stays 360, and a larger step can end outside the range.
    if (yaw > FULL_TURN)
        yaw -= FULL_TURN;
    else if (yaw < 0.0f)
        yaw += FULL_TURN;
    m_RenderData.yaw = yaw;
    resend();
}

void SAnimWindow::SetRoll(float degrees)
{
    m_RenderData.roll = std::clamp(degrees, -MAX_ROLL, MAX_ROLL);
    resend();
}

void SAnimWindow::SetAnimScale(float scale)
{
    m_RenderData.scale = std::clamp(scale, MIN_SCALE, MAX_SCALE);
    resend();
}

void SAnimWindow::Zoom(float value)
{
    // From scale 1, a value of 3 gives 1.3 and a value of 8 is held to 1.5. Before the first model
    // the scale is -1, so a small step lands on 0.5; SetAnimID then sets it to 1.
    m_RenderData.scale =
        std::clamp(m_RenderData.scale + value * ZOOM_PER_STEP, MIN_SCALE, MAX_SCALE);
    resend();
}

void SAnimWindow::SetAnimType(const String& type)
{
    const char* text = type.c_str();
    const size_t length = CutLength(text, std::strlen(text), MAX_ANIM_TYPE);
    char* stored = m_RenderData.actionName;
    // An unchanged text is not sent again. The lengths are compared too, so a text that is just
    // the beginning of the stored one counts as a change.
    if (std::strlen(stored) == length && std::memcmp(stored, text, length) == 0)
        return;
    std::memcpy(stored, text, length);
    stored[length] = '\0';
    resend();
}

void SAnimWindow::StartReFrash()
{
    IUiRenderer* ui = engine();
    if (ui == nullptr)
        return;
    // Degree and time make a speed: the defaults give 5 / 0.15, about 33.3 degrees per unit of
    // time. The setters just store their values, so a change takes effect at the next call here.
    const float time = m_AutoRotationTime > 0.0f ? m_AutoRotationTime : 1.0f;
    ui->EnableAnimTextureAutoRotation(textureId(), 1, m_AutoRotationDegree / time, 0.0f, 0.0f);
}

void SAnimWindow::StopReFrash()
{
    if (IUiRenderer* ui = engine())
        ui->EnableAnimTextureAutoRotation(textureId(), 0, 0.0f, 0.0f, 0.0f);
}

void SAnimWindow::SetCanChangePos(bool flag)
{
    const uint32_t value = flag ? 1 : 0;
    if (value == m_CanChangePos)
        return;
    m_CanChangePos = value;
    redraw();
}

void SAnimWindow::SetUseClipRect(bool flag)
{
    const uint32_t value = flag ? 1 : 0;
    if (value == m_UseClipRect)
        return;
    m_UseClipRect = value;
    redraw();
}

void SAnimWindow::SetHorizontalFlip(uint32_t flag)
{
    if (flag == m_HorizontalFlip)
        return;
    // The flip is not part of the render block, so resend does not carry it and it needs a call of
    // its own.
    m_HorizontalFlip = flag;
    if (IUiRenderer* ui = engine())
        ui->EnableAnimTextureHorizontalFlip(textureId(), static_cast<int32_t>(flag));
}

void SAnimWindow::SetAnimTextureShadowPower(float power)
{
    // The negated form also refuses NaN, for which the comparison is false. The value is compared
    // before clamping: 1.5 on a stored 1 passes and sends 1 again.
    if (!(std::abs(power - m_ShadowPower) > SHADOW_EPSILON))
        return;
    m_ShadowPower = std::clamp(power, 0.0f, 1.0f);
    IUiRenderer* ui = engine();
    if (ui == nullptr)
        return;
    if (m_ShadowPower <= SHADOW_EPSILON)
        ui->SetAnimTextureShadowPower(textureId(), 0, 0.0f);
    else
        ui->SetAnimTextureShadowPower(textureId(), 1, m_ShadowPower);
}

void SAnimWindow::SetRot(int32_t flag, float x, float y, float z)
{
    // Goes straight to the engine and is not kept in m_RenderData, so neither resend nor SetAnimID
    // repeats it for a new target.
    if (IUiRenderer* ui = engine())
        ui->SetAnimTextureSceneNodeRot(textureId(), flag, x, y, z);
}

void SAnimWindow::ChangeRot(int32_t flag, float x, float y, float z, float time)
{
    if (IUiRenderer* ui = engine())
        ui->ChangeAnimTextureSceneNodeRot(textureId(), flag, x, y, z, time);
}

void SAnimWindow::updateClip()
{
    // A mark made while clipping is off is kept, so the rectangle goes out at the next draw after
    // clipping is switched on.
    if (m_UseClipRect == 0 || m_ClipDirty == 0)
        return;
    GeometryBuffer* buffer = getGeometryBuffer();
    IUiRenderer* ui = engine();
    if (buffer != nullptr && ui != nullptr)
    {
        const Rect& clip = buffer->getClippingRegion();
        SUiAnimClipRect rect;
        rect.left = static_cast<int32_t>(clip.d_left);
        rect.right = static_cast<int32_t>(clip.d_right);
        rect.top = static_cast<int32_t>(clip.d_top);
        rect.bottom = static_cast<int32_t>(clip.d_bottom);
        ui->SetAnimClipRect(textureId(), &rect);
    }
    m_ClipDirty = 0;
}

void SAnimWindow::clipMoved(uint32 reasons)
{
    if (m_UseClipRect != 0)
        invalidateWithFlags(reasons);
    m_ClipDirty = 1;
}

void SAnimWindow::onSized(WindowEventArgs& e)
{
    Window::onSized(e);
    clipMoved(RR_CONTENT);
}

void SAnimWindow::onMoved(WindowEventArgs& e)
{
    Window::onMoved(e);
    clipMoved(RR_PLACEMENT);
}

void SAnimWindow::notifyScreenAreaChanged()
{
    Window::notifyScreenAreaChanged();
    clipMoved(RR_PLACEMENT);
}

void SAnimWindow::onParentSized(WindowEventArgs& e)
{
    Window::onParentSized(e);
    // Marks without asking for a redraw, unlike clipMoved; the rectangle goes out with the next
    // draw or applied transform.
    m_ClipDirty = 1;
}

void SAnimWindow::onScaleChanged()
{
    Window::onScaleChanged();
    // The effective scale is a factor of the target size, so the size is worked out again before
    // the block is sent.
    updateSize();
    resend();
}

void SAnimWindow::onTransformApplied()
{
    // The base call comes first because updateClip reads the clipping region it refreshes.
    Window::onTransformApplied();
    updateClip();
}

void SAnimWindow::applyMask()
{
    // getProperty throws for an unknown property, so presence is tested first, outside the try
    // block.
    if (!isPropertyPresent(MASK_PROPERTY))
        return;
    const String name = getProperty(MASK_PROPERTY);
    IUiRenderer* ui = engine();
    if (name.empty() || ui == nullptr)
        return;
    // A name that names no imageset must not stop the frame's drawing: the model is drawn
    // without a mask and the name reported once.
    try
    {
        const Texture* mask = ImagesetManager::getSingleton().get(name).getTexture();
        if (mask != nullptr)
            ui->SetAnimTextureMask(textureId(), mask->getTextureId());
    }
    catch (const Exception& exception)
    {
        // The insert succeeds just for a new name, so redraws with the same bad name do not fill
        // the log.
        if (m_MissingMasks.insert(name).second)
            LogMessage(exception.getMessage());
    }
}

void SAnimWindow::populateGeometryBuffer()
{
    GeometryBuffer* buffer = getGeometryBuffer();
    if (SystemRenderer() == nullptr || buffer == nullptr || m_Texture == nullptr)
        return;
    const float scale = getEffectiveScale();
    const float right = getPixelSize().d_width * scale;
    const float bottom = getPixelSize().d_height * scale;
    // Two triangles share the diagonal from top left to bottom right. Positions are in scaled
    // pixels from the window's corner, and v runs from 0 at the top to 1 at the bottom.
    const Vertex vertices[6] = {
        MakeVertex(0.0f, 0.0f, 0.0f, 0.0f),    MakeVertex(0.0f, bottom, 0.0f, 1.0f),
        MakeVertex(right, bottom, 1.0f, 1.0f), MakeVertex(right, 0.0f, 1.0f, 0.0f),
        MakeVertex(0.0f, 0.0f, 0.0f, 0.0f),    MakeVertex(right, bottom, 1.0f, 1.0f)};
    if (auto* texture = dynamic_cast<SCEGUITexture*>(m_Texture))
        texture->SetDrawRecord(MODEL_DRAW_RECORD);
    // The texture must be active before the vertices are appended, as the buffer ties them to the
    // texture set at that moment.
    buffer->setActiveTexture(m_Texture, false);
    buffer->appendGeometry(vertices, 6, false);
    applyMask();
    updateClip();
}

void SAnimWindow::pressAt(const Vector2& screen)
{
    // Mouse and touch drags both begin here, so this one test allows or forbids turning for both.
    if (m_CanChangePos == 0)
        return;
    m_Dragging = 1;
    m_LastPos = CoordConverter::screenToWindow(this, &screen);
}

void SAnimWindow::onMouseButtonDown(MouseEventArgs& e)
{
    pressAt(e.position);
    Window::onMouseButtonDown(e);
}

void SAnimWindow::onMouseButtonUp(MouseEventArgs& e)
{
    m_Dragging = 0;
    Window::onMouseButtonUp(e);
}

void SAnimWindow::onMouseLeaves(MouseEventArgs& e)
{
    // The mouse is not captured on press, so its release may happen outside the window; leaving
    // therefore ends the drag.
    m_Dragging = 0;
    Window::onMouseLeaves(e);
}

void SAnimWindow::onMouseMove(MouseEventArgs& e)
{
    const float width = getPixelSize().d_width;
    if (m_Dragging != 0 && width > 0.0f)
    {
        // A drag across the full width is a full turn: 50 pixels in a window 200 wide add 90
        // degrees. m_LastPos moves along, so an event adds just its own part.
        const float x = CoordConverter::screenToWindow(this, &e.position).d_x;
        const float dx = x - m_LastPos.d_x;
        m_LastPos.d_x = x;
        AddYaw(dx / width * FULL_TURN);
    }
    Window::onMouseMove(e);
}

void SAnimWindow::onMouseWheel(MouseEventArgs& e)
{
    // The wheel counts as handled here just when it zooms; otherwise the event goes on to the base
    // unmarked.
    if (m_CanSupportScale != 0)
    {
        Zoom(e.wheelChange);
        ++e.handled;
    }
    Window::onMouseWheel(e);
}

void SAnimWindow::onTouchDown(TouchEventArgs& e)
{
    pressAt(e.position);
    // Capture keeps the moves coming when the finger slides off the window, so a touch drag runs
    // until its release.
    if (m_Dragging != 0)
        captureInput();
    Window::onTouchDown(e);
}

void SAnimWindow::onTouchUp(TouchEventArgs& e)
{
    m_Dragging = 0;
    Window::onTouchUp(e);
    releaseInput();
}

void SAnimWindow::onTouchMove(TouchEventArgs& e)
{
    if (m_Dragging != 0)
    {
        const Vector2 position = CoordConverter::screenToWindow(this, &e.position);
        const float roll = m_RenderData.roll;
        // Beyond 45 degrees of roll either way, up and down take the place of left and right, with
        // up as positive: 40 pixels up in a window 160 high add 90 degrees. Exactly 45 still uses
        // the horizontal movement.
        const bool vertical = roll > VERTICAL_TURN_ROLL || roll < -VERTICAL_TURN_ROLL;
        const float extent = vertical ? getPixelSize().d_height : getPixelSize().d_width;
        const float moved =
            vertical ? -(position.d_y - m_LastPos.d_y) : position.d_x - m_LastPos.d_x;
        m_LastPos = position;
        if (extent > 0.0f)
            AddYaw(moved / extent * FULL_TURN);
    }
    Window::onTouchMove(e);
}

size_t SAnimWindow::GetUsedBytes() const
{
    const size_t texture = m_Texture != nullptr ? m_Texture->getMemorySize() : 0;
    // The size difference counts what is added on top of Window, so the base part is not counted
    // twice.
    return Window::GetUsedBytes() + texture + sizeof(SAnimWindow) - sizeof(Window);
}
} // namespace CEGUI
