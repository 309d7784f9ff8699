/*
 * Creates and destroys the engine texture behind a named texture: the constructor only stores the
 * name, restore creates on demand, and the destructor destroys the id still held.
 */
#include "ui/gameui/render/SCEGUIAnimationTexture.h"

#include "engine/graphic/ui/IUiRenderer.h"
#include "ui/gameui/render/SCEGUIRenderer.h"
#include "ui/gameui/render/SCEGUITexture.h"

namespace CEGUI
{
SCEGUIAnimationTexture::SCEGUIAnimationTexture(SCEGUIRenderer* owner, const String& name)
    : SCEGUITextureBase(KIND_ANIMATION), d_owner(owner), d_name(name)
{
}

SCEGUIAnimationTexture::~SCEGUIAnimationTexture()
{
    // The engine would otherwise keep the texture under an id nobody uses again.
    IUiRenderer* ui = d_owner != nullptr ? d_owner->getUiRenderer() : nullptr;
    if (ui != nullptr && d_textureId != -1)
        ui->DestroyTexture(d_textureId);
}

void SCEGUIAnimationTexture::restore(Renderer*)
{
    IUiRenderer* ui = d_owner != nullptr ? d_owner->getUiRenderer() : nullptr;
    // A handle of 0 counts as no texture, so after a CreateTexture that returned 0 the next
    // restore destroys that id and tries again with a new one.
    if (d_engineHandle != 0 || ui == nullptr)
        return;
    if (d_textureId != -1)
    {
        ui->DestroyTexture(d_textureId);
        d_textureId = -1;
    }
    d_textureId = SCEGUITexture::NextTextureId();
    d_engineHandle = ui->CreateTexture(d_textureId, d_name.c_str(), 0);
}
} // namespace CEGUI
