#pragma once

#include "tests/ui/third/cegui/text/TTextFixture.h"
#include "ui/third/cegui/factory/FalagardWRModule.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowRenderer.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// A window whose drawing a test can run (clearing its redraw reasons) and whose events it can
// count.
class TStaticWindow : public CEGUI::Window
{
public:
    explicit TStaticWindow(const char* name)
        : Window(CEGUI::String("DefaultWindow"), CEGUI::String(name))
    {
    }
    using Window::drawSelf;
    using Window::getEventObject;
};

// The text fixture (DejaVu Sans as the default font, the imageset "Icons" with its 20 x 10
// image "Gold") with the stock renderer module's factories registered and the looks of `looks`
// (the inside of a "Falagard" element) read from a look file. Windows are 100 x 50 at the
// origin; their drawing lands in their fake geometry buffers.
class TStaticRendererFixture : public TTextFixture
{
protected:
    void LoadLooks(const std::string& looks)
    {
        module.registerAllFactories();
        WriteFile("static.looknfeel", "<Falagard>" + looks + "</Falagard>");
        CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecification("static.looknfeel",
                                                                             "files");
        log->Clear();
    }
    void TearDown() override { DestroyWindows(); }
    void DestroyWindows()
    {
        for (auto& window : windows)
            window->destroy();
        windows.clear();
    }

    /// A window with `renderer` and `look` ("" for none).
    TStaticWindow& MakeWindow(const char* name, const char* renderer, const char* look)
    {
        windows.push_back(std::make_unique<TStaticWindow>(name));
        TStaticWindow& window = *windows.back();
        window.setDestroyedByParent(false);
        window.setArea(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, 100),
                       CEGUI::UDim(0, 50));
        window.setWindowRenderer(renderer);
        if (*look != '\0')
            window.setLookNFeel(look);
        return window;
    }

    static FakeGeometryBuffer& BufferOf(const CEGUI::Window& window)
    {
        return static_cast<FakeGeometryBuffer&>(*window.getGeometryBuffer());
    }
    /// Runs the window's renderer into its emptied buffer.
    static void Render(CEGUI::Window& window)
    {
        BufferOf(window).reset();
        window.getWindowRenderer()->render();
    }
    /// The top-left colour of each quad drawn, as "AARRGGBB" texts: the looks below give each
    /// state its own colour.
    static std::vector<std::string> QuadColours(const CEGUI::Window& window)
    {
        std::vector<std::string> colours;
        for (const FakeGeometryBuffer::Quad& quad : BufferOf(window).Quads())
        {
            char text[16];
            std::snprintf(text, sizeof text, "%08X", CEGUI::argb_t(quad.colours[0]));
            colours.emplace_back(text);
        }
        return colours;
    }

    /// An imagery section `name` drawing the image "Gold" (or, `fromImageDefinition`, the look's
    /// "image" definition "Image") stretched over the window in `colour`.
    static std::string Section(const std::string& name, const std::string& colour,
                               bool fromImageDefinition = false)
    {
        return "<ImagerySection name=\"" + name + "\"><ImageryComponent><Area>" + WHOLE_AREA +
               "</Area>" +
               (fromImageDefinition ? "<ImageProperty name=\"Image\" />"
                                    : "<Image imageset=\"Icons\" image=\"Gold\" />") +
               "<Colour colour=\"" + colour +
               "\" /><VertFormat type=\"Stretched\" /><HorzFormat type=\"Stretched\" />"
               "</ImageryComponent></ImagerySection>";
    }
    /// A state `name` drawing the section of the same name.
    static std::string State(const std::string& name)
    {
        return "<StateImagery name=\"" + name + "\"><Layer><Section section=\"" + name +
               "\" /></Layer></StateImagery>";
    }
    /// A section and a state of `name` in `colour`.
    static std::string Drawn(const std::string& name, const std::string& colour)
    {
        return Section(name, colour) + State(name);
    }

    static constexpr const char* WHOLE_AREA =
        "<Dim type=\"LeftEdge\"><AbsoluteDim value=\"0\" /></Dim>"
        "<Dim type=\"TopEdge\"><AbsoluteDim value=\"0\" /></Dim>"
        "<Dim type=\"Width\"><UnifiedDim scale=\"1\" type=\"Width\" /></Dim>"
        "<Dim type=\"Height\"><UnifiedDim scale=\"1\" type=\"Height\" /></Dim>";

    CEGUI::FalagardWRModule module;
    std::vector<std::unique_ptr<TStaticWindow>> windows;
};
