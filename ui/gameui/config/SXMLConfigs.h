/*
 * Declares a settings object that owns one element tree and gives typed access to it by section
 * and key, with a lifetime that runs from CreateXmlConfigs to a single Release.
 */
#pragma once

#include "ui/gameui/config/IXmlConfigs.h"
#include "ui/gameui/xml/SXMLElem.h"

/// IXmlConfigs over an SXMLElem tree (see IXmlConfigs). Made by
/// CreateXmlConfigs; deleted by Release.
class SXMLConfigs : public IXmlConfigs
{
public:
    SXMLConfigs();

    // Takes no hold on the object: one Release deletes it however often this was called.
    uint32_t AddRef() override { return 0; }
    uint32_t Release() override;
    uint32_t GetRefCount() override { return 0; }
    int32_t Load(const char* path, int32_t remember) override;
    int32_t Save(const char* path, int32_t bom) override;
    void Clear() override;
    uint32_t GetUInt(const char* section, const char* key) override;
    int32_t GetUInt(const char* section, const char* key, uint32_t* out) override;
    void SetUInt(const char* section, const char* key, uint32_t value) override;
    int32_t GetInt(const char* section, const char* key) override;
    int32_t GetInt(const char* section, const char* key, int32_t* out) override;
    void SetInt(const char* section, const char* key, int32_t value) override;
    std::string GetString(const char* section, const char* key) override;
    int32_t GetString(const char* section, const char* key, std::string* out) override;
    void SetString(const char* section, const char* key, const char* value) override;
    int32_t HasSection(const char* section) override;
    int32_t HasKey(const char* section, const char* key) override;
    void GetSection(const char* section, std::map<std::string, std::string>* map) override;
    int32_t IsLoaded() override { return m_loaded; }

private:
    // Private, so the object cannot live on the stack or be deleted through this type; Release is
    // the way to end it.
    ~SXMLConfigs() override = default;
    /// The key element, or null (also for a null name).
    SXMLElem* Find(const char* section, const char* key);

    // The target of a Save without a path, set by Load and by Save.
    std::string m_path;
    // Stays 1 after the first successful load, even when Clear empties the tree.
    int32_t m_loaded = 0;
    SXMLElem m_root;
};
