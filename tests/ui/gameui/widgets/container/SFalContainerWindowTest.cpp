/*
 * Checks a window renderer on a real container window by what it adds to a fake geometry buffer.
 * Draw notes the buffer's quad count, renders directly and returns the first corner colour of the
 * later quads, so a test can draw one window several times and compare each draw alone.
 */
#include "ui/gameui/widgets/container/SFalContainerWindow.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/gameui/widgets/container/TContainerTest.h"

// The container's renderer draws as the common window's, and names itself when the look is
// missing.
namespace
{
using namespace CEGUI;

class SFalContainerWindowTest : public TContainerTest
{
protected:
    /// The colours of the quads one draw of `window` adds.
    std::vector<colour> Draw(Window* window)
    {
        FakeGeometryBuffer& drawn = static_cast<FakeGeometryBuffer&>(*window->getGeometryBuffer());
        const size_t before = drawn.Quads().size();
        window->getWindowRenderer()->render();
        std::vector<colour> colours;
        const std::vector<FakeGeometryBuffer::Quad> quads = drawn.Quads();
        for (size_t i = before; i < quads.size(); ++i)
            colours.push_back(quads[i].colours[0]);
        return colours;
    }
};

TEST_F(SFalContainerWindowTest, DrawsTheCommonWindowStates)
{
    Window* box = Make(SContainerWindow::WidgetTypeName, "box", sheet, 10, 10, 100, 80);
    box->setWindowRenderer(SFalContainerWindow::TypeName);
    box->setLookNFeel("Common/Window");
    EXPECT_EQ(box->getWindowRenderer()->getClass(), String("Window"));
    // "WF" red, "NFD" yellow in "CommonWindow.looknfeel".
    EXPECT_EQ(Draw(box), std::vector<colour>{colour(0xFFFF0000u)});
    box->setProperty("FrameEnabled", "False");
    // Disabling the parent, not the box, is enough to select the disabled state; with the frame
    // off as well, the one quad turns from red to yellow.
    sheet->disable();
    EXPECT_EQ(Draw(box), std::vector<colour>{colour(0xFFFFFF00u)});
    sheet->enable();
}

TEST_F(SFalContainerWindowTest, WithoutALookItLogsItsOwnNameAndDrawsNothing)
{
    Window* box = Make(SContainerWindow::WidgetTypeName, "box", sheet, 10, 10, 100, 80);
    box->setWindowRenderer(SFalContainerWindow::TypeName);
    EXPECT_TRUE(Draw(box).empty());
    // One message for the one Draw, under this renderer's own name; the zero below shows that the
    // common name is not logged as well.
    EXPECT_EQ(log.Count("SFalContainerWindow::render: wlf is null. "), 1u);
    EXPECT_EQ(log.Count("SFalCommonWindow::render: wlf is null. "), 0u);
}
} // namespace
