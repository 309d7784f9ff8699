#include "engine/graphic/device/SGetMaterial.h"

#include "engine/base/math/SMath.h"
#include "engine/graphic/device/IColorFilterSource.h"
#include "engine/graphic/device/IFilterSource.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/ITexCoordFilterSource.h"
#include "engine/graphic/device/SFilterInfo.h"

namespace
{
// The input of a filter, or null when the material is no filter or has none.
IMaterialSource* FilterInputOf(IMaterialSource* material)
{
    IFilterSource* filter = material->AsFilter();
    return filter != nullptr ? filter->GetInput() : nullptr;
}

// A chain goes on through filters, but a blend or bump operator ends it: its inputs are
// materials of their own.
int32_t ContinuesChain(IMaterialSource* material)
{
    using namespace SMaterialKind;
    return Is<SFilter>(material) != 0 && Is<SBlendOperator>(material) == 0 &&
                   Is<SBumpOperator>(material) == 0
               ? 1
               : 0;
}

void TakeTexCoordFilter(ITexCoordFilterSource* filter, SFilterInfo* info)
{
    const SMatrix4* matrix = filter->UpdateFilter();
    if (matrix != nullptr)
    {
        info->HasTransform = 1;
        // Outer filters come first: their matrices apply after the inner ones'.
        info->TexMatrix = SMatrixMultiply(info->TexMatrix, *matrix);
    }
    if (filter->UsesCoordSource() != 0)
    {
        info->HasTransform = 1;
        info->GeneratedCoords = 1;
        info->CoordType = filter->GetCoordSource();
    }
    info->Projected = filter->GetStageWord();
    info->FilterValue = filter->GetCoordInfoWord();
}

void TakeColorFilter(IColorFilterSource* filter, SFilterInfo* info)
{
    info->FilterColor = filter->GetFilterColor();
    info->HasFilterColor = 1;
    info->FilterColorOp = filter->GetColorScaleMode();
}

// Gathers what the filters from `material` inwards contribute.
void FillInfo(IMaterialSource* material, SFilterInfo* info)
{
    using namespace SMaterialKind;
    for (IMaterialSource* current = material; Is<SFilter>(current) != 0;
         current = FilterInputOf(current))
    {
        ITexCoordFilterSource* texCoord = current->AsTexCoordFilter();
        if (Is<STexCoordFilter>(current) != 0 && texCoord != nullptr)
            TakeTexCoordFilter(texCoord, info);
        IColorFilterSource* color = current->AsColorFilter();
        if (Is<SColorFilter>(current) != 0 && color != nullptr)
            TakeColorFilter(color, info);
    }
}
} // namespace

IMaterialSource* SGetMaterialOfKind(const SCRuntime* kind, IMaterialSource* material,
                                    SFilterInfo* info)
{
    if (material == nullptr)
        return nullptr;
    if (SMaterialKind::IsKindOf(material, kind) != 0)
        return material;
    if (SMaterialKind::Is<SMaterialKind::SFilter>(material) == 0)
        return nullptr;

    IMaterialSource* found = nullptr;
    for (IMaterialSource* current = material;;)
    {
        IMaterialSource* input = FilterInputOf(current);
        if (input == nullptr)
            return nullptr;
        // Only the last link examined counts: a kind passed on the way is not the result.
        found = SMaterialKind::IsKindOf(input, kind) != 0 ? input : nullptr;
        if (ContinuesChain(input) == 0)
            break;
        current = input;
    }
    if (found != nullptr && info != nullptr)
        FillInfo(material, info);
    return found;
}
