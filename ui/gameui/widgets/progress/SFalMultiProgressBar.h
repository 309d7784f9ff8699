#pragma once

#include "ui/third/cegui/falagard/FalagardProgressBar.h"

namespace CEGUI
{
/// Draws a multi-progress bar: the window draws itself (`SMultiProgressBar::DoRender`) with
/// this renderer's direction flags; "ShowProgressByCut" has no effect on it.
class SFalMultiProgressBar : public FalagardProgressBar
{
public:
    static const char* const TypeName;

    explicit SFalMultiProgressBar(const String& type);

    void render() override;
};
} // namespace CEGUI
