#include "tests/engine/graphic/device/TMaterialStandIns.h"

namespace TMaterialStandIns
{
// The object starts with T's defaults, so a created TStandInCoordsFilter already has
// UseCoordSource 1 and CoordSource 3. The raw pointer goes to the caller and nothing here keeps
// it.
template <class T> SObject* Create()
{
    return new T();
}
} // namespace TMaterialStandIns

// An abstract class yields null here, and its entry below passes a null creator too.
SObject* TStandInFilter::CreateInstance()
{
    return nullptr;
}
SObject* TStandInTexCoordFilter::CreateInstance()
{
    return nullptr;
}
SObject* TStandInPannerFilter::CreateInstance()
{
    return TMaterialStandIns::Create<TStandInPannerFilter>();
}
SObject* TStandInRotatorFilter::CreateInstance()
{
    return TMaterialStandIns::Create<TStandInRotatorFilter>();
}
SObject* TStandInCoordsFilter::CreateInstance()
{
    return TMaterialStandIns::Create<TStandInCoordsFilter>();
}
SObject* TStandInColorFilter::CreateInstance()
{
    return TMaterialStandIns::Create<TStandInColorFilter>();
}
SObject* TStandInBlendOperator::CreateInstance()
{
    return TMaterialStandIns::Create<TStandInBlendOperator>();
}
SObject* TStandInBumpOperator::CreateInstance()
{
    return TMaterialStandIns::Create<TStandInBumpOperator>();
}

// Bases are listed before the classes built on them. Abstract entries pair a null creator with 1,
// concrete ones pair their CreateInstance with 0.
TGL_REGISTER_STAND_IN(TStandInFilter, "SFilter", TStandInMaterial, nullptr, 1);
TGL_REGISTER_STAND_IN(TStandInTexCoordFilter, "STexCoordFilter", TStandInFilter, nullptr, 1);
TGL_REGISTER_STAND_IN(TStandInPannerFilter, "SPannerFilter", TStandInTexCoordFilter,
                      &TStandInPannerFilter::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInRotatorFilter, "SRotatorFilter", TStandInTexCoordFilter,
                      &TStandInRotatorFilter::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInCoordsFilter, "SCoordsFilter", TStandInTexCoordFilter,
                      &TStandInCoordsFilter::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInColorFilter, "SColorFilter", TStandInFilter,
                      &TStandInColorFilter::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInBlendOperator, "SBlendOperator", TStandInFilter,
                      &TStandInBlendOperator::CreateInstance, 0);
TGL_REGISTER_STAND_IN(TStandInBumpOperator, "SBumpOperator", TStandInFilter,
                      &TStandInBumpOperator::CreateInstance, 0);
