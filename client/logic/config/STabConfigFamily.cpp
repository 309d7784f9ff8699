/*
 * Registers a numbered set of tables, builds them on demand and reads them back through reader
 * slots. RegisterAll gives a member its path and hands the member to the registry as a creator;
 * when that member is asked for a table, it passes its path on to the one declaring creator.
 * FetchReaders fills an array of slots using the same formatted names, and Lookup reads a table
 * through such a slot. Id n belongs to member and slot n - 1 throughout.
 */
#include "client/logic/config/STabConfigFamily.h"

#include <cstdio>

#include "client/logic/config/ILogicCfgMgr.h"
#include "client/logic/config/ILogicCfgReader.h"
#include "client/logic/config/STakeCfgReader.h"
#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/pak/SPakfile.h"
#include "engine/base/pak/SPakfileMgr.h"

namespace
{
// Bytes of a formatted path or name; the package file system takes no
// longer path.
constexpr size_t TEXT_SIZE = 256;

// The format's text with the number; 1, or 0 when it does not fit. The
// formats are the families' own constants, never outside text.
int32_t Format(const std::string& format, int32_t id, char* out, size_t size)
{
    const int written = std::snprintf(out, size, format.c_str(), id);
    // snprintf returns the length the whole text needs, without the terminator, so a result equal
    // to size is already cut: in 256 bytes, 255 characters fit and 256 do not.
    return written >= 0 && static_cast<size_t>(written) < size ? 1 : 0;
}
} // namespace

STabConfigFamilyCreator::STabConfigFamilyCreator() : STabConfigCreator("")
{
}

STabConfigFamilyCreator::~STabConfigFamilyCreator() = default;

ILogicCfg* STabConfigFamilyCreator::Create()
{
    return CreateAt(m_path.c_str());
}

void STabConfigFamilyMember::SetFilePath(const char* path)
{
    m_path = path ? path : "";
}

ILogicCfg* STabConfigFamilyMember::Create()
{
    // The member's own path goes with the call rather than into the shared
    // creator, so tables of two members may be built on two threads.
    return m_declaring ? m_declaring->CreateAt(m_path.c_str()) : nullptr;
}

// A negative count becomes 0. The array is sized from m_count, so m_count must stay declared
// before m_members in the class. With a count of 0 one member is still allocated, but it stays
// unbound and no id reaches it.
STabConfigFamily::STabConfigFamily(STabConfigFamilyCreator* declaring, int32_t count,
                                   const char* pathFormat, const char* nameFormat, int32_t mode,
                                   int32_t flag)
    : m_declaring(declaring), m_count(count > 0 ? count : 0),
      m_pathFormat(pathFormat ? pathFormat : ""), m_nameFormat(nameFormat ? nameFormat : ""),
      m_mode(mode), m_flag(flag), m_members(new STabConfigFamilyMember[m_count > 0 ? m_count : 1])
{
    for (int32_t i = 0; i < m_count; ++i)
        m_members[i].Bind(declaring);
}

STabConfigFamilyMember* STabConfigFamily::GetMember(int32_t id)
{
    return id >= 1 && id <= m_count ? &m_members[id - 1] : nullptr;
}

int32_t STabConfigFamily::FormatName(int32_t id, char* name, size_t size) const
{
    return Format(m_nameFormat, id, name, size);
}

int32_t STabConfigFamily::TakesPart(const char* path) const
{
    // These two modes only ask whether the path exists, and without a file manager nothing is
    // found. CONTIGUOUS goes on to open the file, so one that exists but does not open ends its
    // run.
    if (m_mode == SPARSE || m_mode == CONTIGUOUS_EXISTING)
    {
        const SPakfileMgr* files = SPakfileMgr::GetInstance();
        return files && files->IsPathExist(path) ? 1 : 0;
    }
    SPakfile file;
    if (!file.Open(path))
        return 0;
    file.Close();
    return 1;
}

int32_t STabConfigFamily::RegisterAll()
{
    ILogicCfgMgr* registry = SGetLogicCfgMgr();
    if (!registry)
        return 0;
    char path[TEXT_SIZE];
    char name[TEXT_SIZE];
    for (int32_t id = 1; id <= m_count; ++id)
    {
        if (!Format(m_pathFormat, id, path, sizeof(path)))
            return 0;
        STabConfigFamilyMember& member = m_members[id - 1];
        member.SetFilePath(path);
        if (!TakesPart(path))
        {
            // With files 1, 2 and 4 present, SPARSE registers 1, 2 and 4, while the other modes
            // stop at 3 and register 1 and 2. Stopping there is no failure: the result is still 1.
            if (m_mode == SPARSE)
                continue;
            break;
        }
        if (!FormatName(id, name, sizeof(name)) || !registry->Register(name, &member, m_flag))
            return 0;
    }
    return 1;
}

void STabConfigFamily::ClearReaders(ILogicCfgReader** readers) const
{
    if (!readers)
        return;
    for (int32_t i = 0; i < m_count; ++i)
        readers[i] = nullptr;
}

void STabConfigFamily::FetchReaders(ILogicCfgReader** readers,
                                    std::map<std::string, ILogicCfgReader*>* taken) const
{
    if (!readers)
        return;
    char name[TEXT_SIZE];
    for (int32_t id = 1; id <= m_count; ++id)
    {
        // Emptied first, because a name that does not fit skips the call that would write the
        // slot.
        readers[id - 1] = nullptr;
        if (FormatName(id, name, sizeof(name)))
            STakeCfgReader(taken, name, &readers[id - 1]);
    }
}

ILogicCfg* STabConfigFamily::Lookup(ILogicCfgReader* const* readers, int32_t id) const
{
    if (!readers || id < 1 || id > m_count || !readers[id - 1])
        return nullptr;
    return readers[id - 1]->GetCfg();
}
