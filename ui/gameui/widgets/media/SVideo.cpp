/*
 * Shows a video as a textured quad inside the window. The constructor obtains one texture from the
 * UI system's renderer and sees that it has an id; PlayVideo has the engine create its own texture
 * for the file under that id, and populateGeometryBuffer draws the quad with the window's texture.
 * That texture is kept until the destructor, so a change of file replaces only what the engine
 * holds under the id.
 */
#include "ui/gameui/widgets/media/SVideo.h"

#include "engine/graphic/ui/IUiRenderer.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/gameui/render/SCEGUITexture.h"
#include "ui/gameui/widgets/frame/FindRendererLook.h"
#include "ui/third/cegui/falagard/WidgetLookFeel.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/render/Vertex.h"
#include "ui/third/cegui/system/System.h"

namespace CEGUI
{
namespace
{
const char* const VIDEO_AREA = "VideoArea";

// The engine's UI renderer behind the UI system's renderer, or null.
IUiRenderer* EngineUiRenderer()
{
    System* system = System::getSingletonPtr();
    auto* renderer =
        system != nullptr ? dynamic_cast<SCEGUIRenderer*>(system->getRenderer()) : nullptr;
    return renderer != nullptr ? renderer->getUiRenderer() : nullptr;
}

Vertex MakeVertex(float x, float y, float u, float v)
{
    Vertex vertex;
    vertex.position = Vector3(x, y, 0.0f);
    vertex.tex_coords = Vector2(u, v);
    vertex.colour_val = colour(0xFFFFFFFF);
    return vertex;
}
} // namespace

const char* const SVideo::WidgetTypeName = "CEGUI/Video";

SVideoFactory SVideoFactory::Instance;

SVideo::SVideo(const String& type, const String& name) : Window(type, name)
{
    System* system = System::getSingletonPtr();
    if (system == nullptr || system->getRenderer() == nullptr)
        return;
    m_Texture = &system->getRenderer()->createTexture();
    if (auto* texture = dynamic_cast<SCEGUITexture*>(m_Texture))
    {
        texture->setEngineHandle(1);
        // A fresh texture has no engine id yet; the video's engine texture needs one of its own.
        if (texture->getTextureId() == -1)
            texture->setTextureId(SCEGUITexture::NextTextureId());
    }
}

// The texture goes back through the UI system's renderer; if the system or its renderer is already
// gone, the call is left out.
SVideo::~SVideo()
{
    System* system = System::getSingletonPtr();
    if (m_Texture != nullptr && system != nullptr && system->getRenderer() != nullptr)
        system->getRenderer()->destroyTexture(*m_Texture);
}

void SVideo::PlayVideo(const String& fileName)
{
    IUiRenderer* engine = EngineUiRenderer();
    const int32_t id = m_Texture != nullptr ? m_Texture->getTextureId() : -1;
    // The same file name keeps the engine texture it has. A new name replaces it, and the old one
    // is destroyed first because the id is used again.
    if (fileName != m_VideoFile)
    {
        if (engine != nullptr)
        {
            engine->DestroyTexture(id);
            engine->CreateTexture(id, fileName.c_str(), 0);
        }
        m_VideoFile = fileName;
    }
    // The engine's play operation: it takes no texture and does nothing in this engine.
    if (engine != nullptr)
        engine->ReservedSlot10();
    invalidate();
}

void SVideo::StopVideo()
{
    if (IUiRenderer* engine = EngineUiRenderer())
        engine->ReservedSlot11();
    invalidate();
}

void SVideo::populateGeometryBuffer()
{
    const WidgetLookFeel* look = FindRendererLook(*this, "SVideo", "populateGeometryBuffer");
    GeometryBuffer* buffer = getGeometryBuffer();
    if (look == nullptr || buffer == nullptr)
        return;
    Rect area(Point(0.0f, 0.0f), getPixelSize());
    // The named area is optional: a look without it gives the video the whole window.
    if (look->isNamedAreaDefined(VIDEO_AREA))
        area = look->getNamedArea(VIDEO_AREA).getArea().getPixelRect(*this);
    // The clipping region is not relative to the window but `area` is, so the buffer's translation
    // is taken off first: a clip edge at 100 with a translation of 80 becomes 20.
    Rect clip = buffer->getClippingRegion();
    const Vector3& translation = buffer->getTranslation();
    clip.offset(Point(-translation.d_x, -translation.d_y));
    const Rect drawn = clip.getIntersection(area);
    if (drawn.getWidth() <= 0.0f || drawn.getHeight() <= 0.0f)
        return;
    const float scale = getScale();
    const float left = drawn.d_left * scale;
    const float top = drawn.d_top * scale;
    const float right = drawn.d_right * scale;
    const float bottom = drawn.d_bottom * scale;
    // Two triangles of three vertices each, sharing the diagonal from top left to bottom right.
    const Vertex vertices[6] = {
        MakeVertex(left, top, 0.0f, 0.0f),     MakeVertex(left, bottom, 0.0f, 1.0f),
        MakeVertex(right, bottom, 1.0f, 1.0f), MakeVertex(right, top, 1.0f, 0.0f),
        MakeVertex(left, top, 0.0f, 0.0f),     MakeVertex(right, bottom, 1.0f, 1.0f)};
    // Has to come before appendGeometry, since the buffer ties appended vertices to the texture
    // active at that moment.
    buffer->setActiveTexture(m_Texture, false);
    buffer->appendGeometry(vertices, 6, false);
}

size_t SVideo::GetUsedBytes() const
{
    // The texture pointer and the file name's fixed part are the widget's own size.
    return Window::GetUsedBytes() + m_VideoFile.GetUsedBytes() + sizeof(SVideo) - sizeof(Window);
}
} // namespace CEGUI
