#pragma once

#include <cstdint>
#include <string>

/// The visibility state an instance keeps per attach group. Render thread only.
struct SDynamicAttachInfo
{
    /// Resets to visible, not forced hidden, no group: the caller then sets `visible`,
    /// `groupCrc` and `groupName`.
    void Init();

    int32_t visible = 1;
    int32_t forceHidden = 0; ///< nonzero hides the group whatever `visible` says
    uint32_t stateWord = 0;
    uint32_t laterWord = 0;
    int32_t laterIndex = -1;
    std::string textA;
    std::string textB;
    std::string textC;
    std::string groupName;
    uint32_t groupCrc = 0;
};
