/*
 * Builds the list of window renderers that the UI can create by name, and holds it in one shared
 * module object. Construction only appends a registerer for each renderer class; the list is
 * emptied of its objects again on destruction. Each renderer's header is needed here because the
 * template uses the class and its TypeName.
 */
#include "ui/gameui/widgets/frame/SFalModule.h"

#include "ui/gameui/widgets/button/SFalSwitchButton.h"
#include "ui/gameui/widgets/container/SFalContainerWindow.h"
#include "ui/gameui/widgets/container/SFalLoopScrollWindow.h"
#include "ui/gameui/widgets/container/SFalSelectContainer.h"
#include "ui/gameui/widgets/date/SFalDate.h"
#include "ui/gameui/widgets/media/SFalAnimate.h"
#include "ui/gameui/widgets/media/SFalBlendWindow.h"
#include "ui/gameui/widgets/media/SFalVideo.h"
#include "ui/gameui/widgets/progress/SFalMultiProgressBar.h"
#include "ui/gameui/widgets/scene/SFalAnimWindow.h"
#include "ui/gameui/widgets/slot/SFalGameObject.h"
#include "ui/gameui/widgets/table/SFalTable.h"
#include "ui/gameui/widgets/table/SFalTableContainer.h"
#include "ui/gameui/widgets/text/SFalEditBox.h"
#include "ui/gameui/widgets/text/SFalLable.h"
#include "ui/gameui/widgets/text/SFalTooltip.h"
#include "ui/gameui/widgets/text/SFalTooltipPage.h"
#include "ui/gameui/widgets/window/SFalCommonWindow.h"
#include "ui/gameui/widgets/window/SFalPathWindow.h"

namespace CEGUI
{
// The base class constructor has already run, so these entries follow whatever it put in the
// registry.
SFalModule::SFalModule()
{
    // The program's renderers are added here with addRenderer<...>() in the order the header
    // lists, as each is built.
    addRenderer<SFalAnimWindow>();
    addRenderer<SFalAnimate>();
    addRenderer<SFalBlendWindow>();
    addRenderer<SFalCommonWindow>();
    addRenderer<SFalDate>();
    addRenderer<SFalEditBox>();
    addRenderer<SFalGameObject>();
    addRenderer<SFalLable>();
    addRenderer<SFalMultiProgressBar>();
    addRenderer<SFalTableContainer>();
    addRenderer<SFalTable>();
    addRenderer<SFalTooltip>();
    addRenderer<SFalTooltipPage>();
    addRenderer<SFalVideo>();
    addRenderer<SFalContainerWindow>();
    addRenderer<SFalLoopScrollWindow>();
    addRenderer<SFalPathWindow>();
    addRenderer<SFalSwitchButton>();
    addRenderer<SFalSelectContainer>();
}

SFalModule::~SFalModule()
{
    // Only the objects go; the vector keeps its length with null entries, which the base
    // destructor then finds.
    for (std::unique_ptr<WRFactoryRegisterer>& registerer : d_registry)
        registerer.reset();
}
} // namespace CEGUI

CEGUI::SFalModule* GetFalModule()
{
    // Built on first use, not during static initialisation. The function keeps ownership, so
    // callers must not delete the pointer.
    static CEGUI::SFalModule module;
    return &module;
}
