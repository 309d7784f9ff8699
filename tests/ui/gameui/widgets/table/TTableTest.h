#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/ui/gameui/widgets/window/TCommonWindowTest.h"
#include "ui/gameui/widgets/table/SFalTable.h"
#include "ui/gameui/widgets/table/SFalTableContainer.h"
#include "ui/gameui/widgets/table/STable.h"
#include "ui/gameui/widgets/table/STableItem.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/falagard/FalagardDefault.h"

// The table tests' cell: its height is 10 pixels per character of its text, so that a cell's
// height follows its content; it orders by its text and counts its destruction, its resets and
// the heights asked of it, and records the cell and clip rectangles it is drawn with.
class TTableItem : public CEGUI::STableItem
{
public:
    explicit TTableItem(std::string text, int* destroyed = nullptr)
        : text(std::move(text)), m_Destroyed(destroyed)
    {
    }
    ~TTableItem() override
    {
        if (m_Destroyed != nullptr)
            ++*m_Destroyed;
    }

    void Draw(CEGUI::GeometryBuffer&, const CEGUI::Rect& cell, const CEGUI::Rect* clip,
              const CEGUI::ColourRect&, uint32_t, float) override
    {
        drawn.push_back(cell);
        clips.push_back(clip != nullptr ? *clip : CEGUI::Rect());
    }
    void Reset() override { text.clear(); }
    bool IsLessThan(const CEGUI::STableItem& other) const override
    {
        return text < static_cast<const TTableItem&>(other).text;
    }
    float GetHeight(float width) override
    {
        ++heightCalls;
        lastWidth = width;
        return 10.0f * static_cast<float>(text.size());
    }

    std::string text;
    int heightCalls = 0;
    std::vector<CEGUI::Rect> drawn;
    std::vector<CEGUI::Rect> clips;
    float lastWidth = -1.0f;

private:
    int* m_Destroyed;
};

// The common-window tests' UI system (800 x 600) with the table's looks of "Table.looknfeel"
// (a container and two scroll bars, drawn by the stock default renderer) as the skin types
// "Test/Table" and "Test/TableNoBars", the drawn look "Test/TableDrawn" with the table's two
// renderers, and helpers that make tables on the sheet and watch their
// selection event.
class TTableTest : public TCommonWindowTest
{
protected:
    TTableTest()
    {
        provider.setResourceGroupDirectory("tables", TOLVEK_TABLE_TEST_DATA);
        CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecification("Table.looknfeel",
                                                                             "tables");
        CEGUI::WindowRendererManager::getSingleton()
            .addFactory<CEGUI::TplWindowRendererFactory<CEGUI::FalagardDefault>>();
        CEGUI::WindowRendererManager::getSingleton()
            .addFactory<CEGUI::TplWindowRendererFactory<CEGUI::SFalTable>>();
        CEGUI::WindowRendererManager::getSingleton()
            .addFactory<CEGUI::TplWindowRendererFactory<CEGUI::SFalTableContainer>>();
        // Skin types of the looks, as a scheme maps them.
        for (const char* look : {"Test/Table", "Test/TableNoBars"})
            CEGUI::WindowFactoryManager::getSingleton().addFalagardWindowMapping(
                look, CEGUI::STable::WidgetTypeName, look, CEGUI::FalagardDefault::TypeName);
        CEGUI::WindowFactoryManager::getSingleton().addFalagardWindowMapping(
            "Test/TableDrawn", CEGUI::STable::WidgetTypeName, "Test/TableDrawn",
            CEGUI::SFalTable::TypeName);
    }

    /// A table `name` of skin type `type` at (x, y) of the sheet, `width` x `height` pixels.
    CEGUI::STable* MakeTable(const char* name, float x = 100.0f, float y = 50.0f,
                             float width = 200.0f, float height = 200.0f,
                             const char* type = "Test/Table")
    {
        return static_cast<CEGUI::STable*>(Make(type, name, sheet, x, y, width, height));
    }
    /// Counts the selection events of `table`.
    void CountSelections(CEGUI::STable* table)
    {
        table->subscribeEvent(CEGUI::EventSelectionChanged, CEGUI::Event::Subscriber(
                                                                [this](const CEGUI::EventArgs&)
                                                                {
                                                                    ++selections;
                                                                    return false;
                                                                }));
    }

    int selections = 0;
};
