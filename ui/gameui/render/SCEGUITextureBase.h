#pragma once

#include <cstdint>

#include "ui/third/cegui/render/Texture.h"

namespace CEGUI
{
/// What the engine renderer's two texture kinds share: their kind and the id of their engine
/// texture (-1: none). Ids come from SCEGUITexture::NextTextureId. Logic thread only.
class SCEGUITextureBase : public Texture
{
public:
    enum Kind
    {
        KIND_TEXTURE = 0,
        KIND_ANIMATION = 1
    };

    explicit SCEGUITextureBase(int32_t kind) : d_kind(kind) {}

    int32_t getKind() const { return d_kind; }
    void setTextureId(int id) override { d_textureId = id; }
    int getTextureId() const override { return d_textureId; }

protected:
    int32_t d_kind;
    int32_t d_textureId = -1;
};
} // namespace CEGUI
