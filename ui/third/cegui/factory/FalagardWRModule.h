#pragma once

#include "ui/third/cegui/factory/WindowRendererModule.h"

namespace CEGUI
{
/// The module of the stock look-driven renderers ("Falagard/..."). Its list keeps the stock
/// order: "Falagard/Button", "Falagard/Default", "Falagard/Editbox", "Falagard/FrameWindow",
/// "Falagard/ItemEntry", "Falagard/Listbox", "Falagard/Menubar", "Falagard/MenuItem",
/// "Falagard/MultiLineEditbox", "Falagard/PopupMenu", "Falagard/ProgressBar",
/// "Falagard/ScrollablePane", "Falagard/Scrollbar", "Falagard/Slider", "Falagard/Static",
/// "Falagard/StaticImage", "Falagard/StaticText", "Falagard/SystemButton", "Falagard/TabButton",
/// "Falagard/TabControl", "Falagard/Titlebar", "Falagard/ToggleButton", "Falagard/Tooltip",
/// "Falagard/ItemListbox", "Falagard/Tree"; each renderer joins at its place as its class is
/// built. The game's module derives from it and appends its own renderers.
class FalagardWRModule : public WindowRendererModule
{
public:
    FalagardWRModule();
};
} // namespace CEGUI
