#include "ui/gameui/widgets/button/SHelpButton.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/ui/gameui/widgets/frame/TFrameTest.h"
#include "tests/ui/third/cegui/script/TRecordingScriptModule.h"
#include "tests/ui/third/cegui/widgets/TButtonFixture.h"

namespace
{
using namespace CEGUI;

struct FormatCase
{
    const char* format;
    const char* call;
    // True where a "%" sequence was copied as plain text; "%%" does not count, since it collapses
    // to a single "%".
    bool copiedOther;
};

// The layout's text is never a C format: only the first two "%d"/"%i" take the numbers.
TEST(SHelpButtonFormat, BuildsTheCallFromTheLayoutText)
{
    const FormatCase cases[] = {
        {"Help(%d,%d)", "Help(3,7)", false},
        {"Help(%i,%i)", "Help(3,7)", false},
        {"Help()", "Help()", false},
        {"50%%", "50%", false},
        {"%s%n", "%s%n", true},
        {"%d%d%d", "37%d", true},
        {"%5d", "%5d", true},
        {"end%", "end%", true},
        {"", "", false},
    };
    for (const FormatCase& c : cases)
    {
        // Starts false for each row, so a flag raised by an earlier row cannot leak into this one.
        bool copiedOther = false;
        EXPECT_EQ(SHelpButton::FormatScriptCall(c.format, 3, 7, &copiedOther), c.call) << c.format;
        EXPECT_EQ(copiedOther, c.copiedOther) << c.format;
    }
    // The lowest int, written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(SHelpButton::FormatScriptCall("H(%d,%d)", -2147483647 - 1, 0), "H(-2147483648,0)");
}

TEST(SHelpButtonFormat, CutsTheCallAt254Characters)
{
    const std::string longText(300, 'x');
    EXPECT_EQ(SHelpButton::FormatScriptCall(longText, 0, 0).size(), 254u);
    const std::string withNumber = std::string(250, 'y') + "%d";
    // 250 characters leave room for four more, so 123456 is cut to 1234 rather than dropped whole.
    EXPECT_EQ(SHelpButton::FormatScriptCall(withNumber, 123456, 0), std::string(250, 'y') + "1234");
}

class SHelpButtonTest : public TButtonFixture
{
protected:
    SHelpButtonTest()
    {
        Sys().setScriptingModule(&script);
        Sys().setLogSink(&sink);
        help = MakeButton<TButtonOf<SHelpButton>>("help", 100, 100);
        help->setProperty("ScriptFunction", "Help(%d,%d)");
        help->setProperty("DescriptionLine", "3");
        help->setProperty("DescriptionColumn", "7");
    }
    ~SHelpButtonTest() override
    {
        // The members are destroyed before the base fixture, so the System must let go of both
        // pointers here.
        Sys().setScriptingModule(nullptr);
        Sys().setLogSink(nullptr);
    }

    TRecordingScriptModule script;
    TFrameLog sink;
    TButtonOf<SHelpButton>* help = nullptr;
};

TEST_F(SHelpButtonTest, PropertiesReadBackInOrderWithDefaults)
{
    EXPECT_EQ(std::string(help->getProperty("DescriptionLine").c_str()), "3");
    EXPECT_EQ(std::string(help->getProperty("DescriptionColumn").c_str()), "7");
    EXPECT_EQ(std::string(help->getProperty("ScriptFunction").c_str()), "Help(%d,%d)");
    // The button base's properties are reached through the help button.
    help->setProperty("HoverScale", "0.5");
    EXPECT_FLOAT_EQ(help->getHoverScale(), 0.5f);
}

TEST_F(SHelpButtonTest, EveryReleaseRunsTheCall)
{
    Click(150, 120, 150, 120);
    Tap(150, 120, 900, 700); // released outside: the capture still delivers it
    ASSERT_EQ(script.calls.size(), 2u);
    EXPECT_EQ(script.calls[0], "string Help(3,7)");
    EXPECT_EQ(script.calls[1], "string Help(3,7)");
}

TEST_F(SHelpButtonTest, UnsupportedSequencesAreCopiedAndLoggedOnce)
{
    help->setProperty("ScriptFunction", "Help(%s%n)");
    Tap(150, 120, 150, 120);
    Tap(150, 120, 150, 120);
    ASSERT_EQ(script.calls.size(), 2u);
    EXPECT_EQ(script.calls[1], "string Help(%s%n)");
    // Both taps ran the call, yet the warning is written once.
    EXPECT_EQ(sink.Count("SHelpButton: unsupported '%' sequence copied as text in "
                         "ScriptFunction of help"),
              1u);
}
} // namespace
