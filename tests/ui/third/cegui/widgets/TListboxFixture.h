#pragma once

#include "tests/ui/third/cegui/falagard/TStaticRendererFixture.h"
#include "ui/third/cegui/event/Event.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/widgets/Listbox.h"
#include "ui/third/cegui/widgets/ListboxTextItem.h"
#include "ui/third/cegui/widgets/Scrollbar.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <memory>
#include <string>
#include <vector>

// What a recording item was asked to draw.
struct TItemDraw
{
    std::string name;
    CEGUI::Rect target;
    float alpha;
    CEGUI::Rect clipper;
    CEGUI::uint glyphType;
    float scale;
};

// A list item of a fixed size that journals its draws and its deletion.
class TRecordingItem : public CEGUI::ListboxItem
{
public:
    TRecordingItem(const char* text, float width, float height, std::vector<TItemDraw>* journal,
                   int* deleted = nullptr)
        : ListboxItem(text), m_width(width), m_height(height), m_journal(journal),
          m_deleted(deleted)
    {
    }
    ~TRecordingItem() override
    {
        if (m_deleted)
            ++*m_deleted;
    }
    CEGUI::Size getPixelSize() const override { return CEGUI::Size(m_width, m_height); }
    void draw(CEGUI::GeometryBuffer&, const CEGUI::Rect& target, float alpha,
              const CEGUI::Rect* clipper, CEGUI::uint glyphType, float scale) const override
    {
        if (m_journal)
            m_journal->push_back({getText().c_str(), target, alpha,
                                  clipper ? *clipper : CEGUI::Rect(-1, -1, -1, -1), glyphType,
                                  scale});
    }

private:
    float m_width;
    float m_height;
    std::vector<TItemDraw>* m_journal;
    int* m_deleted;
};

// The static-renderer fixture (System over the fake renderer, DejaVu Sans the default font) with
// a list look "T/Listbox": its item area "ItemRenderingArea" 5 pixels inside the list, narrowed
// to leave 25 pixels on the right while the vertical scroll bar shows
// ("ItemRenderingAreaVScroll") and on both sides with both bars ("ItemRenderAreaHVScroll", the
// second naming); the scroll bars "T/Scrollbar" (each with a 20-pixel thumb) along the right and
// bottom edges; its states "Enabled" FF0000E0 and "Disabled" FF0000D0 fill it with "Gold". A
// sheet covers the display; lists made here sit on it at (100, 100), 200 x 100, so that the
// item area is (105, 105)-(295, 195) on the screen.
class TListboxFixture : public TStaticRendererFixture
{
protected:
    static constexpr float LIST_X = 100.0f;
    static constexpr float LIST_Y = 100.0f;
    static constexpr float AREA_INSET = 5.0f;

    void SetUp() override
    {
        TStaticRendererFixture::SetUp();
        LoadLooks(ScrollbarLook() + ListLook() + ExtraLooks());
        sheet = CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "sheet");
        sheet->setArea(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(0, 1024),
                       CEGUI::UDim(0, 768));
        CEGUI::System::getSingleton().setGUISheet(sheet);
        log->Clear();
    }

    void TearDown() override
    {
        CEGUI::System::getSingleton().setGUISheet(nullptr);
        CEGUI::WindowManager::getSingleton().destroyWindow(sheet);
        CEGUI::WindowManager::getSingleton().cleanDeadPool();
        TStaticRendererFixture::TearDown();
    }

    /// Looks a derived fixture adds.
    virtual std::string ExtraLooks() const { return ""; }

    static std::string Edge(const char* type, const std::string& dim)
    {
        return std::string("<Dim type=\"") + type + "\">" + dim + "</Dim>";
    }
    static std::string Abs(float value)
    {
        return "<AbsoluteDim value=\"" + std::to_string(value) + "\" />";
    }
    static std::string Rel(const char* type, float offset)
    {
        return std::string("<UnifiedDim scale=\"1\" offset=\"") + std::to_string(offset) +
               "\" type=\"" + type + "\" />";
    }
    /// An area from (left, top) to the window's right and bottom less `right` and `bottom`.
    static std::string Inset(float left, float top, float right, float bottom)
    {
        return "<Area>" + Edge("LeftEdge", Abs(left)) + Edge("TopEdge", Abs(top)) +
               Edge("RightEdge", Rel("RightEdge", -right)) +
               Edge("BottomEdge", Rel("BottomEdge", -bottom)) + "</Area>";
    }
    static std::string NamedArea(const char* name, const std::string& area)
    {
        return std::string("<NamedArea name=\"") + name + "\">" + area + "</NamedArea>";
    }

    static std::string ScrollbarLook()
    {
        return "<WidgetLook name=\"T/Scrollbar\">" +
               NamedArea("ThumbTrackArea", Inset(0, 0, 0, 0)) +
               "<Child type=\"CEGUI/Thumb\" nameSuffix=\"__auto_thumb__\"><Area>" +
               Edge("LeftEdge", Abs(0)) + Edge("TopEdge", Abs(0)) + Edge("Width", Abs(20)) +
               Edge("Height", Abs(20)) +
               "</Area></Child><StateImagery name=\"Enabled\" /><StateImagery name=\"Disabled\" "
               "/></WidgetLook>";
    }

    static std::string ListLook()
    {
        const std::string vertArea = "<Area>" + Edge("LeftEdge", Rel("RightEdge", -20)) +
                                     Edge("TopEdge", Abs(0)) + Edge("Width", Abs(20)) +
                                     Edge("BottomEdge", Rel("BottomEdge", 0)) + "</Area>";
        const std::string horzArea =
            "<Area>" + Edge("LeftEdge", Abs(0)) + Edge("TopEdge", Rel("BottomEdge", -20)) +
            Edge("RightEdge", Rel("RightEdge", 0)) + Edge("Height", Abs(20)) + "</Area>";
        return "<WidgetLook name=\"T/Listbox\">" +
               NamedArea("ItemRenderingArea", Inset(AREA_INSET, AREA_INSET, 5, 5)) +
               NamedArea("ItemRenderingAreaVScroll", Inset(AREA_INSET, AREA_INSET, 25, 5)) +
               NamedArea("ItemRenderAreaHVScroll", Inset(AREA_INSET, AREA_INSET, 25, 25)) +
               "<Child type=\"CEGUI/Scrollbar\" nameSuffix=\"__auto_vscrollbar__\" "
               "renderer=\"Falagard/Scrollbar\" look=\"T/Scrollbar\">" +
               vertArea +
               "<Property name=\"VerticalScrollbar\" value=\"True\" /></Child>"
               "<Child type=\"CEGUI/Scrollbar\" nameSuffix=\"__auto_hscrollbar__\" "
               "renderer=\"Falagard/Scrollbar\" look=\"T/Scrollbar\">" +
               horzArea + "</Child>" + Drawn("Enabled", "FF0000E0") +
               Drawn("Disabled", "FF0000D0") + "</WidgetLook>";
    }

    /// A list of `type` on the sheet called `name`; skinned with the list look unless
    /// `skinned` is false.
    CEGUI::Listbox& MakeList(const char* name = "list", bool skinned = true,
                             const char* type = CEGUI::Listbox::WidgetTypeName)
    {
        CEGUI::Window* made = CEGUI::WindowManager::getSingleton().createWindow(type, name);
        auto& list = dynamic_cast<CEGUI::Listbox&>(*made);
        sheet->addChildWindow(&list);
        list.setArea(CEGUI::UDim(0, LIST_X), CEGUI::UDim(0, LIST_Y), CEGUI::UDim(0, 200),
                     CEGUI::UDim(0, 100));
        if (skinned)
        {
            list.setWindowRenderer("Falagard/Listbox");
            list.setLookNFeel("T/Listbox");
        }
        return list;
    }

    /// Draws the screen, so that injected points find the windows where they are shown.
    static void Draw()
    {
        CEGUI::System::getSingleton().signalRedraw();
        CEGUI::System::getSingleton().renderGUI();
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

    CEGUI::Window* sheet = nullptr;
    std::vector<int> events;
};
