#pragma once

#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
class Texture;

/// A video clip shown in a window: the window owns one texture of the UI renderer, which the
/// engine fills from the file PlayVideo names, and draws it stretched over its look's
/// "VideoArea" (the whole window without one). The engine plays no video itself: the texture
/// shows what the engine makes of the file as an image.
class SVideo : public Window
{
public:
    static const char* const WidgetTypeName;

    SVideo(const String& type, const String& name);
    ~SVideo() override;

    /// Hands a different file to the engine for the window's texture, then asks the engine to
    /// play it; redraws.
    void PlayVideo(const String& fileName);
    /// Asks the engine to stop; redraws.
    void StopVideo();
    const String& GetVideoFile() const { return m_VideoFile; }
    /// The window's texture (null without a UI system renderer).
    Texture* GetTexture() const { return m_Texture; }

    /// The texture's quad over "VideoArea" clipped to the buffer's clip region.
    void populateGeometryBuffer() override;
    size_t GetUsedBytes() const override;

private:
    Texture* m_Texture = nullptr; // owned by the UI system's renderer
    String m_VideoFile;
};

class SVideoFactory : public SWidgetFactory<SVideo>
{
public:
    SVideoFactory() : SWidgetFactory(SVideo::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SVideoFactory Instance;
};
} // namespace CEGUI
