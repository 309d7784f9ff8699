#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "client/logic/config/ILogicCfgCreator.h"
#include "client/logic/config/STabConfigCreator.h"

class ILogicCfgReader;

/// The declaring creator of a per-id table family: it holds the column
/// declarations every member shares and makes the family's table class.
/// Subclasses declare the columns in their constructor.
class STabConfigFamilyCreator : public STabConfigCreator
{
public:
    STabConfigFamilyCreator();
    ~STabConfigFamilyCreator() override;

    /// A new, empty table of the family's class on `path` with the shared declaration (caller
    /// releases).
    virtual ILogicCfg* CreateAt(const char* path) = 0;
    /// CreateAt on the creator's own path.
    ILogicCfg* Create() override;
};

/// The creator of one member of a family: only the member's file path. Its
/// tables come from the family's declaring creator, so every member shares
/// one declaration. The declaring creator must outlive it.
class STabConfigFamilyMember : public ILogicCfgCreator
{
public:
    STabConfigFamilyMember() = default;

    /// Makes `declaring` (borrowed) the creator that builds the tables.
    void Bind(STabConfigFamilyCreator* declaring) { m_declaring = declaring; }
    /// Replaces the file path (null: "").
    void SetFilePath(const char* path);
    /// The file path ("" until the member is registered).
    const char* GetFilePath() const { return m_path.c_str(); }
    /// A new, empty table on the member's path (caller releases); null when unbound.
    ILogicCfg* Create() override;

private:
    STabConfigFamilyCreator* m_declaring = nullptr; // non-owning
    std::string m_path;
};

/// A family of tables that exist once per number (per map id, per reward
/// set): member n reads the file formatted from the path format and is
/// registered under the name formatted from the name format, both with n.
/// The members are made once and live as long as the family, which is a
/// process-wide object of its table's unit. Registration, fetch and look-up
/// run on the logic thread.
class STabConfigFamily
{
public:
    /// Every number whose file exists takes part (the package file system's path test).
    static constexpr int32_t SPARSE = 0;
    /// Numbers take part from 1 upward while their file opens; the first that does not ends it.
    static constexpr int32_t CONTIGUOUS = 1;
    /// Numbers take part from 1 upward while the package file system's path test finds their
    /// file; the first it does not find ends it.
    static constexpr int32_t CONTIGUOUS_EXISTING = 2;

    /// A family of `count` members built by `declaring` (borrowed, outlives the family);
    /// `pathFormat` and `nameFormat` hold one "%d"; `flag` is the registration flag.
    STabConfigFamily(STabConfigFamilyCreator* declaring, int32_t count, const char* pathFormat,
                     const char* nameFormat, int32_t mode, int32_t flag);
    STabConfigFamily(const STabConfigFamily&) = delete;
    STabConfigFamily& operator=(const STabConfigFamily&) = delete;

    /// For n = 1 .. count in order: sets member n's path and registers it under its name with
    /// the process registry when n takes part (see the modes). 1, or 0 at once when there is
    /// no registry or a registration fails.
    int32_t RegisterAll();
    /// Empties the `count` reader slots (the readers stay with whoever holds them).
    void ClearReaders(ILogicCfgReader** readers) const;
    /// For n = 1 .. count: slot n - 1 receives the reader of member n's name, the one in
    /// `taken` when there is one, else a new one from the registry that is added to `taken`
    /// (which then holds its reference); null where no table is registered.
    void FetchReaders(ILogicCfgReader** readers,
                      std::map<std::string, ILogicCfgReader*>* taken) const;
    /// The table held by the reader of member `id`; null for an id outside 1 .. count, a null
    /// slot group or slot, or a reader that holds no table.
    ILogicCfg* Lookup(ILogicCfgReader* const* readers, int32_t id) const;

    /// The number of members.
    int32_t GetCount() const { return m_count; }
    /// The member creator of `id`, null outside 1 .. count.
    STabConfigFamilyMember* GetMember(int32_t id);
    /// The name of member `id` into `name` of `size` bytes; 1, or 0 when it does not fit.
    int32_t FormatName(int32_t id, char* name, size_t size) const;

private:
    /// Whether the file of a member takes part.
    int32_t TakesPart(const char* path) const;

    [[maybe_unused]] STabConfigFamilyCreator* m_declaring; // non-owning
    int32_t m_count;
    std::string m_pathFormat;
    std::string m_nameFormat;
    int32_t m_mode;
    int32_t m_flag;
    std::unique_ptr<STabConfigFamilyMember[]> m_members; // never moved: the registry holds them
};
