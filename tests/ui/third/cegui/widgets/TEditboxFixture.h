#pragma once

#include "engine/base/system/STime.h"
#include "tests/ui/third/cegui/falagard/TStaticRendererFixture.h"
#include "ui/third/cegui/event/Event.h"
#include "ui/third/cegui/event/InputEvent.h"
#include "ui/third/cegui/falagard/FalagardEditbox.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/Editbox.h"

#include <memory>
#include <string>
#include <vector>

// An edit box whose handlers and drawing a test can call directly.
class TEditbox : public CEGUI::Editbox
{
public:
    explicit TEditbox(const char* name)
        : Editbox(CEGUI::String(WidgetTypeName), CEGUI::String(name))
    {
    }
    using Editbox::drawSelf;
    using Editbox::onCaptureLost;
    using Editbox::onCharacter;
    using Editbox::onKeyDown;
    using Editbox::onMouseButtonDown;
    using Editbox::onMouseButtonUp;
    using Editbox::onMouseDoubleClicked;
    using Editbox::onMouseMove;
    using Editbox::onMouseTripleClicked;
    using Editbox::onTouchDoubleClick;
    using Editbox::onTouchDown;
    using Editbox::onTouchMove;
    using Editbox::onTouchUp;
};

// The static-renderer fixture (System over the fake renderer, DejaVu Sans at size 16 as the
// default font, the stock renderers registered) with the test skin's look "Look/Editbox" read
// from its file, over a stand-in "Look" imageset whose image "White" the look draws. A sheet
// covers the display; edit boxes made here sit on it at (100, 100), 200 x 30 unless sized
// otherwise, so that their text area "EditTextArea" is (4, 2)-(196, 28) in window pixels. The
// millisecond clock that times taps is a test clock.
class TEditboxFixture : public TStaticRendererFixture
{
protected:
    static constexpr float BOX_X = 100.0f;
    static constexpr float BOX_Y = 100.0f;
    static constexpr float AREA_LEFT = 4.0f;
    static constexpr float AREA_TOP = 2.0f;

    void SetUp() override
    {
        STimeSetTestMilliSecondes(1000000);
        TStaticRendererFixture::SetUp();
        module.registerAllFactories();
        CEGUI::Imageset& look = CEGUI::ImagesetManager::getSingleton().create("Look", *iconTexture);
        look.defineImage("White", CEGUI::Rect(0, 16, 8, 24), CEGUI::Point(0, 0));
        provider.setResourceGroupDirectory("looknfeels", TOLVEK_UI_TEST_DATA "/ui/looknfeel");
        CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecification("Look.looknfeel",
                                                                             "looknfeels");
        sheet =
            std::make_unique<CEGUI::Window>(CEGUI::String("DefaultWindow"), CEGUI::String("sheet"));
        sheet->setDestroyedByParent(false);
        sheet->setArea(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, 1024),
                       CEGUI::UDim(0, 768));
        CEGUI::System::getSingleton().setGUISheet(sheet.get());
        log->Clear();
    }

    void TearDown() override
    {
        for (auto& box : boxes)
            box->destroy();
        boxes.clear();
        CEGUI::System::getSingleton().setGUISheet(nullptr);
        sheet->destroy();
        sheet.reset();
        TStaticRendererFixture::TearDown();
        STimeClearTestClock();
    }

    /// An edit box on the sheet holding `text`, with the skin's renderer and look unless
    /// `skinned` is false.
    TEditbox& MakeBox(const char* text, bool skinned = true, float width = 200.0f)
    {
        boxes.push_back(std::make_unique<TEditbox>("box"));
        TEditbox& box = *boxes.back();
        box.setDestroyedByParent(false);
        sheet->addChildWindow(&box);
        box.setArea(CEGUI::UDim(0, BOX_X), CEGUI::UDim(0, BOX_Y), CEGUI::UDim(0, width),
                    CEGUI::UDim(0, 30));
        box.setFontSize(SIZE);
        if (skinned)
        {
            box.setWindowRenderer(CEGUI::FalagardEditbox::TypeName);
            box.setLookNFeel("Look/Editbox");
        }
        box.setText(text);
        return box;
    }

    static CEGUI::FalagardEditbox& RendererOf(const CEGUI::Window& window)
    {
        return static_cast<CEGUI::FalagardEditbox&>(*window.getWindowRenderer());
    }

    /// Draws the screen, so that injected points find the windows where they are shown.
    static void Draw()
    {
        CEGUI::System::getSingleton().signalRedraw();
        CEGUI::System::getSingleton().renderGUI();
    }

    /// A screen x that a box at the last text offset 0 hit-tests as character `index` of
    /// `text`: one pixel into the character, counted from the window's left edge (hit-testing
    /// ignores the text area's inset, as the stock renderer does).
    float HitX(const char* text, size_t index) const
    {
        const CEGUI::String prefix = CEGUI::String(text).substr(0, index);
        return BOX_X + sans->getTextExtent(prefix, SIZE, 0) + 1.0f;
    }

    /// Journals each firing of `id` on `window` as its number.
    void Watch(CEGUI::Window& window, int id)
    {
        window.subscribeEvent(id, CEGUI::Event::Subscriber(
                                      [this, id](const CEGUI::EventArgs&)
                                      {
                                          events.push_back(id);
                                          return false;
                                      }));
    }

    std::unique_ptr<CEGUI::Window> sheet;
    std::vector<std::unique_ptr<TEditbox>> boxes;
    std::vector<int> events;
};
