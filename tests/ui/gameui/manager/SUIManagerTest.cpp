/*
 * Starts, drives and releases the UI manager on a copy of the UI test data and checks what it
 * leaves in the toolkit's singletons, the log and the Lua state. A start goes through the renderer
 * check, the configuration, the resource groups, the script module with its registered packages,
 * and the scheme, imagesets and fonts; several tests break one of these and look for the log line
 * and the state left behind. The sheet and the logo layout are separate steps after the start, in
 * that order. A manager starts once, so tests that need several starts release it and make a new
 * one. Script packages, the configuration and the app controller are shared between managers and
 * have to be reset by hand.
 */
#include "ui/gameui/manager/SUIManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/ui/gameui/manager/TUIManagerFixture.h"
#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "ui/gameui/manager/IUiData.h"
#include "ui/gameui/manager/SUIAppController.h"
#include "ui/gameui/manager/SUIScriptPackages.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/gameui/render/SUIEffectManager.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/font/FontManager.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/script/lua/LuaScriptModule.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

// The UI manager's start-up, frame and shut-down on the UI test data, over the recording engine
// renderer.
namespace
{
using CEGUI::System;

// The engine renderer keeping the two handlers the manager hands it.
class THandlerRenderer : public RecordingUiRenderer
{
public:
    // This handler arrives as a bare pointer, so a caller has to cast it back to a function
    // without arguments before use.
    void ReservedSlot3(void* pointer) override { deviceLost = pointer; }
    void ReservedSlot4(SUiDisplaySizeCallBack callback) override { sizeChanged = callback; }

    // Both stay null until a start hands the handlers over, so a test may call through them only
    // after StartUi.
    void* deviceLost = nullptr;
    SUiDisplaySizeCallBack sizeChanged = nullptr;
};

class SUIManagerTest : public TUIManagerFixture
{
protected:
    void TearDown() override
    {
        // The package list is static and outlives the fixture. Left filled, it would open this
        // test's packages in the next test's start.
        SUIScriptPackages::Clear();
        TUIManagerFixture::TearDown();
    }

    // Starts on the test data and runs the prelude.
    void StartWithPrelude()
    {
        // A failed ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test as well.
        ASSERT_EQ(StartUi(&m_renderer), 1) << ::testing::PrintToString(TakeLog());
        m_ui->ExecuteScriptFile("prelude.lua");
        ASSERT_TRUE(Calls().empty());
    }

    // Replaces `from` by `to` in the copied file `name`.
    void Edit(const std::string& name, const std::string& from, const std::string& to)
    {
        // Only the first match is replaced. A missing `from` fails the test, since otherwise it
        // would run on unchanged data and prove nothing.
        std::string text = ReadFile(name);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << name;
        text.replace(at, from.size(), to);
        WriteFile(name, text);
    }

    THandlerRenderer m_renderer;
};

// Besides the return value this checks the wiring: the System must hold the very objects the
// manager made, and the engine renderer must have received both static handlers.
TEST_F(SUIManagerTest, StartsTheWholeUiFromTheTestData)
{
    EXPECT_EQ(g_UIMgr, m_ui);
    EXPECT_EQ(m_ui->IsSystemCreated(), 0);
    ASSERT_EQ(StartUi(&m_renderer), 1) << ::testing::PrintToString(TakeLog());
    EXPECT_EQ(m_ui->IsSystemCreated(), 1);
    EXPECT_EQ(m_ui->GetRendererType(), 0);
    EXPECT_EQ(CEGUI::SCEGUIRenderer::getInstance(), m_ui->GetRenderer());
    System& system = System::getSingleton();
    EXPECT_EQ(system.getRenderer(), m_ui->GetRenderer());
    EXPECT_EQ(system.getScriptingModule(),
              static_cast<CEGUI::ScriptModule*>(m_ui->GetScriptModule()));
    EXPECT_EQ(system.getUIEffectManager(), CEGUI::SUIEffectManager::getSingletonPtr());
    EXPECT_NE(system.getWindowRendererModule(), nullptr);
    EXPECT_TRUE(CEGUI::ImagesetManager::getSingleton().isDefined("a"));
    EXPECT_FALSE(CEGUI::ImagesetManager::getSingleton().isDefined("Look")) << "only the listed";
    EXPECT_TRUE(CEGUI::FontManager::getSingleton().isDefined("fixture"));
    EXPECT_EQ(m_ui->GetImagesetsFolder(), "ui/imagesets/");
    EXPECT_EQ(m_ui->GetLayoutsFolder(), "ui/layouts/");
    // The handlers the engine renderer keeps.
    EXPECT_EQ(m_renderer.deviceLost, reinterpret_cast<void*>(&SUIManager::OnDeviceLost));
    EXPECT_EQ(m_renderer.sizeChanged, &SUIManager::OnDisplaySizeChanged);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(SUIManagerTest, FailedStartsLogTheirStep)
{
    // One start with a single fault: no renderer, a refused type or a missing configuration, with
    // the exact log it must leave.
    struct Case
    {
        const char* name;
        bool renderer;
        int32_t type;
        bool config;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"null renderer", false, 0, true, {"Null point of pInputData. Renderer type = 0"}},
        // The type is refused before the configuration is read.
        {"type 1", true, 1, false, {"Null point of pInputData. Renderer type = 1"}},
        {"type -1", true, -1, true, {"Null point of pInputData. Renderer type = -1"}},
        {"no configuration", true, 0, false, {"Load config file failed."}},
    };
    // One manager serves all rows. A failure this early must leave no script module behind, or the
    // next row would log that m_LuaScriptModule is not null instead of its own step.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The file is moved away and not deleted, so that it can be put back for the rows that
        // follow.
        if (!c.config)
            std::filesystem::rename(m_dir / "ui/configs/uiconfigs.cfg", m_dir / "away.cfg");
        EXPECT_EQ(m_ui->Init(&m_log, c.renderer ? &m_renderer : nullptr, m_state, c.type, nullptr,
                             nullptr, 128, 96, "", nullptr, nullptr, 0, 0, 1),
                  0);
        EXPECT_EQ(TakeLog(), c.log);
        EXPECT_EQ(m_ui->IsSystemCreated(), 0);
        if (!c.config)
            std::filesystem::rename(m_dir / "away.cfg", m_dir / "ui/configs/uiconfigs.cfg");
    }
}

TEST_F(SUIManagerTest, ASecondInitChangesNothing)
{
    ASSERT_EQ(StartUi(&m_renderer), 1);
    // Kept to show that the refused second start neither replaces nor frees the objects of the
    // first.
    CEGUI::LuaScriptModule* module = m_ui->GetScriptModule();
    CEGUI::SCEGUIRenderer* renderer = m_ui->GetRenderer();
    EXPECT_EQ(StartUi(&m_renderer), 0);
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"Not null point of m_LuaScriptModule."});
    EXPECT_EQ(m_ui->GetScriptModule(), module);
    EXPECT_EQ(m_ui->GetRenderer(), renderer);
}

TEST_F(SUIManagerTest, ABrokenSchemeFailsTheStartAfterItsMessage)
{
    // The XML breaks off inside a tag, so the parser itself fails and not a later lookup.
    WriteFile("ui/schemes/fixture.scheme", "<GUIScheme Name=\"fixture\"><Imageset");
    EXPECT_EQ(StartUi(&m_renderer), 0);
    const std::vector<std::string> log = TakeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find(System::LogPrefix), std::string::npos) << log.back();
    // What came before stays: the host stops.
    EXPECT_EQ(m_ui->IsSystemCreated(), 1);
}

TEST_F(SUIManagerTest, FilesOutsideTheApplicationsFoldersAreNotRead)
{
    // The working folder is the application's folder here; `outside` lies beside it and holds
    // the fixture's look file and a layout.
    TTempDir outside;
    std::filesystem::copy_file(m_dir / "ui/looknfeel/fixture.looknfeel",
                               outside / "fixture.looknfeel");
    // Both files are called w.layout, but their windows are named Out and In. The window name
    // therefore tells which of the two was read.
    const std::string layout = "<GUILayout><Window Type=\"DefaultWindow\" Name=\"%\"/></GUILayout>";
    std::ofstream(outside / "w.layout") << std::string(layout).replace(layout.find('%'), 1, "Out");
    WriteFile("ui/layouts/w.layout", std::string(layout).replace(layout.find('%'), 1, "In"));
    // This leads from the application's folder to its neighbour. The look file and the layouts are
    // resolved two folders deeper, hence the further "../../" in front of it.
    const std::string up = "../" + std::filesystem::path(outside.Path()).filename().string();
    const std::string look = "../../" + up + "/fixture.looknfeel";
    Edit("ui/schemes/fixture.scheme", "\"fixture.looknfeel\"", "\"" + look + "\"");

    // The scheme's look file is not read; the rest of the start goes on.
    StartUi(&m_renderer);
    std::vector<std::string> log = TakeLog();
    EXPECT_TRUE(Logged(log, "RapidXMLParser::parseXMLFile: '" + look +
                                "' is outside the application's folders"))
        << ::testing::PrintToString(log);
    // The message alone would not prove the refusal; the widget look must also be absent.
    EXPECT_FALSE(
        CEGUI::WidgetLookManager::getSingleton().isWidgetLookAvailable("Fixture/StaticImage"));

    // Nor a layout a script names; an absolute name is taken inside the layouts' folder.
    const std::pair<std::string, std::string> names[] = {
        {"../../" + up + "/w.layout", "RapidXMLParser::parseXMLFile: '../../" + up +
                                          "/w.layout' is outside the application's folders"},
        // The package file system reads '\' as '/'.
        {"..\\..\\" + up + "\\w.layout", "RapidXMLParser::parseXMLFile: '..\\..\\" + up +
                                             "\\w.layout' is outside the application's folders"},
        {outside / "w.layout", "ui/layouts/" + (outside / "w.layout") + " does not exist"},
    };
    for (const auto& [name, line] : names)
    {
        // The name is pasted into a Lua string literal, where a single backslash would start an
        // escape, so each one is doubled.
        std::string quoted;
        for (const char c : name)
            quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
        // A refused layout comes back as nil, and tostring turns that into the text "nil", which
        // Global can read from the global Loaded.
        m_ui->ExecuteScriptString(
            ("Loaded = tostring(CEGUI.WindowManager:getSingleton():loadWindowLayout('" + quoted +
             "'))")
                .c_str());
        EXPECT_EQ(Global("Loaded"), "nil") << name;
        log = TakeLog();
        EXPECT_TRUE(Logged(log, line)) << ::testing::PrintToString(log);
    }
    EXPECT_FALSE(CEGUI::WindowManager::getSingleton().isWindowPresent("Out"));
    m_ui->ExecuteScriptString("Loaded = CEGUI.WindowManager:getSingleton():"
                              "loadWindowLayout('w.layout'):getName()");
    EXPECT_EQ(Global("Loaded"), "In") << "inside, a layout loads as before";

    // A link in the layouts' folder is followed: out, it is refused; inside, it reads as before.
    std::filesystem::create_directory_symlink("../../" + up, "ui/layouts/lnk");
    // This link points at the layouts' folder itself, so inlnk/w.layout is the same file as
    // w.layout.
    std::filesystem::create_directory_symlink(".", "ui/layouts/inlnk");
    // Drops earlier lines so that the message checked below can come only from the linked path.
    TakeLog();
    m_ui->ExecuteScriptString("Loaded = tostring(CEGUI.WindowManager:getSingleton():"
                              "loadWindowLayout('lnk/w.layout'))");
    EXPECT_EQ(Global("Loaded"), "nil");
    log = TakeLog();
    EXPECT_TRUE(Logged(log, "RapidXMLParser::parseXMLFile: 'lnk/w.layout' is outside the "
                            "application's folders"))
        << ::testing::PrintToString(log);
    EXPECT_FALSE(CEGUI::WindowManager::getSingleton().isWindowPresent("Out"));
    // The window In already exists from the load above. The prefix 'Linked' gives the second copy
    // the name LinkedIn and avoids a clash.
    m_ui->ExecuteScriptString("Loaded = CEGUI.WindowManager:getSingleton():"
                              "loadWindowLayout('inlnk/w.layout', 'Linked'):getName()");
    EXPECT_EQ(Global("Loaded"), "LinkedIn");
}

TEST_F(SUIManagerTest, TheScaleComesFromTheListOrTheScreen)
{
    // A screen size, whether the configuration still lists 1024 x 768 with 1.5, and the scale the
    // System must end with.
    struct Case
    {
        int32_t width;
        int32_t height;
        bool listed;
        float scale;
    };
    // 1136 x 640 is listed with 1.00005, within 0.0001 of 1: computed.
    const Case cases[] = {{1024, 768, true, 1.5f},
                          {1024, 768, false, 1024.0f / 800.0f},
                          {1136, 640, true, 640.0f / 480.0f}};
    // Where the scale is computed, the expected value is the smaller of width / 800 and height /
    // 480. For 1024 x 768 these are 1.28 and 1.6, so 1.28; for 1136 x 640 they are 1.42 and about
    // 1.333, so 1.333.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // A started manager refuses a second Init, so each row needs a new one.
        m_ui->Release();
        m_ui = new SUIManager();
        // The configuration is a shared instance that outlives the manager. It is unloaded so that
        // the next start reads the file as edited.
        SUIConfigMgr::Instance().Unload();
        // The edit stays in the file for later rows, which is why the row that needs the listed
        // 1.5 comes first.
        if (!c.listed)
            Edit("ui/configs/uiconfigs.cfg", "<Item Width=\"1024\" Height=\"768\" Value=\"1.5\" />",
                 "");
        ASSERT_EQ(StartUi(&m_renderer, c.width, c.height), 1);
        EXPECT_FLOAT_EQ(System::getSingleton().getSystemScale(), c.scale);
    }
    // Without the scale computed the System keeps its own.
    System::getSingleton().setSystemScale(1.0f);
    // The last argument 0 leaves the scale alone. Computing it for this size would have moved it
    // away from the 1.0 set above.
    EXPECT_EQ(m_ui->InitResourceGroups(1024, 768, 0), 1);
    EXPECT_FLOAT_EQ(System::getSingleton().getSystemScale(), 1.0f);
}

// Look is defined here although it is not with the list in place, which shows that the folder
// itself is scanned.
TEST_F(SUIManagerTest, WithoutAListEveryImagesetOfTheFolderIsMade)
{
    std::filesystem::remove(m_dir / "ui/configs/imagesetlist.cfg");
    ASSERT_EQ(StartUi(&m_renderer), 1) << ::testing::PrintToString(TakeLog());
    for (const char* name : {"a", "Look", "Fixture", "Frame"})
        EXPECT_TRUE(CEGUI::ImagesetManager::getSingleton().isDefined(name)) << name;
}

TEST_F(SUIManagerTest, AListIsMadeInKeyOrder)
{
    // Keys "1", "10", "2": "10" comes before "2", and a broken "10" stops the list there.
    const std::string imageset = "<Imageset Name=\"%s\" Imagefile=\"a.png\" "
                                 "NativeHorzRes=\"8\" NativeVertRes=\"8\" />";
    // x1 and x2 are sound and x10 is cut off, so the two sound ones show on which side of the
    // break they were processed.
    for (const char* name : {"x1", "x2"})
    {
        char text[160];
        std::snprintf(text, sizeof(text), imageset.c_str(), name);
        WriteFile(std::string("ui/imagesets/") + name + ".imageset", text);
    }
    WriteFile("ui/imagesets/x10.imageset", "<Imageset");
    // The keys stand in the file as 2, 10, 1. Reading in file order would make x2 before the break
    // and numeric order would make both x1 and x2; only text order makes x1 alone.
    WriteFile("ui/configs/imagesetlist.cfg",
              "<Configs><Section Name=\"Imageset\"><Key Name=\"2\" Value=\"x2.imageset\" />"
              "<Key Name=\"10\" Value=\"x10.imageset\" />"
              "<Key Name=\"1\" Value=\"x1.imageset\" /></Section></Configs>");
    EXPECT_EQ(StartUi(&m_renderer), 0);
    EXPECT_TRUE(CEGUI::ImagesetManager::getSingleton().isDefined("x1"));
    EXPECT_FALSE(CEGUI::ImagesetManager::getSingleton().isDefined("x2"));
}

// The progress callback is a lambda without captures, so its count has to live outside the test
// body.
int32_t g_progress = 0;

TEST_F(SUIManagerTest, ProgressIsReportedFourTimes)
{
    // Reset so that a repeated run in the same process counts from zero again.
    g_progress = 0;
    // The callback gets 0 as its value on all four calls, and the 7 given here comes back
    // unchanged as its data.
    ASSERT_EQ(m_ui->InitWithProgress(
                  &m_log, &m_renderer, m_state, 0, nullptr, nullptr, 128, 96, nullptr, nullptr,
                  [](int32_t value, int32_t data)
                  {
                      EXPECT_EQ(value, 0);
                      EXPECT_EQ(data, 7);
                      ++g_progress;
                  },
                  7, 1),
              1);
    EXPECT_EQ(g_progress, 4);
}

// Overwrites Opened, so running it again after OpenSecond would wipe out the " second" and be
// noticed.
int OpenFirst(lua_State* state)
{
    lua_pushstring(state, "first");
    lua_setglobal(state, "Opened");
    return 0;
}

// Appends to what OpenFirst left: both strings are pushed, lua_concat joins them into one, and
// lua_setglobal pops it, leaving the stack as it was.
int OpenSecond(lua_State* state)
{
    lua_getglobal(state, "Opened");
    lua_pushstring(state, " second");
    lua_concat(state, 2);
    lua_setglobal(state, "Opened");
    return 0;
}

// A package added twice and a null one are both dropped, so four calls to Add leave a count of 2.
// A second opening of OpenFirst would leave "first" in place of "first second".
TEST_F(SUIManagerTest, TheRegisteredScriptPackagesOpenInOrder)
{
    SUIScriptPackages::Add(&OpenFirst);
    SUIScriptPackages::Add(&OpenSecond);
    SUIScriptPackages::Add(&OpenFirst);
    SUIScriptPackages::Add(nullptr);
    EXPECT_EQ(SUIScriptPackages::Count(), 2u);
    ASSERT_EQ(StartUi(&m_renderer), 1);
    EXPECT_EQ(Global("Opened"), "first second");
}

TEST_F(SUIManagerTest, WithoutPackagesNoneIsOpened)
{
    ASSERT_EQ(StartUi(&m_renderer), 1);
    EXPECT_EQ(Global("Opened"), "");
    // The toolkit's own package is there.
    lua_getglobal(m_state, "CEGUI");
    // lua_getglobal left the value on the stack; it is popped below to keep the shared state
    // balanced.
    EXPECT_TRUE(lua_istable(m_state, -1));
    lua_pop(m_state, 1);
}

// A successful start makes no sheet; CreateDefaultSheet does. Pass-through matters because the
// sheet covers the whole screen and would otherwise take touches meant for the game.
TEST_F(SUIManagerTest, TheSheetIsRootAndLetsTouchesThrough)
{
    ASSERT_EQ(StartUi(&m_renderer), 1);
    EXPECT_EQ(m_ui->IsSheetCreated(), 0);
    m_ui->CreateDefaultSheet(1);
    EXPECT_EQ(m_ui->IsSheetCreated(), 1);
    CEGUI::Window* sheet = System::getSingleton().getGUISheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getName(), CEGUI::String("Root"));
    EXPECT_TRUE(sheet->isMousePassThroughEnabled());
}

TEST_F(SUIManagerTest, TheLogoModeSetsWhatIsShown)
{
    // Mode -> the layout, the logo picture, the company picture.
    const std::tuple<int32_t, bool, bool, bool> modes[] = {
        {0, false, false, false}, {1, true, true, false}, {2, false, true, false}};
    // Each mode gets a new manager, as the mode is given once when the sheet is made and then
    // applied by LoadLogoLayout.
    for (const auto& [mode, layout, logo, company] : modes)
    {
        SCOPED_TRACE(mode);
        m_ui->Release();
        m_ui = new SUIManager();
        ASSERT_EQ(StartUi(&m_renderer), 1);
        m_ui->CreateDefaultSheet(mode);
        m_ui->LoadLogoLayout();
        ASSERT_NE(m_ui->GetLogoWindow(), nullptr);
        ASSERT_NE(m_ui->GetCompanyLogoWindow(), nullptr);
        // The logo picture is a direct child of the layout's root, which in turn hangs on the
        // sheet.
        CEGUI::Window* root = m_ui->GetLogoWindow()->getParent();
        EXPECT_EQ(root->getParent(), System::getSingleton().getGUISheet());
        // The argument true asks for the window's own setting, leaving its parents out. In mode 2
        // the logo layout is hidden, yet the company picture's own flag can still be told apart.
        EXPECT_EQ(root->isVisible(true), layout);
        EXPECT_EQ(m_ui->GetLogoWindow()->isVisible(true), logo);
        EXPECT_EQ(m_ui->GetCompanyLogoWindow()->isVisible(true), company);
    }
    // Acts on the manager of the last row, mode 2, where the switch must end with the logo picture
    // hidden and the company picture shown.
    m_ui->SwitchLogoWindows();
    EXPECT_FALSE(m_ui->GetLogoWindow()->isVisible(true));
    EXPECT_TRUE(m_ui->GetCompanyLogoWindow()->isVisible(true));
}

// Switching is tried both before the load and after it failed; in both cases there are no logo
// windows and the call must return without touching one.
TEST_F(SUIManagerTest, AMissingLogoLayoutIsLoggedAndSwitchingDoesNothing)
{
    std::filesystem::remove(m_dir / "ui/layouts/tvk_logo.layout");
    ASSERT_EQ(StartUi(&m_renderer), 1);
    m_ui->CreateDefaultSheet(1);
    m_ui->SwitchLogoWindows();
    m_ui->LoadLogoLayout();
    EXPECT_EQ(m_ui->GetLogoWindow(), nullptr);
    EXPECT_TRUE(Logged(TakeLog(), std::string(System::LogPrefix) + "load logo layout failed. "));
    m_ui->SwitchLogoWindows();
}

TEST_F(SUIManagerTest, LogoWindowsDestroyedByTheEditorAreForgotten)
{
    ASSERT_EQ(StartUi(&m_renderer), 1);
    m_ui->CreateDefaultSheet(1);
    m_ui->LoadLogoLayout();
    ASSERT_NE(m_ui->GetLogoWindow(), nullptr);
    // The editor's new root destroys every window, the logo's among them.
    ASSERT_TRUE(m_ui->GetUiData()->CreateRootWnd());
    // The manager holds plain pointers to these windows, so they must become null when the windows
    // are destroyed from elsewhere.
    EXPECT_EQ(m_ui->GetLogoWindow(), nullptr);
    EXPECT_EQ(m_ui->GetCompanyLogoWindow(), nullptr);
    m_ui->SwitchLogoWindows(); // touches no destroyed window (asan)
    m_ui->LoadLogoLayout();
    EXPECT_NE(m_ui->GetLogoWindow(), nullptr) << "a new logo layout is found again";
}

// The manager exists without a System, renderer or script module. Setters and frame calls must
// return quietly, logging nothing and running no script, so Calls stays unset and reads as "".
TEST_F(SUIManagerTest, BeforeTheStartNothingReachesTheUi)
{
    EXPECT_FALSE(m_ui->SetDisplaySize(64, 48, 0));
    m_ui->SetFontQuality(3);
    m_ui->SetResourceLanguage("utf-8");
    m_ui->SetAlternativeFontPath("fonts/other.ttf");
    m_ui->CreateDefaultSheet(1);
    m_ui->LoadLogoLayout();
    m_ui->SwitchLogoWindows();
    m_ui->Update(0.5f);
    m_ui->Render();
    m_ui->RenderSelected(1);
    m_ui->ExecuteScriptString("Calls = 1");
    m_ui->ExecuteScriptFile("prelude.lua");
    m_ui->Deactivate(0);
    // The position is kept by the app controller, not by the UI, so it can be read back even
    // without a start.
    SUIAppController::Instance()->SetViewUpPos(3);
    EXPECT_EQ(m_ui->GetViewUpPos(), 3);
    EXPECT_EQ(m_ui->IsSheetCreated(), 0);
    EXPECT_EQ(m_ui->GetImagesetsFolder(), "");
    EXPECT_EQ(Global("Calls"), "");
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(SUIManagerTest, SettingsReachTheSystem)
{
    ASSERT_EQ(StartUi(&m_renderer), 1);
    // Levels 0 and 4 are stored as given, while 7 and -1 fall outside the range and become 1.
    for (const auto& [level, stored] :
         {std::pair<int32_t, uint32_t>{7, 1}, {4, 4}, {0, 0}, {-1, 1}})
    {
        m_ui->SetFontQuality(level);
        EXPECT_EQ(System::getSingleton().getUIQualityLevel(), stored) << level;
    }
    EXPECT_TRUE(m_ui->SetDisplaySize(64, 48, 99));
    EXPECT_EQ(m_ui->GetRenderer()->getDisplaySize(), CEGUI::Size(64.0f, 48.0f));
    // Calls the handler as the engine does on a resize; it must reach the same renderer size as
    // SetDisplaySize.
    m_renderer.sizeChanged(80, 60);
    EXPECT_EQ(m_ui->GetRenderer()->getDisplaySize(), CEGUI::Size(80.0f, 60.0f));
    m_ui->SetResourceLanguage("utf-8");
    EXPECT_EQ(System::getSingleton().getCodePage(), CEGUI::String("utf-8"));
    // An empty language selects the default code page gbk, even after another one was set.
    m_ui->SetResourceLanguage("");
    EXPECT_EQ(System::getSingleton().getCodePage(), CEGUI::String("gbk"));
    m_ui->SetAlternativeFontPath("fonts/other.ttf");
    ASSERT_EQ(System::getSingleton().getAlternativeFontPaths().size(), 1u);
    EXPECT_EQ(System::getSingleton().getAlternativeFontPaths()[0],
              CEGUI::String("fonts/other.ttf"));
    m_ui->SetResourceLanguage("utf-8");
}

TEST_F(SUIManagerTest, ASheetMadeBeforeTheDisplaySizeTakesItAndFollowsIt)
{
    // Starts with a display of 0 x 0, so the sheet is made before any size is known.
    ASSERT_EQ(StartUi(&m_renderer, 0, 0), 1);
    m_ui->CreateDefaultSheet(0);
    CEGUI::Window* sheet = System::getSingleton().getGUISheet();
    ASSERT_NE(sheet, nullptr);
    CEGUI::Window* half =
        CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "Half");
    // Width and height are 0.5 of the parent with no pixel offset: on 128 x 96 that gives 64 x 48,
    // and on 200 x 100 it gives 100 x 50. The child must follow without being laid out by the
    // test.
    half->setArea(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0.5f, 0), CEGUI::UDim(0.5f, 0));
    sheet->addChildWindow(half);
    EXPECT_EQ(sheet->getPixelSize(), CEGUI::Size(0.0f, 0.0f));

    ASSERT_TRUE(m_ui->SetDisplaySize(128, 96, 0));
    EXPECT_EQ(sheet->getPixelSize(), CEGUI::Size(128.0f, 96.0f));
    EXPECT_EQ(half->getPixelSize(), CEGUI::Size(64.0f, 48.0f));
    ASSERT_TRUE(m_ui->SetDisplaySize(200, 100, 0));
    EXPECT_EQ(sheet->getPixelSize(), CEGUI::Size(200.0f, 100.0f));
    EXPECT_EQ(half->getPixelSize(), CEGUI::Size(100.0f, 50.0f));
}

// Registered as a Lua function. luaL_checkinteger raises a Lua error if the first argument is not
// an integer, and the return value 0 means no results for the script.
int SetViewUpPos(lua_State* state)
{
    SUIAppController::Instance()->SetViewUpPos(static_cast<int32_t>(luaL_checkinteger(state, 1)));
    return 0;
}

TEST_F(SUIManagerTest, TheViewUpPositionIsWhatTheScriptSets)
{
    ASSERT_NO_FATAL_FAILURE(StartWithPrelude());
    lua_register(m_state, "SetViewUpPos", &SetViewUpPos);
    // GetViewUpPos on the manager calls this script function, which stores 42 in the app
    // controller; the manager then returns what the controller holds.
    m_ui->ExecuteScriptString("function MainUI:GetViewUpPos() SetViewUpPos(42) end");
    // The controller is shared and may hold an older value, so it is set to 0 to show that the 42
    // comes from the script.
    SUIAppController::Instance()->SetViewUpPos(0);
    EXPECT_EQ(m_ui->GetViewUpPos(), 42);
}

TEST_F(SUIManagerTest, DeactivateAndDeviceLossTellTheScripts)
{
    ASSERT_NO_FATAL_FAILURE(StartWithPrelude());
    m_ui->Deactivate(5);
    // Casts the stored pointer back to its real type and calls it without arguments, as the engine
    // does when the device is lost.
    reinterpret_cast<void (*)()>(m_renderer.deviceLost)();
    m_ui->ExecuteScriptString("MainUI:GetViewUpPos( )");
    EXPECT_EQ(Calls(), (std::vector<std::string>{"MainUI.Deactivate()", "MainUI.NotifyDeviceLost()",
                                                 "MainUI:GetViewUpPos()"}));
}

TEST_F(SUIManagerTest, AScriptErrorIsLoggedAndTheCallReturns)
{
    ASSERT_EQ(StartUi(&m_renderer), 1);
    TakeLog();
    // The message carries printf conversions. It must be logged as text and not used as a format,
    // where %s and %n would read and write through arguments that do not exist.
    m_ui->ExecuteScriptString("error('50%s%n broke')");
    m_ui->ExecuteScriptFile("missing.lua");
    const std::vector<std::string> log = TakeLog();
    ASSERT_GE(log.size(), 2u);
    // The search is tied to position 0, so a result of 0 means the line starts with the prefix.
    EXPECT_EQ(log[0].rfind(System::LogPrefix, 0), 0u) << log[0];
    EXPECT_TRUE(Logged(log, "50%s%n broke")) << ::testing::PrintToString(log);
    EXPECT_TRUE(Logged(log, "missing.lua")) << ::testing::PrintToString(log);
}

TEST_F(SUIManagerTest, UpdateAndRenderStepAndDrawTheSheet)
{
    ASSERT_EQ(StartUi(&m_renderer), 1);
    // Without a sheet the step is skipped and not saved up, so the elapsed time is 0 here and
    // exactly 0.5 after the later Update.
    m_ui->Update(0.5f);
    m_ui->Render();
    EXPECT_FLOAT_EQ(System::getSingleton().getCurTimeElapsed(), 0.0f) << "no sheet: no pulse";
    m_ui->CreateDefaultSheet(1);
    m_ui->SetDisplaySize(128, 96, 0);
    m_ui->LoadLogoLayout();
    m_ui->Update(0.5f);
    EXPECT_FLOAT_EQ(System::getSingleton().getCurTimeElapsed(), 0.5f);
    m_ui->Render();
    m_ui->RenderSelected(1);
    EXPECT_NE(m_ui->GetSelectTracker(), nullptr);
}

TEST_F(SUIManagerTest, ReleaseTearsEverythingDown)
{
    ASSERT_EQ(StartUi(&m_renderer), 1);
    m_ui->CreateDefaultSheet(1);
    m_ui->LoadLogoLayout();
    m_ui->Render();
    m_ui->Release();
    // The manager is gone after Release, so the fixture's pointer is cleared to keep it from being
    // used again.
    m_ui = nullptr;
    EXPECT_EQ(g_UIMgr, nullptr);
    EXPECT_EQ(System::getSingletonPtr(), nullptr);
    EXPECT_EQ(CEGUI::SUIEffectManager::getSingletonPtr(), nullptr);
    EXPECT_EQ(CEGUI::SCEGUIRenderer::getInstance(), nullptr);
    // A released manager before any start.
    (new SUIManager())->Release();
}

// The resource lists can be read again on a running UI, but the two later calls are refused:
// ReinitRenderer for its null renderer, and ReinitScript because a script module is still in
// place.
TEST_F(SUIManagerTest, TheResourcesReloadAndTheWindowTypesStay)
{
    ASSERT_EQ(StartUi(&m_renderer), 1);
    // The lists again keep the imagesets, fonts and window types made first.
    EXPECT_EQ(m_ui->ReloadResources(), 1);
    EXPECT_TRUE(CEGUI::ImagesetManager::getSingleton().isDefined("a"));
    EXPECT_EQ(m_ui->ReinitRenderer(&m_log, nullptr, 0, 128, 96), 0);
    EXPECT_TRUE(Logged(TakeLog(), "Null point of pInputData. Renderer type = 0"));
    EXPECT_EQ(m_ui->ReinitScript(m_state), 0);
    EXPECT_TRUE(Logged(TakeLog(), "Not null point of m_LuaScriptModule."));
}
} // namespace
