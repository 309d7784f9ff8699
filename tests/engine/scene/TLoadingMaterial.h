#pragma once

// A material whose size, load state and load requests a test controls: Ready() and Fail() end
// its load; the priorities of the loads asked for and the download refreshes are noted instead
// of reaching a loader.
#include <cstdint>
#include <vector>

#include "engine/scene/material/SMaterial.h"

class TLoadingMaterial : public SMaterial
{
public:
    TLoadingMaterial(float width = 0.0f, float height = 0.0f) : m_width(width), m_height(height) {}

    float GetWidth() override { return m_width; }
    float GetHeight() override { return m_height; }
    int32_t LoadOverlapped(int32_t priority) override
    {
        Loads.push_back(priority);
        return 1;
    }
    void UpdateDownLoadRevision() override { ++Refreshes; }

    TLoadingMaterial* Ready()
    {
        FileOverlapAsynComplete(nullptr, 1);
        return this;
    }
    TLoadingMaterial* Fail()
    {
        FileOverlapAsynComplete(nullptr, 0);
        return this;
    }

    std::vector<int32_t> Loads;
    int32_t Refreshes = 0;

protected:
    ~TLoadingMaterial() override = default;

private:
    float m_width;
    float m_height;
};
