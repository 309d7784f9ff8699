#pragma once

#include <cstdint>
#include <map>
#include <vector>

class IUiRenderer;

namespace CEGUI
{
class Image;
class SCEGUIGeometryBuffer;
class SCEGUIRenderer;
class Texture;
class Window;

/// UI windows shown over scene nodes: name plates (head textures), speech bubbles and small
/// touchable icons (interactive textures). A window tree laid out by a script is rendered once
/// into an engine texture that the engine attaches to the node; the window itself stays
/// suppressed (no-redraw) so it never reaches the screen. The billboard owns the textures and
/// lends the geometry buffers' keys to the engine, and keeps the images those windows drew in
/// use while the engine holds the texture. One per process (Instance); the UI manager releases
/// it before the UI system goes. Logic thread only.
class SBillBoard
{
public:
    /// Textures kept for interactive textures, reused in turn.
    static constexpr uint32_t POOL_SIZE = 50;
    /// Head texture kinds of CreateSceneNodeHeadTexture.
    static constexpr int32_t KIND_NAME_PLATE = 0;
    static constexpr int32_t KIND_BUBBLE = 1;

    /// One geometry buffer key lent to the engine for a node's texture.
    struct SBufferIDInfo
    {
        uint32_t key = 0;
        uint32_t inUse = 0;
    };

    /// The images the geometry buffers of a node's windows drew, each with the uses recorded
    /// for it (each use also counted on the image). Destroying the hook gives them back. A copy
    /// starts empty and an assignment keeps the hook's own images, so uses are never given back
    /// twice.
    class ResHook
    {
    public:
        struct ImageInfo
        {
            uint32_t count = 0;
        };

        ResHook() = default;
        ResHook(const ResHook&) {}
        ResHook& operator=(const ResHook&) { return *this; }
        ~ResHook() { Clear(); }

        /// One more use of `image`.
        void AddImage(const Image* image);
        /// Gives every recorded use back and forgets the images.
        void Clear();
        const std::map<const Image*, ImageInfo>& GetImages() const { return m_Images; }

    private:
        std::map<const Image*, ImageInfo> m_Images;
    };

    /// A head or bubble texture of a node.
    struct STextureInfo
    {
        Texture* texture = nullptr; // owned through the UI system's renderer; null: refused
        uint32_t contentId = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        ResHook hook;
        std::map<uint32_t, SBufferIDInfo> bufferIds;
    };

    /// The billboard, made on the first call.
    static SBillBoard* Instance();

    /// Renders `window` into the node's head texture of `width` x `height`, made on first use.
    void UpdateSceneNode(uint32_t nodeId, Window* window, int32_t mode, uint32_t contentId,
                         uint32_t width, uint32_t height);
    /// Renders `window` into the node's bubble texture, made on first use at the window's size.
    void UpdateBubble(uint32_t nodeId, Window* window, int32_t mode, int32_t first = 1,
                      int32_t second = 0);
    /// Renders `window` once into the next pooled texture, made an interactive texture of the
    /// node; kinds outside 1..7 are sent as 1.
    void CreateSceneNodeInteractive(uint32_t nodeId, Window* window, int32_t kind, uint32_t width,
                                    uint32_t height);
    void BeginScendNodeInteractive();
    void EndSceneNodeInteractive();
    /// Hides the node's head texture.
    void HideSceneNode(uint32_t nodeId);
    void DestorySceneNode(uint32_t nodeId);
    void DestoryBubble(uint32_t nodeId);
    /// Destroys every head texture, then every bubble texture.
    void Release();
    /// Destroys the pooled textures, last first (at UI shutdown, after Release).
    void EmptyTexturePool();
    void SetBillBoardEnabled(uint32_t flag);
    uint32_t IsBillBoardEnabled() const { return m_Enabled; }
    uint32_t GetCreatedCount() const { return m_CreatedCount; }
    uint32_t GetDestoriedCount() const { return m_DestroyedCount; }

    /// The node's head (bubble) texture, or null.
    const STextureInfo* FindHead(uint32_t nodeId) const;
    const STextureInfo* FindBubble(uint32_t nodeId) const;
    const std::vector<Texture*>& GetTexturePool() const { return m_TexturePool; }
    uint32_t GetNextPoolIndex() const { return m_NextPoolIndex; }

private:
    SBillBoard();
    SBillBoard(const SBillBoard&) = delete;
    SBillBoard& operator=(const SBillBoard&) = delete;

    /// Makes the pool when it is empty and the UI system's renderer exists.
    void FillTexturePool();
    STextureInfo CreateSceneNode(uint32_t nodeId, Window* window, int32_t kind, int32_t mode,
                                 uint32_t width, uint32_t height, int32_t first, int32_t second);
    void Refresh(uint32_t nodeId, Window& window, STextureInfo& entry, bool isNew);
    /// The keys of the tree's buffers: fresh ones for a new entry; otherwise kept where known,
    /// and the keys of windows that are gone dropped.
    void UpdateBufferKeys(Window& window, STextureInfo& entry, bool isNew);
    /// Queues the tree's buffers into the texture `textureId`; whether any drew anything.
    bool QueueTree(Window& window, uint32_t nodeId, int32_t textureId, ResHook* hook);
    void DestroyEntry(uint32_t nodeId, STextureInfo& entry);

    std::vector<Texture*> m_TexturePool; // owned through the UI system's renderer
    std::map<uint32_t, STextureInfo> m_HeadTextures;
    std::map<uint32_t, STextureInfo> m_BubbleTextures;
    uint32_t m_NextPoolIndex = 0;
    uint32_t m_Enabled = 1;
    uint32_t m_CreatedCount = 0;
    uint32_t m_DestroyedCount = 0;
};
} // namespace CEGUI
