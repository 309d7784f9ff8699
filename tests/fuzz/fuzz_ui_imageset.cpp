#include "tests/fuzz/TFuzzMemoryProvider.h"
#include "tests/fuzz/TFuzzTarget.h"
#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/image/Image.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/resource/RawDataContainer.h"
#include "ui/third/cegui/resource/ResourceProvider.h"
#include "ui/third/cegui/system/System.h"

#include <cmath>
#include <cstring>
#include <vector>

// Imageset files: arbitrary bytes through the imageset reader into the fake renderer, then
// every image read is drawn and hit-tested. Hostile sizes give no image or a log line.
namespace fuzz_ui_imageset
{
using CEGUI::String;

void Exercise(const CEGUI::Imageset& imageset)
{
    FakeGeometryBuffer buffer("fuzz", nullptr);
    const CEGUI::Rect clip(0.0f, 0.0f, 64.0f, 64.0f);
    for (const auto& entry : imageset.getImages())
    {
        const CEGUI::Image& image = entry.second;
        const CEGUI::Rect& area = image.getSourceTextureArea();
        // No image of negative size is ever defined.
        TFUZZ_CHECK(area.getWidth() >= 0.0f && area.getHeight() >= 0.0f);
        image.draw(buffer, CEGUI::Point(1.0f, 2.0f), &clip);
        image.draw(buffer, CEGUI::Rect(0.0f, 0.0f, 16.0f, 16.0f), nullptr,
                   CEGUI::ColourRect(CEGUI::colour(0xFFFFFFFF)), CEGUI::BottomLeftToTopRight, true,
                   2.0f);
        image.testTransparent(0.5f, 0.5f);
        image.testTransparent(area.getWidth() - 1.0f, area.getHeight() - 1.0f);
    }
    imageset.testTransparent(-1.0f, 1e30f);
}
} // namespace fuzz_ui_imageset

TFUZZ_TARGET(ui_imageset)
{
    if (size > 1u << 20)
        return;
    TFuzzMemoryProvider provider(data, size);
    FakeRenderer renderer;
    renderer.fileTextureSize = CEGUI::Size(128.0f, 64.0f);
    CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr, nullptr,
                          nullptr, nullptr);
    try
    {
        CEGUI::ImagesetManager& manager = CEGUI::ImagesetManager::getSingleton();
        fuzz_ui_imageset::Exercise(manager.create("fuzz.imageset", ""));
        manager.notifyDisplaySizeChanged(CEGUI::Size(0.0f, 0.0f));
    }
    catch (const CEGUI::Exception&)
    {
        // A malformed file, or one without an imageset, loads nothing.
    }
    CEGUI::System::destroy();
    // Every texture made for the file went back to the renderer.
    TFUZZ_CHECK(renderer.textures.empty());
    TFUZZ_CHECK(provider.loaded == 0);
}
