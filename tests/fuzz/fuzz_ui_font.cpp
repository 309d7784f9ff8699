#include "platform/font/SPlatformFont.h"
#include "tests/fuzz/TFuzzTarget.h"
#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/font/Font.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/font/FreeTypeFont.h"
#include "ui/third/cegui/font/GlyphTextureCache.h"
#include "ui/third/cegui/resource/RawDataContainer.h"
#include "ui/third/cegui/resource/ResourceProvider.h"
#include "ui/third/cegui/system/System.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

// Font files: arbitrary bytes through the font file reader with the fake renderer; every other
// file a font names (its font files, a pixmap font's imageset) is the system font's bytes. The
// font read then measures and draws a little text. Extra-file counts of any size read no more
// attributes than the element has.
namespace fuzz_ui_font
{
constexpr const char* FONT_FILE = "fuzz.font";

// The fuzz input for the font file, the system font for anything else; each block sized to its
// bytes.
class TFontFileProvider : public CEGUI::ResourceProvider
{
public:
    TFontFileProvider(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    void loadRawDataContainer(const CEGUI::String& filename, CEGUI::RawDataContainer& output,
                              const CEGUI::String&) override
    {
        const bool font = filename == FONT_FILE;
        const uint8_t* bytes = font ? m_data : SystemFont().data();
        const size_t size = font ? m_size : SystemFont().size();
        auto* block = new uint8_t[size > 0 ? size : 1];
        if (size > 0)
            std::memcpy(block, bytes, size);
        output.setData(block);
        output.setSize(size);
        ++loaded;
        ++reads;
    }
    void unloadRawDataContainer(CEGUI::RawDataContainer& data) override
    {
        if (data.getDataPtr())
            --loaded;
        data.release();
    }
    size_t getResourceGroupFileNames(std::vector<CEGUI::String>&, const CEGUI::String&,
                                     const CEGUI::String&) override
    {
        return 0;
    }

    int loaded = 0;
    size_t reads = 0;

private:
    static const std::vector<uint8_t>& SystemFont()
    {
        static const std::vector<uint8_t> bytes = []
        {
            std::ifstream in(PLATFORM_SYSTEM_FONT_PATH, std::ios::binary);
            return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
        }();
        return bytes;
    }

    const uint8_t* m_data;
    size_t m_size;
};

void Exercise(CEGUI::Font& font)
{
    FakeGeometryBuffer buffer("fuzz", nullptr);
    const CEGUI::String text(reinterpret_cast<const CEGUI::utf8*>("Ag \xE4\xB8\xAD"));
    const CEGUI::Rect clip(0.0f, 0.0f, 64.0f, 64.0f);
    font.getTextExtent(text, 12, CEGUI::GT_Bordered);
    font.getCharAtPixel(text, 0, 12, CEGUI::GT_Normal, 5.0f);
    font.drawText(buffer, text, CEGUI::Vector2(1.0f, 2.0f), &clip, CEGUI::ColourRect(), 12,
                  CEGUI::GT_BoldNormal, 2.0f, 1.0f, 1.0f, 1.0f, 0x0101);
    buffer.reset();
}
} // namespace fuzz_ui_font

TFUZZ_TARGET(ui_font)
{
    if (size > 1u << 16)
        return;
    fuzz_ui_font::TFontFileProvider provider(data, size);
    FakeRenderer renderer;
    CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr, nullptr,
                          nullptr, nullptr);
    new CEGUI::GlyphTextureCache("");
    const size_t baseReads = provider.reads;
    try
    {
        CEGUI::Font& font = CEGUI::FontManager::getSingleton().create(fuzz_ui_font::FONT_FILE, "");
        // The font file, then at most one read per attribute of its element.
        if (const auto* freeType = dynamic_cast<const CEGUI::FreeTypeFont*>(&font))
            TFUZZ_CHECK(freeType->getFontFiles().size() <= size);
        fuzz_ui_font::Exercise(font);
    }
    catch (const CEGUI::Exception&)
    {
        // A malformed file, or one without a font, loads nothing.
    }
    TFUZZ_CHECK(provider.reads - baseReads <= size + 1);
    CEGUI::System::destroy();
    TFUZZ_CHECK(provider.loaded == 0);
}
