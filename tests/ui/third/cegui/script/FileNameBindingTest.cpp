/*
 * Checks which files a name given by a script, scheme, imageset or font may reach: those under the
 * application's folders, and for fonts also the system's font folder. The fixture makes two
 * temporary folders holding files of the same names but different contents, so the name of
 * whatever gets loaded tells which folder was read. Names go in through Lua calls or the C++
 * managers, and the outcome is read back from results, defined objects and the log. Relative names
 * count from the working folder, so the tests rely on the fixture having entered the application's
 * folder before they write or load anything.
 */
#include "platform/font/SPlatformFontFolders.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/script/ToolkitScriptFixture.h"
#include "ui/third/cegui/base/Exceptions.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/font/FreeTypeFont.h"
#include "ui/third/cegui/scheme/SchemeManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// The toolkit's loaders that a script names a file to: window layouts, imagesets and layout
// data, each read through the System's resource provider. The script runs in the project's
// script environment with the working folder as the application's folder.
namespace
{
// The "%s" is only a marker that Layout() searches for; this text is not passed to a printf
// function.
const char* const LAYOUT = "<GUILayout><Window Type=\"DefaultWindow\" Name=\"%s\"/></GUILayout>";

// Swaps the two characters of the marker for the window's name, so "Inner" gives Name="Inner". The
// marker has to be in LAYOUT: without it find() returns npos and replace() throws.
std::string Layout(const std::string& root)
{
    std::string text = LAYOUT;
    text.replace(text.find("%s"), 2, root);
    return text;
}

class FileNameBindingTest : public ToolkitScriptFixture
{
protected:
    FileNameBindingTest() : ToolkitScriptFixture(true)
    {
        // An ofstream does not create folders, so "ui" has to exist before the loop writes into
        // it.
        std::filesystem::create_directories(app / "ui");
        // The same files inside the application's folder and outside it.
        for (const std::string& folder : {app / "ui", outside.Path()})
        {
            // The root's name marks the origin of a loaded file: anything called "Outer..." can
            // only have come from the outside folder.
            const std::string root = folder == outside.Path() ? "Outer" : "Inner";
            // Each stream is a temporary that closes at the end of its statement, so the file is
            // complete on disk before a loader opens it.
            std::ofstream(folder + "/w.layout") << Layout(root);
            // Defines "InnerSet" or "OuterSet". The picture it names is not written here; only the
            // test of links creates files called p.png.
            std::ofstream(folder + "/w.imageset")
                << "<Imageset Name=\"" << root << "Set\" Imagefile=\"p.png\">"
                << "<Image Name=\"A\" XPos=\"0\" YPos=\"0\" Width=\"4\" Height=\"4\"/>"
                << "</Imageset>";
            std::ofstream(folder + "/d.layout")
                << "<GUILayout><Window Name=\"" << root << "Point\"/></GUILayout>";
        }
        // From the working folder up to the other folder.
        up = "ui/../../" + std::filesystem::path(outside.Path()).filename().string() + "/";
        // These globals stay in the Lua state, so later chunks of the same test can use ism and
        // WDM without fetching them again.
        Run("ism = CEGUI.ImagesetManager:getSingleton() "
            "WDM = CEGUI.WindowDataManager:getSingleton()");
        // Drops what the setup logged, so a test that expects no refusal looks only at its own
        // calls.
        log.lines.clear();
    }

    // The text a call gave: its error, or its results, each followed by a blank.
    static std::string Outcome(const Result& result)
    {
        // A failed call contributes its error text, a successful one its values: {"false", "nil"}
        // becomes "false nil ". Expected strings therefore end in a blank.
        std::string text = result.error;
        for (const std::string& value : result.values)
            text += value + " ";
        return text;
    }

    // Matches the message of the XML parser only. Refused scripts, pictures and font files are
    // logged under other function names and need their own comparison.
    bool LoggedOutside(const std::string& name) const
    {
        // The name must be spelled as the caller gave it, "lnk/In.scheme" for instance, not as the
        // path it leads to. The search is for a part of the entry, so text in front of the message
        // does not matter.
        const std::string line =
            "RapidXMLParser::parseXMLFile: '" + name + "' is outside the application's folders";
        for (const std::string& logged : log.lines)
            if (logged.find(line) != std::string::npos)
                return true;
        return false;
    }

    // The relative names in `up` need both folders to lie side by side in the same parent folder.
    TTempDir app;
    TTempDir outside;
    // Declared after `app` because its initializer reads app.Path(). Members are destroyed in
    // reverse order, so it also goes before the folder it refers to.
    TCurrentDir cwd{app.Path()};
    // Goes into "ui", back to the application's folder, up to the parent and down into the other
    // folder. It ends in a slash so that a file name can be appended directly.
    std::string up;
};

// Tries the relative and the absolute spelling of the outside folder with each loader. Besides the
// result, it asks whether a window or imageset named "Outer..." exists, since a loader could fail
// and still leave something behind.
TEST_F(FileNameBindingTest, FilesOutsideTheApplicationsFoldersAreNotRead)
{
    const std::string absolute = outside.Path() + "/";
    for (const std::string& folder : {up, absolute})
    {
        SCOPED_TRACE(folder);
        log.lines.clear();
        EXPECT_EQ(Eval("wm:loadWindowLayout('" + folder + "w.layout')"), "nil");
        EXPECT_EQ(Eval("wm:loadWindowLayoutUnique('" + folder + "w.layout')"), "nil");
        EXPECT_EQ(Eval("wm:isWindowPresent('Outer')"), "false");
        // Imagesets report the refusal as a script error, while the layout loaders return nil,
        // hence the different check.
        EXPECT_NE(ErrorOf("ism:create('" + folder + "w.imageset')"), "(no error)");
        EXPECT_EQ(Eval("ism:isDefined('OuterSet')"), "false");
        EXPECT_EQ(Eval("WDM:loadWindowLayout('" + folder + "d.layout')"), "nil");
        EXPECT_TRUE(LoggedOutside(folder + "w.layout"));
        EXPECT_TRUE(LoggedOutside(folder + "w.imageset"));
        EXPECT_TRUE(LoggedOutside(folder + "d.layout"));
    }
    // A group's folder does not make a name that leaves it acceptable.
    provider.setResourceGroupDirectory("ui", "ui");
    log.lines.clear();
    // The group puts "ui/" in front of the name, and the extra "../" cancels that. The whole path
    // is then "ui/../ui/../../" and the outside folder, the same place as before.
    const std::string fromGroup = "../" + up;
    EXPECT_EQ(Eval("wm:loadWindowLayout('" + fromGroup + "w.layout', '', 'ui')"), "nil");
    EXPECT_EQ(Eval("wm:isWindowPresent('Outer')"), "false");
    // The log shows the name as the script wrote it, without the group's folder.
    EXPECT_TRUE(LoggedOutside(fromGroup + "w.layout"));
}

// The counterpart of the refusals: a name is judged by where it ends up, so dots and absolute
// paths are fine as long as they lead to a file inside.
TEST_F(FileNameBindingTest, FilesInsideLoadAsBefore)
{
    // A ".." that stays inside, a group's folder and an absolute name inside all read the file.
    provider.setResourceGroupDirectory("ui", "ui");
    // Built from the working folder as the system reports it, whose spelling can differ from
    // app.Path() if the temporary folder is itself reached through a link.
    const std::string absolute = std::filesystem::current_path().string() + "/ui/";
    // The second argument is put in front of the window names. One layout is loaded three times
    // here, and the prefixes keep the names apart: "a" and "Inner" give "aInner".
    Result loaded = Run("local a = wm:loadWindowLayout('ui/../ui/w.layout', 'a') "
                        "local b = wm:loadWindowLayout('w.layout', 'b', 'ui') "
                        "local c = wm:loadWindowLayout('" +
                        absolute +
                        "w.layout', 'c') "
                        "return a:getName(), b:getName(), c:getName()");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(loaded.values, (std::vector<std::string>{"aInner", "bInner", "cInner"}));
    EXPECT_EQ(Eval("ism:create('ui/./../ui/w.imageset'):getName()"), "InnerSet");
    // The inner parentheses cut the call down to one result, so tolua.type receives a single
    // argument.
    EXPECT_EQ(Eval("tolua.type((WDM:loadWindowLayout('" + absolute + "d.layout')))"),
              "CEGUI::PointInfo");
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("outside the application's folders"), std::string::npos) << line;
}
} // namespace

namespace
{
TEST_F(FileNameBindingTest, LinksInTheDataAreFollowedAndOneThatLeadsOutIsRefused)
{
    // A link in the data that leads to the folder outside, and one that leads to a folder
    // inside; each loader reads through the second as before and not through the first.
    std::filesystem::create_directory_symlink(
        "../" + std::filesystem::path(outside.Path()).filename().string(), "lnk");
    // A relative link target counts from the folder that holds the link. Both links lie in the
    // application's folder, so "ui" is its subfolder and "../" leads to the parent.
    std::filesystem::create_directory_symlink("ui", "inlnk");
    for (const std::string& folder : {app / "ui", outside.Path()})
    {
        // The global that gets set tells which copy of the script ran.
        std::ofstream(folder + "/s.lua")
            << (folder == outside.Path() ? "ranOutside" : "ranInside") << " = true\n";
        // Plain text, not picture data: the test looks at whether a texture gets made, not at what
        // it shows.
        std::ofstream(folder + "/p.png") << "picture";
        // Both copies define the same look, so "Linked/Look" must be missing after the refused
        // scheme and present after the accepted one.
        std::ofstream(folder + "/x.looknfeel")
            << "<Falagard><WidgetLook name=\"Linked/Look\"/></Falagard>";
    }
    // Files inside that name a file through either link.
    for (const char* link : {"lnk", "inlnk"})
    {
        const std::string name = std::string(link) == "lnk" ? "Out" : "In";
        // The imageset itself lies inside and may be opened; what is tested is the second name,
        // the picture it refers to. The scheme below does the same with a looknfeel file.
        std::ofstream("ui/" + name + ".imageset")
            << "<Imageset Name=\"" << name << "Pic\" Imagefile=\"" << link << "/p.png\"/>";
        std::ofstream("ui/" + name + ".scheme")
            << "<GUIScheme Name=\"" << name << "Scheme\"><LookNFeel Filename=\"" << link
            << "/x.looknfeel\"/></GUIScheme>";
    }
    const size_t textures = renderer.textures.size();

    // Each call is paired with the start of its message; the loop adds the common ending. The
    // function named differs by loader, since pictures and script files do not go through the XML
    // parser.
    const std::pair<std::string, std::string> refused[] = {
        {"wm:loadWindowLayout('lnk/w.layout')", "RapidXMLParser::parseXMLFile: 'lnk/w.layout'"},
        {"wm:loadWindowLayoutUnique('lnk/w.layout')",
         "RapidXMLParser::parseXMLFile: 'lnk/w.layout'"},
        {"ism:create('lnk/w.imageset')", "RapidXMLParser::parseXMLFile: 'lnk/w.imageset'"},
        {"WDM:loadWindowLayout('lnk/d.layout')", "RapidXMLParser::parseXMLFile: 'lnk/d.layout'"},
        {"ism:create('ui/Out.imageset')", "Imageset_xmlHandler::elementImagesetStart: 'lnk/p.png'"},
        {"ism:createFromImageFile('Pic', 'lnk/p.png', true)", "createFromImageFile: 'lnk/p.png'"},
        {"sys:executeScriptFile('lnk/s.lua')", "executeScriptFile: 'lnk/s.lua'"},
    };
    for (const auto& [call, named] : refused)
    {
        log.lines.clear();
        const std::string outcome = Outcome(Run("return " + call));
        const std::string line = named + " is outside the application's folders";
        bool logged = false;
        for (const std::string& entry : log.lines)
            logged = logged || entry.find(line) != std::string::npos;
        // Some loaders log the refusal and others raise it as an error, so finding the line in
        // either place is enough.
        EXPECT_TRUE(logged || outcome.find(line) != std::string::npos)
            << call << ": " << outcome << ::testing::PrintToString(log.lines);
    }
    // Schemes and looks, which the UI's start loads, the same way.
    log.lines.clear();
    // No In.scheme was written to the outside folder, so the line expected in the log shows that
    // the refusal depends on where the name leads and not on a failed open.
    EXPECT_THROW(CEGUI::SchemeManager::getSingleton().create("lnk/In.scheme"),
                 CEGUI::FileIOException);
    // Does not throw: the scheme file is inside, and the refused looknfeel file is only logged and
    // leaves its look undefined.
    CEGUI::SchemeManager::getSingleton().create("ui/Out.scheme");
    EXPECT_TRUE(LoggedOutside("lnk/In.scheme"));
    EXPECT_TRUE(LoggedOutside("lnk/x.looknfeel"));
    EXPECT_FALSE(CEGUI::WidgetLookManager::getSingleton().isWidgetLookAvailable("Linked/Look"));
    // Nothing from outside was read.
    EXPECT_EQ(Eval("wm:isWindowPresent('Outer')"), "false");
    // "OutPic" and "Pic" must not remain as half-made imagesets once their picture is refused;
    // "Pic" is created for real further down.
    EXPECT_EQ(Outcome(Run("return ism:isDefined('OuterSet'), ism:isDefined('OutPic'), "
                          "ism:isDefined('Pic'), ranOutside")),
              "false false false nil ");
    EXPECT_EQ(renderer.textures.size(), textures) << "no picture was made from outside";

    // Removes the refusals expected above, which would otherwise fail the final loop.
    log.lines.clear();
    const std::pair<std::string, std::string> loaded[] = {
        {"wm:loadWindowLayout('inlnk/w.layout', 'i'):getName()", "iInner"},
        {"ism:create('inlnk/w.imageset'):getName()", "InnerSet"},
        {"tolua.type((WDM:loadWindowLayout('inlnk/d.layout')))", "CEGUI::PointInfo"},
        {"ism:create('ui/In.imageset'):getName()", "InPic"},
        {"ism:createFromImageFile('Pic', 'inlnk/p.png', true):getName()", "Pic"},
        {"sys:executeScriptFile('inlnk/s.lua') or ranInside", "true"},
    };
    for (const auto& [call, expected] : loaded)
        EXPECT_EQ(Eval(call), expected) << call;
    CEGUI::SchemeManager::getSingleton().create("ui/In.scheme");
    EXPECT_TRUE(CEGUI::WidgetLookManager::getSingleton().isWidgetLookAvailable("Linked/Look"));
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("outside the application's folders"), std::string::npos) << line;
}
} // namespace

namespace
{
TEST_F(FileNameBindingTest, AFontReadsItsFilesFromTheApplicationsAndTheSystemsFontFoldersOnly)
{
    // DejaVu Sans inside, outside (reached through a link in the data and by its path) and in
    // the system's font folder (by its path and through a link in the data).
    std::filesystem::copy_file(PLATFORM_SYSTEM_FONT_PATH, "ui/In.ttf");
    // The same font data as inside, so only the location can explain why this copy is left out.
    std::filesystem::copy_file(PLATFORM_SYSTEM_FONT_PATH, outside / "Out.ttf");
    std::filesystem::create_directory_symlink(
        "../" + std::filesystem::path(outside.Path()).filename().string(), "lnk");
    // This link leads out of the application's folder but into the system's font folder, which
    // fonts may use.
    std::filesystem::create_symlink(PLATFORM_SYSTEM_FONT_PATH, "ui/Sys.ttf");
    const std::string outsidePath = outside.Path() + "/Out.ttf";
    // Refused and accepted extra files alternate: 0 and 2 lead outside, 1 and 3 to the system's
    // font. A refused file must not stop the ones after it from being taken.
    std::ofstream("ui/Mixed.font")
        << "<Font Name=\"Mixed\" Filename=\"ui/In.ttf\" Type=\"FreeType\" ExtFontFileNum=\"4\" "
        << "ExtFileName0=\"lnk/Out.ttf\" ExtFileName1=\"" << PLATFORM_SYSTEM_FONT_PATH << "\" "
        << "ExtFileName2=\"" << outsidePath << "\" ExtFileName3=\"ui/Sys.ttf\"/>";
    std::ofstream("ui/Linked.font")
        << "<Font Name=\"Linked\" Filename=\"lnk/Out.ttf\" Type=\"FreeType\"/>";

    CEGUI::FontManager& fonts = CEGUI::FontManager::getSingleton();
    // Mixed is created before Linked, which fixes the order of the log lines compared below. The
    // cast gives null for another kind of font, which the assertions catch.
    const auto* mixed = dynamic_cast<const CEGUI::FreeTypeFont*>(&fonts.create("ui/Mixed.font"));
    const auto* linked = dynamic_cast<const CEGUI::FreeTypeFont*>(&fonts.create("ui/Linked.font"));
    ASSERT_NE(mixed, nullptr);
    ASSERT_NE(linked, nullptr);
    std::vector<std::string> kept;
    for (const CEGUI::String& file : mixed->getFontFiles())
        kept.emplace_back(file.c_str());
    // The accepted names keep their order and spelling; "ui/Sys.ttf" is not replaced by the link's
    // target.
    EXPECT_EQ(kept,
              (std::vector<std::string>{"ui/In.ttf", PLATFORM_SYSTEM_FONT_PATH, "ui/Sys.ttf"}));
    EXPECT_TRUE(linked->getFontFiles().empty());
    // Each file left out is named once, as a missing one is.
    const std::vector<std::string> outsideLines = {
        "FreeTypeFont::loadFontFiles: 'lnk/Out.ttf' is outside the application's folders",
        "FreeTypeFont::loadFontFiles: '" + outsidePath + "' is outside the application's folders",
        "FreeTypeFont::loadFontFiles: 'lnk/Out.ttf' is outside the application's folders",
    };
    // Keeps only the refusals and cuts each at "FreeTypeFont::", dropping what the log puts in
    // front. Comparing the whole list also checks order and count: two lines from Mixed, then one
    // from Linked.
    std::vector<std::string> logged;
    for (const std::string& line : log.lines)
        if (line.find("outside the application's folders") != std::string::npos)
            logged.push_back(line.substr(line.find("FreeTypeFont::")));
    EXPECT_EQ(logged, outsideLines);
    // The fonts as scripts use them: the one of files inside has the metrics of its faces, the
    // other none.
    for (const auto& [font, drawn] : {std::pair<std::string, std::string>{"Mixed", "true"},
                                      std::pair<std::string, std::string>{"Linked", "false"}})
    {
        // A font without files can still be made the default, but its height is not above 0.
        const Result result = Run("sys:setDefaultFont('" + font +
                                  "') return sys:getDefaultFont():getFontHeight(12, 0) > 0");
        EXPECT_EQ(Outcome(result), drawn + " ") << font;
    }
}
} // namespace

namespace
{
TEST_F(FileNameBindingTest, AnEmptyFontFileTakesTheFirstAlternativeFontThatIsNotOutside)
{
    std::filesystem::copy_file(PLATFORM_SYSTEM_FONT_PATH, outside / "Out.ttf");
    std::filesystem::create_directory_symlink(
        "../" + std::filesystem::path(outside.Path()).filename().string(), "lnk");
    // Opening the stream creates the file and nothing is written, so the font file exists with
    // zero bytes.
    std::ofstream("ui/Empty.ttf").flush();
    std::ofstream("ui/Empty.font")
        << "<Font Name=\"Empty\" Filename=\"ui/Empty.ttf\" Type=\"FreeType\"/>";
    // The second call adds a candidate and does not replace the first: the test expects the first
    // to be refused in the log and the second to supply the glyphs.
    CEGUI::System::getSingleton().setAlternativeFontPath("lnk/Out.ttf");
    CEGUI::System::getSingleton().setAlternativeFontPath(PLATFORM_SYSTEM_FONT_PATH);

    CEGUI::FontManager::getSingleton().create("ui/Empty.font");
    bool logged = false;
    for (const std::string& line : log.lines)
        logged = logged || line.find("FreeTypeFont::loadAlternativeFont: 'lnk/Out.ttf' is "
                                     "outside the application's folders") != std::string::npos;
    EXPECT_TRUE(logged) << ::testing::PrintToString(log.lines);
    // The system's font stands in for the empty file.
    EXPECT_EQ(Eval("(function() sys:setDefaultFont('Empty') "
                   "return sys:getDefaultFont():getFontHeight(12, 0) > 0 end)()"),
              "true");
}
} // namespace
