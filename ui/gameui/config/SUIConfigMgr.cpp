/*
 * Loads one XML configuration into a tree and answers queries from it. Load clears the old state,
 * reads the file and builds a sorted list of resolutions, which serves the scale lookup; the group
 * and font lookups search the tree anew at each call. Each lookup falls back to a neutral value
 * when nothing matches.
 */
#include "ui/gameui/config/SUIConfigMgr.h"

#include <algorithm>
#include <ostream>

#include "engine/base/io/SLog.h"
#include "ui/gameui/xml/SXMLFile.h"

SUIConfigMgr& SUIConfigMgr::Instance()
{
    static SUIConfigMgr instance;
    return instance;
}

bool SUIConfigMgr::Load(const char* path, std::ostream* log)
{
    if (m_loaded)
        return true;
    // A failed load may have kept part of a tree; the retry starts from nothing.
    m_root.Reset();
    m_resolutions.clear();
    SXMLFile file;
    std::string parseError;
    m_loaded = file.Load(path, &m_root, log, &parseError);
    // A load can succeed and still carry error text, which means that only part of the file was
    // read.
    if (m_loaded && !parseError.empty())
    {
        // Packaged files cannot be repaired here; the part read is used, but not silently.
        if (m_uiLog != nullptr)
            m_uiLog->Printf(
                "SUIConfigMgr::Load - %s is damaged: %s; the elements before it are used", path,
                parseError.c_str());
        if (log != nullptr)
            *log << "SUIConfigMgr::Load - " << path << " is damaged: " << parseError << std::endl;
    }
    // Runs whether or not the load succeeded, so the list reflects whatever the tree holds now.
    ReadResolutions();
    return m_loaded;
}

void SUIConfigMgr::Unload()
{
    m_loaded = false;
    m_root.Reset();
    m_resolutions.clear();
}

void SUIConfigMgr::ReadResolutions()
{
    SXMLFile file;
    file.SetRoot(&m_root);
    const SXMLElem* list = file.FindFirst("Resolution");
    if (list == nullptr)
        return;
    for (uint32_t i = 0; i < list->GetChildCount(); ++i)
    {
        const SXMLElem* entry = list->GetChild(i);
        SResolutionCfg cfg;
        // A missing attribute becomes 0 and the entry is still listed, so a bare entry is 0 x 0
        // with value 0.
        cfg.Width = entry->GetAttrInt("Width", 0);
        cfg.Height = entry->GetAttrInt("Height", 0);
        cfg.Value = entry->GetAttrFloat("Value", 0.0f);
        m_resolutions.push_back(cfg);
    }
    // Stable, so of two entries of one size the earlier in the file wins.
    std::stable_sort(m_resolutions.begin(), m_resolutions.end(),
                     [](const SResolutionCfg& a, const SResolutionCfg& b)
                     {
                         // For example, 1920x1200 comes before 1920x1080 by height, and that
                         // before 1280x1080 by width.
                         if (a.Height != b.Height)
                             return a.Height > b.Height;
                         return a.Width > b.Width;
                     });
}

float SUIConfigMgr::GetResolutionValue(int32_t width, int32_t height) const
{
    for (const SResolutionCfg& cfg : m_resolutions)
    {
        // Both sides must match exactly; no nearest size is chosen, so 1366x768 gets nothing from
        // an entry for 1360x768.
        if (cfg.Width == width && cfg.Height == height)
            return cfg.Value;
    }
    return 1.0f;
}

std::string SUIConfigMgr::GetFileIdentifyName(const std::string& group, const std::string& key)
{
    SXMLFile file;
    file.SetRoot(&m_root);
    const SXMLElem* groupElem = file.FindFirstByAttr("FileIdentifyName", group);
    if (groupElem == nullptr)
        return std::string();
    // Only direct children of the first matching group are compared; a later group of the same
    // name is not tried.
    for (uint32_t i = 0; i < groupElem->GetChildCount(); ++i)
    {
        const SXMLElem* child = groupElem->GetChild(i);
        // A child without a "Name" compares as empty, so an empty `key` matches it.
        if (child->GetAttr("Name", std::string()) == key)
            return child->GetAttr("Value", std::string());
    }
    return std::string();
}

SXMLElem* SUIConfigMgr::FindAlternativeFont()
{
    SXMLFile file;
    file.SetRoot(&m_root);
    return file.FindFirst("AlternativeFont");
}

int32_t SUIConfigMgr::GetAlternativeFontCount()
{
    const SXMLElem* fonts = FindAlternativeFont();
    // This is the number the file states, not a count of the children, so the two can differ.
    return fonts != nullptr ? fonts->GetAttrInt("Count", 0) : 0;
}

std::string SUIConfigMgr::GetAlternativeFont(uint32_t index)
{
    const SXMLElem* fonts = FindAlternativeFont();
    if (fonts == nullptr)
        return std::string();
    const SXMLElem* font = fonts->GetChild(index);
    // The index goes by child position and is not checked against "Count"; a null child gives the
    // empty name.
    return font != nullptr ? font->GetAttr("FileName", std::string()) : std::string();
}
