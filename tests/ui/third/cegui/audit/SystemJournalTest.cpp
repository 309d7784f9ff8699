/*
 * Pins the spelling and order of three name lists the toolkit reports: singletons, window
 * factories and renderer types. A fixture creates a System before each of its tests and destroys
 * it afterwards, so the managers exist while a test body runs. The module test works without a
 * System and asks a renderer module directly. Lists are compared whole, so a missing, extra or
 * moved name fails.
 */
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "ui/third/cegui/factory/FalagardWRModule.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/font/GlyphTextureCache.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// What the System makes when it is created, in its order: the toolkit's singletons, the
// standard window factories then the sheet alias, and the stock renderer module's names.
namespace
{
// Copies into std::string so that gtest can compare the lists and print them readably; order and
// duplicates are kept, and an empty list stays empty.
std::vector<std::string> Texts(const std::vector<CEGUI::String>& strings)
{
    std::vector<std::string> texts;
    for (const CEGUI::String& text : strings)
        texts.emplace_back(text.c_str());
    return texts;
}

class SystemJournalTest : public ::testing::Test
{
protected:
    SystemJournalTest()
    {
        // The members are already constructed when this body runs, although they are declared
        // below, so both addresses point at live objects.
        CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
    }
    // Runs before the members are destroyed, so the System goes while its renderer and provider
    // still exist. It expects a System to be there, which a test that destroys one has to restore.
    ~SystemJournalTest() override { CEGUI::System::destroy(); }

    FakeRenderer renderer;
    CEGUI::DefaultResourceProvider provider;
};

TEST_F(SystemJournalTest, TheSingletonsAreMadeInTheirOrder)
{
    EXPECT_EQ(
        Texts(CEGUI::System::getSingleton().getSingletonNames()),
        (std::vector<std::string>{"ImagesetManager", "FontManager", "WindowFactoryManager",
                                  "WindowManager", "WindowDataManager", "SchemeManager",
                                  "MouseCursor", "GlobalEventSet", "WidgetLookManager",
                                  "WindowRendererManager", "SoundEffectManager", "PhysicMethod"}));
}

// Destruction takes the glyph texture cache with the singletons; nothing stays behind.
TEST_F(SystemJournalTest, DestructionTakesTheGlyphCacheAndEverySingleton)
{
    // No pointer is kept and the test never deletes it: the object is reached through its
    // singleton pointer, and System::destroy has to take it away.
    new CEGUI::GlyphTextureCache("");
    // Without this check the null test after destruction would also pass if the cache had never
    // registered itself.
    ASSERT_NE(CEGUI::GlyphTextureCache::getSingletonPtr(), nullptr);
    CEGUI::System::destroy();
    // These are EXPECT and not ASSERT, so a failure still reaches the create call that ends the
    // test.
    EXPECT_EQ(CEGUI::GlyphTextureCache::getSingletonPtr(), nullptr);
    EXPECT_EQ(CEGUI::FontManager::getSingletonPtr(), nullptr);
    EXPECT_EQ(CEGUI::ImagesetManager::getSingletonPtr(), nullptr);
    EXPECT_EQ(CEGUI::WindowFactoryManager::getSingletonPtr(), nullptr);
    // Gives the fixture's destructor a System to destroy again.
    CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr, nullptr,
                          nullptr, nullptr);
}

TEST_F(SystemJournalTest, TheStandardFactoriesThenTheSheetAlias)
{
    const CEGUI::WindowFactoryManager& factories = CEGUI::WindowFactoryManager::getSingleton();
    EXPECT_EQ(Texts(factories.getOwnedFactoryNames()),
              (std::vector<std::string>{"DefaultWindow",     "DragContainer",
                                        "ScrolledContainer", "CEGUI/Checkbox",
                                        "CEGUI/PushButton",  "CEGUI/RadioButton",
                                        "CEGUI/Combobox",    "CEGUI/ComboDropList",
                                        "CEGUI/Editbox",     "CEGUI/FrameWindow",
                                        "CEGUI/ItemEntry",   "CEGUI/Listbox",
                                        "CEGUI/Menubar",     "CEGUI/PopupMenu",
                                        "CEGUI/MenuItem",    "CEGUI/MultiLineEditbox",
                                        "CEGUI/ProgressBar", "CEGUI/ScrollablePane",
                                        "CEGUI/Scrollbar",   "CEGUI/Slider",
                                        "CEGUI/Spinner",     "CEGUI/TabButton",
                                        "CEGUI/TabControl",  "CEGUI/Thumb",
                                        "CEGUI/Titlebar",    "CEGUI/Tooltip",
                                        "CEGUI/ItemListbox", "CEGUI/Tree"}));
    const auto* alias = factories.getAliasTargets("DefaultGUISheet");
    // The targets are only tested for presence; the next check proves that the alias resolves, by
    // getting the same factory under both names.
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(factories.getFactory("DefaultGUISheet"), factories.getFactory("DefaultWindow"));
}

TEST(FalagardModuleTest, ListsTheStockRenderersInOrder)
{
    // The names are read without registering a factory.
    const CEGUI::FalagardWRModule module;
    EXPECT_EQ(Texts(module.getTypeNames()),
              (std::vector<std::string>{
                  "Falagard/Button",       "Falagard/Default",     "Falagard/Editbox",
                  "Falagard/FrameWindow",  "Falagard/ItemEntry",   "Falagard/Listbox",
                  "Falagard/Menubar",      "Falagard/MenuItem",    "Falagard/MultiLineEditbox",
                  "Falagard/PopupMenu",    "Falagard/ProgressBar", "Falagard/ScrollablePane",
                  "Falagard/Scrollbar",    "Falagard/Slider",      "Falagard/Static",
                  "Falagard/StaticImage",  "Falagard/StaticText",  "Falagard/SystemButton",
                  "Falagard/TabButton",    "Falagard/TabControl",  "Falagard/Titlebar",
                  "Falagard/ToggleButton", "Falagard/Tooltip",     "Falagard/ItemListbox",
                  "Falagard/Tree"}));
}
} // namespace
