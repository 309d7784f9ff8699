/*
 * Swaps the roles of two render targets by exchanging their indices; no pixels move.
 */
#include "engine/scene/material/SExchangeFilter.h"

S_IMPLEMENT_CLASS(SExchangeFilter, SBitmapMaterial);

SExchangeFilter::SExchangeFilter() = default;

SExchangeFilter::~SExchangeFilter() = default;

SBitmapMaterial* SExchangeFilter::GetRenderTarget()
{
    return ReadTarget();
}

void SExchangeFilter::RenderToTarget(IRenderInterface* /*renderInterface*/)
{
}

void SExchangeFilter::ExchangeTargets()
{
    // From the initial 0 and 1, one call gives 1 and 0.
    const uint32_t written = ExchangeWord;
    ExchangeWord = CurrentTarget;
    CurrentTarget = written;
}
