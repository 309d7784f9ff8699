/*
 * Owns a line's cells in a map that has entries only for filled columns. Setting, destroying or
 * resetting cells through the line drops the cached height, so that it is measured again. The
 * owner window is handed to each item as it enters and to all of them when it changes.
 */
#include "ui/gameui/widgets/table/STableLine.h"

#include "ui/gameui/widgets/table/STableItem.h"
#include "ui/third/cegui/script/ScriptModule.h"
#include "ui/third/cegui/window/Window.h"

#include <cstring>

namespace CEGUI
{
STableLine::STableLine(Window* owner) : m_OwnerWindow(owner)
{
}

STableLine::~STableLine()
{
    // A table deletes its lines while a script may still hold one.
    ScriptModule::notifyObjectDestroyed(this, "CEGUI::STableLine");
    for (auto& entry : m_Items)
        delete entry.second;
}

STableItem* STableLine::GetItem(uint32_t column) const
{
    const auto it = m_Items.find(column);
    return it != m_Items.end() ? it->second : nullptr;
}

STableItem* STableLine::SetItem(STableItem* item, uint32_t column)
{
    if (item == nullptr)
        return nullptr;
    // An empty column gets a null entry here that is filled at once. As null items are refused
    // above, the map never holds one, and the loops over it rely on that.
    STableItem*& cell = m_Items[column];
    STableItem* old = cell;
    cell = item;
    m_HeightValid = 0;
    item->SetOwnerWindow(m_OwnerWindow);
    // The same item set again stays the line's: handing it back would give it two owners.
    if (old == item)
        return nullptr;
    if (old != nullptr)
        old->SetOwnerWindow(nullptr);
    return old;
}

bool STableLine::DestroyItem(uint32_t column)
{
    const auto it = m_Items.find(column);
    if (it == m_Items.end())
        return false;
    delete it->second;
    m_Items.erase(it);
    m_HeightValid = 0;
    return true;
}

void STableLine::ResetItems()
{
    for (auto& entry : m_Items)
        entry.second->Reset();
    m_HeightValid = 0;
}

void STableLine::SetLineTooltipText(const char* text)
{
    if (text == nullptr)
        return;
    // Looks at no more than 2047 bytes, which leaves room for the terminator: a text of 3000 bytes
    // keeps its first 2047.
    const size_t length = strnlen(text, TooltipBytes - 1);
    std::memcpy(m_TooltipText, text, length);
    m_TooltipText[length] = '\0';
    // Set for an empty text too.
    m_HasTooltip = 1;
}

void STableLine::SetOwnerWindow(Window* owner)
{
    m_OwnerWindow = owner;
    for (auto& entry : m_Items)
        entry.second->SetOwnerWindow(owner);
}

void STableLine::SetCachedHeight(float height)
{
    m_CachedHeight = height;
    m_HeightValid = 1;
}

size_t STableLine::GetTotalSize() const
{
    // The tooltip buffer is part of the object and so counted here; the map's nodes are not
    // counted.
    size_t bytes = sizeof(STableLine);
    for (const auto& entry : m_Items)
        bytes += entry.second->GetUsedBytes();
    return bytes;
}
} // namespace CEGUI
