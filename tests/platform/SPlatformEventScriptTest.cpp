/*
 * Exercises the parser that turns a text script of timed platform events into sorted lines.
 * ParseOne feeds it single lines to check how each verb and its arguments are read. The later
 * tests parse whole scripts for ordering and line numbers, feed it malformed lines, and load
 * scripts from disk. A script object keeps its last accepted lines, so the refusal test first
 * gives it a good script and then checks that a bad one leaves it unchanged.
 */
#include "platform/driver/SPlatformEventScript.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/engine/base/support/TTempDir.h"

namespace
{
// Uses EXPECT because gtest's ASSERT macros can only return from void functions. A failed parse
// therefore carries on, and the empty check below returns a default Line instead of indexing an
// empty list.
SPlatformEventScript::Line ParseOne(const std::string& text)
{
    SPlatformEventScript script;
    std::string error;
    EXPECT_EQ(1u, script.Parse(text, "one.txt", &error)) << error;
    EXPECT_EQ(1u, script.GetLines().size());
    return script.GetLines().empty() ? SPlatformEventScript::Line() : script.GetLines()[0];
}
} // namespace

TEST(SPlatformEventScriptTest, ReadsEveryKindOfLine)
{
    struct Case
    {
        const char* Text;
        SPlatformEventKind Kind;
        uint64_t Time;
    };
    const Case cases[] = {
        {"0 touch-down 1 10.5 20", SPLATFORM_EVENT_TOUCH_DOWN, 0},
        {"5 touch-move 1 11 21", SPLATFORM_EVENT_TOUCH_MOVE, 5},
        {"6 touch-up 1 11 21", SPLATFORM_EVENT_TOUCH_UP, 6},
        {"7 touch-cancel 2 0 0", SPLATFORM_EVENT_TOUCH_CANCEL, 7},
        {"8 text hello", SPLATFORM_EVENT_INSERT_TEXT, 8},
        {"9 marked ni", SPLATFORM_EVENT_MARKED_TEXT, 9},
        {"10 commit", SPLATFORM_EVENT_COMMIT_TEXT, 10},
        {"11 backspace", SPLATFORM_EVENT_BACKSPACE, 11},
        {"12 keyboard-shown 352", SPLATFORM_EVENT_KEYBOARD_SHOWN, 12},
        {"13 keyboard-hidden", SPLATFORM_EVENT_KEYBOARD_HIDDEN, 13},
        {"14 resign-active", SPLATFORM_EVENT_RESIGN_ACTIVE, 14},
        {"15 background", SPLATFORM_EVENT_ENTER_BACKGROUND, 15},
        {"16 foreground", SPLATFORM_EVENT_ENTER_FOREGROUND, 16},
        {"17 become-active", SPLATFORM_EVENT_BECOME_ACTIVE, 17},
        {"18 terminate", SPLATFORM_EVENT_TERMINATE, 18},
        {"19 interruption-begin", SPLATFORM_EVENT_INTERRUPTION_BEGIN, 19},
        {"20 interruption-end 1", SPLATFORM_EVENT_INTERRUPTION_END, 20},
        {"21 accelerometer 0.5 0 -0.866", SPLATFORM_EVENT_ACCELEROMETER, 21},
        {"22 navigate tog:Close", SPLATFORM_EVENT_WEB_NAVIGATION, 22},
        {"23 page-loaded", SPLATFORM_EVENT_WEB_LOAD_FINISH, 23},
        {"24 page-failed no route", SPLATFORM_EVENT_WEB_LOAD_FAIL, 24},
    };
    for (const Case& item : cases)
    {
        // Every text is parsed by a fresh script, so a failure in one case cannot affect the next.
        // The text is streamed into each check to tell which case failed.
        const SPlatformEventScript::Line line = ParseOne(item.Text);
        EXPECT_EQ(SPlatformEventScript::LINE_EVENT, line.Kind) << item.Text;
        EXPECT_EQ(item.Kind, line.Event.Kind) << item.Text;
        EXPECT_EQ(item.Time, line.TimeMs) << item.Text;
    }

    const SPlatformEventScript::Line touch = ParseOne("0 touch-down 3 10.5 20.25");
    EXPECT_EQ(3u, touch.Event.TouchId);
    EXPECT_FLOAT_EQ(10.5f, touch.Event.X);
    EXPECT_FLOAT_EQ(20.25f, touch.Event.Y);
    EXPECT_FLOAT_EQ(352.0f, ParseOne("0 keyboard-shown 352").Event.Height);
    EXPECT_EQ(1u, ParseOne("0 interruption-end 1").Event.Resume);
    EXPECT_EQ(0u, ParseOne("0 interruption-end 0").Event.Resume);
    const SPlatformEventScript::Line sample = ParseOne("0 accelerometer 0.5 0 -0.866");
    EXPECT_FLOAT_EQ(-0.866f, sample.Event.Z);
    // The text is the rest of the line after one blank, blanks and escapes included.
    EXPECT_EQ(" two  words\n\\", ParseOne("0 text  two  words\\n\\\\").Event.Text);
    // Marked text may be empty, unlike the "text" verb, which the refusal test expects to be
    // turned down without an argument.
    EXPECT_EQ("", ParseOne("0 marked").Event.Text);
    EXPECT_EQ("http://h:8080/p", ParseOne("0 navigate http://h:8080/p").Event.Text);
    EXPECT_EQ("no route", ParseOne("0 page-failed no route").Event.Text);

    const SPlatformEventScript::Line alert = ParseOne("40 alert 1");
    EXPECT_EQ(SPlatformEventScript::LINE_ALERT, alert.Kind);
    EXPECT_EQ(1, alert.Button);
    EXPECT_EQ(SPlatformEventScript::LINE_QUIT, ParseOne("50 quit").Kind);
}

TEST(SPlatformEventScriptTest, SortsByTimeKeepingFileOrderAndSkipsComments)
{
    SPlatformEventScript script;
    std::string error;
    // The six source lines are a comment, a blank, and events at 200, 100, 100 and 0 ms. The
    // carriage return after "background" must not become part of the verb, and the blanks before
    // the second 100 must be skipped.
    ASSERT_EQ(1u, script.Parse("# a comment\n\n200 background\r\n100 text a\n  100 text b\n"
                               "0 resign-active\n",
                               "s.txt", &error))
        << error;
    const auto& lines = script.GetLines();
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ(SPLATFORM_EVENT_RESIGN_ACTIVE, lines[0].Event.Kind);
    // Both lines are at 100 ms, so only a sort that keeps equal times in file order gives "a"
    // before "b".
    EXPECT_EQ("a", lines[1].Event.Text);
    EXPECT_EQ("b", lines[2].Event.Text);
    EXPECT_EQ(5u, lines[2].Number);
    EXPECT_EQ(SPLATFORM_EVENT_ENTER_BACKGROUND, lines[3].Event.Kind);
    EXPECT_EQ(0u, script.HasAccelerometer());
}

TEST(SPlatformEventScriptTest, RefusesAMalformedLineNamingFileAndLine)
{
    // Each entry breaks one rule: a bad time, a missing or unknown verb, too few or too many
    // arguments, a non-finite number, an unknown escape, or a value out of range.
    const char* const bad[] = {
        "12x0 touch-down 1 2 3",
        "-5 background",
        "10",
        "10 dance",
        "10 touch-down 1 2",
        "10 touch-down 1 2 3 4",
        "10 touch-down x 2 3",
        "10 touch-move 1 nan 3",
        "10 text",
        "10 text bad\\q",
        "10 keyboard-shown -1",
        "10 interruption-end 2",
        "10 accelerometer 1 2",
        "10 alert 2",
        "10 background now",
        "10 quit 1",
    };
    for (const char* line : bad)
    {
        SPlatformEventScript script;
        // The error pointer may be null, at least when the parse succeeds.
        ASSERT_EQ(1u, script.Parse("0 background\n", "keep.txt", nullptr));
        std::string error;
        EXPECT_EQ(0u,
                  script.Parse(std::string("0 foreground\n") + line + "\n", "events.txt", &error))
            << line;
        // With a start position of 0, rfind can only match at the beginning, so this tests for a
        // prefix.
        EXPECT_EQ(0u, error.rfind("events.txt:2: ", 0)) << error;
        // A refused script leaves the one read before.
        ASSERT_EQ(1u, script.GetLines().size());
        EXPECT_EQ(SPLATFORM_EVENT_ENTER_BACKGROUND, script.GetLines()[0].Event.Kind);
    }
}

TEST(SPlatformEventScriptTest, LoadsAFileAndNamesAMissingOne)
{
    TTempDir dir;
    {
        // The inner block closes the stream, which flushes the text to disk before Load reads it.
        std::ofstream file(dir / "events.txt");
        file << "0 accelerometer 0 0 -1\n1 bad-verb\n";
    }
    SPlatformEventScript script;
    std::string error;
    EXPECT_EQ(0u, script.Load((dir / "events.txt").c_str(), &error));
    // The expected message is joined to the directory as if it were a file name, which gives the
    // full path followed by the line number and reason.
    EXPECT_EQ(dir / "events.txt:2: unknown verb 'bad-verb'", error);
    {
        // Opening an ofstream this way truncates the file, so the bad second line is gone.
        std::ofstream file(dir / "events.txt");
        file << "0 accelerometer 0 0 -1\n";
    }
    ASSERT_EQ(1u, script.Load((dir / "events.txt").c_str(), &error));
    EXPECT_EQ(1u, script.HasAccelerometer());
    EXPECT_EQ(0u, script.Load((dir / "none.txt").c_str(), &error));
    EXPECT_EQ(dir / "none.txt: cannot be read", error);
}
