/*
 * Fills the module's registry with one registerer object for each of 25 renderer classes. The
 * constructor only creates and stores them; it asks none of them to register anything. Each
 * renderer's header is included because the class is the template argument of its registerer.
 * Adding a renderer therefore takes an include and a `push_back` here.
 */
#include "ui/third/cegui/factory/FalagardWRModule.h"

#include "ui/third/cegui/falagard/FalagardButton.h"
#include "ui/third/cegui/falagard/FalagardDefault.h"
#include "ui/third/cegui/falagard/FalagardEditbox.h"
#include "ui/third/cegui/falagard/FalagardFrameWindow.h"
#include "ui/third/cegui/falagard/FalagardItemEntry.h"
#include "ui/third/cegui/falagard/FalagardItemListbox.h"
#include "ui/third/cegui/falagard/FalagardListbox.h"
#include "ui/third/cegui/falagard/FalagardMenuItem.h"
#include "ui/third/cegui/falagard/FalagardMenubar.h"
#include "ui/third/cegui/falagard/FalagardMultiLineEditbox.h"
#include "ui/third/cegui/falagard/FalagardPopupMenu.h"
#include "ui/third/cegui/falagard/FalagardProgressBar.h"
#include "ui/third/cegui/falagard/FalagardScrollablePane.h"
#include "ui/third/cegui/falagard/FalagardScrollbar.h"
#include "ui/third/cegui/falagard/FalagardSlider.h"
#include "ui/third/cegui/falagard/FalagardStatic.h"
#include "ui/third/cegui/falagard/FalagardStaticImage.h"
#include "ui/third/cegui/falagard/FalagardStaticText.h"
#include "ui/third/cegui/falagard/FalagardSystemButton.h"
#include "ui/third/cegui/falagard/FalagardTabButton.h"
#include "ui/third/cegui/falagard/FalagardTabControl.h"
#include "ui/third/cegui/falagard/FalagardTitlebar.h"
#include "ui/third/cegui/falagard/FalagardToggleButton.h"
#include "ui/third/cegui/falagard/FalagardTooltip.h"
#include "ui/third/cegui/falagard/FalagardTree.h"

namespace CEGUI
{
// Nothing checks for duplicates, so pushing the same class twice would leave two entries for it.
// If an allocation throws part way, the registerers already stored are released with the registry.
FalagardWRModule::FalagardWRModule()
{
    // The stock renderers' registerers go here in the order the header lists, each added with
    // its renderer class.
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardButton>>());
    // Each line instantiates a different template type, chosen at compile time, so the list cannot
    // become a loop over names.
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardDefault>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardEditbox>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardFrameWindow>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardItemEntry>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardListbox>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardMenubar>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardMenuItem>>());
    // The temporary `unique_ptr` is moved into the registry, which then owns the registerer. When
    // the registry grows only pointers move, so a registerer keeps its address.
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardMultiLineEditbox>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardPopupMenu>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardProgressBar>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardScrollablePane>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardScrollbar>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardSlider>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardStatic>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardStaticImage>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardStaticText>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardSystemButton>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardTabButton>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardTabControl>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardTitlebar>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardToggleButton>>());
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardTooltip>>());
    // This entry stands apart from `FalagardItemEntry`, although their includes are neighbours.
    // The includes and the registry follow different orders, so compare them by name when checking
    // that none is left out.
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardItemListbox>>());
    // The last entry; whatever walks the registry from front to back reaches the tree renderer
    // after all the others.
    d_registry.push_back(std::make_unique<TplWRFactoryRegisterer<FalagardTree>>());
}
} // namespace CEGUI
