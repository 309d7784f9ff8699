// Building the windows of a layout file, beside a plain parse of the same file into records.
// The layout is a sheet holding panels of ten windows, each window with the properties a game
// layout sets (area, text, alpha, tooltip, ID); N counts all windows. Ours: the window
// manager's load of the file (read, parse, create, set properties) over the game's toolkit
// renderer; its windows destroyed and freed outside the timing (the build alone), or inside it
// (the whole life of a screen a game opens and closes). The peer: the file read in one fread and
// parsed by RapidXML into one record per window (type, name, parent, property names and values as
// std::string), its records, document and text freed inside the timing. Items per second is
// windows per second; the ratio of the two should stay flat from 100 to 10,000 windows.
#include <benchmark/benchmark.h>

#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"
#include "ui/third/cegui/xml/RapidXMLParser.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace
{
constexpr int WINDOWS_PER_PANEL = 10;

std::string windowXml(const std::string& name, int index, const char* indent)
{
    const std::string x = std::to_string(index % 10 * 10);
    const std::string y = std::to_string(index % 7 * 12);
    std::string xml =
        std::string(indent) + "<Window Type=\"DefaultWindow\" Name=\"" + name + "\">\n";
    const std::pair<const char*, std::string> properties[] = {
        {"UnifiedAreaRect", "{{0," + x + "},{0," + y + "},{0," + x + "+80},{0," + y + "+20}}"},
        {"Text", "Label number " + std::to_string(index)},
        {"Alpha", "0.9"},
        {"Tooltip", "What window " + std::to_string(index) + " is for"},
        {"ID", std::to_string(index)},
    };
    for (const auto& [property, value] : properties)
        xml += std::string(indent) + "  <Property Name=\"" + property + "\" Value=\"" + value +
               "\" />\n";
    return xml;
}

/// A sheet of `windows` windows in all: the sheet, panels and their windows.
std::string makeLayout(int windows)
{
    std::string xml = "<?xml version=\"1.0\" ?>\n<GUILayout>\n" + windowXml("Sheet", 0, "");
    int made = 1;
    for (int panel = 0; made < windows; ++panel)
    {
        const std::string panelName = "Sheet/Panel" + std::to_string(panel);
        xml += windowXml(panelName, made++, "  ");
        for (int i = 0; i < WINDOWS_PER_PANEL && made < windows; ++i)
        {
            xml += windowXml(panelName + "/Item" + std::to_string(i), made++, "    ");
            xml += "    </Window>\n";
        }
        xml += "  </Window>\n";
    }
    return xml + "</Window>\n</GUILayout>\n";
}

/// The layout written to a fresh folder, for the life of one benchmark. The folder is this
/// process's own: two runs at once must not write or remove each other's files.
struct LayoutFile
{
    explicit LayoutFile(int windows)
        : dir(std::filesystem::temp_directory_path() /
              ("tolvek_layout_bench_" + std::to_string(getpid()) + "_" + std::to_string(windows)))
    {
        std::filesystem::create_directories(dir);
        std::ofstream(path()) << makeLayout(windows);
    }
    ~LayoutFile()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::filesystem::path path() const { return dir / "bench.layout"; }

    std::filesystem::path dir;
};

// Loads the layout of `windows` windows again and again, each time destroying and freeing its
// windows inside the timing (`tearDownTimed`) or outside it.
void RunLayoutBuild(benchmark::State& state, bool tearDownTimed)
{
    const auto windows = static_cast<int>(state.range(0));
    LayoutFile file(windows);
    // The game's own toolkit renderer, without an engine beneath it: its buffers are made and
    // handed back as in the game, their drawing goes nowhere.
    CEGUI::SCEGUIRenderer renderer(nullptr);
    CEGUI::DefaultResourceProvider provider;
    provider.setResourceGroupDirectory("bench", file.dir.c_str());
    CEGUI::RapidXMLParser parser;
    CEGUI::System::create(&renderer, &provider, &parser, nullptr, nullptr, "", "", nullptr, nullptr,
                          nullptr, nullptr);
    CEGUI::WindowManager& manager = CEGUI::WindowManager::getSingleton();
    for (auto _ : state)
    {
        CEGUI::Window* root = manager.loadWindowLayout("bench.layout", "", "bench");
        if (!root || manager.getRegistry().size() != static_cast<size_t>(windows))
        {
            state.SkipWithError("the layout did not load whole");
            break;
        }
        if (!tearDownTimed)
            state.PauseTiming();
        manager.destroyAllWindows();
        manager.cleanDeadPool();
        if (!tearDownTimed)
            state.ResumeTiming();
    }
    CEGUI::System::destroy();
    state.SetItemsProcessed(state.iterations() * windows);
}

void BM_LayoutBuild(benchmark::State& state)
{
    RunLayoutBuild(state, false);
}

void BM_LayoutBuildAndTearDown(benchmark::State& state)
{
    RunLayoutBuild(state, true);
}

struct WindowRecord
{
    std::string type;
    std::string name;
    int parent;
    std::vector<std::pair<std::string, std::string>> properties;
};

void parseWindows(const rapidxml::xml_node<char>& node, int parent,
                  std::vector<WindowRecord>& records)
{
    for (const auto* child = node.first_node(); child; child = child->next_sibling())
    {
        if (std::string(child->name(), child->name_size()) == "Window")
        {
            WindowRecord record;
            if (const auto* type = child->first_attribute("Type"))
                record.type.assign(type->value(), type->value_size());
            if (const auto* name = child->first_attribute("Name"))
                record.name.assign(name->value(), name->value_size());
            record.parent = parent;
            for (const auto* property = child->first_node("Property"); property;
                 property = property->next_sibling("Property"))
            {
                const auto* name = property->first_attribute("Name");
                const auto* value = property->first_attribute("Value");
                if (name && value)
                    record.properties.emplace_back(
                        std::string(name->value(), name->value_size()),
                        std::string(value->value(), value->value_size()));
            }
            records.push_back(std::move(record));
            parseWindows(*child, static_cast<int>(records.size()) - 1, records);
        }
    }
}

/// The file in one read, with the terminating zero RapidXML parses up to; null when it cannot be
/// read whole.
std::unique_ptr<char[]> readWhole(const std::filesystem::path& path)
{
    std::error_code error;
    const auto size = static_cast<size_t>(std::filesystem::file_size(path, error));
    std::FILE* in = error ? nullptr : std::fopen(path.c_str(), "rb");
    if (!in)
        return nullptr;
    std::unique_ptr<char[]> text(new char[size + 1]);
    const bool read = std::fread(text.get(), 1, size, in) == size;
    std::fclose(in);
    if (!read)
        return nullptr;
    text[size] = '\0';
    return text;
}

void BM_LayoutPlainParse(benchmark::State& state)
{
    const auto windows = static_cast<int>(state.range(0));
    LayoutFile file(windows);
    for (auto _ : state)
    {
        const std::unique_ptr<char[]> text = readWhole(file.path());
        if (!text)
        {
            state.SkipWithError("the layout could not be read");
            break;
        }
        rapidxml::xml_document<char> document;
        document.parse<rapidxml::parse_default>(text.get());
        std::vector<WindowRecord> records;
        if (const auto* layout = document.first_node("GUILayout"))
            parseWindows(*layout, -1, records);
        if (records.size() != static_cast<size_t>(windows))
        {
            state.SkipWithError("the parse missed windows");
            break;
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * windows);
}
} // namespace

BENCHMARK(BM_LayoutBuild)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutBuildAndTearDown)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutPlainParse)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
