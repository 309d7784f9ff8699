#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "ui/third/cegui/resource/RawDataContainer.h"
#include "ui/third/cegui/resource/ResourceProvider.h"

// Hands the UI toolkit exactly the fuzz input, in a block sized to it (no terminating zero
// beyond it), whatever file it asks for, and counts the blocks still loaded.
class TFuzzMemoryProvider : public CEGUI::ResourceProvider
{
public:
    TFuzzMemoryProvider(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    void loadRawDataContainer(const CEGUI::String&, CEGUI::RawDataContainer& output,
                              const CEGUI::String&) override
    {
        auto* block = new uint8_t[m_size > 0 ? m_size : 1];
        if (m_size > 0)
            std::memcpy(block, m_data, m_size);
        output.setData(block);
        output.setSize(m_size);
        ++loaded;
    }
    void unloadRawDataContainer(CEGUI::RawDataContainer& data) override
    {
        if (data.getDataPtr())
            --loaded;
        data.release();
    }
    size_t getResourceGroupFileNames(std::vector<CEGUI::String>&, const CEGUI::String&,
                                     const CEGUI::String&) override
    {
        return 0;
    }

    int loaded = 0;

private:
    const uint8_t* m_data;
    size_t m_size;
};
