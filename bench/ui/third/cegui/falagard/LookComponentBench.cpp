// A screen of 40 framed buttons rebuilt per iteration, as after a resize or a language switch:
// each button's buffer emptied and its imagery section drawn again (a nine-part frame, an icon
// and its centred, shadowed caption from the window's text) into the tests' fake renderer.
// Items per second is screens per second; the "quads" counter is the quads one screen holds.
#include <benchmark/benchmark.h>

#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/text/TPixmapTextFont.h"
#include "ui/third/cegui/falagard/AbsoluteDim.h"
#include "ui/third/cegui/falagard/FrameComponent.h"
#include "ui/third/cegui/falagard/ImageryComponent.h"
#include "ui/third/cegui/falagard/ImagerySection.h"
#include "ui/third/cegui/falagard/TextComponent.h"
#include "ui/third/cegui/falagard/UnifiedDim.h"
#include "ui/third/cegui/image/Imageset.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace CEGUI;

constexpr int BUTTONS = 40;

// An area from the window's edges inset by `inset` pixels.
ComponentArea Inset(float inset)
{
    ComponentArea area;
    area.d_left = Dimension(AbsoluteDim(inset), DT_LEFT_EDGE);
    area.d_top = Dimension(AbsoluteDim(inset), DT_TOP_EDGE);
    area.d_right_or_width = Dimension(UnifiedDim(UDim(1.0f, -inset), DT_WIDTH), DT_RIGHT_EDGE);
    area.d_bottom_or_height = Dimension(UnifiedDim(UDim(1.0f, -inset), DT_HEIGHT), DT_BOTTOM_EDGE);
    return area;
}

// The button look's section: a frame of 8-pixel corners with tiled edges and background, a
// 16 x 16 icon at the left, and the window's text centred with a shadow.
ImagerySection ButtonSection()
{
    ImagerySection section("normal");
    FrameComponent frame;
    frame.setComponentArea(Inset(0.0f));
    frame.setBackgroundHorizontalFormatting(HF_TILED);
    frame.setBackgroundVerticalFormatting(VF_TILED);
    const char* const parts[] = {"Back", "TL", "TR", "BL", "BR", "L", "R", "T", "B"};
    for (int part = 0; part < 9; ++part)
        frame.setImage(static_cast<FrameImageComponent>(part), "Button", parts[part]);
    section.addFrameComponent(frame);

    ImageryComponent icon;
    icon.setImage("Button", "Icon");
    ComponentArea iconArea = Inset(8.0f);
    iconArea.d_right_or_width = Dimension(AbsoluteDim(24.0f), DT_RIGHT_EDGE);
    icon.setComponentArea(iconArea);
    icon.setVerticalFormatting(VF_CENTRE_ALIGNED);
    section.addImageryComponent(icon);

    TextComponent caption;
    caption.setComponentArea(Inset(8.0f));
    caption.setHorizontalFormatting(HTF_CENTRE_ALIGNED);
    caption.setVerticalFormatting(VTF_CENTRE_ALIGNED);
    caption.setUseTextShadow(true);
    section.addTextComponent(caption);
    return section;
}

struct ScreenBench
{
    ScreenBench()
    {
        System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr, nullptr,
                       nullptr, nullptr);
        MakePixmapTextFont(renderer);
        Imageset& set =
            ImagesetManager::getSingleton().create("Button", renderer.createTexture(Size(64, 64)));
        const char* const names[] = {"TL", "TR", "BL", "BR", "L", "R", "T", "B", "Back"};
        for (int i = 0; i < 9; ++i)
            set.defineImage(names[i], Rect(i * 8.0f, 0, i * 8.0f + 8, 8), Point(0, 0));
        set.defineImage("Icon", Rect(0, 16, 16, 32), Point(0, 0));
        for (int i = 0; i < BUTTONS; ++i)
        {
            auto button = std::make_unique<Window>(String("DefaultWindow"),
                                                   String(("button" + std::to_string(i)).c_str()));
            button->setDestroyedByParent(false);
            button->setArea(UDim(0, 160.0f * (i % 5)), UDim(0, 40.0f * (i / 5)), UDim(0, 150),
                            UDim(0, 32));
            button->setText(("Button " + std::to_string(i)).c_str());
            buttons.push_back(std::move(button));
        }
    }
    ~ScreenBench()
    {
        for (auto& button : buttons)
            button->destroy();
        buttons.clear();
        renderer.buffers.clear();
        System::destroy();
    }

    FakeRenderer renderer;
    DefaultResourceProvider provider;
    std::vector<std::unique_ptr<Window>> buttons;
};

void BM_RebuildButtonScreen(benchmark::State& state)
{
    ScreenBench bench;
    const ImagerySection section = ButtonSection();
    for (auto _ : state)
    {
        for (const auto& button : bench.buttons)
        {
            button->getGeometryBuffer()->reset();
            section.render(*button, nullptr, nullptr, false, 1.0f);
        }
    }
    size_t quads = 0;
    for (const auto& button : bench.buttons)
        quads +=
            static_cast<const FakeGeometryBuffer&>(*button->getGeometryBuffer()).Quads().size();
    state.counters["quads"] = static_cast<double>(quads);
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(BM_RebuildButtonScreen);
