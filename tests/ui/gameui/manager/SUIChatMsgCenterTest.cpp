/*
 * Drives the chat centre frame by frame through the UI manager and checks what comes out at
 * labels, scripts and the edit box. Queued items reach a label's layout as markup, up to five a
 * frame, and the distinct tags of the batch are then reported to the script. Searching uses a
 * separate list with the same pace, and the history keeps sent texts with a position that moves
 * back and forth. The centre is one shared instance, so what a test leaves in it has to be removed
 * before the UI goes down.
 */
#include "ui/gameui/manager/SUIChatMsgCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/layout/TFixedMetricsRender.h"
#include "tests/ui/gameui/manager/TUIManagerFixture.h"
#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "tests/ui/gameui/widgets/text/TRecordingLayout.h"
#include "ui/gameui/layout/SLayout.h"
#include "ui/gameui/widgets/text/SEditBox.h"
#include "ui/gameui/widgets/text/SLable.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/WindowManager.h"

// The chat centre through the UI manager's frame on the UI test data: real labels (their layouts
// journalled) and a real edit box, the scripts' `OnChatEvent` recorded by the prelude.
namespace
{
using Strings = std::vector<std::string>;

class SUIChatMsgCenterTest : public TUIManagerFixture
{
protected:
    void SetUp() override
    {
        TUIManagerFixture::SetUp();
        ASSERT_EQ(StartUi(&m_renderer), 1) << ::testing::PrintToString(TakeLog());
        m_ui->CreateDefaultSheet(0);
        m_ui->ExecuteScriptFile("prelude.lua");
        // The recorded calls must start empty, as the tests compare whole call lists.
        ASSERT_TRUE(Calls().empty());
    }

    // Draining needs a living `m_ui`, so it comes before the base class's TearDown. A frame takes
    // at most five items, so 13 left over would need three rounds; a zero time step is enough
    // because the pace is per frame.
    void TearDown() override
    {
        // The centre outlives the UI: nothing of this test may reach the next one.
        while (Center().GetQueuedCount() != 0)
            m_ui->Update(0.0f);
        Center().ClearCachedMsg();
        Center().ClearSearchMsg();
        TUIManagerFixture::TearDown();
    }

    static SUIChatMsgCenter& Center() { return SUIChatMsgCenter::Instance(); }

    /// A label on the sheet whose layout journals the markup it is given.
    CEGUI::SLable* MakeLable(const char* name, TRecordingLayout** layout = nullptr)
    {
        // The static cast rests on the type name asked for here; a factory registered for another
        // class under that name would make it invalid.
        auto* lable = static_cast<CEGUI::SLable*>(
            CEGUI::WindowManager::getSingleton().createWindow(CEGUI::SLable::WidgetTypeName, name));
        CEGUI::System::getSingleton().getGUISheet()->addChildWindow(lable);
        auto* recording = new TRecordingLayout(SLayout::Create(&m_metrics));
        lable->SetLayout(recording);
        // Drops what attaching the layout journalled, so a test sees just the calls it causes.
        recording->Take();
        if (layout != nullptr)
            *layout = recording;
        return lable;
    }

    CEGUI::SEditBox* MakeEditBox()
    {
        auto* box = static_cast<CEGUI::SEditBox*>(CEGUI::WindowManager::getSingleton().createWindow(
            CEGUI::SEditBox::WidgetTypeName, "Chat/Input"));
        CEGUI::System::getSingleton().getGUISheet()->addChildWindow(box);
        // Position and size have zero scale parts: a box of 120 x 30 pixels at the sheet's corner,
        // whatever the display size.
        box->setArea(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, 120), CEGUI::UDim(0, 30));
        box->SetLayout(SLayout::Create(&m_metrics));
        return box;
    }

    /// The markups `layout` was given since the last look, each without its "SetMarkup ".
    static Strings Markups(TRecordingLayout* layout)
    {
        Strings markups;
        // "SetMarkup " is ten characters long, so "SetMarkup hi" leaves "hi".
        for (const std::string& call : layout->Of("SetMarkup "))
            markups.push_back(call.substr(10));
        // Empties the journal, calls of other kinds included, so the next look starts from here.
        layout->Take();
        return markups;
    }

    /// Types `text` as the box's whole content and stores it in the history.
    void Send(CEGUI::SEditBox* box, const char* text)
    {
        box->Overwrite(text);
        Center().CacheMsg(box);
    }

    std::vector<std::string> TakeCalls()
    {
        // Copied before the script's table is replaced; the other order would return an empty
        // list.
        Strings calls = Calls();
        luaL_dostring(m_state, "Calls = {}");
        return calls;
    }

    RecordingUiRenderer m_renderer;
    // The layouts are created with its address, so it has to outlive the windows; as a member it
    // is destroyed after TearDown has run.
    tlayout::TFixedMetricsRender m_metrics;
};

// Twelve items at the back and one at the front make 13, handed out as 5, 5 and 3. The item
// without a label is refused when it is added and never enters the count.
TEST_F(SUIChatMsgCenterTest, QueuedItemsAreHandedOutFivePerFrameInOrder)
{
    TRecordingLayout* layout = nullptr;
    CEGUI::SLable* lable = MakeLable("Chat/Line", &layout);
    for (int i = 0; i < 12; ++i)
        Center().AddChatMsg(lable, ("m" + std::to_string(i)).c_str(), "world");
    Center().AddChatMsgToFront(lable, "first", "world");
    Center().AddChatMsg(nullptr, "lost", "world");
    EXPECT_EQ(Center().GetQueuedCount(), 13u);

    m_ui->Update(0.016f);
    EXPECT_EQ(Markups(layout), (Strings{"first", "m0", "m1", "m2", "m3"}));
    // All five items carry the same tag, so the frame makes one report instead of five.
    EXPECT_EQ(TakeCalls(), Strings{"OnChatEvent.ParseFinished(world)"});
    m_ui->Update(0.016f);
    EXPECT_EQ(Markups(layout), (Strings{"m4", "m5", "m6", "m7", "m8"}));
    m_ui->Update(0.016f);
    EXPECT_EQ(Markups(layout), (Strings{"m9", "m10", "m11"}));
    EXPECT_EQ(Center().GetQueuedCount(), 0u);
    // Discards the reports of the second and third frames; the check after the idle frame would
    // otherwise see them.
    TakeCalls();
    m_ui->Update(0.016f);
    EXPECT_TRUE(Markups(layout).empty());
    EXPECT_TRUE(TakeCalls().empty());
}

// "world" is queued first, yet "team" is reported first, because the tags are sorted and not kept
// in order of arrival. "world" occurs twice in the batch and is reported once.
TEST_F(SUIChatMsgCenterTest, DistinctTagsAreReportedInByteOrderAfterTheWholeBatch)
{
    TRecordingLayout* layout = nullptr;
    CEGUI::SLable* lable = MakeLable("Chat/Line", &layout);
    Center().AddChatMsg(lable, "a", "world");
    Center().AddChatMsg(lable, "b", "team");
    Center().AddChatMsg(lable, "c", "world");
    m_ui->Update(0.016f);
    EXPECT_EQ(Markups(layout), (Strings{"a", "b", "c"}));
    EXPECT_EQ(TakeCalls(),
              (Strings{"OnChatEvent.ParseFinished(team)", "OnChatEvent.ParseFinished(world)"}));
}

TEST_F(SUIChatMsgCenterTest, BubblesSetTheWindowIdOnlyForANonzeroNumber)
{
    TRecordingLayout* layout = nullptr;
    CEGUI::SLable* lable = MakeLable("Chat/Bubble", &layout);
    // A starting number other than 0 and 7 makes both outcomes visible: 0 must leave the 3 in
    // place, 7 must replace it.
    lable->setID(3);
    Center().AddBubbleMsg(lable, "hi", 0);
    m_ui->Update(0.016f);
    EXPECT_EQ(lable->getID(), 3u);
    EXPECT_EQ(Markups(layout), Strings{"hi"});
    // A bubble has an empty tag, and the empty tag is reported like another one.
    EXPECT_EQ(TakeCalls(), Strings{"OnChatEvent.ParseFinished()"});

    Center().AddBubbleMsg(lable, "again", 7);
    Center().AddBubbleMsg(nullptr, "lost", 9);
    m_ui->Update(0.016f);
    EXPECT_EQ(lable->getID(), 7u);
    EXPECT_EQ(TakeCalls(), Strings{"OnChatEvent.ParseFinished()"});
}

TEST_F(SUIChatMsgCenterTest, TagsReachTheScriptAsTheirExactText)
{
    CEGUI::SLable* lable = MakeLable("Chat/Line");
    // Replaces the prelude's recorder by one that keeps the raw argument, so no formatting stands
    // between the tag and the comparison.
    ASSERT_EQ(luaL_dostring(m_state, "Tags = {} OnChatEvent = { ParseFinished = function(t) "
                                     "Tags[#Tags + 1] = t end }"),
              0);
    // The quote, backslash, line breaks and brackets have a meaning inside Lua source, and the
    // last tag is not valid UTF-8. They survive unchanged only when the tag is passed as a value
    // and not pasted into a script. The explicit length of 3 keeps the byte after the NUL in the
    // string, which `c_str()` then hides from the centre.
    const std::string tags[] = {"a')os.exit(1)--", "x\\'\n\r]]", std::string("z\0y", 3),
                                "\xC3\xA9\xFF"};
    for (const std::string& tag : tags)
        Center().AddChatMsg(lable, "t", tag.c_str());
    // Four items fit into one batch, so one update delivers all the tags.
    m_ui->Update(0.016f);

    // Tags arrive sorted byte-wise; the NUL one is cut at its NUL as the C text it came as.
    Strings received;
    lua_getglobal(m_state, "Tags");
    for (int i = 1; i <= static_cast<int>(lua_objlen(m_state, -1)); ++i)
    {
        lua_rawgeti(m_state, -1, i);
        // The length comes from Lua, so an embedded NUL would show up as a longer string and not
        // be cut off by the test itself.
        size_t length = 0;
        const char* text = lua_tolstring(m_state, -1, &length);
        received.emplace_back(text, length);
        // Takes the value off again, so that index -1 is the `Tags` table in the next round.
        lua_pop(m_state, 1);
    }
    lua_pop(m_state, 1);
    EXPECT_EQ(received, (Strings{"a')os.exit(1)--", "x\\'\n\r]]", "z", "\xC3\xA9\xFF"}));
}

TEST_F(SUIChatMsgCenterTest, ALabelDestroyedWhileItsItemWaitsIsSkipped)
{
    TRecordingLayout* layout = nullptr;
    CEGUI::SLable* kept = MakeLable("Chat/Kept", &layout);
    CEGUI::SLable* gone = MakeLable("Chat/Gone");
    Center().AddChatMsg(gone, "never", "lost");
    Center().AddChatMsg(kept, "shown", "kept");
    CEGUI::WindowManager::getSingleton().destroyWindow(gone);
    // Destroyed windows wait in the dead pool until it is cleaned. Cleaning it here frees the
    // label for real, so the queued item must not reach it through a stale pointer.
    CEGUI::WindowManager::getSingleton().cleanDeadPool();

    m_ui->Update(0.016f);
    EXPECT_EQ(Markups(layout), Strings{"shown"});
    // The tag "lost" is absent: an item that was skipped reports nothing.
    EXPECT_EQ(TakeCalls(), Strings{"OnChatEvent.ParseFinished(kept)"});
    EXPECT_EQ(Center().GetQueuedCount(), 0u);
}

TEST_F(SUIChatMsgCenterTest, WhatAnUpdateSetsOffWaitsForTheNextAndGoneLabelsAreSkipped)
{
    TRecordingLayout* layout = nullptr;
    CEGUI::SLable* lable = MakeLable("Chat/Line", &layout);
    CEGUI::SLable* second = MakeLable("Chat/Second");
    CEGUI::SLable* third = MakeLable("Chat/Third");
    // Setting the second label's text queues another item and destroys the third label, whose
    // item is in the same batch.
    second->subscribeEvent(CEGUI::EventTextChanged,
                           CEGUI::Event::Subscriber(
                               [lable](const CEGUI::EventArgs&)
                               {
                                   // Put at the very front, "later" still misses the running
                                   // frame, because the batch was taken off the queue before its
                                   // first label was filled.
                                   SUIChatMsgCenter::Instance().AddChatMsgToFront(lable, "later",
                                                                                  "d");
                                   CEGUI::WindowManager::getSingleton().destroyWindow("Chat/Third");
                                   return true;
                               }));
    Center().AddChatMsg(second, "two", "a");
    Center().AddChatMsg(third, "three", "b");
    Center().AddChatMsg(lable, "one", "c");
    // The batch runs "two", "three", "one": the first destroys the label of the second, the second
    // is skipped without reporting "b", and the third is still shown.
    m_ui->Update(0.016f);
    EXPECT_EQ(Markups(layout), Strings{"one"});
    EXPECT_EQ(TakeCalls(),
              (Strings{"OnChatEvent.ParseFinished(a)", "OnChatEvent.ParseFinished(c)"}));
    m_ui->Update(0.016f);
    EXPECT_EQ(Markups(layout), Strings{"later"});
}
TEST_F(SUIChatMsgCenterTest, AnEmptySearchReportsEveryEntryFivePerFrameInOrder)
{
    // The numbers run from -20 for "entry 1" to 40 for "entry 7", so negative and zero values are
    // reported too.
    for (int i = 1; i <= 7; ++i)
        Center().AddSearchMsg(("entry " + std::to_string(i)).c_str(), i * 10 - 30);
    m_ui->Update(0.016f);
    EXPECT_TRUE(TakeCalls().empty()) << "nothing before BeginSearch";
    Center().BeginSearch("");
    m_ui->Update(0.016f);
    EXPECT_EQ(TakeCalls(), (Strings{"OnChatEvent.SearchOut(-20)", "OnChatEvent.SearchOut(-10)",
                                    "OnChatEvent.SearchOut(0)", "OnChatEvent.SearchOut(10)",
                                    "OnChatEvent.SearchOut(20)"}));
    // Five of seven entries are done, so the search is still on; the next frame reports the last
    // two and ends it in the same update.
    EXPECT_EQ(Center().IsSearching(), 1u);
    m_ui->Update(0.016f);
    EXPECT_EQ(TakeCalls(), (Strings{"OnChatEvent.SearchOut(30)", "OnChatEvent.SearchOut(40)"}));
    EXPECT_EQ(Center().IsSearching(), 0u);
    m_ui->Update(0.016f);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(SUIChatMsgCenterTest, SearchMatchesBytesCaseSensitively)
{
    struct TRow
    {
        const char* entry;
        bool hit;
    };
    // The wanted bytes must be adjacent and of the same case: "xaby" holds them, "a b" and "AB" do
    // not. Five rows just fit into one frame, so a single update finishes the search.
    const TRow rows[] = {{"xaby", true}, {"AB", false}, {"ab", true}, {"a b", false}, {"", false}};
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i)
        Center().AddSearchMsg(rows[i].entry, static_cast<int32_t>(i));
    Center().BeginSearch("ab");
    m_ui->Update(0.016f);
    Strings expected;
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i)
    {
        if (rows[i].hit)
            expected.push_back("OnChatEvent.SearchOut(" + std::to_string(i) + ")");
    }
    EXPECT_EQ(TakeCalls(), expected);
    EXPECT_EQ(Center().IsSearching(), 0u);
}

TEST_F(SUIChatMsgCenterTest, AnEmptyListEndsTheSearchAndClearingStopsIt)
{
    // Starting on an empty list still raises the flag; the next update finds nothing to go through
    // and lowers it.
    Center().BeginSearch("x");
    EXPECT_EQ(Center().IsSearching(), 1u);
    m_ui->Update(0.016f);
    EXPECT_EQ(Center().IsSearching(), 0u);
    EXPECT_TRUE(TakeCalls().empty());

    for (int i = 0; i < 8; ++i)
        Center().AddSearchMsg("x", i);
    Center().BeginSearch("x");
    m_ui->Update(0.016f);
    EXPECT_EQ(TakeCalls().size(), 5u);
    // Three of the eight entries are still unvisited here, and clearing the list must drop them
    // together with the running search.
    Center().ClearSearchMsg();
    EXPECT_EQ(Center().IsSearching(), 0u);
    m_ui->Update(0.016f);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(SUIChatMsgCenterTest, TheHistoryStoresSentMessagesOnceAndAtMostTen)
{
    CEGUI::SEditBox* box = MakeEditBox();
    // With one entry held the position is past it, so the same message is stored again.
    Send(box, "hello");
    Send(box, "hello");
    EXPECT_EQ(Center().GetHistoryCount(), 2u);
    EXPECT_EQ(Center().GetPosition(), 2u);
    // With two held the position moves onto the newest, which equals: stored once.
    Send(box, "hello");
    EXPECT_EQ(Center().GetHistoryCount(), 2u);
    // Recognising the repeat moves the position back past the newest entry, where it also stands
    // after a message was stored.
    EXPECT_EQ(Center().GetPosition(), 2u);

    Center().ClearCachedMsg();
    EXPECT_EQ(Center().GetPosition(), 0u);
    // Eleven different texts, so none is merged with its neighbour: "m11" pushes out "m1" and the
    // count stays at 10.
    for (int i = 1; i <= 11; ++i)
        Send(box, ("m" + std::to_string(i)).c_str());
    EXPECT_EQ(Center().GetHistoryCount(), 10u);
    EXPECT_EQ(Center().GetPosition(), 10u);
    // The oldest went: walking back ten times ends on "m2", an eleventh step does nothing.
    for (int i = 0; i < 10; ++i)
        Center().PrevMessage(box);
    EXPECT_EQ(box->GetElemsText(), "m2");
    Center().PrevMessage(box);
    EXPECT_EQ(box->GetElemsText(), "m2");
    EXPECT_EQ(Center().GetPosition(), 0u);
}

TEST_F(SUIChatMsgCenterTest, PrevAndNextBringEntriesBackIntoTheBox)
{
    CEGUI::SEditBox* box = MakeEditBox();
    Center().PrevMessage(box);
    Center().NextMessage(box);
    EXPECT_EQ(box->GetElemsText(), "") << "an empty history leaves the box";
    Center().PrevMessage(nullptr);
    Center().CacheMsg(nullptr);
    EXPECT_EQ(Center().GetHistoryCount(), 0u);

    // Two stored texts leave the position at 2. The steps below move it to 1, 0 and 1 again.
    Send(box, "one");
    Send(box, "two");
    // Never stored, so the draft is gone once PrevMessage overwrites the box.
    box->Overwrite("draft");
    Center().NextMessage(box);
    EXPECT_EQ(box->GetElemsText(), "draft") << "nothing past the newest";
    Center().PrevMessage(box);
    EXPECT_EQ(box->GetElemsText(), "two");
    Center().PrevMessage(box);
    EXPECT_EQ(box->GetElemsText(), "one");
    Center().NextMessage(box);
    EXPECT_EQ(box->GetElemsText(), "two");
    Center().NextMessage(box);
    EXPECT_EQ(box->GetElemsText(), "two");
    // Walking forward stops on the newest entry, index 1; the place past it, 2, is where storing
    // leaves the position.
    EXPECT_EQ(Center().GetPosition(), 1u);
    // The box is filled through its layout: the text is laid out, not just stored.
    EXPECT_EQ(box->GetTextLength(), 3u);
}
} // namespace
