#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "ui/gameui/xml/SXMLElem.h"

class SLog;

/// The UI configuration file ("./ui/configs/uiconfigs.cfg"): screen resolutions with a UI scale
/// each, the resource groups of the UI (looked up by group and key) and the alternative fonts.
/// The program uses the one instance (Instance); tests and the fuzz target make their own.
/// Elements are found breadth-first from the root, so each may stand at any depth. UI thread only.
class SUIConfigMgr
{
public:
    /// One resolution entry: its size and the UI scale for it.
    struct SResolutionCfg
    {
        int32_t Width = 0;
        int32_t Height = 0;
        float Value = 0.0f;
    };

    SUIConfigMgr() = default;
    SUIConfigMgr(const SUIConfigMgr&) = delete;
    SUIConfigMgr& operator=(const SUIConfigMgr&) = delete;

    /// The program's instance, made on first use (thread-safe), kept until exit.
    static SUIConfigMgr& Instance();

    /// Reads the file at `path` (through the package file system) unless a load has succeeded
    /// before, whatever its path; true when the configuration is loaded. `log` receives the file
    /// reader's messages. A file read only in part (a parse error) still counts as read; the
    /// error goes to the UI log with its row and column.
    bool Load(const char* path, std::ostream* log = nullptr);
    bool IsLoaded() const { return m_loaded; }
    /// Forgets what was read, so that the next Load reads again (a fresh start of the UI).
    void Unload();

    /// The value of the first entry, in sorted order (greater height first, then greater width),
    /// whose size equals (width, height); 1.0 when none does.
    float GetResolutionValue(int32_t width, int32_t height) const;
    /// The "Value" of the first child, in document order, of the element whose
    /// "FileIdentifyName" is `group` and whose "Name" is `key`; "" when either is missing.
    std::string GetFileIdentifyName(const std::string& group, const std::string& key);
    /// The "Count" of the "AlternativeFont" element; 0 without one.
    int32_t GetAlternativeFontCount();
    /// The "FileName" of the alternative font at `index`; "" when there is none.
    std::string GetAlternativeFont(uint32_t index);

    /// The resolution entries in their sorted order.
    const std::vector<SResolutionCfg>& GetResolutions() const { return m_resolutions; }
    /// The log a file read only in part is reported to (the UI log; not owned; null: none).
    void SetLog(SLog* log) { m_uiLog = log; }

private:
    void ReadResolutions();
    SXMLElem* FindAlternativeFont();

    bool m_loaded = false;
    SXMLElem m_root;
    std::vector<SResolutionCfg> m_resolutions;
    SLog* m_uiLog = nullptr; // borrowed
};
