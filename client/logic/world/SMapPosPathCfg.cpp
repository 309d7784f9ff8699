/*
 * Holds camera action texts between pairs of revive points, one table per map, with the start
 * point chosen by row and the target by column. Registering, clearing, fetching and looking up the
 * tables all go through one family object built on first use, so they share the same file and name
 * patterns.
 */
#include "client/logic/world/SMapPosPathCfg.h"

#include <cstdio>
#include <cstring>

#include "client/logic/world/SMapTemplateSet.h"

namespace
{
STabConfigFamily& MapPosPathFamily()
{
    // Declared before the family, which receives its address, so it is constructed first and
    // destroyed last.
    static SMapPosPathCfgCreatorImp declaring;
    static STabConfigFamily family(&declaring, SMAP_CFG_COUNT, "./settings/map/path/%d.txt",
                                   "MPath_%d", STabConfigFamily::SPARSE, 0);
    return family;
}
} // namespace

SMapPosPathCfg::SMapPosPathCfg(const char* path, const STabConfigDec* dec) : STabIdTable(path, dec)
{
}

SMapPosPathCfg::~SMapPosPathCfg() = default;

bool SMapPosPathCfg::GetPathDetailExport(int32_t row, int32_t col, SMapPathPosDetail* out) const
{
    if (!out)
        return false;
    // Cleared before the checks, so a refused or empty cell leaves an empty text instead of an
    // earlier one.
    std::memset(out->szCameraAct, 0, sizeof(out->szCameraAct));
    // Paths are looked up between revive points, and the tables hold as many rows as points:
    // a target beyond the row count names no point.
    if (col < 0 || col >= COL_COUNT || col > GetRowNum())
        return false;
    const char* text = GetIdStr(row, col);
    if (!text || text[0] == '\0')
        return false;
    // At most 255 bytes are copied; longer text is cut, and the last byte of the cleared array
    // stays 0 as the terminator.
    const size_t length = strnlen(text, static_cast<size_t>(SMapPathPosDetail::SIZE - 1));
    std::memcpy(out->szCameraAct, text, length);
    return true;
}

SMapPosPathCfgCreatorImp::SMapPosPathCfgCreatorImp()
{
    DecColInt("from_revive_id");
    char name[32];
    // Starts at 1 because column 0 holds the start point, which makes column k the one for target
    // k.
    for (int32_t k = 1; k < SMapPosPathCfg::COL_COUNT; ++k)
    {
        std::snprintf(name, sizeof(name), "to_revive_id_%d", k);
        DecColStr(name, SMapPathPosDetail::SIZE);
    }
}

ILogicCfg* SMapPosPathCfgCreatorImp::CreateAt(const char* path)
{
    return new SMapPosPathCfg(path, &m_dec);
}

int32_t SGlobalRegMapPosPathCfg()
{
    return MapPosPathFamily().RegisterAll();
}

void SClearMapPosPathCfgs(ILogicCfgReader** readers)
{
    MapPosPathFamily().ClearReaders(readers);
}

void SFetchMapPosPathCfgs(ILogicCfgReader** readers, std::map<std::string, ILogicCfgReader*>* taken)
{
    MapPosPathFamily().FetchReaders(readers, taken);
}

SMapPosPathCfg* SLookupMapPosPathCfg(ILogicCfgReader* const* readers, int32_t id)
{
    // Every member is built by the family's creator, so the cast is exact.
    return static_cast<SMapPosPathCfg*>(MapPosPathFamily().Lookup(readers, id));
}
