#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "client/logic/core/ILogicGraphic.h"
#include "engine/scene/INavigation.h"

// Records the graphics calls of the logic in their order.
class TLogicGraphicRecorder : public ILogicGraphic
{
public:
    void SetTimeDeltaDilation(float scale) override { Dilations.push_back(scale); }
    void SetSoundPlayRate(float rate) override { PlayRates.push_back(rate); }
    void ReservedSlot178(int32_t line, const char* text) override
    {
        Lines.emplace_back(line, text ? text : "(null)");
    }
    // Records the call and hands out `Navigation` (one more reference), null when unset.
    INavigation* LoadNavigation(const char* resName, int32_t* out, uint64_t size,
                                int32_t flags) override
    {
        NavigationLoads.push_back({resName ? resName : "(null)", out ? *out : -1, size, flags});
        if (Navigation)
            Navigation->AddRef();
        return Navigation;
    }

    // The texts sent as debug line `line`, in order.
    std::vector<std::string> TextsOf(int32_t line) const
    {
        std::vector<std::string> texts;
        for (const auto& entry : Lines)
        {
            if (entry.first == line)
                texts.push_back(entry.second);
        }
        return texts;
    }

    std::vector<float> Dilations;
    std::vector<float> PlayRates;
    std::vector<std::pair<int32_t, std::string>> Lines;
    struct NavigationLoad
    {
        std::string name;
        int32_t out; // the value behind the integer output, -1 for none
        uint64_t size;
        int32_t flags;
    };
    std::vector<NavigationLoad> NavigationLoads;
    INavigation* Navigation = nullptr; // borrowed
};
