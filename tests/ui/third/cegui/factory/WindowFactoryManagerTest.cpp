/*
 * Checks how the window factory manager and the window renderer manager get from a type name to a
 * factory, and what they log when they cannot. The window tests go from plain types to stacked
 * aliases and falagard mappings, where a name may pass through several steps before it reaches a
 * factory. The renderer tests cover duplicate and unknown names and the modules that register
 * factories in bulk. Each test has its own System from the fixture, and most compare the complete
 * log, so an unexpected message fails them just as a missing one does.
 */
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "tests/ui/third/cegui/factory/TFactoryFixture.h"
#include "ui/third/cegui/factory/FactoryModule.h"
#include "ui/third/cegui/factory/FalagardWRModule.h"
#include "ui/third/cegui/factory/WindowRendererModule.h"
#include "ui/third/cegui/window/GUISheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using CEGUI::String;
using CEGUI::Window;

using WindowFactoryManagerTest = TFactoryFixture;
using WindowRendererManagerTest = TFactoryFixture;

// The type name goes between the two parts: this one ends with the opening quote and the tail
// begins with the closing one.
const std::string NOT_REGISTERED_HEAD =
    "WindowFactoryManager::getFactory - A WindowFactory object, an alias, or mapping for '";
const std::string NOT_REGISTERED_TAIL = "' Window objects is not registered with the system.";

TEST_F(WindowFactoryManagerTest, UnknownTypeFindsNoFactoryAndCreatesNothing)
{
    // Compared with itself later and not with zero, so windows that the System may already hold do
    // not matter.
    const size_t before = Windows().getRegistry().size();
    EXPECT_EQ(Factories().getFactory("Nope"), nullptr);
    EXPECT_EQ(Windows().createWindow("Nope", "W"), nullptr);
    // One message comes from each call: createWindow looks up the factory too, and returns null
    // when there is none instead of throwing.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{NOT_REGISTERED_HEAD + "Nope" + NOT_REGISTERED_TAIL,
                                        NOT_REGISTERED_HEAD + "Nope" + NOT_REGISTERED_TAIL}));
    EXPECT_EQ(Windows().getRegistry().size(), before);
    EXPECT_FALSE(Windows().isWindowPresent("W"));
}

TEST_F(WindowFactoryManagerTest, ADuplicateOrNullFactoryIsLoggedAndTheFirstStays)
{
    TRecordingFactory& first = AddType("T");
    // The second factory is a local with its own list. It has to be rejected, because the System
    // outlives the test body and would otherwise keep a pointer to a destroyed object.
    std::vector<std::string> otherFreed;
    TRecordingFactory second("T", otherFreed);
    Factories().addFactory(&second);
    Factories().addFactory(nullptr);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "WindowFactoryManager::addFactory - A WindowFactory for type 'T' is already "
                  "registered.",
                  "WindowFactoryManager::addFactory - The provided WindowFactory pointer was "
                  "invalid."}));
    // Both factories have the type "T", so only the address tells which of them is registered.
    EXPECT_EQ(Factories().getFactory("T"), &first);
    EXPECT_TRUE(Factories().isFactoryPresent("T"));
}

TEST_F(WindowFactoryManagerTest, AliasesStackAndResolveThroughEachOther)
{
    TRecordingFactory& one = AddType("One");
    TRecordingFactory& two = AddType("Two");
    Factories().addWindowTypeAlias("Inner", "One");
    Factories().addWindowTypeAlias("Outer", "Inner");
    // Resolves in two steps, "Outer" to "Inner" to "One", and getDereferencedAliasType gives the
    // name at the end of the same chain.
    EXPECT_EQ(Factories().getFactory("Outer"), &one);
    EXPECT_EQ(Factories().getDereferencedAliasType("Outer"), String("One"));
    // Aliases are not factories.
    EXPECT_FALSE(Factories().isFactoryPresent("Outer"));

    // The last target pushed is active; removing it re-activates the one below.
    Factories().addWindowTypeAlias("Inner", "Two");
    // "Outer" was not touched, yet it now leads to the other factory: the chain is followed at
    // each lookup and not fixed when the alias is added.
    EXPECT_EQ(Factories().getFactory("Outer"), &two);
    Factories().removeWindowTypeAlias("Inner", "Two");
    EXPECT_EQ(Factories().getFactory("Outer"), &one);
    ASSERT_NE(Factories().getAliasTargets("Inner"), nullptr);
    // Two targets were pushed and one removed, which leaves one. The assertion above guards this
    // dereference.
    EXPECT_EQ(Factories().getAliasTargets("Inner")->getStackedTargetCount(), 1u);

    // The alias goes with its last target.
    Factories().removeWindowTypeAlias("Inner", "One");
    EXPECT_EQ(Factories().getAliasTargets("Inner"), nullptr);
    // "Outer" still exists but points to "Inner", a name that now means nothing, so the lookup
    // ends without a factory.
    EXPECT_EQ(Factories().getFactory("Outer"), nullptr);
    ASSERT_FALSE(Messages().empty());
    // The message quotes the name that was asked for, not the link at which the chain broke.
    EXPECT_EQ(Messages().back(), NOT_REGISTERED_HEAD + "Outer" + NOT_REGISTERED_TAIL);
}

TEST_F(WindowFactoryManagerTest, LoopsOfAliasesOrMappingsFindNoFactory)
{
    // Aliases and mappings come from scheme files; a loop among them must end.
    AddType("Base");
    // "A" leads to "B" and back to "A", so following targets until a name is no longer an alias
    // would run forever. The mappings below form the same loop through their base types.
    Factories().addWindowTypeAlias("A", "B");
    Factories().addWindowTypeAlias("B", "A");
    Factories().addFalagardWindowMapping("M1", "M2", "L", "R");
    Factories().addFalagardWindowMapping("M2", "M1", "L", "R");
    EXPECT_EQ(Factories().getFactory("A"), nullptr);
    EXPECT_EQ(Factories().getFactory("M1"), nullptr);
    EXPECT_FALSE(Factories().isFalagardMappedType("A"));
    // A loop has no last name, so the result falls back to the name that was passed in.
    EXPECT_EQ(Factories().getDereferencedAliasType("A"), String("A"));
    // Only the two getFactory calls log; asking whether a type is mapped, or dereferencing an
    // alias, stays silent even on a loop.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{NOT_REGISTERED_HEAD + "A" + NOT_REGISTERED_TAIL,
                                        NOT_REGISTERED_HEAD + "M1" + NOT_REGISTERED_TAIL}));
}

TEST_F(WindowFactoryManagerTest, MappedTypesAreMadeByTheirBaseTypesFactory)
{
    TRecordingFactory& base = AddType("T");
    Factories().addFalagardWindowMapping("Look/Button", "T", "L", "R");
    // The base type here is itself a mapping, so finding the factory goes from "Look/Special" to
    // "Look/Button" to "T".
    Factories().addFalagardWindowMapping("Look/Special", "Look/Button", "L2", "R2", "S");
    Factories().addWindowTypeAlias("Look/Alias", "Look/Special");
    EXPECT_EQ(Factories().getFactory("Look/Button"), &base);
    EXPECT_EQ(Factories().getFactory("Look/Special"), &base);
    EXPECT_TRUE(Factories().isFalagardMappedType("Look/Alias"));
    EXPECT_FALSE(Factories().isFalagardMappedType("T"));
    const auto* mapping = Factories().getFalagardMappingForType("Look/Alias");
    ASSERT_NE(mapping, nullptr);
    // The alias is resolved, but the search stops at the first mapping and does not go on to its
    // base. That is why the renderer and look below are "R2" and "L2" and not those of
    // "Look/Button".
    EXPECT_EQ(mapping->d_windowType, String("Look/Special"));
    EXPECT_EQ(mapping->d_baseType, String("Look/Button"));
    EXPECT_EQ(mapping->d_rendererType, String("R2"));
    EXPECT_EQ(mapping->d_lookName, String("L2"));
    EXPECT_EQ(mapping->d_secondLookName, String("S"));
    // Checked before the failing lookup, so that the comparison below sees the message of that
    // lookup alone.
    EXPECT_TRUE(Messages().empty());

    // "T" has a factory but no mapping. Fetching its mapping logs this, whereas
    // isFalagardMappedType above answered false without a message.
    EXPECT_EQ(Factories().getFalagardMappingForType("T"), nullptr);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "WindowFactoryManager::getFalagardMappingForType - Window factory "
                              "type 'T' is not a falagard mapped type (or an alias for one)."}));

    // A mapping of the same type replaces the earlier one.
    Factories().addFalagardWindowMapping("Look/Button", "T", "L9", "R9");
    EXPECT_EQ(Factories().getFalagardMappingForType("Look/Button")->d_lookName, String("L9"));
}

TEST_F(WindowFactoryManagerTest, TheSystemRegistersTheSheetAndItsAlias)
{
    // This name is the alias; the window reports the type that the alias leads to,
    // "DefaultWindow".
    Window* sheet = Windows().createWindow("DefaultGUISheet", "Sheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(dynamic_cast<CEGUI::GUISheet*>(sheet), nullptr);
    EXPECT_EQ(sheet->getType(), String("DefaultWindow"));
    // A scale of 1 with no pixel offset spans the whole parent on each axis, and the default
    // position puts it at the parent's corner.
    EXPECT_EQ(sheet->getArea().getWidth(), CEGUI::UDim(1.0f, 0.0f));
    EXPECT_EQ(sheet->getArea().getHeight(), CEGUI::UDim(1.0f, 0.0f));
    EXPECT_EQ(sheet->getPosition(), CEGUI::UVector2());
    EXPECT_TRUE(Messages().empty());
}

// ---- Renderers --------------------------------------------------------------------------

TEST_F(WindowRendererManagerTest, ADuplicateNameIsLoggedAndTheFirstStays)
{
    TRendererFactory& first = AddRenderer("R");
    TRendererFactory second("R", "Window");
    Renderers().addFactory(&second);
    Renderers().addFactory(nullptr);
    // Two calls but one message: this manager ignores a null factory silently, while the window
    // factory manager logs it.
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"A WindowRendererFactory named 'R' already exist"}));
    EXPECT_EQ(Renderers().getFactory("R"), &first);
}

TEST_F(WindowRendererManagerTest, AnUnknownNameMakesNoRenderer)
{
    // Creating is what logs the unknown name; isFactoryPresent below adds no message.
    EXPECT_EQ(Renderers().createWindowRenderer("X"), nullptr);
    EXPECT_FALSE(Renderers().isFactoryPresent("X"));
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"There is no WindowRendererFactory named 'X' available"}));
}

// A renderer class as the registerers expect: a type name and a constructor taking it.
class TModuleRenderer : public CEGUI::WindowRenderer
{
public:
    static const char* const TypeName;
    explicit TModuleRenderer(const String& name) : WindowRenderer(name, String("Window")) {}
    void render() override {}
};
const char* const TModuleRenderer::TypeName = "Test/Module";

class TModule : public CEGUI::WindowRendererModule
{
public:
    TModule()
    {
        // Only fills the module's own registry. The manager knows nothing of the type until one of
        // the register calls is made, as the first half of the test below checks.
        d_registry.push_back(std::make_unique<CEGUI::TplWRFactoryRegisterer<TModuleRenderer>>());
    }
};

TEST_F(WindowRendererManagerTest, AModuleRegistersItsFactoriesByNameOrAll)
{
    TModule module;
    EXPECT_EQ(module.getTypeNames(), (std::vector<String>{"Test/Module"}));
    // A name the module does not hold is logged, and nothing is registered in its place.
    module.registerFactory("Test/Other");
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "No factory for WindowRenderere type 'Test/Other' in this module."}));
    EXPECT_FALSE(Renderers().isFactoryPresent("Test/Module"));

    // Drops the message above, so the next comparison covers only the second registration.
    log->Clear();
    // Returns how many types were registered, here the one in the registry.
    EXPECT_EQ(module.registerAllFactories(), 1u);
    ASSERT_TRUE(Renderers().isFactoryPresent("Test/Module"));
    CEGUI::WindowRenderer* made = Renderers().createWindowRenderer("Test/Module");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<TModuleRenderer*>(made), nullptr);
    EXPECT_EQ(made->getName(), String("Test/Module"));
    // Goes back through the manager that made it and is not deleted directly.
    Renderers().destroyWindowRenderer(made);

    // Registered again (a scheme's renderer set read twice): the first factory serves on.
    CEGUI::WindowRendererFactory* first = Renderers().getFactory("Test/Module");
    module.registerFactory("Test/Module");
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "A WindowRendererFactory named 'Test/Module' already exist"}));
    // The same address as before shows that registering again neither replaced nor recreated the
    // factory.
    EXPECT_EQ(Renderers().getFactory("Test/Module"), first);

    module.unregisterFactory("Test/Module");
    EXPECT_FALSE(Renderers().isFactoryPresent("Test/Module"));
}

TEST_F(WindowRendererManagerTest, TheStockModuleHoldsOnlyBuiltRenderers)
{
    CEGUI::FalagardWRModule module;
    // The expected count comes from the module's own list, so it follows when renderers are added.
    // A listed type that fails to register would break the equality or leave a message.
    EXPECT_EQ(module.registerAllFactories(), module.getTypeNames().size());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(WindowRendererManagerTest, AFactoryModuleExportsNothing)
{
    CEGUI::FactoryModule module("CEGUIFalagardWRBase");
    module.registerFactory("DefaultWindow");
    // registerFactory returns nothing, so its failure shows only in the log; registerAllFactories
    // reports it through the count of 0 as well. Both messages quote the module name given above.
    EXPECT_EQ(module.registerAllFactories(), 0u);
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "FactoryModule::registerFactory - Required function export 'void "
                  "registerFactory(const String& type)' was not found in module "
                  "'CEGUIFalagardWRBase'.",
                  "FactoryModule::registerAllFactories - Required function export 'uint "
                  "registerAllFactories(void)' was not found in module 'CEGUIFalagardWRBase'."}));
}
} // namespace
