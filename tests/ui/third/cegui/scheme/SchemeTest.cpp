/*
 * Loads scheme files into a running System and checks what they leave in the managers of
 * imagesets, fonts, looks, sounds, renderers and window types. The fixture starts a System at
 * scale 1 for each test; the test then loads the skin or a small scheme body written to its
 * temporary folder, and queries the singletons. Two records carry the evidence: the journal,
 * filled in call order by the parser, the renderer and the renderer module, and the log with its
 * messages. StartSystem renews both, so a test that needs another scale calls it before loading.
 */
#include "tests/ui/third/cegui/scheme/TSkinFixture.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/scheme/SoundEffectManager.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Schemes: the test skin loaded whole, the program's loading order, the name checks of
// imagesets and fonts, renderer sets from the System's module, mappings with a second look and
// the load scale of the scheme parse.
namespace
{
using CEGUI::String;

// Adds shorthands for the two factory managers. Both ask for the singleton at each call and keep
// no reference, because a test may replace the System halfway through.
class SchemeTest : public TSkinFixture
{
protected:
    static CEGUI::WindowFactoryManager& Factories()
    {
        return CEGUI::WindowFactoryManager::getSingleton();
    }
    // Asks by type name whether a renderer factory is registered, without creating a renderer.
    static bool RendererPresent(const char* name)
    {
        return CEGUI::WindowRendererManager::getSingleton().isFactoryPresent(name);
    }
};

// Checks one sample of each kind of resource in the skin, then creates two windows to show that
// the alias, mapping, looks and renderers fit together.
TEST_F(SchemeTest, TheTestSkinLoadsEveryResourceAndMakesWindowsOfItsTypes)
{
    CEGUI::Scheme& scheme = LoadSkin();
    EXPECT_EQ(scheme.getName(), "Look");
    EXPECT_TRUE(scheme.resourcesLoaded());

    // This lookup goes by the hash of the name and gives a pointer, so the assertion below must
    // stop the test before the pointer is used.
    const CEGUI::Imageset* imageset =
        CEGUI::ImagesetManager::getSingleton().findByHash(String("Look").hash());
    ASSERT_NE(imageset, nullptr);
    EXPECT_TRUE(imageset->isImageDefined("FrameTopLeft"));
    EXPECT_TRUE(imageset->isImageDefined("Picture"));
    ASSERT_TRUE(CEGUI::FontManager::getSingleton().isDefined("Sans"));
    // Compares addresses: the System's default font has to be the very object the manager holds
    // under "Sans".
    EXPECT_EQ(&CEGUI::FontManager::getSingleton().get("Sans"),
              CEGUI::System::getSingleton().getDefaultFont());
    for (const char* look : {"Look/Sheet", "Look/Static", "Look/StaticImage", "Look/StaticText"})
        EXPECT_TRUE(CEGUI::WidgetLookManager::getSingleton().isWidgetLookAvailable(look)) << look;
    EXPECT_EQ(CEGUI::SoundEffectManager::getSingleton().getSoundEffectFile("click"), "click.wav");
    for (const char* renderer :
         {"Falagard/Default", "Falagard/Static", "Falagard/StaticImage", "Falagard/StaticText"})
        EXPECT_TRUE(RendererPresent(renderer)) << "a set listing none registers all: " << renderer;
    EXPECT_EQ(Factories().getDereferencedAliasType("Look/Root"), "DefaultWindow");

    // "Look/StaticImage" is a mapped type, not a class of its own: the mapping supplies the
    // renderer and both looks that are read back below.
    CEGUI::Window* image =
        CEGUI::WindowManager::getSingleton().createWindow("Look/StaticImage", "Picture");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getType(), "Look/StaticImage");
    EXPECT_EQ(image->getLookNFeel(), "Look/StaticImage");
    EXPECT_EQ(image->getSecondLookNFeel(), "Look/Static");
    // Must hold before the next line asks the renderer for its name.
    ASSERT_NE(image->getWindowRenderer(), nullptr);
    EXPECT_EQ(image->getWindowRenderer()->getName(), "Falagard/StaticImage");
    CEGUI::Window* text =
        CEGUI::WindowManager::getSingleton().createWindow("Look/StaticText", "Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getSecondLookNFeel(), "") << "no LookNFeelAfter";
    // The streamed front() is evaluated only when the expectation fails, which means there is at
    // least one message; on an empty log it does not run.
    EXPECT_TRUE(log->Messages().empty()) << log->Messages().front();
}

// Loads one element of each kind and compares the journal with a fixed sequence, so a change in
// the loading order shows as a difference in the list.
TEST_F(SchemeTest, ResourcesLoadInTheProgramsOrderWhateverTheFilesOrder)
{
    // Scale 2 makes scaled and unscaled parses differ in the journal. The call also empties the
    // journal, so it has to come before the load.
    StartSystem(2.0f);
    // The elements stand in the reverse of the order expected below: mapping and alias first,
    // imageset last. Loading in file order could not give the expected journal.
    LoadScheme("order.scheme", "Order",
               "<FalagardMapping WindowType=\"Look/Static\" TargetType=\"DefaultWindow\" "
               "Renderer=\"Falagard/Static\" LookNFeel=\"Look/Static\"/>"
               "<WindowAlias Alias=\"Look/Root\" Target=\"DefaultWindow\"/>"
               "<WindowSet Filename=\"CEGUIBase\"><WindowFactory Name=\"DefaultWindow\"/>"
               "</WindowSet>"
               "<WindowRendererSet Filename=\"Falagard\">"
               "<WindowRendererFactory Name=\"Falagard/Static\"/></WindowRendererSet>"
               "<SoundEffects Filename=\"Look.sounds\" ResourceGroup=\"sound_effects\"/>"
               "<LookNFeel Filename=\"Look.looknfeel\" ResourceGroup=\"looknfeels\"/>"
               "<Font Filename=\"Sans.font\" ResourceGroup=\"fonts\"/>"
               "<ImagesetFromImage Name=\"Pic\" Filename=\"pic.png\" ResourceGroup=\"images\"/>"
               "<Imageset Filename=\"Look.imageset\" ResourceGroup=\"imagesets\"/>");
    // The scheme and the look file are parsed with the scale in force, the imageset, font and
    // sound files without it. The renderer line would end in "+alias" or "+mapping" if either had
    // existed at that moment, so its bare form proves that both came later.
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "parse /order.scheme scale 2.000000",
                           "parse imagesets/Look.imageset unscaled",
                           "texture images/Look.png",
                           "texture images/pic.png",
                           "parse fonts/Sans.font unscaled",
                           "parse looknfeels/Look.looknfeel scale 2.000000",
                           "parse sound_effects/Look.sounds unscaled",
                           "renderer Falagard/Static",
                       }));
    // Aliases and mappings come last.
    EXPECT_EQ(Factories().getDereferencedAliasType("Look/Root"), "DefaultWindow");
    EXPECT_TRUE(Factories().isFalagardMappedType("Look/Static"));
    // The scale is in force during certain parses only; once the load has returned, no scale may
    // remain active.
    EXPECT_EQ(CEGUI::PropertyHelper::getActiveLoadScale(), nullptr);
    EXPECT_TRUE(log->Messages().empty()) << log->Messages().front();
}

// A Name attribute in a scheme is a check on the name inside the file, not a way to rename the
// object.
TEST_F(SchemeTest, AWronglyNamedImagesetOrFontIsDestroyedLoggedAndTheNextOneLoads)
{
    WriteFile("other.imageset", "<Imageset Name=\"Other\" Imagefile=\"o.png\"/>");
    WriteFile("mono.font", "<Font Name=\"Mono\" Filename=\"DejaVuSans.ttf\" Type=\"FreeType\"/>");
    // Four cases: an imageset whose name differs ("Look" against "Wrong"), one that matches, a
    // font that differs ("Sans" against "Serif"), and a font without a Name attribute, which has
    // nothing to be compared with. Each mismatch stands before a good entry of its kind, so
    // stopping at the first would show.
    LoadScheme("names.scheme", "Names",
               "<Imageset Name=\"Wrong\" Filename=\"Look.imageset\" ResourceGroup=\"imagesets\"/>"
               "<Imageset Name=\"Other\" Filename=\"other.imageset\"/>"
               "<Font Name=\"Serif\" Filename=\"Sans.font\" ResourceGroup=\"fonts\"/>"
               "<Font Filename=\"mono.font\"/>");
    // Comparing the whole list also proves that the two good entries logged nothing.
    EXPECT_EQ(log->Messages(),
              (std::vector<std::string>{
                  "Scheme::loadResources: The Imageset created by file 'Look.imageset' is named "
                  "'Look', not 'Wrong' as required by Scheme 'Names'.",
                  "Scheme::loadResources: The Font created by file 'Sans.font' is named 'Sans', "
                  "not 'Serif' as required by Scheme 'Names'."}));
    CEGUI::ImagesetManager& imagesets = CEGUI::ImagesetManager::getSingleton();
    // The object is gone under the name from its file, and it was not stored under the name the
    // scheme asked for either.
    EXPECT_FALSE(imagesets.isDefined("Look"));
    EXPECT_FALSE(imagesets.isDefined("Wrong"));
    EXPECT_TRUE(imagesets.isDefined("Other"));
    EXPECT_FALSE(CEGUI::FontManager::getSingleton().isDefined("Sans"));
    EXPECT_TRUE(CEGUI::FontManager::getSingleton().isDefined("Mono"));
}

TEST_F(SchemeTest, AWronglyNamedFileKeepsTheObjectOfThatNameLoadedBefore)
{
    // The skin's imageset "Look" is in use; a second scheme naming the file wrongly must not
    // take it away.
    LoadSkin();
    // Drops whatever the skin's load logged, so that the count below belongs to the second scheme
    // alone.
    log->Clear();
    LoadScheme("again.scheme", "Again",
               "<Imageset Name=\"Wrong\" Filename=\"Look.imageset\" ResourceGroup=\"imagesets\"/>");
    // The number of messages is fixed here, but not their text.
    EXPECT_EQ(log->Messages().size(), 1u);
    EXPECT_TRUE(CEGUI::ImagesetManager::getSingleton().isDefined("Look"));
}

// Pairs failing files with good ones of the same kind, to show that a failure ends neither its own
// group of resources nor the groups after it.
TEST_F(SchemeTest, AResourceThatFailsIsLoggedAndTheRestOfTheSchemeLoads)
{
    WriteFile("broken.looknfeel", "<Falagard><WidgetLook name=\"A\">");
    // The root element is left open, so the file can be opened but its parse fails, unlike the
    // missing files below, which cannot even be read.
    WriteFile("broken.sounds", "<SoundEffect><Effect Name=\"x\" FileName=\"x.wav\">");
    // In each pair the failing file comes first; the good one behind it loads only if the failure
    // was caught for that single entry. The alias belongs to a later step than all the files.
    LoadScheme("failing.scheme", "Failing",
               "<Imageset Filename=\"missing.imageset\"/>"
               "<Imageset Filename=\"Look.imageset\" ResourceGroup=\"imagesets\"/>"
               "<Font Filename=\"missing.font\"/>"
               "<Font Filename=\"Sans.font\" ResourceGroup=\"fonts\"/>"
               "<SoundEffects Filename=\"broken.sounds\"/>"
               "<SoundEffects Filename=\"Look.sounds\" ResourceGroup=\"sound_effects\"/>"
               "<WindowAlias Alias=\"Look/Root\" Target=\"DefaultWindow\"/>");
    EXPECT_TRUE(CEGUI::ImagesetManager::getSingleton().isDefined("Look"));
    EXPECT_TRUE(CEGUI::FontManager::getSingleton().isDefined("Sans"));
    // "open" comes from Look.sounds, the list that follows the broken one.
    EXPECT_EQ(CEGUI::SoundEffectManager::getSingleton().getSoundEffectFile("open"), "open.wav");
    EXPECT_EQ(Factories().getDereferencedAliasType("Look/Root"), "DefaultWindow");
    // Each failure says which file it was.
    const std::string all = [this]
    {
        // Joins the messages into one text, so the checks below can look for a file name without
        // depending on the wording or on which message holds it.
        std::string text;
        for (const std::string& line : log->Messages())
            text += line + "\n";
        return text;
    }();
    EXPECT_NE(all.find("missing.imageset"), std::string::npos) << all;
    EXPECT_NE(all.find("missing.font"), std::string::npos) << all;
    EXPECT_NE(all.find("broken.sounds"), std::string::npos) << all;
}

// Runs each set as a scheme of its own and compares both the renderers that are present afterwards
// and the messages.
TEST_F(SchemeTest, RendererSetsRegisterTheListedFactoriesOrAllOfTheSystemsModule)
{
    // One scheme body with its expected outcome.
    struct Case
    {
        const char* body;
        std::vector<const char*> registered;
        // The complete log expected for the case; an empty list demands silence.
        std::vector<std::string> messages;
    };
    // The Filename differs from case to case, yet the factories come from the one module handed to
    // the System. In the third case "Falagard/Nope" is unknown to that module and gives one
    // message, while "Falagard/StaticText" behind it is still registered.
    const std::vector<Case> cases = {
        {"<WindowRendererSet Filename=\"ignored.so\">"
         "<WindowRendererFactory Name=\"Falagard/Static\"/></WindowRendererSet>",
         {"Falagard/Static"},
         {}},
        {"<WindowRendererSet Filename=\"\"/>",
         {"Falagard/Default", "Falagard/Static", "Falagard/StaticImage", "Falagard/StaticText"},
         {}},
        {"<WindowRendererSet Filename=\"Falagard\"><WindowRendererFactory Name=\"Falagard/Nope\"/>"
         "<WindowRendererFactory Name=\"Falagard/StaticText\"/></WindowRendererSet>",
         {"Falagard/StaticText"},
         {"No factory for WindowRenderere type 'Falagard/Nope' in this module."}},
        // A factory name outside any set has no set to join.
        {"<WindowRendererFactory Name=\"Falagard/Static\"/>", {}, {}},
    };
    for (const Case& c : cases)
    {
        // Each case needs a new System: factories registered by the case before would still be
        // present, and a second scheme named "Renderers" would be dropped in favour of the first.
        StartSystem(1.0f);
        LoadScheme("renderers.scheme", "Renderers", c.body);
        std::vector<const char*> registered;
        for (const char* name :
             {"Falagard/Default", "Falagard/Static", "Falagard/StaticImage", "Falagard/StaticText"})
            if (RendererPresent(name))
                registered.push_back(name);
        EXPECT_EQ(registered, c.registered) << c.body;
        EXPECT_EQ(log->Messages(), c.messages) << c.body;
    }
}

TEST_F(SchemeTest, WithoutARendererModuleASetRegistersNothing)
{
    // StartSystem always passes the fixture's module, so this test takes the System down and
    // creates its own.
    StopSystem();
    // The same arguments as in StartSystem, except that the renderer module and the sound player
    // are null.
    CEGUI::System::create(&renderer, &provider, &parser, nullptr, nullptr, "", "", nullptr, nullptr,
                          nullptr, nullptr);
    // StopSystem released the old log route, so a new one is needed before anything is loaded or
    // checked.
    log = std::make_unique<TRecordingLogRoute>();
    LoadScheme("renderers.scheme", "Renderers", "<WindowRendererSet Filename=\"Falagard\"/>");
    EXPECT_FALSE(RendererPresent("Falagard/Static"));
    // A set without a module to serve it is passed over silently, not reported.
    EXPECT_TRUE(log->Messages().empty());
}

// Follows two mappings through a repeated load: "Look/A" comes back unchanged, "Look/B" with
// another second look.
TEST_F(SchemeTest, AMappingKeepsItsSecondLookAndIsNotAddedAgainUnchanged)
{
    LoadSkin();
    LoadScheme("mappings.scheme", "Mappings",
               "<FalagardMapping WindowType=\"Look/A\" TargetType=\"DefaultWindow\" "
               "Renderer=\"Falagard/Static\" LookNFeel=\"Look/Static\"/>"
               "<FalagardMapping WindowType=\"Look/B\" TargetType=\"DefaultWindow\" "
               "Renderer=\"Falagard/Static\" LookNFeel=\"Look/Static\" "
               "LookNFeelAfter=\"Look/StaticText\"/>");
    // These point at the entries the manager stores; the one for "Look/A" is kept for the identity
    // check after the second scheme.
    const auto* a = Factories().findFalagardWindowMapping("Look/A");
    const auto* b = Factories().findFalagardWindowMapping("Look/B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->d_secondLookName, "");
    EXPECT_EQ(b->d_secondLookName, "Look/StaticText");
    // Shows that the second look reaches the window itself and not just the stored mapping.
    CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow("Look/B");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getLookNFeel(), "Look/Static");
    EXPECT_EQ(window->getSecondLookNFeel(), "Look/StaticText");

    // A second scheme with the same mapping leaves the stored one in place; a changed second
    // look replaces it.
    LoadScheme("same.scheme", "Same",
               "<FalagardMapping WindowType=\"Look/A\" TargetType=\"DefaultWindow\" "
               "Renderer=\"Falagard/Static\" LookNFeel=\"Look/Static\"/>"
               "<FalagardMapping WindowType=\"Look/B\" TargetType=\"DefaultWindow\" "
               "Renderer=\"Falagard/Static\" LookNFeel=\"Look/Static\" "
               "LookNFeelAfter=\"Look/Sheet\"/>");
    // The same pointer as before means the repeated mapping was recognised as equal. "Look/B" is
    // looked up anew, since its entry was replaced and the earlier pointer should not be relied
    // on.
    EXPECT_EQ(Factories().findFalagardWindowMapping("Look/A"), a);
    EXPECT_EQ(Factories().findFalagardWindowMapping("Look/B")->d_secondLookName, "Look/Sheet");
}

TEST_F(SchemeTest, ASchemeLoadedTwiceKeepsTheFirstWithItsResources)
{
    CEGUI::Scheme& first = LoadSkin();
    // Leaves only the second load in the journal.
    journal.clear();
    CEGUI::Scheme& second = LoadSkin();
    // The second call returns a reference to the scheme that was already there, not to a new
    // object.
    EXPECT_EQ(&first, &second);
    // Only the file was read again; the dropped copy unloaded nothing.
    EXPECT_EQ(journal, (std::vector<std::string>{"parse schemes/Look.scheme scale 1.000000"}));
    EXPECT_TRUE(CEGUI::ImagesetManager::getSingleton().isDefined("Look"));
    EXPECT_TRUE(CEGUI::FontManager::getSingleton().isDefined("Sans"));
    EXPECT_TRUE(RendererPresent("Falagard/Static"));
}

// The Scheme object outlives the unloading and reports the state itself; the managers are then
// asked one by one.
TEST_F(SchemeTest, UnloadingRemovesWhatTheSchemeLoaded)
{
    CEGUI::Scheme& scheme = LoadSkin();
    scheme.unloadResources();
    EXPECT_FALSE(scheme.resourcesLoaded());
    EXPECT_FALSE(CEGUI::ImagesetManager::getSingleton().isDefined("Look"));
    EXPECT_FALSE(CEGUI::FontManager::getSingleton().isDefined("Sans"));
    EXPECT_FALSE(RendererPresent("Falagard/Static"));
    // Null means that no alias of this name is left.
    EXPECT_EQ(Factories().getAliasTargets("Look/Root"), nullptr);
    EXPECT_FALSE(Factories().isFalagardMappedType("Look/Static"));
}

// Covers both ways out of a parse, by exception and by normal return, since a scale left active
// would affect whatever is parsed next.
TEST_F(SchemeTest, TheLoadScaleIsSetForTheParseOnlyAlsoWhenItFails)
{
    StartSystem(2.0f);
    // The text breaks off inside a tag, so the parser fails after the scale has been set.
    WriteFile("broken.scheme", "<GUIScheme Name=\"B\"><Imageset");
    EXPECT_THROW(Schemes().create("broken.scheme"), CEGUI::FileIOException);
    EXPECT_EQ(CEGUI::PropertyHelper::getActiveLoadScale(), nullptr);
    // The journal entry is written before the parse itself starts, so it records the scale in
    // force even though this parse throws.
    EXPECT_EQ(journal, (std::vector<std::string>{"parse /broken.scheme scale 2.000000"}));

    // The failed scheme does not spoil the System: another one loads, and its unknown element is
    // ignored.
    LoadScheme("plain.scheme", "Plain", "<Unknown Name=\"x\"/>");
    EXPECT_EQ(CEGUI::PropertyHelper::getActiveLoadScale(), nullptr);
    EXPECT_TRUE(Schemes().isDefined("Plain"));
}

TEST_F(SchemeTest, SchemeFilesComeFromTheSchemeDefaultGroupWhenNoneIsGiven)
{
    // This default is static and outlives the fixture, so it is put back right after the load,
    // ahead of the checks.
    CEGUI::Scheme::setDefaultResourceGroup("schemes");
    Schemes().create("Look.scheme");
    CEGUI::Scheme::setDefaultResourceGroup("");
    EXPECT_TRUE(Schemes().isDefined("Look"));
    // The scheme file itself is read before the resources it names, hence the first entry; later
    // entries belong to those resources.
    EXPECT_EQ(journal.front(), "parse schemes/Look.scheme scale 1.000000");
}
} // namespace
