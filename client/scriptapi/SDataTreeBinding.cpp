/*
 * Forwards a script's search to the recommend tree, narrowing the type to a byte.
 */
#include "client/scriptapi/SDataTreeBinding.h"

#include "client/logic/data/SItemRecommendTree.h"

SItemRecommendInfo* SItemRecommendTreeScriptFind(SItemRecommendTree* self, int32_t maxScore,
                                                 int32_t minScore, uint32_t type)
{
    // 300 searches for 255; a bare cast would wrap it to 44.
    return self->FindFirstLower(maxScore, minScore,
                                static_cast<uint8_t>(type > 255u ? 255u : type));
}
