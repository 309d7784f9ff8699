#pragma once

namespace CEGUI
{
class WindowFactory;
}

/// One window type of the program's widgets: its type name (the factory's own) and its factory.
struct SWidgetFactoryRow
{
    const char* name;
    CEGUI::WindowFactory* factory;
};

/// The program's widget factories, each row filled by its widget, in their fixed order
/// ("CEGUI/AnimWindow", "CEGUI/Animate", "CEGUI/BlendWindow", "CEGUI/SComboBox",
/// "CEGUI/CommonWindow", "CEGUI/SDate", "CEGUI/LayoutEditBox", "CEGUI/SHelpButton",
/// "CEGUI/GameObject", "CEGUI/Lable", "CEGUI/SMultiLineEditor", "CEGUI/SMultiProgressBar",
/// "CEGUI/SProgressBar", "CEGUI/SPushButton", "CEGUI/Table", "CEGUI/GameTooltip",
/// "CEGUI/GameTooltipPage", "CEGUI/STree", "CEGUI/Video", "CEGUI/ContainerWindow",
/// "CEGUI/LoopScrollWindow", "CEGUI/SPathWindow", "CEGUI/SSwitchWindow", "CEGUI/PageContainer",
/// "CEGUI/SlideContainer", "CEGUI/MoveContainer", "CEGUI/SelectContainer"), ended by a row
/// whose name is null.
extern const SWidgetFactoryRow WidgetFactoryTable[];

/// Hands the factory of each row of `rows`, up to the row with the null name, to the window
/// factory manager. A type that has a factory already keeps it (the manager logs that it is
/// registered). Nothing without the UI system's factory manager.
void RegisterFactoryRows(const SWidgetFactoryRow* rows);

/// Registers the program's window types: every row of WidgetFactoryTable, then the template
/// factories of the tab button and of the switch button, in that order. Called by the UI
/// manager once the UI system exists, and again after each reload of the UI resources; a second
/// call keeps the first factories.
void RegisterWindowFactories();
