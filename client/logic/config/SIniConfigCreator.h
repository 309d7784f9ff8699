#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/logic/config/ILogicCfgCreator.h"

class SIniConfigHelper;

/// One declared key of an INI table.
struct SIniConfigKeyValDec
{
    /// Key kinds.
    static constexpr int32_t KIND_INT = 0;
    static constexpr int32_t KIND_STR = 1;
    static constexpr int32_t KIND_FLOAT = 2;
    /// Bytes of an int or float slot.
    static constexpr int32_t WIDTH_NUMBER = 4;

    std::string name;
    /// Bytes of the slot: 4, or a string's length + 1.
    int32_t width;
    int32_t kind;
    /// The slot's position within its section.
    int32_t offset;
};

/// One declared section of an INI table; a key's index is the key number the getters take.
struct SIniConfigSectionDec
{
    /// The sum of its keys' widths.
    int32_t size = 0;
    /// The section's position in the record.
    int32_t offset = 0;
    std::string name;
    std::vector<SIniConfigKeyValDec> keys;
};

/// Describes an INI table: its file and its declared sections and keys; a
/// section's index is the section number the getters take. Every declared
/// key may have a partner key, its name followed by "Updatable", whose
/// nonzero value lets a reload take the key's new value. Tables keep a
/// pointer to the sections, so the creator outlives them. One thread at a
/// time (the loading one).
class SIniConfigCreator : public ILogicCfgCreator
{
public:
    /// A creator of the file at `path` (null: "") with no sections.
    explicit SIniConfigCreator(const char* path);
    ~SIniConfigCreator() override;

    /// Appends a section and makes it the one being declared; a null name is ignored.
    void BeginDecSection(const char* name);
    /// Makes the first section of the name the one being declared; 1, or 0 (nothing changes)
    /// when there is none.
    int32_t LocateDecSection(const char* name);
    /// Appends an int key to the section being declared.
    void DecKeyInt(const char* name);
    /// Appends a float key to the section being declared.
    void DecKeyFloat(const char* name);
    /// Appends a string key holding at most `length` bytes (negative: 0) to the section being
    /// declared.
    void DecKeyStr(const char* name, int32_t length = TVK_INICFG_DEF_STR_VAL_MAXLEN);
    /// Moves every section after the one being declared behind its predecessor, then ends the
    /// declaration.
    void EndDecSection();
    /// Replaces the file path (null: "").
    void SetFilePath(const char* path);
    /// A new, empty SIniConfigHelper on the path and the sections (caller releases).
    ILogicCfg* Create() override;
    /// A plain SIniConfigHelper on the path and the sections, read and loaded now and handed to
    /// the process's registry, which owns it; null when there is no registry or the file does not
    /// read or load.
    SIniConfigHelper* DoCreate();

    /// The sections the tables refer to.
    const std::vector<SIniConfigSectionDec>* GetSections() const { return &m_sections; }
    /// The file path.
    const char* GetFilePath() const { return m_path.c_str(); }

protected:
    void AddKey(const char* name, int32_t width, int32_t kind);

    std::string m_path;
    std::vector<SIniConfigSectionDec> m_sections;
    /// The index of the section being declared, -1 for none.
    int32_t m_current = -1;
};
