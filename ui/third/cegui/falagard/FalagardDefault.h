#pragma once

#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// "Falagard/Default": draws the look's "Enabled" or "Disabled" state, nothing more. UI thread
/// only.
class FalagardDefault : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit FalagardDefault(const String& type);

    /// Without a look: logged, and nothing drawn.
    void render() override;
};
} // namespace CEGUI
