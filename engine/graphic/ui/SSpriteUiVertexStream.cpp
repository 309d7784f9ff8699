/*
 * Reports the shared UI vertex layout for sprites and orders head infos back to front.
 */
#include "engine/graphic/ui/SSpriteUiVertexStream.h"

#include "engine/graphic/ui/SUiVertexStream.h"

int32_t SSpriteUiVertexStream::GetVertexDecl(SVertexElement* destination)
{
    return SUiVertexStream::WriteUiVertexDecl(destination);
}

bool SSpriteUiVertexStream::CompareHeadInfoElem(const SHeadInfoRenderElem& a,
                                                const SHeadInfoRenderElem& b)
{
    // Equal elements compare false both ways, as a sort requires.
    if (a.distanceSquared != b.distanceSquared)
        return a.distanceSquared > b.distanceSquared;
    return a.textureId < b.textureId;
}
