#pragma once

#include "engine/graphic/device/SMaterialKind.h"

class IMaterialSource;
struct SCRuntime;
struct SFilterInfo;

/// Finds the material of the class `kind` in `material` or behind its filter
/// chain: the material itself when it is of that kind (the record is then
/// left alone); else, for a filter, the material at the end of its chain of
/// inputs, when that is of the kind. A chain ends at the first input that is
/// not a filter or is a blend or bump operator. When a material is found and a
/// record is given, the record gets the chain's coordinate matrices (their
/// product, outermost first), generated coordinates and colour filter, inner
/// filters overwriting outer ones. The material found (borrowed), or null.
IMaterialSource* SGetMaterialOfKind(const SCRuntime* kind, IMaterialSource* material,
                                    SFilterInfo* info);

/// The finder of one kind (an SMaterialKind tag): SGetMaterialOfKind with its class.
template <class Kind> IMaterialSource* SGetMaterial(IMaterialSource* material, SFilterInfo* info)
{
    return SGetMaterialOfKind(SMaterialKind::GetRuntime<Kind>(), material, info);
}
