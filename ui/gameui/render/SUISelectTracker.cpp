#include "ui/gameui/render/SUISelectTracker.h"

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/colour.h"
#include "ui/third/cegui/render/GeometryBuffer.h"
#include "ui/third/cegui/render/Renderer.h"
#include "ui/third/cegui/system/System.h"

namespace
{
// The editor's frames are cut at this area whatever the display size: the editor works on
// layouts made for it.
constexpr float CLIP_WIDTH = 1680.0f;
constexpr float CLIP_HEIGHT = 1050.0f;
constexpr CEGUI::argb_t FRAME_COLOUR = 0xFF000000u;

CEGUI::Renderer* UiRenderer()
{
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    return system != nullptr ? system->getRenderer() : nullptr;
}

CEGUI::Vertex FrameVertex(int32_t x, int32_t y)
{
    CEGUI::Vertex vertex;
    vertex.position = CEGUI::Vector3(static_cast<float>(x), static_cast<float>(y), 0.0f);
    vertex.tex_coords = CEGUI::Vector2(0.0f, 0.0f);
    vertex.colour_val = CEGUI::colour(FRAME_COLOUR);
    return vertex;
}
} // namespace

uint32_t SUISelectTracker::Release()
{
    if (m_buffer == nullptr)
        return 0;
    // A renderer only destroys buffers it made, so one that replaced the maker ignores it.
    if (CEGUI::Renderer* renderer = UiRenderer())
        renderer->destroyGeometryBuffer(*m_buffer);
    m_buffer = nullptr;
    return 0;
}

void SUISelectTracker::SetRects(const SSelectRect& r0, const SSelectRect& r1, const SSelectRect& r2,
                                const SSelectRect& r3, const SSelectRect& r4, const SSelectRect& r5,
                                const SSelectRect& r6, const SSelectRect& r7, const SSelectRect& r8)
{
    m_rects[0] = r0;
    m_rects[1] = r1;
    m_rects[2] = r2;
    m_rects[3] = r3;
    m_rects[4] = r4;
    m_rects[5] = r5;
    m_rects[6] = r6;
    m_rects[7] = r7;
    m_rects[8] = r8;
}

bool SUISelectTracker::EnsureBuffer()
{
    if (m_buffer != nullptr)
        return true;
    // A system re-created without a renderer has nothing to draw with.
    CEGUI::Renderer* renderer = UiRenderer();
    if (renderer == nullptr)
        return false;
    m_buffer = &renderer->createGeometryBuffer();
    m_buffer->setClippingRegion(CEGUI::Rect(0.0f, 0.0f, CLIP_WIDTH, CLIP_HEIGHT));
    return true;
}

int32_t SUISelectTracker::Draw()
{
    if (!EnsureBuffer())
        return 0;
    m_buffer->reset();
    // Every frame gives its four lines, all-zero ones too, so a draw always sends 36.
    for (const SSelectRect& rect : m_rects)
        AppendFrame(rect);
    m_buffer->draw();
    return 1;
}

void SUISelectTracker::AppendFrame(const SSelectRect& rect)
{
    const CEGUI::Vertex leftBottom = FrameVertex(rect.left, rect.bottom);
    const CEGUI::Vertex leftTop = FrameVertex(rect.left, rect.top);
    const CEGUI::Vertex rightTop = FrameVertex(rect.right, rect.top);
    const CEGUI::Vertex rightBottom = FrameVertex(rect.right, rect.bottom);
    const CEGUI::Vertex* const lines[4][2] = {{&leftBottom, &leftTop},
                                              {&leftTop, &rightTop},
                                              {&rightTop, &rightBottom},
                                              {&rightBottom, &leftBottom}};
    for (const auto& line : lines)
    {
        m_buffer->setActiveTexture(nullptr, false);
        m_buffer->appendLine(*line[0], *line[1]);
    }
}
