/*
 * Feeds small XML layouts through the WindowDataManager singleton and checks the PointInfo tree
 * that comes back. The fixture builds a whole System over a temporary folder. Load() writes a body
 * into that folder and has loadWindowLayout() read it through the counting provider, which lets a
 * test tell a real read from a cache hit. Failures show up as a null tree and, for some, as
 * messages in the recorded log. The System and the default resource group are process-wide state,
 * so the fixture sets them up before each of its tests and undoes them afterwards.
 */
#include "ui/third/cegui/layout/WindowDataManager.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/ui/third/cegui/TRecordingLogRoute.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/resource/DefaultResourceProvider.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Layout-data files: positions, effect names and effect scales of a layout's windows read into
// trees without creating windows, the mended rule for effect names, failures, and the cache.
namespace
{
using CEGUI::PointInfo;
using CEGUI::String;
using CEGUI::UDim;
using CEGUI::WindowDataManager;

// A plain-file provider that counts the files it reads.
class TCountingProvider : public CEGUI::DefaultResourceProvider
{
public:
    void loadRawDataContainer(const String& filename, CEGUI::RawDataContainer& output,
                              const String& resourceGroup) override
    {
        // Counted before the base class does the work, so an attempt that fails in there counts as
        // a read too.
        ++reads;
        DefaultResourceProvider::loadRawDataContainer(filename, output, resourceGroup);
    }

    int reads = 0;
};

// A System at scale 2 whose window manager's default group "layouts" is a fresh folder.
class WindowDataManagerTest : public ::testing::Test
{
protected:
    WindowDataManagerTest()
    {
        // The folder and the default group are in place before the System exists, so a layout name
        // passed without a group resolves to the temporary folder.
        provider.setResourceGroupDirectory("layouts", dir.Path().c_str());
        CEGUI::WindowManager::setDefaultResourceGroup("layouts");
        CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
        // With a scale other than 1, a value that was scaled on loading differs from the text in
        // the file: an offset of 10 must come back as 20.
        CEGUI::System::getSingleton().setSystemScale(2.0f);
        // Created after the System, so messages from its start-up are not recorded and a test can
        // expect an empty log.
        log = std::make_unique<TRecordingLogRoute>();
    }
    ~WindowDataManagerTest() override
    {
        // Teardown runs in the reverse order of the constructor. The System goes while the
        // provider and renderer it was given are still alive, since members are destroyed only
        // after this body.
        log.reset();
        CEGUI::System::destroy();
        // The default group is static and outlives the System, so without this reset later tests
        // in the process would inherit "layouts".
        CEGUI::WindowManager::setDefaultResourceGroup("");
    }

    void WriteFile(const std::string& name, const std::string& bytes)
    {
        // The temporary stream is flushed and closed at the end of this statement, so a load on
        // the next line sees the whole file. Binary mode keeps the bytes as given, and an existing
        // file of that name is replaced.
        std::ofstream(dir / name, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    /// Writes `body` inside "GUILayout" as `name` and loads it.
    PointInfo* Load(const std::string& body, const std::string& name = "data.layout")
    {
        // Once a name has loaded, loading it again returns the cached tree and ignores a new body.
        // A test that needs a second successful load must pass another name.
        WriteFile(name, "<GUILayout>" + body + "</GUILayout>");
        return Data().loadWindowLayout(name.c_str());
    }
    static std::string Property(const char* name, const char* value)
    {
        // Name and value go into the XML unescaped, so callers must not pass quotes, ampersands or
        // angle brackets.
        return std::string("<Property Name=\"") + name + "\" Value=\"" + value + "\"/>";
    }
    static std::vector<std::string> Effects(const PointInfo& data, CEGUI::uint count)
    {
        // Callers ask for one index more than they expect to be filled; the empty string in the
        // last place shows that no extra effect was read.
        std::vector<std::string> effects;
        for (CEGUI::uint i = 0; i < count; ++i)
            effects.emplace_back(data.getEffect(i).c_str());
        return effects;
    }

    static WindowDataManager& Data() { return WindowDataManager::getSingleton(); }

    TTempDir dir;
    TCountingProvider provider;
    FakeRenderer renderer;
    std::unique_ptr<TRecordingLogRoute> log;
};

TEST_F(WindowDataManagerTest, EffectsAndScalesAreNumberedByTheirOrder)
{
    const PointInfo* root =
        Load("<Window Type=\"DefaultWindow\" Name=\"Root\">" + Property("UIEffect1", "A") +
             Property("UIEffectScale1", "2") + Property("UIEffect2", "B") + "</Window>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Effects(*root, 3), (std::vector<std::string>{"A", "B", ""}));
    // The file says 2 and the System scale is 2, so 2 * 2 = 4. The second effect has no scale
    // property and keeps 1, which is not multiplied.
    EXPECT_EQ(root->getEffectScale(0), 4.0f) << "scaled by the System scale";
    EXPECT_EQ(root->getEffectScale(1), 1.0f);
    EXPECT_EQ(CEGUI::PropertyHelper::getActiveLoadScale(), nullptr) << "cleared after the read";
    EXPECT_TRUE(log->Messages().empty());
}

TEST_F(WindowDataManagerTest, OnlyNumberedEffectNamesAndScalesAreRead)
{
    // The settings a window's own layout writer puts between the effects do not shift them.
    const PointInfo* root = Load(
        "<Window Name=\"Root\">" + Property("UIEffectNumber", "2") + Property("UIEffect1", "A") +
        Property("UIEffectPositioin1", "{{0,1},{0,2}}") + Property("PlayUIEffectOnce1", "True") +
        Property("UIEffectCanClip1", "False") + Property("UIEffect", "bare") +
        Property("UIEffect1x", "tail") + Property("MyUIEffect3", "inner") +
        Property("UIEffectScale", "5") + Property("UIEffectScale2x", "6") +
        Property("UIEffect2", "B") + Property("UIEffectScale2", "3") + "</Window>");
    ASSERT_NE(root, nullptr);
    // "UIEffect" has no number, "UIEffect1x" has a tail and "MyUIEffect3" has a prefix, so none of
    // them counts as an effect name. Only A and B remain.
    EXPECT_EQ(Effects(*root, 3), (std::vector<std::string>{"A", "B", ""}));
    // "UIEffectScale" and "UIEffectScale2x" are skipped for the same reasons, which leaves
    // "UIEffectScale2" as the first scale. It goes to index 0 as 3 * 2 = 6, and index 1 stays at
    // 1.
    EXPECT_EQ(root->getEffectScale(0), 6.0f) << "the first scale read, whatever its number";
    EXPECT_EQ(root->getEffectScale(1), 1.0f);
}

TEST_F(WindowDataManagerTest, PositionsTakeTheLoadScale)
{
    const PointInfo* root =
        Load("<Window Name=\"Root\">" + Property("UnifiedXPosition", "{0.5,10}") +
             Property("UnifiedYPosition", "{0.25,-3}") + Property("UnifiedWidth", "{1,0}") +
             "</Window>");
    ASSERT_NE(root, nullptr);
    // Only the offset part is multiplied by the load scale: {0.5,10} becomes 0.5 and 20, while the
    // relative part stays as written.
    EXPECT_EQ(root->getXPosition(), UDim(0.5f, 20.0f));
    EXPECT_EQ(root->getYPosition(), UDim(0.25f, -6.0f));
    EXPECT_EQ(root->getPosition(), CEGUI::UVector2(UDim(0.5f, 20.0f), UDim(0.25f, -6.0f)));
    // The absolute position is the relative part of the parent size plus the scaled offset: 0.5 *
    // 800 + 20 = 420, and below 0.25 * 400 - 6 = 94.
    EXPECT_EQ(root->getAbsXPosition(800.0f), 420.0f);
    EXPECT_EQ(root->getAbsYPosition(400.0f), 94.0f);
}

TEST_F(WindowDataManagerTest, EmptyOrMissingValuesAndOrphanPropertiesAreIgnored)
{
    const PointInfo* root =
        Load(Property("UIEffect1", "orphan") + "<Window Name=\"Root\">" +
             Property("UnifiedXPosition", "{0.5,10}") + Property("UnifiedXPosition", "") +
             "<Property Name=\"UnifiedYPosition\"/>" + Property("UIEffect1", "") + "</Window>");
    ASSERT_NE(root, nullptr);
    // The second, empty UnifiedXPosition does not wipe the value read before it. The Y property
    // has no Value attribute at all, so Y stays at zero.
    EXPECT_EQ(root->getXPosition(), UDim(0.5f, 20.0f));
    EXPECT_EQ(root->getYPosition(), UDim(0.0f, 0.0f));
    EXPECT_EQ(root->getEffect(0), "");
}

TEST_F(WindowDataManagerTest, ChildrenAreFoundByNameAndASecondOfOneNameReplacesTheFirst)
{
    const PointInfo* root = Load("<Window Name=\"Root\">"
                                 "<Window Name=\"Panel\">" +
                                 Property("UIEffect1", "first") +
                                 "<Window Name=\"Button\"/>"
                                 "</Window>"
                                 "<Window Name=\"Panel\">" +
                                 Property("UIEffect1", "second") +
                                 "</Window>"
                                 "<Window Name=\"Label\"/>"
                                 "</Window>");
    ASSERT_NE(root, nullptr);
    // Three child elements give two children, because both Panels share one entry. Button sits a
    // level deeper and is not counted.
    EXPECT_EQ(root->getChildCount(), 2u) << "direct children only";
    const PointInfo* panel = root->getChild("Panel");
    ASSERT_NE(panel, nullptr);
    // The replacement is a fresh node and not a merge: it has the second effect and no Button.
    EXPECT_EQ(panel->getEffect(0), "second");
    EXPECT_EQ(panel->getChildCount(), 0u) << "the first panel went with its child";
    EXPECT_NE(root->getChild("Label"), nullptr);
    EXPECT_EQ(root->getChild("missing"), nullptr);
    EXPECT_EQ(root->getChild("Button"), nullptr);
}

TEST_F(WindowDataManagerTest, ALaterTopLevelWindowReplacesTheRoot)
{
    const PointInfo* root =
        Load("<Window Name=\"A\">" + Property("UIEffect1", "a") + "</Window><Window Name=\"B\">" +
             Property("UIEffect1", "b") + "</Window>");
    ASSERT_NE(root, nullptr);
    // Both windows stand directly under GUILayout. There is one root per file, so B takes the
    // place of A and no sibling list is kept.
    EXPECT_EQ(root->getEffect(0), "b");
}

TEST_F(WindowDataManagerTest, ANamelessWindowFailsTheWholeFile)
{
    const PointInfo* root = Load("<Window Name=\"Root\"><Window Name=\"Panel\">"
                                 "<Window Type=\"DefaultWindow\"/>"
                                 "</Window></Window>"
                                 "<Window Name=\"After\"/>");
    EXPECT_EQ(root, nullptr);
    // The second message lists the windows loaded up to the failure, outermost first. "After" is
    // missing from it although it has a name, because nothing is kept once the file has failed.
    EXPECT_EQ(log->Messages(), (std::vector<std::string>{
                                   "The name of the data is empty.",
                                   "Clear loaded data. Window loaded: \ndata: Root\ndata: Panel"}));
    EXPECT_EQ(Data().getWindowData("data.layout"), nullptr) << "nothing is cached";
    EXPECT_EQ(CEGUI::PropertyHelper::getActiveLoadScale(), nullptr);

    // A failed file is read again on the next load.
    const int reads = provider.reads;
    // Same file name as before, so the extra read shows that the failure left no cache entry. An
    // empty Name fails like a missing one, and with no window loaded yet the list after the line
    // break is empty.
    Load("<Window Name=\"\"/>");
    EXPECT_EQ(provider.reads, reads + 1);
    EXPECT_EQ(log->Messages().back(), "Clear loaded data. Window loaded: \n");
}

TEST_F(WindowDataManagerTest, AFileIsReadOnceAndGetWindowDataNeverReads)
{
    WriteFile("cached.layout", "<GUILayout><Window Name=\"Root\"/></GUILayout>");
    // The file exists on disk by now, but a lookup without a load finds nothing and leaves the
    // read count at 0.
    EXPECT_EQ(Data().getWindowData("cached.layout"), nullptr);
    EXPECT_EQ(provider.reads, 0);

    PointInfo* first = Data().loadWindowLayout("cached.layout");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(provider.reads, 1);
    WriteFile("cached.layout", "<GUILayout><Window Name=\"Changed\"/></GUILayout>");
    // The same pointer comes back although the file has changed on disk, so the tree is neither
    // read again nor rebuilt.
    EXPECT_EQ(Data().loadWindowLayout("cached.layout"), first);
    EXPECT_EQ(Data().getWindowData("cached.layout"), first);
    EXPECT_EQ(provider.reads, 1);
}

TEST_F(WindowDataManagerTest, UnreadableFilesGiveNothing)
{
    // An empty name is turned away before the provider is asked, hence still no read.
    EXPECT_EQ(Data().loadWindowLayout(""), nullptr);
    EXPECT_EQ(provider.reads, 0);
    EXPECT_EQ(Data().loadWindowLayout("missing.layout"), nullptr);
    // The Window element is never closed, so the XML is malformed and the tree begun for Root must
    // not be returned or cached.
    EXPECT_EQ(Load("<Window Name=\"Root\">", "broken.layout"), nullptr);
    EXPECT_EQ(Data().getWindowData("broken.layout"), nullptr);
    EXPECT_EQ(Load("", "empty.layout"), nullptr) << "no window, no tree";
    EXPECT_FALSE(log->Messages().empty()) << "the read failures are logged";
    EXPECT_EQ(CEGUI::PropertyHelper::getActiveLoadScale(), nullptr);

    // Builds 400 windows nested in one another, W0 to W399, with matching end tags. The XML is
    // well formed, so depth is the only reason left for the load to fail.
    std::string deep;
    for (int i = 0; i < 400; ++i)
        deep += "<Window Name=\"W" + std::to_string(i) + "\">";
    for (int i = 0; i < 400; ++i)
        deep += "</Window>";
    EXPECT_EQ(Load(deep, "deep.layout"), nullptr) << "deeper than the XML reader allows";
}

TEST_F(WindowDataManagerTest, ALayoutWrittenByTheWindowManagerReadsBack)
{
    // At the fixture's scale of 2 the offset 10 would read back as 20. A scale of 1 makes the
    // values read equal to the values set.
    CEGUI::System::getSingleton().setSystemScale(1.0f);
    CEGUI::WindowManager& windows = CEGUI::WindowManager::getSingleton();
    CEGUI::Window* root = windows.createWindow("DefaultWindow", "Root");
    CEGUI::Window* child = windows.createWindow("DefaultWindow", "Child");
    root->addChildWindow(child);
    child->setXPosition(UDim(0.5f, 10.0f));
    child->setUIEffectNumber(2);
    child->setUIEffect(0, "A");
    child->setUIEffectScale(0, 3.0f);
    // These two flags make the writer put other effect settings among the effect names, so the
    // read must pick out the names without shifting their indices.
    child->setPlayUIEffectOnce(0, true);
    child->setUIEffectCanClip(1, true);
    child->setUIEffect(1, "B");
    std::ostringstream out;
    windows.writeWindowLayoutToStream(*root, out);
    WriteFile("written.layout", out.str());

    const PointInfo* data = Data().loadWindowLayout("written.layout");
    ASSERT_NE(data, nullptr) << out.str();
    ASSERT_EQ(data->getChildCount(), 1u);
    const PointInfo* childData = data->getChild("Child");
    ASSERT_NE(childData, nullptr);
    EXPECT_EQ(childData->getXPosition(), UDim(0.5f, 10.0f));
    EXPECT_EQ(Effects(*childData, 3), (std::vector<std::string>{"A", "B", ""})) << out.str();
    EXPECT_EQ(childData->getEffectScale(0), 3.0f);
    EXPECT_EQ(childData->getEffectScale(1), 1.0f) << "a scale at its default is not written";
    EXPECT_TRUE(windows.isWindowPresent("Root")) << "reading creates no window";
    windows.destroyWindow(root);
}

// Uses no fixture, because the fixture's constructor would already have created the System and the
// first check needs a process without one.
TEST(WindowDataManagerLifeTest, TheSystemOwnsTheManager)
{
    FakeRenderer renderer;
    CEGUI::DefaultResourceProvider provider;
    EXPECT_EQ(WindowDataManager::getSingletonPtr(), nullptr);
    CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr, nullptr,
                          nullptr, nullptr);
    EXPECT_NE(WindowDataManager::getSingletonPtr(), nullptr);
    CEGUI::System::destroy();
    EXPECT_EQ(WindowDataManager::getSingletonPtr(), nullptr);
}
} // namespace
