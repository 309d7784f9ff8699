#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/gameui/widgets/frame/TFrameTest.h"
#include "tests/ui/third/cegui/text/TPixmapTextFont.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/gameui/widgets/slot/SFalGameObject.h"
#include "ui/gameui/widgets/slot/SGameObject.h"
#include "ui/third/cegui/event/Event.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/window/GUISheet.h"
#include "ui/third/cegui/window/WindowManager.h"

// The frame tests' UI system on an 800 x 600 display with the program's window types, the slot
// renderer, the look of this folder's "Slot.looknfeel" (imageset "Look" with its images "White"
// 8 x 8 and "Picture" 16 x 16), the pixmap font "TextFont" as the default font and a GUI sheet
// over the whole display. Windows made here are children of the sheet, destroyed with it.
class TSlotTest : public TFrameTest
{
protected:
    TSlotTest()
    {
        renderer.setDisplaySize(CEGUI::Size(800.0f, 600.0f));
        provider.setResourceGroupDirectory("looknfeels", TOLVEK_SLOT_TEST_DATA);
        look = &CEGUI::ImagesetManager::getSingleton().create("Look", renderer.createTexture());
        look->defineImage("White", CEGUI::Rect(0, 0, 8, 8), CEGUI::Point(0, 0));
        look->defineImage("Picture", CEGUI::Rect(16, 0, 32, 16), CEGUI::Point(0, 0));
        CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecification("Slot.looknfeel",
                                                                             "looknfeels");
        font = &MakePixmapTextFont(renderer);
        CEGUI::System::getSingleton().setDefaultFont(font);
        RegisterWindowFactories();
        CEGUI::WindowRendererManager::getSingleton()
            .addFactory<CEGUI::TplWindowRendererFactory<CEGUI::SFalGameObject>>();
        sheet = CEGUI::WindowManager::getSingleton().createWindow(CEGUI::GUISheet::WidgetTypeName,
                                                                  "sheet");
        windows.push_back(sheet);
        sheet->setArea(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0));
        CEGUI::System::getSingleton().setGUISheet(sheet);
    }

    /// A slot of window type `type` named `name` at (100, 100), 40 x 40 (its icon area
    /// (4, 4)-(36, 36)), of object type `objType`, drawn in look `lookName`.
    CEGUI::SGameObject* MakeSlot(const char* name, int objType, const char* lookName = "Game/Slot",
                                 const char* type = CEGUI::SGameObject::WidgetTypeName)
    {
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow(type, name);
        window->setArea(CEGUI::UDim(0, 100), CEGUI::UDim(0, 100), CEGUI::UDim(0, 40),
                        CEGUI::UDim(0, 40));
        sheet->addChildWindow(window);
        window->setWindowRenderer(CEGUI::SFalGameObject::TypeName);
        window->setLookNFeel(lookName);
        auto* slot = static_cast<CEGUI::SGameObject*>(window);
        slot->SetObjType(objType);
        return slot;
    }
    /// Counts the firings of event `id` on `window`.
    void Count(CEGUI::Window* window, int id, int& counter)
    {
        window->subscribeEvent(id, CEGUI::Event::Subscriber(
                                       [&counter](const CEGUI::EventArgs&)
                                       {
                                           ++counter;
                                           return true;
                                       }));
    }
    /// What one draw of `slot` adds, run by run: "I" an image of imageset "Look", "W" a wipe
    /// (24 untextured vertices), "T" glyphs of the font, "?" anything else.
    std::string DrawnRuns(CEGUI::SGameObject* slot)
    {
        auto& drawn = static_cast<FakeGeometryBuffer&>(*slot->getGeometryBuffer());
        drawn.runs.clear();
        slot->getWindowRenderer()->render();
        std::string kinds;
        for (const FakeGeometryBuffer::Run& run : drawn.runs)
        {
            if (run.texture == look->getTexture())
                kinds += 'I';
            else if (run.texture == nullptr && run.vertices.size() == 24)
                kinds += 'W';
            else if (run.texture == font->getImageset()->getTexture())
                kinds += 'T';
            else
                kinds += '?';
        }
        return kinds;
    }

    CEGUI::Imageset* look = nullptr;
    CEGUI::PixmapFont* font = nullptr;
    CEGUI::Window* sheet = nullptr;
};
