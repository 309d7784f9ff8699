#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/gameui/widgets/window/TCommonWindowTest.h"
#include "tests/ui/third/cegui/render/FakeGeometryBuffer.h"
#include "tests/ui/third/cegui/text/TPixmapTextFont.h"
#include "ui/gameui/widgets/frame/SUIEventIds.h"
#include "ui/gameui/widgets/text/SEditBox.h"
#include "ui/gameui/widgets/tree/STree.h"
#include "ui/gameui/widgets/tree/STreeItem.h"
#include "ui/third/cegui/event/EventIds.h"

// The common-window tests' UI system with the pixmap font "TextFont" as the default font (text
// 10 pixels high), the tree's button images ("Open" 12 x 8, "Close" 10 x 12) and helpers that
// make trees on the sheet, count their events and draw them.
class TTreeTest : public TCommonWindowTest
{
protected:
    TTreeTest()
    {
        CEGUI::System::getSingleton().setDefaultFont(&MakePixmapTextFont(renderer));
        openImage = DefineImage("Open", 12.0f, 8.0f);
        closeImage = DefineImage("Close", 10.0f, 12.0f);
        DefineImage("Brush", 4.0f, 4.0f);
    }

    /// A tree `name` at (x, y) of the sheet with its edit box child when `withEditBox`.
    CEGUI::STree* MakeTree(const char* name, bool withEditBox = true, float x = 100.0f,
                           float y = 50.0f, float width = 200.0f, float height = 200.0f)
    {
        auto* tree = static_cast<CEGUI::STree*>(
            Make(CEGUI::STree::WidgetTypeName, name, sheet, x, y, width, height));
        if (withEditBox)
        {
            const CEGUI::String editName =
                CEGUI::String(name) + CEGUI::String(CEGUI::STree::EditBoxNameSuffix);
            CEGUI::Window* box = CEGUI::WindowManager::getSingleton().createWindow(
                CEGUI::SEditBox::WidgetTypeName, editName);
            box->setArea(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, 100),
                         CEGUI::UDim(0, 20));
            static_cast<CEGUI::SEditBox*>(box)->SetUseLayout(true);
            tree->addChildWindow(box);
        }
        tree->initialiseComponents();
        return tree;
    }
    /// Counts `id` fired on `window` into `count`.
    static void Count(CEGUI::Window* window, int id, int& count)
    {
        window->subscribeEvent(id, CEGUI::Event::Subscriber(
                                       [&count](const CEGUI::EventArgs&)
                                       {
                                           ++count;
                                           return false;
                                       }));
    }
    /// The quads one drawing of `tree` adds to its geometry buffer.
    static std::vector<FakeGeometryBuffer::Quad> Draw(CEGUI::STree* tree)
    {
        auto& drawn = static_cast<FakeGeometryBuffer&>(*tree->getGeometryBuffer());
        drawn.reset();
        tree->populateGeometryBuffer();
        return drawn.Quads();
    }
    /// A touch on `tree` at (x, y) of the tree.
    static CEGUI::TouchEventArgs Touch(CEGUI::STree* tree, float x, float y)
    {
        CEGUI::TouchEventArgs args(tree);
        args.position = CEGUI::Vector2(tree->getUnclippedOuterRect().d_left + x,
                                       tree->getUnclippedOuterRect().d_top + y);
        return args;
    }
    static void Tap(CEGUI::STree* tree, float x, float y)
    {
        CEGUI::TouchEventArgs args = Touch(tree, x, y);
        tree->onTouchDown(args);
    }
    static void DoubleTap(CEGUI::STree* tree, float x, float y)
    {
        CEGUI::TouchEventArgs args = Touch(tree, x, y);
        tree->onTouchDoubleClick(args);
    }
    static void Key(CEGUI::STree* tree, uint scancode)
    {
        CEGUI::KeyEventArgs args(tree);
        args.scancode = scancode;
        tree->onKeyDown(args);
    }

    const CEGUI::Image* openImage = nullptr;
    const CEGUI::Image* closeImage = nullptr;
};
