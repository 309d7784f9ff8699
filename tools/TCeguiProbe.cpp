/*
 * Runs the CEGUI toolkit without a display and reports what it does as text or as an image. The
 * layout and glyph probes set up a resource provider, a recording renderer and a logger, then
 * create a System over them in an inner scope. What they report is copied out of the toolkit
 * before that scope ends, and the log is printed afterwards. The hash and curve probes need no
 * System and write their result directly.
 */
#include "tools/TCeguiProbe.h"

#include "platform/font/SPlatformFont.h"
#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/third/cegui/anim/CurveCsv.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/factory/FalagardWRModule.h"
#include "ui/third/cegui/font/FontGlyph.h"
#include "ui/third/cegui/font/FreeTypeFont.h"
#include "ui/third/cegui/font/GlyphTextureCache.h"
#include "ui/third/cegui/property/Property.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/scheme/SchemeManager.h"
#include "ui/third/cegui/system/Logger.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <vector>

namespace
{
// Keeps the toolkit's log lines.
class TProbeLogger : public CEGUI::Logger
{
public:
    void logEvent(const CEGUI::String& message, CEGUI::LoggingLevel) override
    {
        lines.emplace_back(message.c_str());
    }
    // Does nothing, so the toolkit's choice of a log file has no effect and lines stay in memory.
    void setLogFilename(const CEGUI::String&, bool) override {}

    std::vector<std::string> lines;
};

// The recording engine renderer, keeping the texels of the last glyph cell drawn.
class TGlyphRecorder : public RecordingUiRenderer
{
public:
    int32_t DrawTexToFont(int32_t id, const void* texels, int32_t x, int32_t y, int32_t width,
                          int32_t height) override
    {
        if (texels && width > 0 && height > 0)
        {
            const auto* bytes = static_cast<const uint8_t*>(texels);
            // A texel takes two bytes, so a 3 by 2 cell is 12 bytes. The bytes are copied because
            // the pointer is only known to be good during this call.
            lastCell.assign(bytes, bytes + static_cast<size_t>(width) * height * 2);
            lastWidth = width;
            lastHeight = height;
        }
        return RecordingUiRenderer::DrawTexToFont(id, texels, x, y, width, height);
    }

    std::vector<uint8_t> lastCell;
    int32_t lastWidth = 0;
    int32_t lastHeight = 0;
};

std::string SystemFontFolder()
{
    return std::filesystem::path(PLATFORM_SYSTEM_FONT_PATH).parent_path().string();
}

// A System over the engine side of the renderer on `recorder`, logging into `logger`; gone
// with the object.
class TProbeSystem
{
public:
    // The renderer and the module are members, so they exist before the body hands their addresses
    // to the System. The recorder, provider and logger belong to the caller and must outlive this
    // object.
    TProbeSystem(RecordingUiRenderer& recorder, CEGUI::ResourceProvider& provider,
                 CEGUI::Logger& logger, float scale, bool glyphCache)
        : m_renderer(&recorder)
    {
        CEGUI::System& system =
            CEGUI::System::create(&m_renderer, &provider, nullptr, nullptr, nullptr, "", "",
                                  &m_module, nullptr, nullptr, nullptr);
        system.setLogSink(&logger);
        system.setSystemScale(scale);
        // Owned by the System from here on; its character list is not needed.
        if (glyphCache)
            new CEGUI::GlyphTextureCache("cache");
    }
    // The destructor body runs before the members are destroyed, so the System still has its
    // renderer and module while it shuts down.
    ~TProbeSystem() { CEGUI::System::destroy(); }
    TProbeSystem(const TProbeSystem&) = delete;
    TProbeSystem& operator=(const TProbeSystem&) = delete;

private:
    CEGUI::SCEGUIRenderer m_renderer;
    CEGUI::FalagardWRModule m_module;
};

// Prints a window, then its non-default properties, then its children, depth first. At depth 1 the
// window is indented by 2 spaces and both its properties and its children by 4.
void PrintTree(const CEGUI::Window& window, size_t depth, std::ostream& out)
{
    const std::string indent(depth * 2, ' ');
    out << indent << window.getName().c_str() << " (" << window.getType().c_str() << ")\n";
    // The iteration cursors are class-wide state, not part of the window's value.
    auto& self = const_cast<CEGUI::Window&>(window);
    // The property loop must finish before the recursion below, since each child restarts the same
    // shared cursors.
    self.beginPropertyIteration();
    while (const CEGUI::Property* property = self.nextProperty())
    {
        // The try sits inside the loop, so one unreadable property does not hide the ones after
        // it.
        try
        {
            if (!window.isPropertyAtDefault(property))
                out << indent << "  " << property->getName().c_str() << " = "
                    << property->get(&window).c_str() << "\n";
        }
        catch (const CEGUI::Exception&)
        {
            // A property that cannot be read for this window has nothing to show.
        }
    }
    for (size_t i = 0; i < window.getChildCount(); ++i)
        PrintTree(*window.getChildAtIdx(i), depth + 1, out);
}
} // namespace

bool TCeguiProbeLoad(const std::string& uiFolder, const std::string& schemeFile,
                     const std::string& layoutFile, float scale, std::ostream& out)
{
    CEGUI::DefaultResourceProvider provider;
    for (const auto& group : {std::pair<const char*, const char*>{"schemes", "schemes"},
                              {"imagesets", "imagesets"},
                              {"images", "images"},
                              {"fonts", "fonts"},
                              {"looknfeels", "looknfeel"},
                              {"sound_effects", "sounds"},
                              {"layouts", "layouts"}})
        provider.setResourceGroupDirectory(group.first, (uiFolder + "/" + group.second).c_str());
    provider.setResourceGroupDirectory("system_fonts", SystemFontFolder().c_str());
    provider.setDefaultResourceGroup("system_fonts");
    // This default is static and outlives the System, so it is cleared again after the block.
    CEGUI::WindowManager::setDefaultResourceGroup("layouts");

    // The recorder, logger and result text are declared outside the block, so they survive the
    // System and the log can include lines written during its shutdown.
    RecordingUiRenderer recorder;
    TProbeLogger logger;
    std::string written;
    bool loaded = false;
    {
        TProbeSystem system(recorder, provider, logger, scale, false);
        try
        {
            CEGUI::SchemeManager::getSingleton().create(schemeFile.c_str(), "schemes");
        }
        catch (const CEGUI::Exception& failure)
        {
            // A failed scheme becomes one more log line and the layout is still tried, so the
            // report shows how far loading got.
            logger.lines.emplace_back(failure.getMessage().c_str());
        }
        CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
        const CEGUI::Window* root = windows.loadWindowLayout(layoutFile.c_str(), "", "layouts");
        out << "tree:\n";
        if (root)
        {
            PrintTree(*root, 1, out);
            std::ostringstream layout;
            windows.writeWindowLayoutToStream(*root, layout);
            // The layout text is taken while the windows still exist, and printed last.
            written = layout.str();
            loaded = true;
        }
        else
            out << "  (none)\n";
    }
    CEGUI::WindowManager::setDefaultResourceGroup("");
    out << "log:\n";
    for (const std::string& line : logger.lines)
        out << "  " << line << "\n";
    out << "layout:\n" << (loaded ? written : std::string("(none)\n"));
    return loaded;
}

void TCeguiProbeHash(const std::string& text, std::ostream& out)
{
    const uint32_t hash = CEGUI::String(text).hash();
    // The same 32 bits are shown twice: a hash of 4294967295 also prints as -1.
    out << hash << " " << static_cast<int32_t>(hash) << "\n";
}

void TCeguiProbeCurves(uint32_t steps, std::ostream& out)
{
    CEGUI::writeCurveCsv(out, steps);
}

bool TCeguiProbeGlyph(const std::string& fontFile, uint32_t size, uint32_t type, uint32_t codepoint,
                      const std::string& pgmFile, std::ostream& err)
{
    // The size is narrowed to one byte further down, so anything above 255 would silently turn
    // into another size.
    if (size == 0 || size > 255 || type > 3)
    {
        err << "cegui_probe: size must be 1-255 and type 0-3\n";
        return false;
    }
    const std::filesystem::path path(fontFile);
    CEGUI::DefaultResourceProvider provider;
    // The font's folder becomes the resource group and the bare file name is loaded from it:
    // /a/b.ttf gives /a and b.ttf. A name without a folder is looked up in the current directory.
    provider.setResourceGroupDirectory(
        "font", path.parent_path().empty() ? "." : path.parent_path().string().c_str());
    provider.setDefaultResourceGroup("font");
    TGlyphRecorder recorder;
    TProbeLogger logger;
    {
        TProbeSystem system(recorder, provider, logger, 1.0f, true);
        // Declared after the System, so the font is destroyed before it.
        CEGUI::FreeTypeFont font("Probe", true, path.filename().string().c_str(), {}, "", false,
                                 1.0f, 640.0f, 480.0f);
        if (!font.getGlyphData(codepoint, static_cast<CEGUI::uchar>(size), type))
            recorder.lastCell.clear();
    }
    if (recorder.lastCell.empty())
    {
        for (const std::string& line : logger.lines)
            err << line << "\n";
        err << "cegui_probe: no glyph was rendered\n";
        return false;
    }
    std::ofstream pgm(pgmFile, std::ios::binary);
    pgm << "P5\n" << recorder.lastWidth << " " << recorder.lastHeight << "\n255\n";
    // The alpha byte is the second of each pair, so the walk takes bytes 1, 3, 5 and so on, giving
    // one grey value per texel.
    for (size_t i = 1; i < recorder.lastCell.size(); i += 2)
        pgm.put(static_cast<char>(recorder.lastCell[i]));
    // Closed before the check, so that a failed flush counts as a write error.
    pgm.close();
    if (!pgm)
    {
        err << "cegui_probe: cannot write " << pgmFile << "\n";
        return false;
    }
    return true;
}
