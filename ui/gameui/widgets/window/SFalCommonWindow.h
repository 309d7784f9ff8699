#pragma once

#include "ui/third/cegui/window/WindowRenderer.h"

namespace CEGUI
{
/// Draws a common window as one state of its look: "WF" with frame, "NF" without (the window's
/// "FrameEnabled" property), "D" appended while the window is disabled, itself or through an
/// ancestor. The renderers of the container windows derive from it under their own names.
class SFalCommonWindow : public WindowRenderer
{
public:
    static const char* const TypeName;

    explicit SFalCommonWindow(const String& type);

    void render() override;

protected:
    /// A renderer of a derived class, named `className` in its logs.
    SFalCommonWindow(const String& type, const char* className);

private:
    const char* m_ClassName;
};
} // namespace CEGUI
