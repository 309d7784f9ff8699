/*
 * Decides a material's class by asking the graphic object behind it; a null at any step means 0.
 */
#include "engine/graphic/device/SMaterialKind.h"

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IMaterialSource.h"

int32_t SMaterialKind::IsKindOf(IMaterialSource* material, const SCRuntime* runtime)
{
    if (material == nullptr || runtime == nullptr)
        return 0;
    SGraphicObject* object = material->GetMaterialObject();
    return object != nullptr ? object->IsKindOf(runtime) : 0;
}
