/*
 * Runs Lua chunks against the bound chat, effect, translator and scanner services and checks both
 * the values a script gets back and the effects seen from C++. Chat tests publish real widgets as
 * Lua globals, queue work through `Chat`, then call Update, which delivers the messages, search
 * hits and script events. Effect tests create and stop effects directly and read the recording
 * facade. The services are shared instances that outlast a single test, so the chat centre is
 * emptied and the effect centre's facade is unhooked before the fixtures' own objects are
 * destroyed.
 */
#include "engine/script/SToluaObjectCache.h"
#include "tests/ui/gameui/layout/TFixedMetricsRender.h"
#include "tests/ui/gameui/manager/TUIManagerFixture.h"
#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "tests/ui/gameui/render/TEffectGraphic.h"
#include "tests/ui/gameui/scriptapi/GameUIScriptFixture.h"
#include "tests/ui/gameui/widgets/text/TRecordingLayout.h"
#include "ui/gameui/layout/SLayout.h"
#include "ui/gameui/manager/SUIChatMsgCenter.h"
#include "ui/gameui/manager/SUIScriptPackages.h"
#include "ui/gameui/render/SUIEffectCenter.h"
#include "ui/gameui/scriptapi/GameUIOpen.h"
#include "ui/gameui/scriptapi/layout/LayoutScriptApi.h"
#include "ui/gameui/widgets/text/SEditBox.h"
#include "ui/gameui/widgets/text/SLable.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <tolua++.h>

#include <string>
#include <vector>

// The chat centre, the UI effect centre, the element translator and the tag scanner from Lua:
// the chat centre on the real UI manager with real labels and an edit box (the scripts'
// OnChatEvent recorded by the test prelude), the others on the UI's Lua state with both game
// packages open, the effect centre over a recording facade.
namespace
{
using Strings = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------
// Chat centre

class GameUIChatBindingTest : public TUIManagerFixture
{
protected:
    // The order matters: the package list must be filled before the UI starts, and the `Chat`
    // global can be made only once the `GameUI` table exists in the started state. A failed start
    // ends SetUp, and the test body is then skipped, with the UI log as the message.
    void SetUp() override
    {
        TUIManagerFixture::SetUp();
        // The list is static, so it is emptied first to leave exactly the two entries added here.
        SUIScriptPackages::Clear();
        SUIScriptPackages::Add(&tolua_GameUI_open);
        SUIScriptPackages::Add(&RegisterLayoutScriptApi);
        ASSERT_EQ(StartUi(&m_renderer), 1) << ::testing::PrintToString(TakeLog());
        m_ui->CreateDefaultSheet(0);
        m_ui->ExecuteScriptFile("prelude.lua");
        ASSERT_EQ(Run("Chat = GameUI.SUIChatMsgCenter:Instance()"), "");
    }

    // The queue is drained while the UI still runs, because Update is what hands messages out. The
    // base TearDown therefore has to come last.
    void TearDown() override
    {
        // The centre outlives the UI: nothing of this test may reach the next one.
        while (Center().GetQueuedCount() != 0)
            m_ui->Update(0.0f);
        // History and search entries are kept apart from the message queue, so draining the queue
        // does not remove them.
        Center().ClearCachedMsg();
        Center().ClearSearchMsg();
        SUIScriptPackages::Clear();
        TUIManagerFixture::TearDown();
    }

    static SUIChatMsgCenter& Center() { return SUIChatMsgCenter::Instance(); }

    /// A label on the sheet, known to Lua as the global `name`, whose layout journals its markup.
    TRecordingLayout* MakeLable(const char* name)
    {
        // The downcast relies on the widget type name creating an SLable. The sheet made in SetUp
        // must already exist, since the new label is attached to it on the next line.
        auto* lable = static_cast<CEGUI::SLable*>(
            CEGUI::WindowManager::getSingleton().createWindow(CEGUI::SLable::WidgetTypeName, name));
        CEGUI::System::getSingleton().getGUISheet()->addChildWindow(lable);
        // The recorder wraps a real layout built on fixed metrics. The tests never delete it after
        // handing it to the label; they use the returned pointer only to read the journal.
        auto* layout = new TRecordingLayout(SLayout::Create(&m_metrics));
        lable->SetLayout(layout);
        // Drops what attaching the layout may have journaled, so a test's first reading holds only
        // calls made by its own messages.
        layout->Take();
        Push(name, lable, "CEGUI::SLable");
        return layout;
    }

    // The object travels as a void pointer, so `type` is all Lua knows about it. It must name the
    // real class, or later type checks would pass the wrong object to a bound function.
    void Push(const char* name, void* object, const char* type)
    {
        SToluaPushUserType(m_state, object, type);
        lua_setglobal(m_state, name);
    }

    /// Runs `chunk`; its results as text joined by ",", or "error: " and the error.
    std::string Run(const std::string& chunk)
    {
        const int top = lua_gettop(m_state);
        // The chunk name "=run" is what makes error texts begin with "run:1:". The call runs only
        // if loading succeeded, and a failure of either leaves its message on top of the stack.
        if (luaL_loadbuffer(m_state, chunk.data(), chunk.size(), "=run") != 0 ||
            lua_pcall(m_state, 0, LUA_MULTRET, 0) != 0)
        {
            // The message is copied before the stack is reset, because Lua may free a string that
            // nothing on the stack refers to any more.
            std::string error = lua_tostring(m_state, -1);
            lua_settop(m_state, top);
            return "error: " + error;
        }
        std::string joined;
        // The call takes the chunk off the stack, so its results start at `top + 1`, however many
        // there are.
        for (int i = top + 1; i <= lua_gettop(m_state); ++i)
        {
            // Strings and numbers give text; nil, booleans and tables give null and so read as
            // "nil". Chunks that return a boolean wrap it in tostring for this reason.
            const char* text = lua_tostring(m_state, i);
            // The comma depends on the position, not on the text so far, so empty results stay
            // visible: two empty strings give ",".
            joined += std::string(i > top + 1 ? "," : "") + (text != nullptr ? text : "nil");
        }
        lua_settop(m_state, top);
        return joined;
    }

    // Cuts the ten characters of "SetMarkup " from each journaled call, so "SetMarkup m1" becomes
    // "m1" and an empty markup becomes "". The journal is then cleared, which makes each call
    // report only what arrived since the last one.
    static Strings Markups(TRecordingLayout* layout)
    {
        Strings markups;
        for (const std::string& call : layout->Of("SetMarkup "))
            markups.push_back(call.substr(10));
        layout->Take();
        return markups;
    }

    // Reads the recorded events and then gives Lua a fresh `Calls` table, so the next reading
    // starts from nothing.
    Strings TakeCalls()
    {
        Strings calls = Calls();
        luaL_dostring(m_state, "Calls = {}");
        return calls;
    }

    RecordingUiRenderer m_renderer;
    // The layouts hold a pointer to these metrics. TearDown ends the UI before the fixture's
    // members are destroyed, so the metrics outlast the layouts that use them.
    tlayout::TFixedMetricsRender m_metrics;
};

// A nil label still returns the texts but queues nothing, while nil texts count as empty ones and
// are queued. That is why two calls leave a count of one.
TEST_F(GameUIChatBindingTest, MessagesAreQueuedAndHandedOutFivePerFrame)
{
    TRecordingLayout* layout = MakeLable("Line");
    EXPECT_EQ(Run("return Chat:AddChatMsg(nil, 'a', 'b')"), "a,b");
    EXPECT_EQ(Run("return Chat:AddChatMsg(Line, nil, nil)"), ",");
    EXPECT_EQ(Center().GetQueuedCount(), 1u);
    m_ui->Update(0.016f);
    EXPECT_EQ(Markups(layout), Strings{""});
    TakeCalls();

    // Six messages against a limit of five per frame: the first Update delivers m1 to m5 and the
    // second the remaining m6.
    EXPECT_EQ(Run("for i = 1, 6 do Chat:AddChatMsg(Line, 'm' .. i, 'w') end"), "");
    m_ui->Update(0.016f);
    EXPECT_EQ(Markups(layout), (Strings{"m1", "m2", "m3", "m4", "m5"}));
    m_ui->Update(0.016f);
    EXPECT_EQ(Markups(layout), Strings{"m6"});

    // The front message is added last yet delivered first; the two already waiting keep their
    // order behind it.
    EXPECT_EQ(Run("Chat:AddChatMsg(Line, 'one', 'w') Chat:AddChatMsg(Line, 'two', 'w') "
                  "return Chat:AddChatMsgToFront(Line, 'front', 'w')"),
              "front,w");
    m_ui->Update(0.016f);
    EXPECT_EQ(Markups(layout), (Strings{"front", "one", "two"}));
}

// The text holds a quote, a closing bracket, a newline and a backslash, which would end a string
// literal if the event were built as Lua source. It has to arrive as one unchanged argument.
TEST_F(GameUIChatBindingTest, TheExtraTextReachesTheScriptsAsOneArgument)
{
    MakeLable("Line");
    const std::string hostile = "a'); os.exit(1); ('\nb\\";
    // Pushed through the C API with its length, so the text reaches Lua without being quoted
    // inside a chunk first.
    lua_pushlstring(m_state, hostile.data(), hostile.size());
    lua_setglobal(m_state, "Hostile");
    EXPECT_EQ(Run("return tostring(select(2, Chat:AddChatMsg(Line, 'hi', Hostile)) == Hostile)"),
              "true");
    TakeCalls();
    m_ui->Update(0.016f);
    EXPECT_EQ(TakeCalls(), Strings{"OnChatEvent.ParseFinished(" + hostile + ")"});
}

// Two of the three queued messages belong to the label that is destroyed. Update must skip both,
// still deliver the one for the other label, and leave the queue empty.
TEST_F(GameUIChatBindingTest, ALabelDestroyedWhileQueuedGetsNothing)
{
    TRecordingLayout* kept = MakeLable("Kept");
    MakeLable("Gone");
    EXPECT_EQ(Run("Chat:AddChatMsg(Gone, 'lost', 't') Chat:AddBubbleMsg(Gone, 'lost too', 9) "
                  "return Chat:AddBubbleMsg(Kept, 'said', 42)"),
              "said");
    // Removes the script's own reference, so after the window is destroyed only the queued
    // messages still concern that label.
    EXPECT_EQ(Run("Gone = nil"), "");
    CEGUI::WindowManager::getSingleton().destroyWindow("Gone");
    m_ui->Update(0.016f);
    EXPECT_EQ(Markups(kept), Strings{"said"});
    // The number given to AddBubbleMsg ends up as the window's ID once the message is delivered.
    EXPECT_EQ(CEGUI::WindowManager::getSingleton().getWindow("Kept")->getID(), 42u);
    EXPECT_EQ(Center().GetQueuedCount(), 0u);
}

TEST_F(GameUIChatBindingTest, HistoryAndSearch)
{
    auto* box = static_cast<CEGUI::SEditBox*>(CEGUI::WindowManager::getSingleton().createWindow(
        CEGUI::SEditBox::WidgetTypeName, "Chat/Input"));
    CEGUI::System::getSingleton().getGUISheet()->addChildWindow(box);
    box->setArea(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, 120), CEGUI::UDim(0, 30));
    box->SetLayout(SLayout::Create(&m_metrics));
    Push("Box", box, "CEGUI::SEditBox");

    // With no history yet, stepping either way must leave the typed text alone.
    box->Overwrite("typing");
    EXPECT_EQ(Run("Chat:PrevMessage(Box) Chat:NextMessage(Box)"), "");
    EXPECT_EQ(box->GetElemsText(), "typing");
    box->Overwrite("first");
    EXPECT_EQ(Run("Chat:CacheMsg(Box)"), "");
    box->Overwrite("second");
    // After caching "first" and then "second", the first step back lands on the newest entry and
    // the next one on the older.
    EXPECT_EQ(Run("Chat:CacheMsg(Box) Chat:PrevMessage(Box)"), "");
    EXPECT_EQ(box->GetElemsText(), "second");
    EXPECT_EQ(Run("Chat:PrevMessage(Box)"), "");
    EXPECT_EQ(box->GetElemsText(), "first");
    // Stepping through the history reads entries without removing them, so both are still counted.
    EXPECT_EQ(Center().GetHistoryCount(), 2u);
    EXPECT_EQ(Run("Chat:ClearCachedMsg()"), "");
    EXPECT_EQ(Center().GetHistoryCount(), 0u);

    EXPECT_EQ(Run("return Chat:AddSearchMsg('x', 7)"), "x");
    // Together with 'x' there are seven entries, and a nil filter matches them all. They come out
    // in the order added, under the same limit of five per frame: ids 7 and 1 to 4, then 5 and 6.
    EXPECT_EQ(
        Run("for i = 1, 6 do Chat:AddSearchMsg('m' .. i, i) end return Chat:BeginSearch(nil)"), "");
    TakeCalls();
    m_ui->Update(0.016f);
    EXPECT_EQ(TakeCalls(), (Strings{"OnChatEvent.SearchOut(7)", "OnChatEvent.SearchOut(1)",
                                    "OnChatEvent.SearchOut(2)", "OnChatEvent.SearchOut(3)",
                                    "OnChatEvent.SearchOut(4)"}));
    m_ui->Update(0.016f);
    EXPECT_EQ(TakeCalls(), (Strings{"OnChatEvent.SearchOut(5)", "OnChatEvent.SearchOut(6)"}));
    // Only 'xyz' contains 'y', so a single event with its id 2 is expected, whatever earlier
    // entries are still stored.
    EXPECT_EQ(Run("Chat:AddSearchMsg('abc', 1) Chat:AddSearchMsg('xyz', 2) "
                  "return Chat:BeginSearch('y')"),
              "y");
    m_ui->Update(0.016f);
    EXPECT_EQ(TakeCalls(), Strings{"OnChatEvent.SearchOut(2)"});
    EXPECT_EQ(Run("Chat:ClearSearchMsg()"), "");
    EXPECT_EQ(Center().IsSearching(), 0u);
}

// Calling with a dot leaves out the object, so argument #1 is reported as missing. In the colon
// call the object counts as argument #1, which makes the label argument #2.
TEST_F(GameUIChatBindingTest, ErrorsNameTheFunctionAndTheExpectedType)
{
    EXPECT_EQ(Run("GameUI.SUIChatMsgCenter.Instance()"),
              "error: run:1: error in function 'Instance'.\n     argument #1 is '[no object]'; "
              "'SUIChatMsgCenter' expected.\n");
    EXPECT_EQ(Run("Chat:AddChatMsg(Chat, 'a', 'b')"),
              "error: run:1: error in function 'AddChatMsg'.\n     argument #2 is "
              "'SUIChatMsgCenter'; 'CEGUI::SLable' expected.\n");
    // The type check comes before any queueing, so the refused call leaves nothing behind.
    EXPECT_EQ(Center().GetQueuedCount(), 0u);
}

// ---------------------------------------------------------------------------------------------
// UI effect centre, translator and tag scanner

class GameUIEffectMarkupBindingTest : public GameUIScriptFixture
{
protected:
    // The base constructor has already opened the packages and `m_graphic` is already built, so
    // both can be used here. `OnFxEnd` appends each id it gets to `Ended`, which shows how often a
    // callback ran and for which effect.
    GameUIEffectMarkupBindingTest()
    {
        SUIEffectCenter::Instance().SetGraphic(&m_graphic);
        Run("Fx = GameUI.SUIEffectCenter:Instance() Ended = {} "
            "function OnFxEnd(id) Ended[#Ended + 1] = id end");
    }

    // Enables the centre again for tests that switched it off, and takes the facade away while
    // `m_graphic` still exists, since members are destroyed only after this body.
    ~GameUIEffectMarkupBindingTest() override
    {
        SUIEffectCenter::Instance().SetEnable(1);
        SUIEffectCenter::Instance().SetGraphic(nullptr);
    }

    /// All results of `chunk` joined by ","; the error after "error: ".
    std::string All(const std::string& chunk)
    {
        // Unlike Eval, which is given an expression, this takes whole statements and keeps every
        // result. The comma goes by index, so a leading empty result still shows, as in ",0".
        const Result result = Run(chunk);
        if (!result.ok)
            return "error: " + result.error;
        std::string joined;
        for (size_t i = 0; i < result.values.size(); ++i)
            joined += (i == 0 ? "" : ",") + result.values[i];
        return joined;
    }

    TEffectGraphic m_graphic;
};

// The closing bracket is left off on purpose: a test appends ")" for the seven-argument form, or
// further arguments such as ", 1, 'OnFxEnd')".
constexpr const char* CREATE = "Fx:CreateEffect(GameUI.SUIET_Immobile, 'fx', 0, 1, 2, 3, 4";

TEST_F(GameUIEffectMarkupBindingTest, EffectsAreCreatedByTypeUntilTheCentreIsDisabled)
{
    EXPECT_EQ(Eval("GameUI.TVK_INVALID_EFFECT_ID"), "4294967295");
    // The None type gives the invalid id, the largest 32-bit unsigned number, and nothing is
    // played.
    EXPECT_EQ(Eval("Fx:CreateEffect(GameUI.SUIET_None, 'fx', 0, 0, 0, 0, 0)"), "4294967295");
    EXPECT_TRUE(m_graphic.plays.empty());

    const std::string first = Eval(std::string(CREATE) + ")");
    const std::string second = Eval(std::string(CREATE) + ")");
    // Ids are compared with each other and not with fixed numbers, because the centre is shared
    // and earlier tests may have used some up.
    EXPECT_EQ(std::stoul(second), std::stoul(first) + 1);
    // Seven arguments: stoppable, no callback, one play.
    ASSERT_EQ(m_graphic.plays.size(), 2u);
    // The recorder's `layer` field carries the play count here: 1 by default, and 3 when the last
    // argument asks for it further down.
    EXPECT_EQ(m_graphic.plays[1].layer, 1);
    EXPECT_EQ(Eval("Fx:StopEffect(" + second + ")"), "1");
    EXPECT_EQ(Eval("#Ended"), "0");

    EXPECT_EQ(All("Fx:SetEnable(0) return " + std::string(CREATE) + ")"), "4294967295");
    EXPECT_EQ(m_graphic.plays.size(), 2u);
    // The id follows directly on the second one, so the call refused while disabled used none up.
    EXPECT_EQ(All("Fx:SetEnable(1) return " + std::string(CREATE) + ", 1, '', 3)"),
              std::to_string(std::stoul(second) + 1));
    EXPECT_EQ(m_graphic.plays.back().layer, 3) << "the count reaches the facade";
}

// Stopping returns 1 only while the effect exists. One id in `Ended` shows a single callback run,
// and the second stop finds nothing.
TEST_F(GameUIEffectMarkupBindingTest, StoppingRunsTheCallbackOnceWithTheId)
{
    EXPECT_EQ(Eval("Fx:StopEffect(99999)"), "0");
    const std::string id = Eval(std::string(CREATE) + ", 1, 'OnFxEnd')");
    EXPECT_EQ(Eval("Fx:StopEffect(" + id + ")"), "1");
    EXPECT_EQ(All("return unpack(Ended)"), id);
    EXPECT_EQ(Eval("Fx:StopEffect(" + id + ")"), "0");

    // A callback that stops its own effect finds it already gone.
    const std::string again = Eval(std::string(CREATE) + ")");
    // The callback records what StopEffect returns for its own id. The expected 0 means the effect
    // is removed before the callback runs; otherwise the callback could stop it again and re-enter
    // itself.
    EXPECT_EQ(All("Ended = {} function Self(id) Ended[#Ended + 1] = Fx:StopEffect(id) end "
                  "return Fx:SetEffectScriptCallback(" +
                  again + ", 'Self')"),
              "Self");
    EXPECT_EQ(Eval("Fx:StopEffect(" + again + ")"), "1");
    EXPECT_EQ(All("return unpack(Ended)"), "0");
}

TEST_F(GameUIEffectMarkupBindingTest, CallbacksThatAreNotFunctionNamesAreRefused)
{
    log.lines.clear();
    // 'x(1)' is a call and not a plain name, so it is refused with one log line, yet the effect
    // itself is created and can be stopped.
    const std::string id = Eval(std::string(CREATE) + ", 1, 'x(1)')");
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(All("Fx:SetEffectScriptCallback(" + id + ", \"Ended[1] = 'ran'\")"), "");
    EXPECT_EQ(log.lines.size(), 2u);
    // Stopping must run neither refused text: `Ended` stays empty and no further log line appears.
    EXPECT_EQ(Eval("Fx:StopEffect(" + id + ")"), "1");
    EXPECT_EQ(Eval("#Ended"), "0");
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(GameUIEffectMarkupBindingTest, TheOperationsReachTheFacade)
{
    const std::string id = Eval(std::string(CREATE) + ")");
    m_graphic.calls.clear();
    // Five operations are run and four facade calls expected, so one of them changes the effect
    // without calling the facade.
    EXPECT_EQ(All("Fx:SetEffectPos(" + id + ", 5.5, 6) Fx:SetEffectScale(" + id +
                  ", 150) Fx:MoveEffect(" + id + ", -3, 4, 500, 80) Fx:RotateEffect(" + id +
                  ", 1, 2, 3, 0) Fx:SetEffectStoppable(" + id + ", 0)"),
              "");
    EXPECT_EQ(m_graphic.calls.size(), 4u) << ::testing::PrintToString(m_graphic.calls);
    m_graphic.calls.clear();
    // An unknown id is ignored quietly: no script error and no facade call.
    EXPECT_EQ(All("Fx:SetEffectPos(99999, 1, 1) Fx:SetEffectScale(99999, 1)"), "");
    EXPECT_TRUE(m_graphic.calls.empty());
}

TEST_F(GameUIEffectMarkupBindingTest, TranslatorTurnsElementsIntoMarkupAndBack)
{
    // The element is built inside a function because Eval takes a single expression. The expected
    // literal is split after \xFF, since the C of "C1" is a hex digit and would be read as part of
    // the escape.
    EXPECT_EQ(Eval("GameUI.SUITranslator:Instance():ElemInfoToText((function() "
                   "local e = SLayout.SLOElemInfo() e:SetGameObjType(SLayout.SLOGOT_COM1) "
                   "e:SetGameObjIdByIdx(0, 0) return e end)())"),
              "\xFF"
              "C1=0\xFF");
    EXPECT_EQ(All("T = GameUI.SUITranslator:Instance() local e = SLayout.SLOElemInfo() "
                  "e:SetContent('hello') return T:ElemInfoToText(e)"),
              "hello");
    // The fields are hexadecimal: 1A gives 26 and FF gives 255. The values are read before the
    // second TextToElemInfo in the list, because that call returns the same element and overwrites
    // it.
    EXPECT_EQ(All("local e, text = T:TextToElemInfo('<C2=1A|FF>') "
                  "return e:GetGameObjType() == SLayout.SLOGOT_COM2, e:GetGameObjIdByIdx(0), "
                  "e:GetGameObjIdByIdx(1), text, rawequal(e, T:TextToElemInfo('x'))"),
              "true,26,255,<C2=1A|FF>,true");
    // The count is the content array's (see the translator's own tests); the units are read
    // from the start.
    EXPECT_EQ(All("local e = SLayout.SLOElemInfo() e:SetContent('ab') "
                  "return T:GetElemInfoUIntCount(e) >= 2, T:ElemInfoToUIntByIdx(e), "
                  "T:ElemInfoToUIntByIdx(e, 1), T:GetAnsiContext(e)"),
              "true,97,98,ab");
    // Both calls return the same element, and the second one clears it: the 'x' set through `a` is
    // gone, so the count is 0.
    EXPECT_EQ(All("local a = T:GetTmpElem() a:SetContent('x') local b = T:GetTmpElem() "
                  "return rawequal(a, b), T:GetElemInfoUIntCount(b)"),
              "true,0");
    // The translator's own elements: Lua's collector never frees them.
    for (const char* elem : {"T:GetTmpElem()", "T:TextToElemInfo('x')"})
        EXPECT_EQ(ErrorOf(std::string("tolua.takeownership(") + elem + ")"),
                  "run:1: tolua.takeownership: the program owns this SLOElemInfo; only what a "
                  "script made with new can be handed to Lua")
            << elem;
    EXPECT_EQ(All("return T:ParseCommand('/w Bob hello there')"), "2,/w Bob hello there");
    // The parsed command stays in the translator between chunks, so its parts can be fetched
    // afterwards.
    EXPECT_EQ(All("return T:GetCommand(), T:GetParam()"), "w,Bob");
    EXPECT_EQ(All("return T:ParseCommand(nil)"), "-1,");
    // Null elements are refused by the translator (logged), never read.
    EXPECT_EQ(All("return T:ElemInfoToText(nil), T:GetElemInfoUIntCount(nil)"), ",0");
}

TEST_F(GameUIEffectMarkupBindingTest, ItemTypesAreOneSharedWritableRecord)
{
    // Parts are read as hexadecimal: a is 10, ff is 255 and 10 is 16. The missing fourth part
    // leaves Level at -1.
    EXPECT_EQ(All("T = GameUI.SUITranslator:Instance() local r, text = T:ParseItemType('a|ff|10') "
                  "return r.Genre, r.Detail, r.Particular, r.Level, text"),
              "10,255,16,-1,a|ff|10");
    // `level` is saved before the second parse because `r` and `s` are the same record; after it,
    // r.Level would read 4 as well.
    EXPECT_EQ(All("local r = T:ParseItemType('1') r.Level = 9 local level = r.Level "
                  "local s = T:ParseItemType('1|2|3|4') return level, s.Level, rawequal(r, s)"),
              "9,4,true");
    // Fetches the accessor functions themselves, so they can be called with nil in place of a
    // record. The error uses the C++ member name, not the name scripts use.
    EXPECT_EQ(ErrorOf("rawget(GameUI.SUITranslator.SItemType, '.get').Genre(nil)"),
              "run:1: invalid 'self' in accessing variable 'm_Genre'");
    EXPECT_EQ(ErrorOf("rawget(GameUI.SUITranslator.SItemType, '.set').Level(nil, 1)"),
              "run:1: invalid 'self' in accessing variable 'm_Level'");
}

TEST_F(GameUIEffectMarkupBindingTest, TheScannerHandsOutItsOneResultRecord)
{
    // Positions count from zero, so 1 gives the second value, 2. Six values end at position 5;
    // reading position 6 gives -1 as a signed number and 0 as an unsigned one.
    EXPECT_EQ(All("P = GameUI.SUILableParser:Instance() local info, text = "
                  "P:ParseText('<I=1|2|3|4|5|6>') "
                  "return info.m_Type == GameUI.SLT_Item, info:GetDataAsInt(1), "
                  "info:GetDataAsInt(6), info:GetDataAsUInt(6), text"),
              "true,2,-1,0,<I=1|2|3|4|5|6>");
    // `a` is read after the second parse and gives 7, not 1: a script must take what it needs
    // before parsing again.
    EXPECT_EQ(All("local a = P:ParseText('<I=1|2>') local b = P:ParseText('<I=7|8>') "
                  "return rawequal(a, b), a:GetDataAsInt(0)"),
              "true,7");
    EXPECT_EQ(All("local info = P:ParseText('<I=1>') info.m_Content = 'abc' "
                  "local was = info.m_Content info.m_Content = nil "
                  "return was, info.m_Content == ''"),
              "abc,true");
    // A hostile filter goes to the scanner's own bounded reading.
    EXPECT_EQ(All("return P:SetFilter(GameUI.SLT_Skill, '%s%s%s%s%s%s%n')"), "%s%s%s%s%s%s%n");
    // Checks only that parsing with this filter returns a normal record, not which type the tag
    // gets.
    EXPECT_EQ(All("local info = P:ParseText('<S=x>') return type(info.m_Type)"), "number");
    EXPECT_EQ(All("return P:GetFilter(GameUI.SLT_Skill)"), "%s%s%s%s%s%s%n");
    // A cleared filter and an out-of-range type both read as empty text. This also replaces the
    // odd filter, which the shared scanner would otherwise carry into later tests.
    EXPECT_EQ(All("P:SetFilter(GameUI.SLT_Skill, '') return P:GetFilter(GameUI.SLT_Skill), "
                  "P:GetFilter(99)"),
              ",");
}
} // namespace
