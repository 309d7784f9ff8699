#include "engine/graphic/ui/SSpriteUiVertexStream.h"

#include "engine/graphic/ui/SUiVertexStream.h"

int32_t SSpriteUiVertexStream::GetVertexDecl(SVertexElement* destination)
{
    return SUiVertexStream::WriteUiVertexDecl(destination);
}
