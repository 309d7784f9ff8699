/*
 * Places an existing window in a table cell. The item stores the window's name and not a pointer,
 * and looks the window up again through FindWindow for each operation, so a window destroyed
 * elsewhere is simply not found. SetOwnerWindow attaches and shows the window, Draw only moves it,
 * and the destructor destroys or detaches it.
 */
#include "ui/gameui/widgets/table/STableWindowItem.h"

#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

namespace CEGUI
{
namespace
{
void LogWindowItemMessage(const char* message)
{
    // Without a System the message is dropped, so this can be called during start and shutdown.
    if (System* system = System::getSingletonPtr())
        system->logMessage(String(message));
}
} // namespace

STableWindowItem::STableWindowItem(const String& windowName, int32_t autoDelete)
    : m_WindowName(windowName), m_AutoDelete(autoDelete)
{
}

STableWindowItem::~STableWindowItem()
{
    Window* window = FindWindow();
    if (window == nullptr)
        return;
    // Destroying is the last use of the pointer, hence the return before the detaching code.
    // Without auto-delete the window outlives the cell, out of its parent and hidden, and can be
    // given to another item.
    if (m_AutoDelete != 0)
    {
        WindowManager::getSingleton().destroyWindow(window);
        return;
    }
    if (Window* parent = window->getParent())
        parent->removeChildWindow(window);
    window->hide();
}

Window* STableWindowItem::FindWindow() const
{
    const WindowManager* windows = WindowManager::getSingletonPtr();
    // The manager itself may be absent, which counts as no window. Presence is tested first so
    // that getWindow is asked only for a name that exists.
    if (windows == nullptr || !windows->isWindowPresent(m_WindowName))
        return nullptr;
    return windows->getWindow(m_WindowName);
}

void STableWindowItem::SetOwnerWindow(Window* owner)
{
    // The owner is stored even when the window turns out to be missing; only the attaching is
    // skipped then.
    STableItem::SetOwnerWindow(owner);
    if (owner == nullptr)
        return;
    Window* window = FindWindow();
    if (window == nullptr)
    {
        LogWindowItemMessage("STableWindowItem::SetOwnerWindow: pWnd is null. ");
        return;
    }
    owner->addChildWindow(window);
    // Undoes the hide that an earlier item's destructor may have left on the window.
    window->show();
}

void STableWindowItem::Draw(GeometryBuffer& /*buffer*/, const Rect& cell, const Rect* /*clip*/,
                            const ColourRect& /*colours*/, uint32_t /*glyphType*/, float /*scale*/)
{
    Window* window = FindWindow();
    if (window == nullptr)
    {
        LogWindowItemMessage("STableWindowItem::Draw: pWnd is null. ");
        return;
    }
    const Size& size = window->getPixelSize();
    // The zeros leave the position to the pixel offsets. In a cell at x 100 and 80 wide, a window
    // 50 wide goes to 100 + (80 - 50) * 0.5 = 115; one 100 wide goes to 90 and overhangs both
    // sides equally.
    window->setPosition(0.0f, cell.d_left + (cell.getWidth() - size.d_width) * 0.5f, 0.0f,
                        cell.d_top + (cell.getHeight() - size.d_height) * 0.5f);
}

float STableWindowItem::GetHeight(float /*width*/)
{
    const Window* window = FindWindow();
    return window != nullptr ? window->getAbsoluteHeight() : 0.0f;
}

STableWindowItem* CreateTableWindowItem(const char* name, bool autoDelete)
{
    if (name == nullptr)
        return nullptr;
    const WindowManager* windows = WindowManager::getSingletonPtr();
    // The window has to exist when the cell is made; later its absence is tolerated.
    if (windows == nullptr || !windows->isWindowPresent(String(name)))
        return nullptr;
    return new STableWindowItem(String(name), autoDelete ? 1 : 0);
}

STableWindowItem* CreateTableWindowItem(Window* window, bool autoDelete)
{
    if (window == nullptr)
        return nullptr;
    // Only the name is kept, so the item follows whichever window bears it at the time of use.
    return new STableWindowItem(window->getName(), autoDelete ? 1 : 0);
}
} // namespace CEGUI
