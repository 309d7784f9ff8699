#include "tests/fuzz/TFuzzTarget.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/factory/WindowRendererModule.h"
#include "ui/third/cegui/resource/RawDataContainer.h"
#include "ui/third/cegui/resource/ResourceProvider.h"
#include "ui/third/cegui/scheme/SchemeManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"
#include "ui/third/cegui/window/WindowRenderer.h"

#include <algorithm>
#include <cstring>
#include <string>

// Scheme files and the sound-effect files they name: the input up to its first zero byte is the
// scheme, the rest every "*.sounds" file; any other file a scheme names is absent. The scheme
// loads against a renderer module of two types; afterwards every renderer factory present makes
// a whole renderer, no load scale is left set and every loaded block went back.
namespace fuzz_ui_scheme
{
using CEGUI::String;

class TSchemeProvider : public CEGUI::ResourceProvider
{
public:
    TSchemeProvider(const uint8_t* data, size_t size)
    {
        const uint8_t* end = data + size;
        const uint8_t* zero = std::find(data, end, uint8_t{0});
        m_scheme.assign(data, zero);
        if (zero != end)
            m_sounds.assign(zero + 1, end);
    }

    void loadRawDataContainer(const String& filename, CEGUI::RawDataContainer& output,
                              const String&) override
    {
        const std::string name = filename.c_str();
        const std::string* bytes = nullptr;
        if (name == "fuzz.scheme")
            bytes = &m_scheme;
        else if (name.size() >= 7 && name.compare(name.size() - 7, 7, ".sounds") == 0)
            bytes = &m_sounds;
        if (!bytes)
            return;
        // Exactly the bytes, no terminating zero beyond them.
        auto* block = new uint8_t[bytes->empty() ? 1 : bytes->size()];
        std::memcpy(block, bytes->data(), bytes->size());
        output.setData(block);
        output.setSize(bytes->size());
        ++loaded;
    }
    void unloadRawDataContainer(CEGUI::RawDataContainer& data) override
    {
        if (data.getDataPtr())
            --loaded;
        data.release();
    }
    size_t getResourceGroupFileNames(std::vector<String>&, const String&, const String&) override
    {
        return 0;
    }

    int loaded = 0;

private:
    std::string m_scheme;
    std::string m_sounds;
};

class TStatic : public CEGUI::WindowRenderer
{
public:
    static const char* const TypeName;
    explicit TStatic(const String& name) : WindowRenderer(name, String("Window")) {}
    void render() override {}
};
const char* const TStatic::TypeName = "Falagard/Static";

class TDefault : public CEGUI::WindowRenderer
{
public:
    static const char* const TypeName;
    explicit TDefault(const String& name) : WindowRenderer(name, String("Window")) {}
    void render() override {}
};
const char* const TDefault::TypeName = "Falagard/Default";

class TModule : public CEGUI::WindowRendererModule
{
public:
    TModule()
    {
        d_registry.push_back(std::make_unique<CEGUI::TplWRFactoryRegisterer<TDefault>>());
        d_registry.push_back(std::make_unique<CEGUI::TplWRFactoryRegisterer<TStatic>>());
    }
};

void CheckRenderers()
{
    CEGUI::WindowRendererManager& renderers = CEGUI::WindowRendererManager::getSingleton();
    for (const char* type : {TDefault::TypeName, TStatic::TypeName})
    {
        if (!renderers.isFactoryPresent(type))
            continue;
        CEGUI::WindowRenderer* renderer = renderers.createWindowRenderer(type);
        TFUZZ_CHECK(renderer != nullptr && renderer->getName() == type);
        renderers.destroyWindowRenderer(renderer);
    }
}
} // namespace fuzz_ui_scheme

TFUZZ_TARGET(ui_scheme)
{
    if (size > 1u << 20)
        return;
    fuzz_ui_scheme::TSchemeProvider provider(data, size);
    fuzz_ui_scheme::TModule module;
    FakeRenderer renderer;
    CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", &module, nullptr,
                          nullptr, nullptr);
    CEGUI::System::getSingleton().setSystemScale(2.0f);
    try
    {
        CEGUI::SchemeManager::getSingleton().create("fuzz.scheme");
    }
    catch (const CEGUI::Exception&)
    {
        // A malformed scheme file, or one without a scheme, loads nothing.
    }
    TFUZZ_CHECK(CEGUI::PropertyHelper::getActiveLoadScale() == nullptr);
    fuzz_ui_scheme::CheckRenderers();
    // A window of a type the scheme may have mapped or aliased is made whole or not at all.
    CEGUI::WindowManager::getSingleton().createWindow("Look/Static");
    CEGUI::System::destroy();
    TFUZZ_CHECK(provider.loaded == 0);
    TFUZZ_CHECK(renderer.textures.empty());
}
