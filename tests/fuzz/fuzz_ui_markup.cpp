#include "tests/fuzz/TFuzzTarget.h"
#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/text/TPixmapTextFont.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/text/BasicRenderedStringParser.h"
#include "ui/third/cegui/text/CentredRenderedString.h"
#include "ui/third/cegui/text/JustifiedRenderedString.h"
#include "ui/third/cegui/text/LeftAlignedRenderedString.h"
#include "ui/third/cegui/text/RenderedString.h"
#include "ui/third/cegui/text/RenderedStringVertWordWrapper.h"
#include "ui/third/cegui/text/RenderedStringWordWrapper.h"
#include "ui/third/cegui/text/VerticalRenderedString.h"

#include <cstring>

// Window text markup: the first two bytes are the area width (signed, in pixels), the rest the
// text (one code point per byte) through the markup parser with a pixmap fixture font; the
// result is formatted by the word wrappers (the vertical one wrapping at the width taken as a
// height) and the centred formatter and drawn into a fake buffer. Every format must end, and a
// wrapper makes at least one piece.
namespace fuzz_ui_markup
{
template <typename Formatter>
void FormatAndDraw(const CEGUI::RenderedString& rs, const CEGUI::Size& area)
{
    Formatter formatter(rs);
    formatter.format(area);
    TFUZZ_CHECK(formatter.getFormattedLineCount() >= 1);
    FakeGeometryBuffer buffer("fuzz", nullptr);
    const CEGUI::Rect clip(0.0f, 0.0f, 200.0f, 200.0f);
    formatter.draw(buffer, CEGUI::Vector2(1.0f, 2.0f), nullptr, &clip, 0x0101, 1.5f);
    formatter.drawPolychrome(buffer, CEGUI::Vector2(1.0f, 2.0f), CEGUI::colour(0xFFFF0000),
                             CEGUI::colour(0xFF00FF00), CEGUI::colour(0xFF0000FF), &clip, 0, 1.0f);
    formatter.getHorizontalExtent();
    formatter.getVerticalExtent();
}
} // namespace fuzz_ui_markup

TFUZZ_TARGET(ui_markup)
{
    // Wrapping at a tiny width makes a piece per character: keep inputs small enough to stay fast.
    if (size < 2 || size > 2048)
        return;
    int16_t rawWidth = 0;
    std::memcpy(&rawWidth, data, sizeof rawWidth);
    const auto width = static_cast<float>(rawWidth % 400);
    FakeRenderer renderer;
    CEGUI::DefaultResourceProvider provider;
    CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr, nullptr,
                          nullptr, nullptr);
    {
        CEGUI::PixmapFont& font = MakePixmapTextFont(renderer);
        const CEGUI::String text(reinterpret_cast<const char*>(data + 2), size - 2);
        CEGUI::BasicRenderedStringParser parser;
        const CEGUI::RenderedString rs = parser.parse(text, &font, 12, 0, nullptr);
        fuzz_ui_markup::FormatAndDraw<
            CEGUI::RenderedStringWordWrapper<CEGUI::LeftAlignedRenderedString>>(
            rs, CEGUI::Size(width, 100.0f));
        fuzz_ui_markup::FormatAndDraw<
            CEGUI::RenderedStringWordWrapper<CEGUI::JustifiedRenderedString>>(
            rs, CEGUI::Size(width, 100.0f));
        fuzz_ui_markup::FormatAndDraw<CEGUI::CentredRenderedString>(rs, CEGUI::Size(width, 100.0f));
        // Vertical text wraps at the area height.
        fuzz_ui_markup::FormatAndDraw<
            CEGUI::RenderedStringVertWordWrapper<CEGUI::VerticalRenderedString>>(
            rs, CEGUI::Size(100.0f, width));
    }
    renderer.buffers.clear();
    CEGUI::System::destroy();
}
