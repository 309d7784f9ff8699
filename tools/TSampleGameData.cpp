/*
 * Holds a minimal game's texts as string constants and returns them as pairs of relative path and
 * bytes. Tables gives the settings tables; Entries gives the Lua scripts and the UI's
 * configuration, look, font and panel picture. Ids, names and positions shared with the fake
 * server and the sample map are taken from TFakeWorldService and TSampleMap, written into table
 * rows or put in place of the @...@ marks in the script, and compile-time checks keep the
 * positions of both in step. The functions build their results anew on a call and write nothing to
 * disk.
 */
#include "tools/TSampleGameData.h"

#include <string>

#include "tools/TFakeWorldService.h"
#include "tools/TSampleMap.h"
#include "tools/TSamplePicture.h"
#include "tools/TTextureFileWriter.h"

namespace
{
// The tab tables the client registers, each with its two head rows: column names, then
// defaults.
const char* const TAB_TABLES[] = {"settings/stringres.txt",
                                  "settings/representstyle.txt",
                                  "settings/multivaluecfg.txt",
                                  "settings/other/movie.txt",
                                  "settings/other/moviedialog.txt",
                                  "settings/other/combatcameractrl.txt",
                                  "settings/map/combatposcamera.txt",
                                  "settings/task/task.txt",
                                  "settings/task/taskseries.txt",
                                  "settings/other/audiocfg.txt",
                                  "settings/player/firstgift.txt",
                                  "settings/pointrank.txt",
                                  "settings/player/activity.txt",
                                  "settings/player/face.txt",
                                  "settings/dummy/taskvaldesc.txt",
                                  "settings/map/instfight.txt",
                                  "settings/map/instancechoice.txt",
                                  "settings/map/pathset.txt",
                                  "settings/task/rankcoldes.txt",
                                  "settings/task/ranklist.txt",
                                  "settings/skill/skilltemplate.txt",
                                  "settings/skill/mainskill.txt",
                                  "settings/skill/profseriesskill.txt",
                                  "settings/skill/status.txt",
                                  "settings/skill/skllrtcfg.txt",
                                  "settings/item/obj.txt",
                                  "settings/item/resourcecfg.txt",
                                  "settings/npc/npcscale.txt",
                                  "settings/npc/npcdrop.txt",
                                  "settings/npc/creature.txt",
                                  "settings/item/buysell/info.txt",
                                  "settings/npc/res/bodyef.txt"};
// The INI tables but the login scene's, one section each.
const char* const INI_TABLES[] = {"settings/map/combatcfg.ini", "settings/item/itemcfg.ini",
                                  "settings/npc/npccfg.ini", "settings/npc/creaturecfg.ini",
                                  "settings/npc/res/common.ini"};
// One column and no data: the row with the name "id", then the row with its default 0. A table
// that needs real rows gets a text of its own in Tables or AddWorldTables. Lines end in CR LF, as
// in those tables.
const char* const TAB_HEAD = "id\r\n0\r\n";
// A few levels of each profession.
const char* const LEVELS = "lv_lv\tlv_exp_low\tlv_exp_high\r\n0\t0\t0\r\n1\t0\t0\r\n2\t10\t0\r\n"
                           "3\t30\t0\r\n";
// The login scene: no start movie (movie 0 is none), no scene map, no predefined roles.
const char* const LOGIN_SCENE = "[login_scence_map]\r\n"
                                "login_scence_mapname=\r\n"
                                "login_start_scence_map=\r\n"
                                "login_start_movie_id=0\r\n"
                                "login_webstart_movie_id=0\r\n"
                                "login_newrole_movie=0\r\n"
                                "login_story_movie=0\r\n"
                                "[login_scence_role]\r\n"
                                "login_scene_movierole_predef=\r\n"
                                "login_scene_newrole_predef=\r\n";

// The player's common values: a delayed map switch completes after 200 ms and an arrival
// waits for nothing.
const char* const PLAYER_CFG = "[PlayerCommonVar]\r\n"
                               "player_dlyswitch_time=200\r\n"
                               "player_trans_waittime=0\r\n";

// The core's frame script: the tables the core and the login call into.
const char* const LOGIC_FRAME =
    "-- The logic's frame: the environment the core starts and the event tables.\n"
    "G_LogicEnv = {}\n"
    "function G_LogicEnv:Init() end\n"
    "function G_LogicEnv:Unit() end\n"
    "function G_LogicEnv:Exit() end\n"
    "OnCoreEvent = {}\n"
    "function OnCoreEvent.EndGame() print('Sample: game ended') end\n"
    "function OnCoreEvent.Disconnect(code) print('Sample: disconnected ' .. code) end\n"
    "OnLoginEvent = {}\n"
    "function OnLoginEvent.ExitGame() print('Sample: left the game') end\n";
// The modules' start scripts: the globals they fill later.
const char* const MODULE_SCRIPTS[][2] = {
    {"scripts/s2crpc.lua", "S2C = {}\n"},
    {"scripts/base/tvk_logic_cfghook.lua", "-- No table hooks in the sample.\n"},
    {"scripts/userfunc/preload_c.lua", "UserFunc = {}\n"},
    {"scripts/map/tvk_mapset.lua", "G_MapSet = {}\n"
                                   "function G_MapSet:TimeTrigger1FPS() end\n"},
    {"scripts/npc/preload_c.lua", "G_NpcSet = {}\n"},
    {"scripts/dialogue/preload_c.lua", "DiagEnv = {}\n"},
    {"scripts/task/preload_c.lua", "TaskEnv = {}\n"},
    {"scripts/player/tvk_preload_c.lua", "SScriptPlayer = {}\n"}};

// The sample UI: one text window telling how far the first login got.
const char* const UI_MAIN =
    R"LUA(-- The sample's UI: one text window on the sheet and the first login.
SampleUI = SampleUI or {}
-- How long the map stays on screen before the sample tells where its NPC stands and ends the
-- run, and how long a failure stays on screen.
SampleUI.MAP_SHOWN_MS = 3000
SampleUI.FAILURE_SHOWN_MS = 1000
-- How often the sample asks again whether the engine has placed the player's body and its NPC
-- and the view shows them, and for how long at most: a busy machine draws seconds behind the game.
SampleUI.ASK_AGAIN_MS = 250
SampleUI.PLACE_WAIT_MS = 60000
-- How long the login may take: the seconds the connect thread may try to reach the game server,
-- and the seconds the sample waits in each step after it (the login answer, the role list, the
-- switch into the map) before it ends the run naming the step.
SampleUI.CONNECT_BUDGET_S = @CONNECT_BUDGET@
SampleUI.STEP_ALLOWANCE_S = @STEP_ALLOWANCE@
-- The NPC the server shows in the map, and the effect the sample plays beside it.
SampleUI.NPC_SERIAL = @NPC_SERIAL@
SampleUI.EFFECT = "@EFFECT@"
SampleUI.EFFECT_AT = {@EFFECT_AT@}
-- Where the sample stays for good: "" goes on to the map and ends the run, "roles" stays on
-- the role list, "map" stays in the map.
SampleUI.HOLD = "@HOLD@"

-- Shows and prints a failure; the run ends soon after, and not as a success. The first failure
-- is the cause: what it brings about (the game left after a lost connection) is not told again.
-- While the game being left waits to be told, the cause is what leaves it (SampleUI.Leave).
function SampleUI.Fail(text)
    if SampleUI.Failed or SampleUI.Leaving then
        return
    end
    SampleUI.Tell(text)
end

function SampleUI.Tell(text)
    SampleUI.Failed = true
    SampleUI.Show(text)
    print("Sample: " .. text)
    SApp.SEndRun(1, SampleUI.FAILURE_SHOWN_MS, "Sample: " .. text)
end

-- The login step the sample waits in: what it waits for, or nil while it waits for nothing.
-- Each step has its allowance, counted from the step's start.
function SampleUI.EnterStep(step)
    SampleUI.Step = step
    SampleUI.StepWaited = 0
end

function SampleUI.WatchStep()
    if SampleUI.Failed then
        return
    end
    SampleUI.WatchExit()
    if SampleUI.Step ~= nil then
        SampleUI.StepWaited = SampleUI.StepWaited + SampleUI.ASK_AGAIN_MS
        if SampleUI.StepWaited >= SampleUI.STEP_ALLOWANCE_S * 1000 then
            SampleUI.Fail(SampleUI.Step .. " did not come in " .. SampleUI.STEP_ALLOWANCE_S ..
                          " s")
            return
        end
    end
    SPushDlyTimeTask("SampleUI.WatchStep()", SampleUI.ASK_AGAIN_MS)
end

function SampleUI.Show(text)
    if SampleUI.Window ~= nil then
        SampleUI.Window:setProperty("Text", text)
    end
end

function SampleUI.Open()
    local sheet = CEGUI.System:getSingleton():getGUISheet()
    local window = CEGUI.WindowManager:getSingleton():createWindow("Sample/StaticText", "SampleText")
    if sheet == nil or window == nil then
        print("Sample: no window for the text")
        return
    end
    window:setProperty("UnifiedAreaRect", "{{0,32},{0,32},{1,-32},{0,96}}")
    window:setProperty("Font", "Sans")
    window:setProperty("FontSize", "@SIZE@")
    sheet:addChildWindow(window)
    SampleUI.Window = window
end

-- The server list was read: log in to its first server, once, trying to reach it for the
-- connect budget. (An empty list is told by CheckServerList.)
function OnLoginEvent.SvrListRefresh()
    SampleUI.ListRead = true
    if SampleUI.LoginStarted then
        return
    end
    local server = LoginMgr:GetSvrInfo(0)
    if server == nil then
        return
    end
    SampleUI.LoginStarted = true
    SampleUI.Show("Logging in")
    SampleUI.EnterStep("the login answer")
    LoginMgr:StartLogin(server.ServerIP, server.ServerPort, "sample",
                        LoginMgr:TransPwd("sample", "sample"), SampleUI.CONNECT_BUDGET_S)
end

-- The start reads the server list right after this script, on the thread that starts the
-- game, which must not end the run: the first frame tells what kept the login from starting.
function SampleUI.CheckServerList()
    if not SampleUI.ListRead then
        SampleUI.Fail("no server list (serverlist.cfg is missing or unreadable)")
    elseif not SampleUI.LoginStarted then
        SampleUI.Fail("the server list is empty")
    end
end

function OnLoginEvent.ConnectTimeout()
    SampleUI.Fail("no connection to the game server in " .. SampleUI.CONNECT_BUDGET_S .. " s")
end

-- Codes 1 and 18 accept the login. A kick in the game answers the login too, after it left the
-- game: that names what left it.
function OnLoginEvent.LoginAccountRet(code)
    if SampleUI.Leaving then
        SampleUI.LeftBecause = "kicked out of the game (login answer " .. code .. ")"
        return
    end
    if code == 1 or code == 18 then
        SampleUI.Show("Login accepted")
        print("Sample: login accepted")
        SampleUI.EnterStep("the role list")
    else
        SampleUI.Fail("login refused " .. code)
    end
end

-- A kick (the code the server or the client gave) or a lost game (15): the game does not go on.
function OnCoreEvent.Disconnect(code)
    SampleUI.Fail("disconnected " .. code)
end

-- The game was left: the connection was lost before the map was entered (also while the map
-- loaded), the server ended the game, or it kicked the client out. A kick leaves the game first
-- and answers the login in the same message: the leaving is told on the next timer pass, once
-- what caused it has been heard.
function OnLoginEvent.ExitGame()
    if SampleUI.Failed or SampleUI.Leaving then
        return
    end
    SampleUI.Leaving = true
    SPushDlyTimeTask("SampleUI.TellLeft()", 0)
end

function SampleUI.TellLeft()
    if SampleUI.Failed then
        return
    end
    if SampleUI.LeftBecause == nil and SampleUI.ExitSeen then
        SampleUI.LeftBecause = "the server ended the game"
    end
    SampleUI.Tell(SampleUI.LeftBecause or "left the game")
end

-- The server ended the game (message 10): the client asked it to log out and waits for its
-- answer, which ends the game. The sample waits for it as for a step of the login.
function SampleUI.WatchExit()
    if SampleUI.Step == nil and not SampleUI.ExitSeen and SApp.SGetExitWaiting() ~= 0 then
        SampleUI.ExitSeen = true
        SampleUI.EnterStep("the server's answer to the logout it asked for")
    end
end

-- The connection was lost where the client logs in again by itself: in the map, or while it
-- waited for the login answer or the role list. The sample ends the run as a failure instead,
-- naming where (1: the sample answers, no reconnect).
function OnLoginEvent.ReqReconnect()
    if LoginMgr:IsGameReconnecting() ~= 0 or SampleUI.Step == nil then
        SampleUI.Fail("lost the connection in the map")
    else
        SampleUI.Fail("lost the connection while waiting for " .. SampleUI.Step)
    end
    return 1
end

-- The role list is shown: name the first role.
function OnLoginEvent.OnSelectRoleShow()
    local count = LoginMgr:GetTotalRoleCnt()
    local role = LoginMgr:GetRoleListById(0)
    if count < 1 or role == nil then
        SampleUI.Fail("0 roles")
        return
    end
    local text = role.RoleName .. " (level " .. role.Level .. ")"
    SampleUI.Show(text)
    print("Sample: " .. count .. (count == 1 and " role: " or " roles: ") .. text)
    if SampleUI.HOLD == "roles" then
        SampleUI.EnterStep(nil)
    else
        SampleUI.EnterStep("the switch into the map")
        LoginMgr:SelectRole(role.RoleName, 0)
    end
end

-- The map switch is done: the map is drawn under the UI. The run ends a few seconds later,
-- once the map has been seen: a delayed task, due by the clock however slowly the frames come.
OnMapEvent = OnMapEvent or {}
function OnMapEvent.SwitchMap()
    SampleUI.EnterStep(nil)
    local name = SGetGRepresentScence():GetCurSceneName()
    SampleUI.Show("In map " .. name)
    print("Sample: entered map " .. name)
    SampleUI.Sparkle = SEffectUnit:new()
    local at = SampleUI.EFFECT_AT
    if SampleUI.Sparkle:Create(SampleUI.EFFECT, at[1], at[2], at[3]) == 0 then
        print("Sample: the effect " .. SampleUI.EFFECT .. " did not play")
    end
    if SampleUI.HOLD ~= "map" and not SampleUI.EndPlanned then
        SampleUI.EndPlanned = true
        SPushDlyTimeTask("SampleUI.MapShown()", SampleUI.MAP_SHOWN_MS)
    end
end

-- How far the engine got with a unit of the map: "none" when the unit has no scene node (it was
-- never asked to draw it), "waiting" while the drawing side has not made the node or loaded its
-- model yet, "failed" when a file of its model did not load (the client log names it), "placed"
-- once the node stands with its model.
function SampleUI.Placement(unit)
    if unit == nil or unit:IsValid() == 0 then
        return "none"
    end
    if unit:GetRPData() == nil then
        return "waiting"
    end
    local model = unit:GetModelState()
    if model < 0 then
        return "failed"
    end
    return model == 0 and "waiting" or "placed"
end

-- Where the engine draws a placed unit on the screen, or nil when it is outside the view (the
-- engine leaves the starting values for a point behind the camera).
function SampleUI.OnScreen(unit)
    local x, y = unit:GetScreenPos(-1, -1, 0)
    local size = CEGUI.System:getSingleton():getGUISheet():getPixelSize()
    if x < 0 or y < 0 or x >= size.width or y >= size.height then
        return nil
    end
    return x, y
end

-- Why the map cannot show the player's body, or nil when it can: the view follows the body, so
-- a player the client could not bind a body to leaves the view where the map starts it.
function SampleUI.BodyProblem()
    if Me == nil then
        return "the client has no own player to bind a body to"
    end
    local body = Me:GetNpc()
    if body == nil then
        return "the own player has no body"
    end
    if body:IsClientPlayer() == 0 then
        return "the own player's body is NPC " .. body:GetID() .. ", which is not the player's"
    end
    local placement = SampleUI.Placement(body:GetRepresent():GetMainUnit())
    if placement == "none" then
        return "the own player's body has no model to draw"
    end
    if placement == "failed" then
        return "the model of the own player's body did not load"
    end
    return nil
end

-- The map has been shown: tell where the NPC stands on the screen and end the run a second
-- after all that the map asked for is drawn. What the engine cannot show ends the run at once
-- with its cause; only what the drawing side has not done yet is asked again.
function SampleUI.MapShown()
    -- The server ending the game is no map shown: the run ends when that does.
    SampleUI.WatchExit()
    if SampleUI.ExitSeen then
        return
    end
    local problem = SampleUI.BodyProblem()
    if problem ~= nil then
        SampleUI.Fail(problem)
        return
    end
    local npc = NpcSet:FindNpcByID(SampleUI.NPC_SERIAL)
    if npc == nil then
        SampleUI.Fail("the NPC is not in the map")
        return
    end
    local unit = npc:GetRepresent():GetMainUnit()
    local placement = SampleUI.Placement(unit)
    if placement == "none" then
        SampleUI.Fail("the NPC " .. npc:GetName() .. " has no model to draw")
        return
    end
    if placement == "failed" then
        SampleUI.Fail("the model of the NPC " .. npc:GetName() .. " did not load")
        return
    end
    local body = Me:GetNpc():GetRepresent():GetMainUnit()
    if placement == "placed" and SampleUI.Placement(body) == "placed" then
        local x, y = SampleUI.OnScreen(unit)
        if x ~= nil then
            print("Sample: NPC " .. npc:GetName() .. " on screen at " .. x .. " " .. y)
            SApp.SEndRun(0, 1000)
            return
        end
        -- The view shows the body once it has caught up with it: then the NPC is outside it.
        if SampleUI.OnScreen(body) ~= nil then
            SampleUI.Fail("the NPC " .. npc:GetName() .. " is placed outside the view")
            return
        end
    end
    SampleUI.Waited = (SampleUI.Waited or 0) + SampleUI.ASK_AGAIN_MS
    if SampleUI.Waited > SampleUI.PLACE_WAIT_MS then
        SampleUI.Fail("the engine did not show the NPC and the player's body in " ..
                      SampleUI.PLACE_WAIT_MS .. " ms")
        return
    end
    SPushDlyTimeTask("SampleUI.MapShown()", SampleUI.ASK_AGAIN_MS)
end

-- The map could not be opened: its scene's name, and the map template of a map switch (a switch
-- to a map the data does not know has no scene).
function OnMapEvent.LoadMapFailed(name, templateId)
    if name == "" and templateId ~= nil then
        name = "template " .. templateId
    end
    SampleUI.Fail("map " .. name .. " could not be loaded")
end

SampleUI.Open()
SampleUI.Show("Starting")
SPushDlyTimeTask("SampleUI.CheckServerList()", 0)
SPushDlyTimeTask("SampleUI.WatchStep()", SampleUI.ASK_AGAIN_MS)
)LUA";

// The UI's configuration: the folders of the resource groups, the scheme and the lists.
const char* const UI_CONFIGS = R"(<?xml version="1.0" encoding="UTF-8"?>
<UIConfigs>
    <Resolution>
        <Item Width="1024" Height="768" Value="1" />
    </Resolution>
    <Group FileIdentifyName="imagesets">
        <Key Name="FileDir" Value="ui/imagesets/" />
        <Key Name="ResourceGroup" Value="imagesets" />
    </Group>
    <Group FileIdentifyName="images">
        <Key Name="FileDir" Value="ui/images/" />
    </Group>
    <Group FileIdentifyName="schemes">
        <Key Name="FileDir" Value="ui/schemes/" />
        <Key Name="FileName" Value="Sample.scheme" />
        <Key Name="ResourceGroup" Value="schemes" />
    </Group>
    <Group FileIdentifyName="fonts">
        <Key Name="FileDir" Value="ui/fonts/" />
        <Key Name="ResourceGroup" Value="fonts" />
    </Group>
    <Group FileIdentifyName="layouts">
        <Key Name="FileDir" Value="ui/layouts/" />
    </Group>
    <Group FileIdentifyName="looknfeels">
        <Key Name="FileDir" Value="ui/looknfeel/" />
    </Group>
    <Group FileIdentifyName="lua_scripts">
        <Key Name="FileDir" Value="ui/scripts/" />
        <Key Name="ResourceGroup" Value="lua_scripts" />
    </Group>
    <Group FileIdentifyName="sound_effects">
        <Key Name="FileDir" Value="ui/sounds/" />
    </Group>
    <AlternativeFont Count="0" />
</UIConfigs>
)";
// The XML declaration has to be the very first thing in an XML document, so the text starts right
// behind the raw string's opening bracket, with no line break between. These XML texts can use the
// plain raw string form because none of them holds a closing bracket followed by a quote; the Lua
// script does, and therefore needs its own LUA delimiter.
const char* const IMAGESET_LIST = R"(<?xml version="1.0" encoding="UTF-8"?>
<Configs>
    <Section Name="Imageset">
        <Key Name="1" Value="Sample.imageset" />
    </Section>
</Configs>
)";
// The value is a bare file name. The folder comes from the "fonts" group of UI_CONFIGS:
// "ui/fonts/" and "Sans.font" together make the path under which AddUi stores the font's
// description. The imageset list works in the same way with "ui/imagesets/".
const char* const FONT_LIST = R"(<?xml version="1.0" encoding="UTF-8"?>
<Configs>
    <Section Name="Font">
        <Key Name="1" Value="Sans.font" />
    </Section>
</Configs>
)";
// The name "Sans" is the one SampleUI.Open sets as the window's "Font" property, so both have to
// change together. Unlike the names in the lists, the file name here carries its whole path, which
// has to equal the entry AddUi makes for the font's bytes. AddUi puts TEXT_SIZE in place of the
// size mark.
const char* const FONT = R"(<?xml version="1.0" encoding="UTF-8"?>
<Font Name="Sans" Filename="ui/fonts/DejaVuSans.ttf" Type="FreeType" Size="@SIZE@" AntiAlias="true" />
)";
// Ties the window type to its parts: SampleUI.Open creates a "Sample/StaticText", which this
// mapping makes out of a DefaultWindow, the Falagard static text renderer and the look of the same
// name in Sample.looknfeel. Renaming the type means changing it in the script and here; renaming
// the look means changing it here and in LOOKNFEEL.
const char* const SCHEME = R"(<?xml version="1.0" encoding="UTF-8"?>
<GUIScheme Name="Sample">
    <LookNFeel Filename="Sample.looknfeel" ResourceGroup="looknfeels" />
    <WindowSet Filename="CEGUIBase" />
    <WindowRendererSet Filename="CEGUIFalagardWRBase" />
    <FalagardMapping WindowType="Sample/StaticText" TargetType="DefaultWindow" Renderer="Falagard/StaticText" LookNFeel="Sample/StaticText" />
</GUIScheme>
)";
// The text window: a panel of the imageset's "Panel" behind the text, in the sample's text
// colour (TEXT_ARGB) over the panel's dark blue.
const char* const LOOKNFEEL = R"(<?xml version="1.0" encoding="UTF-8"?>
<Falagard>
    <WidgetLook name="Sample/StaticText">
        <Property name="TextColours" value="FFF0E6C8" />
        <NamedArea name="WithFrameTextRenderArea">
            <Area>
                <Dim type="LeftEdge"><AbsoluteDim value="8" /></Dim>
                <Dim type="TopEdge"><AbsoluteDim value="8" /></Dim>
                <Dim type="RightEdge"><UnifiedDim scale="1" offset="-8" type="RightEdge" /></Dim>
                <Dim type="BottomEdge"><UnifiedDim scale="1" offset="-8" type="BottomEdge" /></Dim>
            </Area>
        </NamedArea>
        <NamedArea name="NoFrameTextRenderArea">
            <Area>
                <Dim type="LeftEdge"><AbsoluteDim value="8" /></Dim>
                <Dim type="TopEdge"><AbsoluteDim value="8" /></Dim>
                <Dim type="RightEdge"><UnifiedDim scale="1" offset="-8" type="RightEdge" /></Dim>
                <Dim type="BottomEdge"><UnifiedDim scale="1" offset="-8" type="BottomEdge" /></Dim>
            </Area>
        </NamedArea>
        <ImagerySection name="panel">
            <ImageryComponent>
                <Area>
                    <Dim type="LeftEdge"><AbsoluteDim value="0" /></Dim>
                    <Dim type="TopEdge"><AbsoluteDim value="0" /></Dim>
                    <Dim type="Width"><UnifiedDim scale="1" type="Width" /></Dim>
                    <Dim type="Height"><UnifiedDim scale="1" type="Height" /></Dim>
                </Area>
                <Image imageset="Sample" image="Panel" />
                <VertFormat type="Stretched" />
                <HorzFormat type="Stretched" />
            </ImageryComponent>
        </ImagerySection>
        <StateImagery name="Enabled">
            <Layer><Section section="panel" /></Layer>
        </StateImagery>
        <StateImagery name="Disabled">
            <Layer><Section section="panel" /></Layer>
        </StateImagery>
        <StateImagery name="EnabledFrame">
            <Layer><Section section="panel" /></Layer>
        </StateImagery>
        <StateImagery name="DisabledFrame">
            <Layer><Section section="panel" /></Layer>
        </StateImagery>
    </WidgetLook>
</Falagard>
)";
// "Panel" is the inner square of the picture AddUi draws: 24 by 24 texels starting at 4, 4 of a 32
// by 32 texture, which leaves out the 4 texel frame on each side. LOOKNFEEL finds it by the
// imageset's name "Sample" and the image's name "Panel" and stretches it over the whole window.
// The native resolution equals the screen size in DeviceProfile.
const char* const IMAGESET = R"(<?xml version="1.0" encoding="UTF-8"?>
<Imageset Name="Sample" Imagefile="ui/Sample.STexture" ResourceGroup="images" NativeHorzRes="1024" NativeVertRes="768" AutoScaled="false">
    <Image Name="Panel" XPos="4" YPos="4" Width="24" Height="24" />
</Imageset>
)";
} // namespace

// Puts the scripts first and the UI's files after them in one list. The settings tables are not
// part of it; a caller that wants the whole game data has to ask Tables for them as well. `holdOn`
// and `waits` only affect the main UI script, `fontBytes` only the font file's entry.
std::vector<std::pair<std::string, std::string>>
TSampleGameData::Entries(const std::string& fontBytes, const std::string& holdOn,
                         const TSampleWaits& waits)
{
    std::vector<std::pair<std::string, std::string>> entries;
    AddScripts(&entries, holdOn, waits);
    AddUi(&entries, fontBytes);
    return entries;
}

// Collects the tables in groups: those with nothing but head rows, those with a bare section, and
// then the ones whose content matters to the sample's run. The list is appended to without looking
// for duplicates, so a path belongs in one group only: a table that gets real rows has to leave
// TAB_TABLES or INI_TABLES, or its path would be there twice.
std::vector<std::pair<std::string, std::string>> TSampleGameData::Tables()
{
    std::vector<std::pair<std::string, std::string>> tables;
    for (const char* path : TAB_TABLES)
        tables.emplace_back(path, TAB_HEAD);
    // An INI table has no head rows; a single section without keys makes a well-formed file that
    // sets nothing.
    for (const char* path : INI_TABLES)
        tables.emplace_back(path, "[none]\r\n");
    // The login scene and the player's values need keys of their own, which is why their paths are
    // missing from INI_TABLES.
    tables.emplace_back("settings/map/loginscence.ini", LOGIN_SCENE);
    tables.emplace_back("settings/player/playercfg.ini", PLAYER_CFG);
    // The rows that have to agree with the fake server and the sample map are made from their
    // constants rather than kept as fixed texts.
    AddWorldTables(&tables);
    // Gives the same levels to the professions 0 to 3, as "levelup_0_0.txt" up to
    // "levelup_3_0.txt". Below the column names and a row of zeros, the text holds the levels 1, 2
    // and 3 with a lv_exp_low of 0, 10 and 30.
    for (int32_t prof = 0; prof < 4; ++prof)
        tables.emplace_back("settings/player/playerlv/levelup_" + std::to_string(prof) + "_0.txt",
                            LEVELS);
    // The second row holds one empty cell for each column, so it needs one tab fewer than there
    // are columns: one tab for the two columns here, two tabs for the three of the text filter
    // below.
    tables.emplace_back("settings/scriptres/dlg_1_res.txt", "id\ttext\r\n\t\r\n");
    tables.emplace_back("settings/chat/textfilter.txt", "flag\ttext\tlist\r\n\t\t\r\n");
    // The empty line is the second head row, the defaults of the one column. Without it "idle"
    // would take that place and the table would have no data row. The group table below is built
    // the same way around "body".
    tables.emplace_back("settings/npc/res/aniname.txt", "name\r\n\r\nidle\r\n");
    tables.emplace_back("settings/npc/res/anigroup.txt", "name\r\n\r\nbody\r\n");
    // Column name and empty defaults only: this table has no data row.
    tables.emplace_back("settings/npc/res/figuredesc.txt", "name\r\n\r\n");
    tables.emplace_back("settings/npc/motion/moveline.sct", "");
    return tables;
}

// Adds the frame script, the modules' start scripts and the main UI script with its marks filled
// in. The first two kinds define the global tables; the main script fills OnLoginEvent and
// OnCoreEvent with its own handlers, replacing the frame script's ExitGame and Disconnect. It does
// so without creating those two tables itself, so the frame script has to have run before it.
void TSampleGameData::AddScripts(std::vector<std::pair<std::string, std::string>>* entries,
                                 const std::string& holdOn, const TSampleWaits& waits)
{
    entries->emplace_back("scripts/base/tvk_logic_frame.lua", LOGIC_FRAME);
    // Each row is a path and the script's text, so a further module script only needs a new row in
    // MODULE_SCRIPTS.
    for (const auto& script : MODULE_SCRIPTS)
        entries->emplace_back(script[0], script[1]);
    // The script names the NPC the fake server shows and the map's effect with its place.
    std::string main = UI_MAIN;
    // The effect's place in the map's logic coordinates. Its three values end up as a Lua table,
    // which counts from 1: at[0], at[1] and at[2] here are read as at[1], at[2] and at[3] in
    // OnMapEvent.SwitchMap.
    const auto* at = TSampleMap::EFFECT_LOGIC;
    // The values go into the script as source text. Numbers stand bare, while HOLD and EFFECT land
    // between quotes, so `holdOn` and the effect's name must hold no quote, backslash or line
    // break. With a StepAllowanceSeconds of 20, for example, WatchStep counts 250 ms a pass and
    // gives a step up on its 80th pass, at 20000 ms.
    const std::pair<std::string, std::string> marks[] = {
        {"@NPC_SERIAL@", std::to_string(TFakeWorldService::NPC_SERIAL)},
        {"@SIZE@", std::to_string(TEXT_SIZE)},
        {"@HOLD@", holdOn},
        {"@CONNECT_BUDGET@", std::to_string(waits.ConnectBudgetSeconds)},
        {"@STEP_ALLOWANCE@", std::to_string(waits.StepAllowanceSeconds)},
        {"@EFFECT@", TSampleMap::EFFECT_NAME},
        {"@EFFECT_AT@",
         std::to_string(at[0]) + ", " + std::to_string(at[1]) + ", " + std::to_string(at[2])}};
    // Replaces the first place of each mark, which is enough because each stands in the script
    // once. A mark has to be there: find would otherwise return npos, and replace throws
    // std::out_of_range for it. The order of the marks does not matter; "@EFFECT@" cannot match
    // inside "@EFFECT_AT@", since its closing sign differs.
    for (const auto& mark : marks)
        main.replace(main.find(mark.first), mark.first.size(), mark.second);
    // Loading this script opens the window and sets two timers, one for the server list check and
    // one for the step watch. From there the client's events drive it: SvrListRefresh starts the
    // login, LoginAccountRet waits for the roles, OnSelectRoleShow picks the first one, SwitchMap
    // plans MapShown. MapShown ends the run with 0 once the NPC is on the screen; failures go
    // through Tell, which ends it with 1. Each handler that moves the login on calls EnterStep,
    // which restarts the allowance.
    entries->emplace_back("scripts/ui/tvk_main.lua", main);
}

// Adds the UI's files under the paths that the configuration texts name. Those names are plain
// strings in several constants, and the compiler does not check them against the paths here, so
// moving or renaming a file means changing both places.
void TSampleGameData::AddUi(std::vector<std::pair<std::string, std::string>>* entries,
                            const std::string& fontBytes)
{
    // The root of the UI's files: its groups give the folders in which the entries below are
    // placed, such as "ui/schemes/" for the scheme and "ui/looknfeel/" for the look.
    entries->emplace_back("ui/configs/uiconfigs.cfg", UI_CONFIGS);
    entries->emplace_back("ui/configs/imagesetlist.cfg", IMAGESET_LIST);
    entries->emplace_back("ui/configs/fontlist.cfg", FONT_LIST);
    // The "schemes" group of UI_CONFIGS names this file directly, in its "FileName" key; there is
    // no list for schemes as there is for imagesets and fonts.
    entries->emplace_back("ui/schemes/Sample.scheme", SCHEME);
    entries->emplace_back("ui/looknfeel/Sample.looknfeel", LOOKNFEEL);
    entries->emplace_back("ui/imagesets/Sample.imageset", IMAGESET);
    // The constant is copied because the size is put into the copy. The same TEXT_SIZE goes into
    // the main script's "FontSize" property in AddScripts, so the font's own size and the window's
    // stay equal. As there, the mark has to be in the text, or replace throws.
    std::string font = FONT;
    const std::string size = "@SIZE@";
    font.replace(font.find(size), size.size(), std::to_string(TEXT_SIZE));
    entries->emplace_back("ui/fonts/Sans.font", font);
    // The caller's font goes in unchanged and unchecked, under the name that FONT gives, whatever
    // file it was read from.
    entries->emplace_back("ui/fonts/DejaVuSans.ttf", fontBytes);
    // The characters the font renders ahead.
    entries->emplace_back("ui/fonts/common_use_words.cfg", "Starting Logging in");
    // The panel: a dark blue square in a light frame, as the engine's texture of the name the
    // imageset gives (its "Panel" is the square).
    TSamplePicture panel(32, 32, PANEL_FRAME_RGB);
    // Covers the area that IMAGESET calls "Panel", at 4, 4 and 24 by 24 texels. If one changes,
    // the other has to follow, or the window's background would show part of the frame.
    panel.FillRect(4, 4, 24, 24, PANEL_RGB);
    const TTextureFileWriter texture("ui/Sample", panel.Width(), panel.Height(), panel.RgbaBytes());
    std::string bytes;
    // The writer reports failure with 0; the panel's entry is then left out and the other entries
    // stay. The path comes from the writer, so that it fits the name "ui/Sample" the texture was
    // given.
    if (texture.Bytes(&bytes, nullptr) != 0)
        entries->emplace_back(texture.RelativePath(), bytes);
}

// The server puts the player and the NPC where the map's camera looks.
static_assert(TFakeWorldService::PLAYER_X == TSampleMap::PLAYER_LOGIC[0] &&
                  TFakeWorldService::PLAYER_Y == TSampleMap::PLAYER_LOGIC[1] &&
                  TFakeWorldService::PLAYER_Z == TSampleMap::PLAYER_LOGIC[2],
              "the player stands where the sample map expects it");
// The main script depends on this: MapShown fails the run when the placed NPC lies outside the
// view although the player's body is inside it. Moving the NPC therefore means changing the
// server's and the map's constants together, and keeping the new place within the camera's view.
static_assert(TFakeWorldService::NPC_X == TSampleMap::NPC_LOGIC[0] &&
                  TFakeWorldService::NPC_Y == TSampleMap::NPC_LOGIC[1] &&
                  TFakeWorldService::NPC_Z == TSampleMap::NPC_LOGIC[2],
              "the NPC stands where the sample map expects it");

// Writes the tables that lead from the ids the fake server uses to the sample's files: map id to
// map resource, and NPC template to figure to mesh. Each table starts with the column names and a
// row of defaults, and a data row needs a cell for each column, in the same order.
void TSampleGameData::AddWorldTables(std::vector<std::pair<std::string, std::string>>* tables)
{
    using World = TFakeWorldService;
    // The map is square, so this one number fills both the width and the height column.
    const std::string side = std::to_string(TSampleMap::LOGIC_SIDE);
    // Used twice: as the id in the map template's row and as the file name of the spawn table.
    // With an id of 7 that would be a row starting with 7 and "settings/map/spawn/7.txt".
    const std::string mapId = std::to_string(World::MAP_TEMPLATE);
    // The map the player enters: its resource is the sample map, as wide as the map's logic
    // extent. It names no switch music: the map's volume plays the map's own.
    tables->emplace_back("settings/map/maptemplate.txt",
                         "map_id\tmap_name\tmap_res_name\tmap_width\tmap_hight\r\n"
                         "0\t\t\t0\t0\r\n" +
                             mapId + "\tSample\t" + TSampleMap::MAP_NAME + "\t" + side + "\t" +
                             side + "\r\n");
    // The map's one spawn row: the NPC the server shows.
    tables->emplace_back(
        "settings/map/spawn/" + mapId + ".txt",
        "map_spawn_id\tmap_spawn_objtype\tmap_spawn_objid\tmap_spawn_lv\tmap_spawn_x\t"
        "map_spawn_y\tmap_spawn_z\tmap_spawn_name\r\n"
        "0\t0\t0\t0\t0\t0\t0\t\r\n"
        "1\t1\t" +
            std::to_string(World::NPC_TEMPLATE) + "\t" + std::to_string(World::NPC_LEVEL) + "\t" +
            std::to_string(World::NPC_X) + "\t" + std::to_string(World::NPC_Y) + "\t" +
            std::to_string(World::NPC_Z) + "\tkeeper\r\n");
    // The player's body and the NPC: both wear the sample's one figure.
    const std::string figure = std::to_string(NPC_FIGURE);
    // Two rows behind the defaults, one for the player's body and one for the NPC. They differ in
    // id, name and npcta_type, which is 0 for the body and 1 for the NPC, and share the figure
    // number in npcta_res, which the next table resolves.
    tables->emplace_back("settings/npc/npctemplate.txt",
                         "npcta_id\tnpcta_name\tnpcta_type\tnpcta_res\r\n"
                         "0\t\t0\t0\r\n" +
                             std::to_string(World::PLAYER_TEMPLATE) + "\tSample01\t0\t" + figure +
                             "\r\n" + std::to_string(World::NPC_TEMPLATE) + "\tKeeper\t1\t" +
                             figure + "\r\n");
    // The last link of the chain: turns the figure number into the name of the sample's mesh. It
    // has to hold the same number as npcta_res above; without this row the number in both
    // templates would lead to no model.
    tables->emplace_back("settings/npc/npcfigures.txt", "npc_figure_id\tnpc_figure_res\r\n"
                                                        "0\t\r\n" +
                                                            figure + "\t" +
                                                            TSampleMap::NPC_MESH_NAME + "\r\n");
}

// Makes the server list as XML with one group. The main script logs in to the first server of the
// list, so the one entry made here decides where the login goes.
std::string TSampleGameData::ServerList(uint16_t port)
{
    // Port 0 stands for no game server and gives no Server element. Any other port gives one on
    // the local machine: 5000, for example, becomes P="5000".
    const std::string server = port == 0 ? std::string()
                                         : "    <Server N=\"Local\" A=\"127.0.0.1\" P=\"" +
                                               std::to_string(port) + "\" S=\"0\" F=\"0\"/>\n";
    // The group is written even without a server, so the list stays well-formed and can be read.
    // The main script then ends the run with "the server list is empty" and not with the message
    // for a missing or unreadable list.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<ServerList>\n"
           "  <Group N=\"Sample\">\n" +
           server +
           "  </Group>\n"
           "</ServerList>\n";
}

// Returns the device profile as one line of JSON. Its width and height are the 1024 by 768 of the
// "Resolution" item in UI_CONFIGS and of the imageset's native resolution; change them together,
// so that the UI is laid out for the screen the profile describes.
std::string TSampleGameData::DeviceProfile()
{
    return "{\"idiom\": 1, \"scale\": 1, \"width\": 1024, \"height\": 768}\n";
}
