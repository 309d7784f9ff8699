/*
 * Loads the text tables that name NPC resources and answers lookups in them: common names, part
 * names, the part records of the figures and the body effects. Load runs four steps in a fixed
 * order, because the part names read in the second build the file paths of the third. The third
 * step also needs the animation and figure configurations, which turn group and resource names
 * into numbers. Lookups return pointers into the loaded tables, or null for an id out of range.
 */
#include "client/logic/creature/SNpcResSet.h"

#include <cstdio>
#include <cstring>

#include "client/logic/config/SLogicCfgHold.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/creature/SNpcAniCfgSet.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/creature/SNpcResPath.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/pak/SIniFile.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "engine/base/pak/STabRFile.h"

namespace
{
const char COMMON_FILE[] = "./settings/npc/res/common.ini";
const char COMMON_SECTION[] = "Data";
const char PART_NAME_FILE[] = "./settings/npc/res/figuredesc.txt";
const char FIGURE_FILE[] = "./settings/npc/npcfigures.txt";
const char BODY_EF_FILE[] = "./settings/npc/res/bodyef.txt";
// File rows before the data: column names, update flags.
constexpr int32_t HEAD_ROWS = 2;
// The longest figure resource or action group name read from a cell.
constexpr int32_t LONG_CELL_SIZE = 256;

// The text keys of common.ini in their order, with the field each fills.
struct CommonKey
{
    // The member pointer lets one loop fill all the text fields. Its type includes the array size,
    // so a field of another length does not compile here.
    const char* key;
    char (SNpcResCommon::*field)[SNpcResCommon::NAME_SIZE];
};

const CommonKey COMMON_KEYS[] = {
    {"LvUpEFName", &SNpcResCommon::lvUpEFName},
    {"RunTargetEFName", &SNpcResCommon::runTargetEFName},
    {"CatchTagFmt", &SNpcResCommon::catchTagFmt},
    {"CatchedTagFmt", &SNpcResCommon::catchedTagFmt},
    {"JumpBeginEFName", &SNpcResCommon::jumpBeginEFName},
    {"JumpEndEFNameL", &SNpcResCommon::jumpEndEFNameL},
    {"HurtEFLName", &SNpcResCommon::hurtEFLName},
    {"HurtEFRName", &SNpcResCommon::hurtEFRName},
    {"CommonRevEFName", &SNpcResCommon::commonRevEFName},
    {"CommonHardHurtEFName", &SNpcResCommon::commonHardHurtEFName},
    {"CommonBloodSound", &SNpcResCommon::commonBloodSound},
    {"CommonFellSoundName", &SNpcResCommon::commonFellSoundName},
    {"CommonNormalFaceName", &SNpcResCommon::commonNormalFaceName},
    {"CommonFightFaceName", &SNpcResCommon::commonFightFaceName},
    {"CommonBlurEFName", &SNpcResCommon::commonBlurEFName},
    {"CommonKeepEFName", &SNpcResCommon::commonKeepEFName},
    {"CommonRideTagName", &SNpcResCommon::commonRideTagName},
    {"CommonRideSeatName", &SNpcResCommon::commonRideSeatName},
    {"CommonNpcSimpResName", &SNpcResCommon::commonNpcSimpResName},
};

// The integer cell of the named column, 0 when missing.
int32_t IntCell(const STabRFile& table, int32_t row, const char* column)
{
    // Starting from 0 gives a defined result even if the call were to leave the value untouched.
    int32_t value = 0;
    table.GetIntByName(row, column, 0, &value);
    return value;
}

// The buffer size is deduced from the array, so it cannot disagree with the field, and a plain
// pointer is refused by the compiler.
template <int32_t N>
void StrCell(const STabRFile& table, int32_t row, const char* column, char (&buffer)[N])
{
    table.GetStrByName(row, column, "", buffer, N);
}
} // namespace

SNpcResSet::SNpcResSet() = default;

SNpcResSet::~SNpcResSet() = default;

uint32_t SNpcResSet::AddRef()
{
    return static_cast<uint32_t>(m_refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32_t SNpcResSet::Release()
{
    // fetch_sub returns the old count, so one is taken off again to get the new one. Acquire and
    // release order makes the other owners' writes visible before the delete.
    int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return static_cast<uint32_t>(count);
}

uint32_t SNpcResSet::GetRefCount()
{
    return static_cast<uint32_t>(m_refCount.load(std::memory_order_relaxed));
}

void SNpcResSet::ReadFile()
{
}

uint32_t SNpcResSet::GetMemSize()
{
    return 0;
}

int32_t SNpcResSet::Load(ILogicCfg*)
{
    // The chain stops at the first step that fails, and what earlier steps stored stays in place.
    // LoadPartNames has to precede LoadFigureParts, which would otherwise build its paths from
    // names not yet read.
    return LoadCommon() && LoadPartNames() && LoadFigureParts() && LoadBodyEFs() ? 1 : 0;
}

int32_t SNpcResSet::LoadCommon()
{
    SIniFile ini;
    if (!ini.Load(COMMON_FILE))
        return 0;
    for (const CommonKey& key : COMMON_KEYS)
        ini.ReadString(COMMON_SECTION, key.key, "", m_common.*key.field, SNpcResCommon::NAME_SIZE);
    // These keys are numbered from 0, so the first is CommonProfSimpResName0. The fixed part has
    // 21 characters, which leaves room in the 32 bytes for ten digits and the terminator.
    for (int32_t n = 0; n < SNpcResCommon::PROF_COUNT; ++n)
    {
        char key[32];
        std::snprintf(key, sizeof(key), "CommonProfSimpResName%d", n);
        ini.ReadString(COMMON_SECTION, key, "", m_common.commonProfSimpResName[n],
                       SNpcResCommon::NAME_SIZE);
    }
    ini.ReadInt(COMMON_SECTION, "CityCameraMovie", 0, &m_common.cityCameraMovie);
    // Must follow the loop over the text keys: it may clear the field that loop filled, and in the
    // other order the cut name would be written back.
    CheckBlurEFName(ini);
    return 1;
}

void SNpcResSet::CheckBlurEFName(SIniFile& ini)
{
    // A cut name would name another effect: a name too long for the field is dropped whole.
    char name[LONG_CELL_SIZE] = {};
    // The key is read a second time into a larger buffer, because the field alone cannot show
    // whether its text was cut.
    ini.ReadString(COMMON_SECTION, "CommonBlurEFName", "", name, sizeof(name));
    // The comparison is strict because the terminator needs a byte too: a name of exactly
    // NAME_SIZE characters is already too long.
    if (std::strlen(name) < static_cast<size_t>(SNpcResCommon::NAME_SIZE))
        return;
    m_common.commonBlurEFName[0] = '\0';
    SClientLogLine("SNpcResSet: CommonBlurEFName of common.ini is longer than 63 "
                   "characters, no loading effect is shown");
}

int32_t SNpcResSet::LoadPartNames()
{
    STabRFile table;
    if (!table.Load(PART_NAME_FILE))
        return 0;
    // A part without its row keeps an empty name, which names no part file.
    for (int32_t part = 0; part < PART_COUNT; ++part)
        StrCell(table, part + HEAD_ROWS + 1, "figure_name", m_partNames[part]);
    return 1;
}

int32_t SNpcResSet::LoadFigureParts()
{
    SLogicCfgHold aniHold("Anicfgs");
    SLogicCfgHold figureHold("NpcFigure");
    // The cast gives null both for a missing configuration and for one of another type, so the
    // single check below covers both.
    const auto* aniCfg = dynamic_cast<const SNpcAniCfgSet*>(aniHold.Get());
    const auto* figures = dynamic_cast<const SNpcFigureSet*>(figureHold.Get());
    STabRFile table;
    if (!aniCfg || !figures || !table.Load(FIGURE_FILE))
        return 0;
    char res[LONG_CELL_SIZE];
    // The last row equals the height because rows count from 1. File row 3 becomes figure 1, and a
    // row without a resource name is passed over but still uses up its id.
    for (int32_t row = HEAD_ROWS + 1; row <= table.GetHeight(); ++row)
    {
        StrCell(table, row, "npc_figure_res", res);
        if (res[0] != '\0')
            LoadFigure(static_cast<uint32_t>(row - HEAD_ROWS), res, aniCfg);
    }
    // Runs after the loop because it walks the part records that LoadFigure has stored by then.
    FillFigureIds(figures);
    return 1;
}

void SNpcResSet::LoadFigure(uint32_t figureId, const char* res, const SNpcAniCfgSet* aniCfg)
{
    char path[SNPC_RES_PATH_SIZE];
    // Only a figure whose part-0 file exists has parts at all.
    SPakfileMgr* paks = SPakfileMgr::GetInstance();
    // This only asks whether the file exists; the loop below loads it as part 0. The path helper
    // comes first in the condition because it fills the buffer that is tested next.
    if (!paks || !SNpcPartFilePath(res, m_partNames[0], path, sizeof(path)) ||
        !paks->IsPathExist(path))
        return;
    // The lookup creates the entry, so it has to come after the check. A figure refused above
    // stays out of the map, and GetFigurePart returns null for it.
    SFigurePartSet& set = m_figureParts[figureId];
    for (int32_t part = 0; part < PART_COUNT; ++part)
    {
        STabRFile table;
        // A part whose path is refused or whose file does not load keeps an empty list, and the
        // other parts are still read.
        if (SNpcPartFilePath(res, m_partNames[part], path, sizeof(path)) && table.Load(path))
            LoadPart(table, aniCfg, &set.parts[part]);
    }
}

void SNpcResSet::LoadPart(const STabRFile& table, const SNpcAniCfgSet* aniCfg,
                          std::vector<SNpcFigurePart>* records)
{
    const int32_t rows = table.GetHeight() - HEAD_ROWS;
    if (rows < 1)
        return;
    // Sized once before the loop, so the reference taken to a record in it stays valid while its
    // cells are read.
    records->resize(static_cast<size_t>(rows));
    char group[LONG_CELL_SIZE];
    for (int32_t n = 0; n < rows; ++n)
    {
        const int32_t row = n + HEAD_ROWS + 1;
        SNpcFigurePart& record = (*records)[static_cast<size_t>(n)];
        StrCell(table, row, "figure_resname", record.resName);
        StrCell(table, row, "figure_afact", group);
        // Only the group's index is stored; the text buffer is reused by the next row.
        record.actionGroup = aniCfg->FindGroup(group);
        StrCell(table, row, "figure_desc", record.desc);
    }
}

void SNpcResSet::FillFigureIds(const SNpcFigureSet* figures)
{
    // Part 4 is the model a figure switches to; its records name that figure by resource.
    constexpr int32_t FIGURE_PART = 4;
    for (auto& [figureId, set] : m_figureParts)
    {
        // Records of the other parts are not given a figure id here.
        for (SNpcFigurePart& record : set.parts[FIGURE_PART])
            record.figureId = figures->FindRowByRes(record.resName);
    }
}

int32_t SNpcResSet::LoadBodyEFs()
{
    STabRFile table;
    if (!table.Load(BODY_EF_FILE))
        return 0;
    const int32_t rows = table.GetHeight() - HEAD_ROWS;
    // A table with nothing but its head rows counts as loaded and simply gives no effects.
    if (rows < 1)
        return 1;
    m_bodyEFs.resize(static_cast<size_t>(rows));
    for (int32_t n = 0; n < rows; ++n)
    {
        // Record 0 comes from file row 3, and GetBodyEFRow hands it out as id 1.
        const int32_t row = n + HEAD_ROWS + 1;
        SNpcBodyEF& ef = m_bodyEFs[static_cast<size_t>(n)];
        ef.pos = IntCell(table, row, "body_ef_pos");
        ef.type = IntCell(table, row, "body_ef_type");
        StrCell(table, row, "body_ef_resname", ef.resName);
        ef.offsetX = IntCell(table, row, "body_ef_offset_x");
        ef.offsetY = IntCell(table, row, "body_ef_offset_y");
        ef.offsetZ = IntCell(table, row, "body_ef_offset_z");
        StrCell(table, row, "body_ef_script_add", ef.scriptAdd);
        StrCell(table, row, "body_ef_script_rmv", ef.scriptRmv);
    }
    return 1;
}

const char* SNpcResSet::GetPartName(int32_t part) const
{
    if (part < 0 || part >= PART_COUNT)
        return nullptr;
    // A part that had no row gives an empty string here, not null; null is kept for a part out of
    // range.
    return m_partNames[part];
}

const SNpcFigurePart* SNpcResSet::GetFigurePart(uint32_t figureId, int32_t part,
                                                int32_t record) const
{
    if (record < 1 || part < 0 || part >= PART_COUNT)
        return nullptr;
    // find is used because operator[] would add an entry for an unknown figure and is not
    // available in a const method.
    auto found = m_figureParts.find(figureId);
    if (found == m_figureParts.end())
        return nullptr;
    const std::vector<SNpcFigurePart>& records = found->second.parts[part];
    // The record number is at least 1 here, so the cast cannot wrap. With three records, number 3
    // is the last valid one and reads index 2.
    if (static_cast<size_t>(record) > records.size())
        return nullptr;
    return &records[static_cast<size_t>(record - 1)];
}

const SNpcBodyEF* SNpcResSet::GetBodyEFRow(int32_t id) const
{
    // The test for ids below 1 comes first, since a negative id cast to size_t would become a huge
    // number.
    if (id < 1 || static_cast<size_t>(id) > m_bodyEFs.size())
        return nullptr;
    return &m_bodyEFs[static_cast<size_t>(id - 1)];
}

ILogicCfg* SNpcResSetCreator::Create()
{
    return new SNpcResSet();
}

SNpcResSetCreator* SNpcResSetCreator::GetInstance()
{
    // Built on the first call and shared by later ones; the language makes this initialization run
    // once even when threads race for it.
    static SNpcResSetCreator creator;
    return &creator;
}
