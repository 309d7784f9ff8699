/*
 * Connects the program's widget classes to the UI toolkit, so that windows can be created from a
 * type name. Most types come from a table of static factory objects, which is walked up to its
 * null-named end row and handed to the factory manager. Two button types have no row and are added
 * through the manager's template call instead. Registration may be repeated, and both ways leave
 * an existing factory in place.
 */
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"

#include "ui/gameui/widgets/button/SHelpButton.h"
#include "ui/gameui/widgets/button/SPushButton.h"
#include "ui/gameui/widgets/button/SSwitchButton.h"
#include "ui/gameui/widgets/button/STabButton.h"
#include "ui/gameui/widgets/container/SContainerWindow.h"
#include "ui/gameui/widgets/container/SLoopScrollWindow.h"
#include "ui/gameui/widgets/container/SMoveContainer.h"
#include "ui/gameui/widgets/container/SPageContainer.h"
#include "ui/gameui/widgets/container/SSelectContainer.h"
#include "ui/gameui/widgets/container/SSlideContainer.h"
#include "ui/gameui/widgets/date/SDate.h"
#include "ui/gameui/widgets/media/SAnimate.h"
#include "ui/gameui/widgets/media/SBlendWindow.h"
#include "ui/gameui/widgets/media/SVideo.h"
#include "ui/gameui/widgets/progress/SMultiProgressBar.h"
#include "ui/gameui/widgets/progress/SProgressBar.h"
#include "ui/gameui/widgets/scene/SAnimWindow.h"
#include "ui/gameui/widgets/slot/SGameObject.h"
#include "ui/gameui/widgets/table/STable.h"
#include "ui/gameui/widgets/text/SComboBox.h"
#include "ui/gameui/widgets/text/SEditBox.h"
#include "ui/gameui/widgets/text/SLable.h"
#include "ui/gameui/widgets/text/SMultiLineEditor.h"
#include "ui/gameui/widgets/text/STooltip.h"
#include "ui/gameui/widgets/text/STooltipPage.h"
#include "ui/gameui/widgets/tree/STree.h"
#include "ui/gameui/widgets/window/SCommonWindow.h"
#include "ui/gameui/widgets/window/SPathWindow.h"
#include "ui/gameui/widgets/window/SSwitchWindow.h"
#include "ui/third/cegui/factory/WindowFactoryManager.h"

// Each widget adds its row at its place in the order the header lists, as the widget is built.
const SWidgetFactoryRow WidgetFactoryTable[] = {
    {"CEGUI/AnimWindow", &CEGUI::SAnimWindowFactory::Instance},
    {"CEGUI/Animate", &CEGUI::SAnimateFactory::Instance},
    {"CEGUI/BlendWindow", &CEGUI::SBlendWindowFactory::Instance},
    {"CEGUI/SComboBox", &CEGUI::SComboBoxFactory::Instance},
    {"CEGUI/CommonWindow", &CEGUI::SCommonWindowFactory::Instance},
    {"CEGUI/SDate", &CEGUI::SDateFactory::Instance},
    {"CEGUI/LayoutEditBox", &CEGUI::SEditBoxFactory::Instance},
    {"CEGUI/SHelpButton", &CEGUI::SHelpButtonFactory::Instance},
    {"CEGUI/GameObject", &CEGUI::SGameObjectFactory::Instance},
    {"CEGUI/Lable", &CEGUI::SLableFactory::Instance},
    {"CEGUI/SMultiLineEditor", &CEGUI::SMultiLineEditorFactory::Instance},
    {"CEGUI/SMultiProgressBar", &CEGUI::SMultiProgressBarFactory::Instance},
    {"CEGUI/SProgressBar", &CEGUI::SProgressBarFactory::Instance},
    {"CEGUI/SPushButton", &CEGUI::SPushButtonFactory::Instance},
    {"CEGUI/Table", &CEGUI::STableFactory::Instance},
    {"CEGUI/GameTooltip", &CEGUI::STooltipFactory::Instance},
    {"CEGUI/GameTooltipPage", &CEGUI::STooltipPageFactory::Instance},
    {"CEGUI/STree", &CEGUI::STreeFactory::Instance},
    {"CEGUI/Video", &CEGUI::SVideoFactory::Instance},
    {"CEGUI/ContainerWindow", &CEGUI::SContainerWindowFactory::Instance},
    {"CEGUI/LoopScrollWindow", &CEGUI::SLoopScrollWindowFactory::Instance},
    {"CEGUI/SPathWindow", &CEGUI::SPathWindowFactory::Instance},
    {"CEGUI/SSwitchWindow", &CEGUI::SSwitchWindowFactory::Instance},
    {"CEGUI/PageContainer", &CEGUI::SPageWindowFactory::Instance},
    {"CEGUI/SlideContainer", &CEGUI::SSlideWindowFactory::Instance},
    {"CEGUI/MoveContainer", &CEGUI::SMoveWindowFactory::Instance},
    {"CEGUI/SelectContainer", &CEGUI::SSelectWindowFactory::Instance},
    {nullptr, nullptr},
};

// A row's name serves only to find the end of the table; the manager gets nothing but the factory.
// Editing a name here therefore does not rename the window type.
void RegisterFactoryRows(const SWidgetFactoryRow* rows)
{
    CEGUI::WindowFactoryManager* manager = CEGUI::WindowFactoryManager::getSingletonPtr();
    // Both pointers are checked before the walk, so a call before the manager exists does nothing
    // and can be repeated later.
    if (manager == nullptr || rows == nullptr)
        return;
    // The end is a null name pointer, so a table without that last row would be read past its end.
    // The factory pointer is passed on unchecked: a row with a name needs a factory.
    for (const SWidgetFactoryRow* row = rows; row->name != nullptr; ++row)
        manager->addFactory(row->factory);
}

void RegisterWindowFactories()
{
    // Needs no check before it, as the function tests for the manager itself.
    RegisterFactoryRows(WidgetFactoryTable);
    CEGUI::WindowFactoryManager* manager = CEGUI::WindowFactoryManager::getSingletonPtr();
    // Tested again because the call above returns without telling whether a manager was there, and
    // the lines below dereference it.
    if (manager == nullptr)
        return;
    // The template factories are owned by the manager: a reload keeps the first one.
    if (!manager->isFactoryPresent(CEGUI::STabButton::WidgetTypeName))
        manager->addFactory<CEGUI::STabButton>();
    // Each type is tested on its own, so one that is absent is still added when the other is
    // already present.
    if (!manager->isFactoryPresent(CEGUI::SSwitchButton::WidgetTypeName))
        manager->addFactory<CEGUI::SSwitchButton>();
}
