/*
 * Describes a UI vertex to the device; the three elements must keep the field order of _SUiVertex,
 * and a null destination gets nothing and returns 0.
 */
#include "engine/graphic/ui/SUiVertexStream.h"

int32_t SUiVertexStream::GetVertexDecl(SVertexElement* destination)
{
    return WriteUiVertexDecl(destination);
}

int32_t SUiVertexStream::WriteUiVertexDecl(SVertexElement* destination)
{
    if (destination == nullptr)
        return 0;
    destination[0] = SVertexElement{SVertexElement::TYPE_FLOAT3, 0, 0, 0, 0};
    destination[1] = SVertexElement{SVertexElement::TYPE_COLOR, 10, 0, 0, 0};
    destination[2] = SVertexElement{SVertexElement::TYPE_FLOAT2, 5, 0, 0, 0};
    return 3;
}
