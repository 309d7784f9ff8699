#pragma once

#include "tests/ui/third/cegui/input/TInputFixture.h"
#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/widgets/ButtonBase.h"

#include <algorithm>
#include <string>

// A button of class `Base` whose handlers tests call directly, with its state forced where a
// test needs one that input cannot reach.
template <typename Base> class TButtonOf : public TInputWindowOf<Base>
{
public:
    using TInputWindowOf<Base>::TInputWindowOf;
    using Base::onCaptureLost;

    void Force(bool pushed, bool hovering)
    {
        this->d_pushed = pushed;
        this->d_hovering = hovering;
    }
};

// The input fixture with a GUI sheet over the 1024 x 768 display: buttons go on it at the
// boxes tests give, and the screen is drawn so that points map as it shows them.
class TButtonFixture : public TInputFixture
{
protected:
    TButtonFixture()
    {
        sheet = MakeSheet("sheet");
        Draw();
    }

    /// A button of class `T` on the sheet at (x, y), `width` x `height` pixels.
    template <typename T>
    T* MakeButton(const char* name, float x, float y, float width = 100.0f, float height = 50.0f)
    {
        T* const button = Make<T>(name);
        sheet->addChildWindow(button);
        button->setArea(Box(x, y, width, height));
        Draw();
        return button;
    }

    /// Draws the screen (redraw reasons are cleared).
    static void Draw()
    {
        Sys().signalRedraw();
        Sys().renderGUI();
    }

    static CEGUI::URect Box(float x, float y, float width, float height)
    {
        return CEGUI::URect(CEGUI::UDim(0, x), CEGUI::UDim(0, y), CEGUI::UDim(0, x + width),
                            CEGUI::UDim(0, y + height));
    }

    /// How often "<window> <id>" is in the journal.
    long Fired(const CEGUI::Window* window, int id) const
    {
        const std::string label = std::string(window->getName().c_str()) + " " + std::to_string(id);
        return std::count(journal.begin(), journal.end(), label);
    }

    /// A left click of the mouse: the cursor to (x, y), pressed there, released at (ux, uy).
    static void Click(float x, float y, float ux, float uy)
    {
        Sys().injectMousePosition(x, y);
        Sys().injectMouseButtonDown(CEGUI::LeftButton);
        Sys().injectMousePosition(ux, uy);
        Sys().injectMouseButtonUp(CEGUI::LeftButton);
    }

    /// A tap: touch 0 down at (x, y) and up at (ux, uy).
    static void Tap(float x, float y, float ux, float uy)
    {
        Sys().injectTouchDown(0, x, y);
        Sys().injectTouchUp(0, ux, uy);
    }

    TInputSheet* sheet = nullptr;
};
