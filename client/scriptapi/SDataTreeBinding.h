#pragma once

#include <cstdint>

class SItemRecommendTree;
struct SItemRecommendInfo;

// The script methods of the data trees whose arguments differ from the engine's.

/// SItemRecommendTree::FindFirstLower with the type held within 0 to 255 (a larger number looks
/// for type 255), unlike the low 8 bits Insert and Delete keep.
SItemRecommendInfo* SItemRecommendTreeScriptFind(SItemRecommendTree* self, int32_t maxScore,
                                                 int32_t minScore, uint32_t type);
