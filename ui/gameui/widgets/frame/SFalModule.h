#pragma once

#include "ui/third/cegui/factory/FalagardWRModule.h"

#include <memory>

namespace CEGUI
{
/// The program's window-renderer module: the stock look-driven renderers first, then the
/// program's own, each registerer named by its renderer type, in this order:
/// "Falagard/AnimWindow", "Falagard/Animate", "Falagard/BlendWindow", "Falagard/CommonWindow",
/// "Falagard/Date", "Falagard/LayoutEditBox", "Falagard/GameObject", "Falagard/Lable",
/// "Falagard/MultiProgressBar", "Falagard/TableContainer", "Falagard/Table",
/// "Falagard/GameTooltip", "Falagard/GameTooltipPage", "Falagard/Video",
/// "Falagard/ContainerWindow", "Falagard/LoopScrollWindow", "Falagard/PathWindow",
/// "Falagard/SwitchButton", "Falagard/SelectContainer" (each joins at its place as its renderer
/// is built). The UI system keeps it and registers the factories a scheme's renderer set names.
class SFalModule : public FalagardWRModule
{
public:
    SFalModule();
    /// Deletes every registerer, the stock ones included, and clears its entry.
    ~SFalModule() override;

protected:
    /// Appends the registerer of renderer class `R` (type name `R::TypeName`).
    template <typename R> void addRenderer()
    {
        d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<R>>());
    }
};
} // namespace CEGUI

/// The program's single renderer module, made on the first call and destroyed at program exit.
CEGUI::SFalModule* GetFalModule();
