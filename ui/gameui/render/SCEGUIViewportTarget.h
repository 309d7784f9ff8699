#pragma once

#include "ui/gameui/render/SCEGUIRenderTarget.h"

namespace CEGUI
{
/// The screen: the target of the renderer's default rendering root.
class SCEGUIViewportTarget : public SCEGUIRenderTarget<RenderTarget>
{
public:
    explicit SCEGUIViewportTarget(SCEGUIRenderer& owner) : SCEGUIRenderTarget(owner) {}

    bool isImageryCache() const override { return false; }
};
} // namespace CEGUI
