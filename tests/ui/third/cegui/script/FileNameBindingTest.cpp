#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/script/ToolkitScriptFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

// The toolkit's loaders that a script names a file to: window layouts, imagesets and layout
// data, each read through the System's resource provider. The script runs in the project's
// script environment with the working folder as the application's folder.
namespace
{
const char* const LAYOUT = "<GUILayout><Window Type=\"DefaultWindow\" Name=\"%s\"/></GUILayout>";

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
        std::filesystem::create_directories(app / "ui");
        // The same files inside the application's folder and outside it.
        for (const std::string& folder : {app / "ui", outside.Path()})
        {
            const std::string root = folder == outside.Path() ? "Outer" : "Inner";
            std::ofstream(folder + "/w.layout") << Layout(root);
            std::ofstream(folder + "/w.imageset")
                << "<Imageset Name=\"" << root << "Set\" Imagefile=\"p.png\">"
                << "<Image Name=\"A\" XPos=\"0\" YPos=\"0\" Width=\"4\" Height=\"4\"/>"
                << "</Imageset>";
            std::ofstream(folder + "/d.layout")
                << "<GUILayout><Window Name=\"" << root << "Point\"/></GUILayout>";
        }
        // From the working folder up to the other folder.
        up = "ui/../../" + std::filesystem::path(outside.Path()).filename().string() + "/";
        Run("ism = CEGUI.ImagesetManager:getSingleton() "
            "WDM = CEGUI.WindowDataManager:getSingleton()");
        log.lines.clear();
    }

    bool LoggedOutside(const std::string& name) const
    {
        const std::string line =
            "RapidXMLParser::parseXMLFile: '" + name + "' is outside the application's folders";
        for (const std::string& logged : log.lines)
            if (logged.find(line) != std::string::npos)
                return true;
        return false;
    }

    TTempDir app;
    TTempDir outside;
    TCurrentDir cwd{app.Path()};
    std::string up;
};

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
    const std::string fromGroup = "../" + up;
    EXPECT_EQ(Eval("wm:loadWindowLayout('" + fromGroup + "w.layout', '', 'ui')"), "nil");
    EXPECT_EQ(Eval("wm:isWindowPresent('Outer')"), "false");
    EXPECT_TRUE(LoggedOutside(fromGroup + "w.layout"));
}

TEST_F(FileNameBindingTest, FilesInsideLoadAsBefore)
{
    // A ".." that stays inside, a group's folder and an absolute name inside all read the file.
    provider.setResourceGroupDirectory("ui", "ui");
    const std::string absolute = std::filesystem::current_path().string() + "/ui/";
    Result loaded = Run("local a = wm:loadWindowLayout('ui/../ui/w.layout', 'a') "
                        "local b = wm:loadWindowLayout('w.layout', 'b', 'ui') "
                        "local c = wm:loadWindowLayout('" +
                        absolute +
                        "w.layout', 'c') "
                        "return a:getName(), b:getName(), c:getName()");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(loaded.values, (std::vector<std::string>{"aInner", "bInner", "cInner"}));
    EXPECT_EQ(Eval("ism:create('ui/./../ui/w.imageset'):getName()"), "InnerSet");
    EXPECT_EQ(Eval("tolua.type((WDM:loadWindowLayout('" + absolute + "d.layout')))"),
              "CEGUI::PointInfo");
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("outside the application's folders"), std::string::npos) << line;
}
} // namespace
