/*
 * Renders window trees into engine textures that belong to scene nodes and keeps the records
 * needed to redraw and destroy them. Head and bubble textures live in maps by node id: an update
 * finds or creates the entry, then Refresh places the window, renews the buffer keys, renders the
 * tree once and queues its buffers and effects to the texture. Interactive textures take the next
 * pool slot, do similar work in one call and keep no entry. Without the UI system's renderer
 * nothing is created or drawn. Destroying an entry frees the engine's objects first and gives the
 * image uses back last.
 */
#include "ui/gameui/widgets/scene/SBillBoard.h"

#include <limits>

#include "engine/graphic/ui/IUiRenderer.h"
#include "ui/gameui/log/IUiLogger.h"
#include "ui/gameui/render/SCEGUIGeometryBuffer.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/gameui/render/SCEGUITexture.h"
#include "ui/gameui/widgets/scene/SystemRenderer.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
// Interactive texture kinds the engine knows.
constexpr int32_t FIRST_INTERACTIVE_KIND = 1;
constexpr int32_t LAST_INTERACTIVE_KIND = 7;

// Writes `text` through the UI logger while the UI system exists.
void Report(const char* text)
{
    if (System::getSingletonPtr() != nullptr)
        GetUiLogger()->WriteLog("%s", text);
}

// Null when the window has no buffer or one of another class; the tree walks then skip that window
// but still go on to its children.
SCEGUIGeometryBuffer* EngineBuffer(const Window& window)
{
    return dynamic_cast<SCEGUIGeometryBuffer*>(window.getGeometryBuffer());
}

// Calls `visit` for `window` and every descendant, depth first, children in order.
template <typename F> void ForEachInTree(Window& window, F& visit)
{
    visit(window);
    for (size_t i = 0; i < window.getChildCount(); ++i)
    {
        if (Window* child = window.getChildAtIdx(i))
            ForEachInTree(*child, visit);
    }
}

// A pixel size as the engine's 32-bit count (what is not a positive number is 0).
int32_t PixelCount(float value)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // as 0.
    if (!(value > 0.0f))
        return 0;
    // The limit becomes 2147483648 as a float, so whatever passes this test fits the cast below.
    // The cast drops the fraction: 99.9 becomes 99.
    if (value >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

uint32_t UnsignedPixels(float value)
{
    return static_cast<uint32_t>(PixelCount(value));
}

int32_t EngineCount(uint32_t value)
{
    // Saturates instead of wrapping to a negative size: 3000000000 becomes 2147483647.
    return value > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())
               ? std::numeric_limits<int32_t>::max()
               : static_cast<int32_t>(value);
}

// Moves `window` to (x, y) pixels of its texture; a toolkit failure is reported and the caller
// goes on.
void Place(Window& window, float x, float y)
{
    try
    {
        // The relative part of each coordinate is 0, so the position does not depend on the
        // parent's size.
        window.setPosition(UVector2(UDim(0.0f, x), UDim(0.0f, y)));
    }
    catch (const Exception& exception)
    {
        Report(exception.getMessage().c_str());
    }
}

// Renders the suppressed window tree once into its buffers; `headRender` collects the UI
// effects for the head texture. The window stays suppressed afterwards, whatever happens.
void RenderOnce(Window& window, bool skipSubmit, bool headRender)
{
    // This switch is static, shared by the geometry buffers, so it must be on only while this tree
    // renders.
    if (headRender)
        SCEGUIGeometryBuffer::setHeadRender(true);
    // The suppression has to be lifted before the call, or the window would not draw itself.
    window.setNoRedraw(false);
    try
    {
        window.render(skipSubmit);
    }
    catch (const Exception& exception)
    {
        // A failed render is only reported; the callers still queue whatever geometry the buffers
        // hold by then.
        Report(exception.getMessage().c_str());
    }
    catch (...)
    {
        Report("other exception has been thrown.");
    }
    // Reached after a normal render and after either handler, so an exception leaves neither the
    // window unsuppressed nor the head switch on.
    window.setNoRedraw(true);
    if (headRender)
        SCEGUIGeometryBuffer::setHeadRender(false);
}

// Makes the next render build the window's geometry again instead of keeping what it has.
void MarkForRedraw(Window& window)
{
    window.invalidate();
}
} // namespace

void SBillBoard::ResHook::AddImage(const Image* image)
{
    if (image == nullptr)
        return;
    // The first use of an image creates its entry with count 0, so the recorded count and the uses
    // added on the image rise together.
    ++m_Images[image].count;
    image->addUse();
}

void SBillBoard::ResHook::Clear()
{
    // An image recorded three times gets its three uses back in one call; clearing the map
    // afterwards keeps a second Clear from releasing them again.
    for (const auto& use : m_Images)
        use.first->releaseUses(use.second.count);
    m_Images.clear();
}

SBillBoard* SBillBoard::Instance()
{
    static SBillBoard billBoard;
    // Tried on each call, because the renderer may not have existed when the object was
    // constructed. It also means that a call after EmptyTexturePool makes the pool again if the
    // renderer is still there.
    billBoard.FillTexturePool();
    return &billBoard;
}

SBillBoard::SBillBoard()
{
    FillTexturePool();
}

void SBillBoard::FillTexturePool()
{
    SCEGUIRenderer* renderer = SystemRenderer();
    // A filled pool is left as it is, which makes repeated calls cheap and keeps the turn index.
    if (!m_TexturePool.empty() || renderer == nullptr)
        return;
    m_TexturePool.reserve(POOL_SIZE);
    for (uint32_t i = 0; i < POOL_SIZE; ++i)
        m_TexturePool.push_back(&renderer->createTexture());
    m_NextPoolIndex = 0;
}

void SBillBoard::EmptyTexturePool()
{
    SCEGUIRenderer* renderer = SystemRenderer();
    while (!m_TexturePool.empty())
    {
        // The pointer leaves the pool before the texture is destroyed, and it leaves even without
        // a renderer, so the loop ends in both cases.
        Texture* texture = m_TexturePool.back();
        m_TexturePool.pop_back();
        if (renderer != nullptr)
            renderer->destroyTexture(*texture);
    }
    m_NextPoolIndex = 0;
}

// The pointer leads into the map: it stays valid while other nodes are added or removed, but not
// after this node's entry is destroyed. The entry's own texture may be null.
const SBillBoard::STextureInfo* SBillBoard::FindHead(uint32_t nodeId) const
{
    const auto found = m_HeadTextures.find(nodeId);
    return found != m_HeadTextures.end() ? &found->second : nullptr;
}

const SBillBoard::STextureInfo* SBillBoard::FindBubble(uint32_t nodeId) const
{
    const auto found = m_BubbleTextures.find(nodeId);
    return found != m_BubbleTextures.end() ? &found->second : nullptr;
}

SBillBoard::STextureInfo SBillBoard::CreateSceneNode(uint32_t nodeId, Window* window, int32_t kind,
                                                     int32_t mode, uint32_t width, uint32_t height,
                                                     int32_t first, int32_t second)
{
    // A refusal returns an entry with a null texture. The update methods store that entry too, so
    // later updates of the node find it and do not try to create the texture again until the entry
    // is destroyed.
    if (window == nullptr)
    {
        Report("Null point of the window in CreateSceneNode.");
        return STextureInfo();
    }
    SCEGUIRenderer* renderer = SystemRenderer();
    if (renderer == nullptr)
    {
        Report("Null point of the render in CreateSceneNode.");
        return STextureInfo();
    }
    IUiRenderer* ui = renderer->getUiRenderer();
    if (ui == nullptr)
        return STextureInfo();
    Texture& texture = renderer->createTexture();
    // The id must be set before the engine call, since the engine's texture is created under it
    // and later calls address it by the same number.
    texture.setTextureId(SCEGUITexture::NextTextureId());
    ui->CreateSceneNodeHeadTexture(texture.getTextureId(), EngineCount(width), EngineCount(height),
                                   static_cast<int32_t>(nodeId), kind, mode, first, second);
    ++m_CreatedCount;
    STextureInfo info;
    info.texture = &texture;
    info.width = width;
    info.height = height;
    return info;
}

void SBillBoard::UpdateSceneNode(uint32_t nodeId, Window* window, int32_t mode, uint32_t contentId,
                                 uint32_t width, uint32_t height)
{
    if (window == nullptr)
        return;
    auto found = m_HeadTextures.find(nodeId);
    const bool isNew = found == m_HeadTextures.end();
    // Size and mode count only here. Later calls for the same node keep the texture's first size,
    // whatever width and height they pass.
    if (isNew)
        found = m_HeadTextures
                    .emplace(nodeId, CreateSceneNode(nodeId, window, KIND_NAME_PLATE, mode, width,
                                                     height, 1, 0))
                    .first;
    STextureInfo& entry = found->second;
    // A new entry starts with content id 0, so a first update with 0 skips this branch and goes
    // straight to the refresh.
    if (entry.contentId != contentId)
    {
        entry.contentId = contentId;
        if (SystemRenderer() == nullptr)
            return;
        // The engine's content-id operation: it takes nothing and does nothing.
        if (IUiRenderer* ui = SystemUiRenderer())
            ui->ReservedSlot47();
    }
    Refresh(nodeId, *window, entry, isNew);
}

void SBillBoard::UpdateBubble(uint32_t nodeId, Window* window, int32_t mode, int32_t first,
                              int32_t second)
{
    if (window == nullptr)
        return;
    auto found = m_BubbleTextures.find(nodeId);
    const bool isNew = found == m_BubbleTextures.end();
    if (isNew)
    {
        // The bubble's texture size is fixed now. If a 200 x 50 window later grows to 240 x 60,
        // Refresh places it at (-20, -10), so its sides and top fall outside the texture.
        const Size& size = window->getPixelSize();
        found = m_BubbleTextures
                    .emplace(nodeId, CreateSceneNode(nodeId, window, KIND_BUBBLE, mode,
                                                     UnsignedPixels(size.d_width),
                                                     UnsignedPixels(size.d_height), first, second))
                    .first;
    }
    Refresh(nodeId, *window, found->second, isNew);
}

// Marks and sweeps the lent keys. Say the entry holds 5 and 6, and the tree now has a buffer with
// key 5 and one with a key the entry does not know. Key 5 is marked, the other buffer gets a fresh
// key that is recorded as in use, and the sweep then clears the batch data of both and destroys 6.
void SBillBoard::UpdateBufferKeys(Window& window, STextureInfo& entry, bool isNew)
{
    auto visit = [&entry, isNew](Window& each)
    {
        MarkForRedraw(each);
        SCEGUIGeometryBuffer* buffer = EngineBuffer(each);
        if (buffer == nullptr)
            return;
        if (isNew)
        {
            // A new entry does not take over the key a buffer already carries, because that key
            // may belong to another texture's record.
            buffer->setKey(SCEGUIGeometryBuffer::NextBufferKey());
            entry.bufferIds[buffer->getKey()] = SBufferIDInfo{buffer->getKey(), 0};
            return;
        }
        const auto known = entry.bufferIds.find(buffer->getKey());
        if (known != entry.bufferIds.end())
        {
            known->second.inUse = 1;
            return;
        }
        // The buffer was not part of this entry before, for example a window added since the last
        // update.
        buffer->setKey(SCEGUIGeometryBuffer::NextBufferKey());
        entry.bufferIds[buffer->getKey()] = SBufferIDInfo{buffer->getKey(), 1};
    };
    ForEachInTree(window, visit);
    // The keys of a new entry were recorded with inUse 0, so the sweep below would destroy them at
    // once.
    if (isNew)
        return;
    IUiRenderer* ui = SystemUiRenderer();
    for (auto it = entry.bufferIds.begin(); it != entry.bufferIds.end();)
    {
        if (it->second.inUse != 0)
        {
            // The mark is reset for the next update; left at 1, it would keep the key alive after
            // its window is gone.
            it->second.inUse = 0;
            if (ui != nullptr)
                ui->ClearBatchRenderData(it->first);
            ++it;
            continue;
        }
        // Its window has left the tree.
        if (ui != nullptr)
            ui->DestoryGeomeBuffer(it->first);
        // Erasing returns the following element, so this branch must not advance the iterator
        // itself.
        it = entry.bufferIds.erase(it);
    }
}

// Parents are queued before their children. The result tells whether the tree holds geometry or
// effects, even when there is no engine texture to queue them to.
bool SBillBoard::QueueTree(Window& window, uint32_t nodeId, int32_t textureId, ResHook* hook)
{
    IUiRenderer* ui = SystemUiRenderer();
    bool drew = false;
    auto visit = [&](Window& each)
    {
        SCEGUIGeometryBuffer* buffer = EngineBuffer(each);
        if (buffer == nullptr)
            return;
        // Done before the geometry test, so that what a hidden window drew earlier is not queued
        // again.
        if (!each.isVisible())
            buffer->reset();
        if (buffer->hasGeometry())
        {
            drew = true;
            buffer->flushTransform();
            if (ui != nullptr && textureId != -1)
                ui->AddRenderTargetQueue(textureId, buffer->getKey());
            if (hook != nullptr)
            {
                // The uses are added on each refresh and stay recorded until the hook is cleared
                // or destroyed. The interactive path passes no hook.
                for (const CEGUI::ResHook& use : buffer->getImageUses())
                    hook->AddImage(use.image);
            }
        }
        // Effects are handled apart from geometry, so a window with an effect and no geometry
        // still counts as drawn.
        for (const SUIEffectData& effect : buffer->getEffects())
        {
            drew = true;
            if (ui != nullptr && textureId != -1)
                ui->AddEffectToHeadInfo(effect.handle, static_cast<int32_t>(nodeId), textureId,
                                        static_cast<int32_t>(effect.x),
                                        static_cast<int32_t>(effect.y));
        }
    };
    ForEachInTree(window, visit);
    return drew;
}

void SBillBoard::Refresh(uint32_t nodeId, Window& window, STextureInfo& entry, bool isNew)
{
    SCEGUIRenderer* renderer = SystemRenderer();
    if (renderer == nullptr)
        return;
    IUiRenderer* ui = renderer->getUiRenderer();
    const Size& size = window.getPixelSize();
    // Centres the window horizontally and sets it on the texture's bottom edge: a 100 x 40 window
    // in a 256 x 128 texture goes to (78, 88).
    Place(window, (static_cast<float>(entry.width) - size.d_width) / 2.0f,
          static_cast<float>(entry.height) - size.d_height);
    // Has to come before the render: it invalidates the windows and settles the keys under which
    // their buffers are queued.
    UpdateBufferKeys(window, entry, isNew);
    const int32_t textureId = entry.texture != nullptr ? entry.texture->getTextureId() : -1;
    // The effects of the last refresh are removed first, since QueueTree adds the current ones
    // anew.
    if (ui != nullptr && textureId != -1)
        ui->ClearEffectFromHeadInfo(static_cast<int32_t>(nodeId), textureId);
    RenderOnce(window, true, true);
    const bool withTexture = ui != nullptr && textureId != -1;
    if (withTexture)
        ui->BeginAddRenderTargetQueue(textureId, PixelCount(size.d_width),
                                      PixelCount(size.d_height));
    const bool drew = QueueTree(window, nodeId, textureId, &entry.hook);
    if (withTexture)
        ui->EndAddRenderTargetQueue(textureId);
    if (!drew)
        HideSceneNode(nodeId);
    else if (ui != nullptr)
        ui->DoRender();
}

void SBillBoard::CreateSceneNodeInteractive(uint32_t nodeId, Window* window, int32_t kind,
                                            uint32_t width, uint32_t height)
{
    SCEGUIRenderer* renderer = SystemRenderer();
    IUiRenderer* ui = renderer != nullptr ? renderer->getUiRenderer() : nullptr;
    if (window == nullptr || ui == nullptr || m_TexturePool.empty())
        return;
    // Slots are used in turn, so with 50 textures the 51st call takes slot 0 again and replaces
    // the oldest interactive texture.
    const uint32_t index = m_NextPoolIndex % static_cast<uint32_t>(m_TexturePool.size());
    Texture& texture = *m_TexturePool[index];
    // An id of -1 means that the slot has no engine texture yet; otherwise the old one must go
    // before the id is overwritten.
    if (texture.getTextureId() != -1)
    {
        ui->DestroyTexture(texture.getTextureId());
        texture.setTextureId(-1);
    }
    texture.setTextureId(SCEGUITexture::NextTextureId());
    const int32_t textureId = texture.getTextureId();
    const bool known = kind >= FIRST_INTERACTIVE_KIND && kind <= LAST_INTERACTIVE_KIND;
    ui->CreateScenNodeInteractiveTexture(textureId, EngineCount(width), EngineCount(height),
                                         static_cast<int32_t>(nodeId),
                                         known ? kind : FIRST_INTERACTIVE_KIND);
    const Size& size = window->getPixelSize();
    // Centred both ways, unlike head textures: a 40 x 20 window in a 64 x 64 texture goes to (12,
    // 22).
    Place(*window, (static_cast<float>(width) - size.d_width) / 2.0f,
          (static_cast<float>(height) - size.d_height) / 2.0f);
    // A throwaway entry that only collects the fresh keys, so that they can be destroyed at the
    // end.
    STextureInfo once;
    UpdateBufferKeys(*window, once, true);
    RenderOnce(*window, false, false);
    ui->BeginAddRenderTargetQueue(textureId, PixelCount(size.d_width), PixelCount(size.d_height));
    QueueTree(*window, nodeId, textureId, nullptr);
    ui->EndAddRenderTargetQueue(textureId);
    ui->DoRender();
    // The keys are needed until DoRender has drawn the queue; nothing redraws this texture later,
    // so they are not kept.
    for (const auto& key : once.bufferIds)
        ui->DestoryGeomeBuffer(key.first);
    m_NextPoolIndex = (index + 1) % static_cast<uint32_t>(m_TexturePool.size());
}

void SBillBoard::BeginScendNodeInteractive()
{
    if (IUiRenderer* ui = SystemUiRenderer())
        ui->BegineCreateInteractiveTexture();
}

void SBillBoard::EndSceneNodeInteractive()
{
    if (IUiRenderer* ui = SystemUiRenderer())
        ui->EndCreateInteractiveTexture();
}

void SBillBoard::HideSceneNode(uint32_t nodeId)
{
    // Nodes without a head entry never reach the engine.
    if (m_HeadTextures.find(nodeId) == m_HeadTextures.end())
        return;
    if (IUiRenderer* ui = SystemUiRenderer())
        ui->HideSceneNodeHeadTexture(static_cast<int32_t>(nodeId), -1);
}

void SBillBoard::DestroyEntry(uint32_t nodeId, STextureInfo& entry)
{
    SCEGUIRenderer* renderer = SystemRenderer();
    if (renderer == nullptr)
        return;
    IUiRenderer* ui = renderer->getUiRenderer();
    if (ui != nullptr && entry.texture != nullptr)
    {
        ui->DestorySceneNodeHeadTexture(static_cast<int32_t>(nodeId),
                                        entry.texture->getTextureId());
        // The engine's texture is gone, so the id is cleared before the object itself goes back to
        // the renderer.
        entry.texture->setTextureId(-1);
    }
    // Only textures that were made are counted, so that created minus destroyed stays the
    // number of live ones.
    if (entry.texture != nullptr)
        ++m_DestroyedCount;
    if (ui != nullptr)
    {
        for (const auto& key : entry.bufferIds)
            ui->DestoryGeomeBuffer(key.first);
    }
    if (entry.texture != nullptr)
        renderer->destroyTexture(*entry.texture);
    entry.texture = nullptr;
}

void SBillBoard::DestorySceneNode(uint32_t nodeId)
{
    const auto found = m_HeadTextures.find(nodeId);
    if (found == m_HeadTextures.end())
        return;
    DestroyEntry(nodeId, found->second);
    // Erasing destroys the entry's hook, which releases the images only after the engine has
    // dropped the texture that used them. It also happens when DestroyEntry returned early for
    // want of a renderer.
    m_HeadTextures.erase(found);
}

void SBillBoard::DestoryBubble(uint32_t nodeId)
{
    const auto found = m_BubbleTextures.find(nodeId);
    if (found == m_BubbleTextures.end())
        return;
    DestroyEntry(nodeId, found->second);
    m_BubbleTextures.erase(found);
}

void SBillBoard::Release()
{
    // Each pass erases the first entry, with or without a renderer, so the loops end.
    while (!m_HeadTextures.empty())
        DestorySceneNode(m_HeadTextures.begin()->first);
    while (!m_BubbleTextures.empty())
        DestoryBubble(m_BubbleTextures.begin()->first);
}

void SBillBoard::SetBillBoardEnabled(uint32_t flag)
{
    // Without a renderer the flag is not stored either, so the same call made later still gets
    // through.
    if (flag == m_Enabled || SystemRenderer() == nullptr)
        return;
    // The engine only stores the flag.
    if (IUiRenderer* ui = SystemUiRenderer())
        ui->ReservedSlot43(static_cast<int32_t>(flag));
    m_Enabled = flag;
}
} // namespace CEGUI
