#pragma once

#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// The table's own renderer: it only brings the table's layout up to date; the container child
/// draws the lines and the scroll bars draw themselves.
class SFalTable : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit SFalTable(const String& type);

    void render() override;
};
} // namespace CEGUI
