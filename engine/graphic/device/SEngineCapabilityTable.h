#pragma once

#include <atomic>
#include <cstdint>

#include "engine/graphic/device/SEngineCapability.h"

class SIniFile;

/// What the quality file's reader needs to know of the display and the mode.
struct SGpuCardContext
{
    int32_t threaded = 0;          ///< a render thread runs: "Low" and "Normal" go one step up
    uint32_t width = 0;            ///< display pixels, compared with RenderLevelS
    uint32_t height = 0;           ///< display pixels
    uint32_t lowDensityScreen = 0; ///< DownSampleEnable is read only on such a screen
};

/// The render quality table: five rows of settings, level 0 the richest, with the built-in
/// defaults, overridden from the quality file's section of the graphics chip; then the current
/// level, the down-sample mode, the highest level the file allows and the two depth-bias values.
///
/// Threads: the reader and the setters on the render thread (the one thread unthreaded); the
/// current level, the highest level and the down-sample mode are atomics any thread may read.
class SEngineCapabilityTable
{
public:
    /// The quality file.
    static constexpr const char* FILE_PATH = "./resbase/graphic/gpucardinfo.cfg";
    /// The levels the file names: "High" 1, "Normal" 2, "Low" 3, "Lowest" 4.
    static constexpr uint32_t LEVEL_HIGH = 1;
    static constexpr uint32_t LEVEL_NORMAL = 2;
    static constexpr uint32_t LEVEL_LOW = 3;
    static constexpr uint32_t LEVEL_LOWEST = 4;

    /// The built-in rows; current and highest level 1.
    SEngineCapabilityTable();

    /// The section a device name selects: every blank removed, letters lower-cased.
    static void SectionNameOf(const char* deviceName, char* section, uint32_t size);

    /// Reads the quality file and overrides the rows from the device's section; nothing for a
    /// null or empty name or a file that cannot be loaded. `downloadOnDemand` takes GlobalCfg's
    /// ResDownLoad when the file has it. 1 when the file was read.
    int32_t LoadGpuCardInfo(const char* deviceName, const SGpuCardContext& context,
                            int32_t* downloadOnDemand);
    /// The same from a file already loaded (test seam and the reader's second half).
    void ApplyGpuCardInfo(SIniFile& file, const char* section, const SGpuCardContext& context,
                          int32_t* downloadOnDemand);

    /// The row of a level (0 to 4; another level gives the current row).
    const SEngineCapability& Row(uint32_t level) const;
    /// The current row.
    const SEngineCapability& Current() const { return Row(GetCurrentLevel()); }
    SEngineCapability& MutableRow(uint32_t level) { return m_rows[level % LEVEL_COUNT]; }

    uint32_t GetCurrentLevel() const { return m_currentLevel.load(); }
    /// Makes `level` current; the caller applies its consequences.
    void SetCurrentLevel(uint32_t level) { m_currentLevel.store(level); }
    uint32_t GetMaxRenderLevel() const { return m_maxRenderLevel.load(); }
    uint32_t GetDownSample() const { return m_downSample.load(); }
    /// Stores the mode; 1 when it changed.
    int32_t StoreDownSample(uint32_t mode) { return m_downSample.exchange(mode) != mode ? 1 : 0; }
    float GetDepthBiasConstF() const { return m_depthBiasConstF; }
    float GetDepthBiasSlopeF() const { return m_depthBiasSlopeF; }

private:
    static constexpr uint32_t LEVEL_COUNT = SEngineCapability::LEVEL_COUNT;

    void ApplyRowKeys(SIniFile& file, const char* section, const SGpuCardContext& context);
    void ApplyMaxLevelRules(SIniFile& file, const char* section, const SGpuCardContext& context);

    SEngineCapability m_rows[LEVEL_COUNT];
    std::atomic<uint32_t> m_currentLevel{1};
    std::atomic<uint32_t> m_downSample{0};
    std::atomic<uint32_t> m_maxRenderLevel{1};
    float m_depthBiasConstF = -1.0f;
    float m_depthBiasSlopeF = 0.2f;
};
