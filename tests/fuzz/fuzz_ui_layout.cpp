#include "platform/font/SPlatformFont.h"
#include "tests/fuzz/TFuzzTarget.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/factory/WindowRendererModule.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/resource/RawDataContainer.h"
#include "ui/third/cegui/scheme/SchemeManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"
#include "ui/third/cegui/window/WindowRenderer.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

// Layout files over the test skin of tests/data/ui: the input is the layout "fuzz.layout" (the
// skin's own layouts may be imported, the input itself too). A load that answers null leaves no
// window it created registered, and no load scale stays set.
namespace fuzz_ui_layout
{
using CEGUI::String;

// The fuzz input for "fuzz.layout" (exactly its bytes), the skin's files for the rest.
class TLayoutProvider : public CEGUI::DefaultResourceProvider
{
public:
    TLayoutProvider(const uint8_t* data, size_t size) : m_data(data), m_size(size)
    {
        const std::string skin = TOLVEK_UI_TEST_DATA "/ui/";
        setResourceGroupDirectory("schemes", (skin + "schemes").c_str());
        setResourceGroupDirectory("imagesets", (skin + "imagesets").c_str());
        setResourceGroupDirectory("fonts", (skin + "fonts").c_str());
        setResourceGroupDirectory("looknfeels", (skin + "looknfeel").c_str());
        setResourceGroupDirectory("sound_effects", (skin + "sounds").c_str());
        setResourceGroupDirectory("layouts", (skin + "layouts").c_str());
        // The skin's font names the system font by file name, from the default group.
        setResourceGroupDirectory(
            "system_fonts",
            std::filesystem::path(PLATFORM_SYSTEM_FONT_PATH).parent_path().string().c_str());
        setDefaultResourceGroup("system_fonts");
    }

    void loadRawDataContainer(const String& filename, CEGUI::RawDataContainer& output,
                              const String& resourceGroup) override
    {
        if (filename != "fuzz.layout")
        {
            DefaultResourceProvider::loadRawDataContainer(filename, output, resourceGroup);
            return;
        }
        auto* block = new uint8_t[m_size > 0 ? m_size : 1];
        if (m_size > 0)
            std::memcpy(block, m_data, m_size);
        output.setData(block);
        output.setSize(m_size);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
};

class TRenderer : public CEGUI::WindowRenderer
{
public:
    explicit TRenderer(const String& name) : WindowRenderer(name, String("Window")) {}
    void render() override {}
};

template <const char* const* Name> class TNamedRenderer : public TRenderer
{
public:
    static const char* const TypeName;
    explicit TNamedRenderer(const String& name) : TRenderer(name) {}
};
template <const char* const* Name> const char* const TNamedRenderer<Name>::TypeName = *Name;

const char* const DEFAULT = "Falagard/Default";
const char* const STATIC = "Falagard/Static";
const char* const STATIC_IMAGE = "Falagard/StaticImage";
const char* const STATIC_TEXT = "Falagard/StaticText";

// The renderer types the skin maps to.
class TModule : public CEGUI::WindowRendererModule
{
public:
    TModule()
    {
        Add<TNamedRenderer<&DEFAULT>>();
        Add<TNamedRenderer<&STATIC>>();
        Add<TNamedRenderer<&STATIC_IMAGE>>();
        Add<TNamedRenderer<&STATIC_TEXT>>();
    }

private:
    template <typename T> void Add()
    {
        d_registry.push_back(std::make_unique<CEGUI::TplWRFactoryRegisterer<T>>());
    }
};

std::set<std::string> RegisteredNames()
{
    std::set<std::string> names;
    for (const auto& entry : CEGUI::WindowManager::getSingleton().getRegistry())
        names.insert(entry.first.c_str());
    return names;
}

void Load(const char* prefix)
{
    const std::set<std::string> before = RegisteredNames();
    CEGUI::Window* root =
        CEGUI::WindowManager::getSingleton().loadWindowLayout("fuzz.layout", prefix, "layouts");
    TFUZZ_CHECK(CEGUI::PropertyHelper::getActiveLoadScale() == nullptr);
    if (!root)
        TFUZZ_CHECK(RegisteredNames() == before);
}
} // namespace fuzz_ui_layout

TFUZZ_TARGET(ui_layout)
{
    if (size > 1u << 20)
        return;
    fuzz_ui_layout::TLayoutProvider provider(data, size);
    fuzz_ui_layout::TModule module;
    FakeRenderer renderer;
    renderer.fileTextureSize = CEGUI::Size(32.0f, 32.0f);
    CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", &module, nullptr,
                          nullptr, nullptr);
    CEGUI::System::getSingleton().setSystemScale(2.0f);
    CEGUI::WindowManager::setDefaultResourceGroup("layouts");
    try
    {
        CEGUI::SchemeManager::getSingleton().create("Look.scheme", "schemes");
        // Twice: the second load meets the names of the first.
        fuzz_ui_layout::Load("");
        fuzz_ui_layout::Load("");
        fuzz_ui_layout::Load("F/");
    }
    catch (const CEGUI::Exception&)
    {
        // Only the skin may throw, and it does not.
        TFUZZ_CHECK(false);
    }
    CEGUI::WindowManager::setDefaultResourceGroup("");
    CEGUI::System::destroy();
    TFUZZ_CHECK(renderer.textures.empty());
}
