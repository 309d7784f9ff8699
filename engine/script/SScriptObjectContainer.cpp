#include "engine/script/SScriptObjectContainer.h"

#include "engine/script/SScriptObject.h"

SScriptObject* SScriptObjectContainer::Create()
{
    return new SScriptObject();
}

void SScriptObjectContainer::Destroy(SScriptObject* object)
{
    delete object;
}
