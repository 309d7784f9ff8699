/*
 * Keeps the content that table cells share and converts it at the boundary: the text setters take
 * the local code page and store UTF-8, and the matching getters convert back. Changing the text or
 * the image asks the owner window to redraw, while changing the tooltip only stores it.
 */
#include "ui/gameui/widgets/table/STableItem.h"

#include "ui/third/cegui/script/ScriptModule.h"
#include "ui/third/cegui/window/Window.h"

namespace CEGUI
{
namespace
{
/// The reason bit of a change that affects drawing.
const uint32 ITEM_REDRAW = 4;
} // namespace

String STableItem::FromAnsi(const char* text)
{
    return String(reinterpret_cast<const utf8*>(String::ansiToUtf8(text)));
}

STableItem::~STableItem()
{
    // A line deletes its cells while a script may still hold one.
    ScriptModule::notifyObjectDestroyed(this, "CEGUI::STableItem");
}

bool STableItem::IsLessThan(const STableItem& other) const
{
    // The image name only breaks ties between equal texts. Two cells equal in both give false
    // either way round, as a strict ordering for sorting requires.
    if (m_Text != other.m_Text)
        return m_Text < other.m_Text;
    return m_Image < other.m_Image;
}

void STableItem::SetOwnerWindow(Window* owner)
{
    m_OwnerWindow = owner;
}

void STableItem::SetAnsiText(const char* text)
{
    if (text == nullptr)
        return;
    m_Text = FromAnsi(text);
    InvalidateOwner();
}

void STableItem::SetImage(const String& name)
{
    m_Image = name;
    InvalidateOwner();
}

void STableItem::SetToolTip(const char* text)
{
    if (text == nullptr)
        return;
    m_ToolTip = FromAnsi(text);
}

size_t STableItem::GetUsedBytes() const
{
    return sizeof(STableItem) + m_Text.GetUsedBytes() + m_Image.GetUsedBytes() +
           m_ToolTip.GetUsedBytes();
}

const char* STableItem::GetAnsiText() const
{
    return String::utf8ToAnsi(m_Text);
}

const char* STableItem::GetToolTip() const
{
    return String::utf8ToAnsi(m_ToolTip);
}

void STableItem::InvalidateOwner() const
{
    // A cell outside a line has no owner; its changes are just stored.
    if (m_OwnerWindow != nullptr)
        m_OwnerWindow->invalidateWithFlags(ITEM_REDRAW);
}
} // namespace CEGUI
