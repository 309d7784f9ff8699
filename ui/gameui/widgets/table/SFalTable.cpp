/*
 * On render, asks an STable window to update its layout; the cast skips a missing window or
 * another type.
 */
#include "ui/gameui/widgets/table/SFalTable.h"

#include "ui/gameui/widgets/table/STable.h"

namespace CEGUI
{
const char* const SFalTable::TypeName = "Falagard/Table";

SFalTable::SFalTable(const String& type) : WindowRenderer(type, String("Window"))
{
}

void SFalTable::render()
{
    if (auto* table = dynamic_cast<STable*>(getWindow()))
        table->UpdateLayout();
}
} // namespace CEGUI
