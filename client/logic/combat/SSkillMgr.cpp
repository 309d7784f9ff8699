#include "client/logic/combat/SSkillMgr.h"

#include <cstdio>
#include <cstring>

#include "client/logic/combat/SMissleSet.h"
#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkillPool.h"
#include "client/logic/combat/SSkillTemplateSet.h"
#include "client/logic/common/SCoreScriptFuncs.h"
#include "client/logic/config/STabConfigRow.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/core/SMsgBytes.h"
#include "client/logic/creature/SMotionRecord.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/creature/SNpcMotionSet.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/services/INpcSkillUseServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "engine/base/io/SOutput.h"

namespace
{
// Message 74: the server value, two bytes not read, the using table (5 x 6 u16), then entries
// of a u16 skill id and a u8 level.
constexpr uint32_t SKILL_LIST_VALUE = 1;
constexpr uint32_t SKILL_LIST_USING = 7;
constexpr uint32_t SKILL_LIST_HEAD = 67;
constexpr uint32_t SKILL_LIST_ENTRY = 3;
// Message 75: serial id, stop flag, result code.
constexpr uint32_t CAST_RESULT_LENGTH = 7;
constexpr uint32_t CAST_RESULT_SERIAL = 1;
constexpr uint32_t CAST_RESULT_STOP = 5;
constexpr uint32_t CAST_RESULT_CODE = 6;
// Message 76: the skill id, then entries of a u8 index and an i32 value.
constexpr uint32_t SKILL_ATTRS_ID = 1;
constexpr uint32_t SKILL_ATTRS_HEAD = 3;
constexpr uint32_t SKILL_ATTRS_ENTRY = 5;
// The using-skill flag message 74 hands on.
constexpr int32_t USING_FLAG_SERVER = -1;
// ShowCastError's system message kind and channel.
constexpr uint32_t CAST_ERROR_KIND = 6;
constexpr int32_t CAST_ERROR_CHANNEL = 0;
// The string-table text of each cast-result code 0 .. 14.
constexpr int32_t CAST_ERROR_TEXTS[SSkillMgr::MAX_ERROR_CODE + 1] = {
    0, 145, 0, 0, 147, 148, 149, 150, 151, 152, 154, 0, 0, 0, 0};
// ModifySkillDmgParam's text is at most this long.
constexpr size_t CHAT_TEXT_SIZE = 256;
constexpr int32_t CHAT_ROOM = 1;

using SMsgBytes::ReadI16;
using SMsgBytes::ReadI32;
using SMsgBytes::ReadU16;

// Cell `column` of the template row of `skillId` into `row`; false without the row.
bool FetchTemplateRow(int32_t skillId, STabConfigRow* row)
{
    const SSkillTemplateSet* set = SGetSkillTemplateSet();
    return set && set->FetchRow(row, skillId);
}

const char* CtrlEf(int32_t skillId, int32_t firstColumn, int32_t index)
{
    // Scripts pass 0 to 4; another index reads a neighbouring column (the row bounds the read).
    STabConfigRow row;
    FetchTemplateRow(skillId, &row);
    return row.GetStr(firstColumn + index);
}

#ifdef TOLVEK_EDITOR
constexpr bool EDITOR_BUILD = true;
#else
constexpr bool EDITOR_BUILD = false;
#endif

// `text` with a backslash before every ' and \; "" for null.
std::string EscapeQuoted(const char* text)
{
    std::string escaped;
    for (const char* c = text ? text : ""; *c; ++c)
    {
        if (*c == '\'' || *c == '\\')
            escaped += '\\';
        escaped += *c;
    }
    return escaped;
}

// Single-precision rounding of two thirds of a frame value, as the motion data keeps it.
int32_t TwoThirdsFrame(float value)
{
    return static_cast<int32_t>(2.0f * value / 3.0f + 0.5f);
}
} // namespace

SSkillMgr::SSkillMgr() = default;

SSkillMgr::~SSkillMgr()
{
    if (SLogicEnv::Get().npcSkillListServices == this)
        SLogicEnv::Get().npcSkillListServices = nullptr;
    ReleaseDescSkills();
}

int32_t SSkillMgr::InitPool()
{
    return SSkillPool::Get().Init();
}

void SSkillMgr::UnInitPool()
{
    SSkillPool::Get().UnInit();
}

void SSkillMgr::ReleaseDescSkills()
{
    // After the pools are gone their blocks went with them.
    if (!SSkillPool::Get().IsInitialised())
        return;
    for (SSkill& skill : m_descSkills)
        skill.ReleaseAttrs();
}

// Module -----------------------------------------------------------------------------------

int32_t SSkillMgr::Init()
{
    m_descCursor = 0;
    m_dmgKeyIter = SSkillDmgKeyIter();
    m_attrGuard = 0;
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return 0;
    const int32_t top = env->GetTop();
    if (!env->PushObject(SSCRIPTOBJARG(this, "SSkillMgr")) || !env->SetGlobalByPath("G_SkillMgr"))
    {
        env->SetTop(top);
        return 0;
    }
    return 1;
}

void SSkillMgr::UnInit()
{
    // The pool goes after the modules, and with it whatever scripts did not give back.
    m_freeSkills.clear();
}

uint32_t SSkillMgr::DumpMemory(SOutput* stream)
{
    const uint32_t bytes = static_cast<uint32_t>(SSkillPool::Get().GetMemUsed()) +
                           static_cast<uint32_t>(sizeof(*this));
    if (stream)
        stream->WriteText("SSkillMgr:").WriteUInt32(bytes).EndLine(0);
    return bytes;
}

void SSkillMgr::OnMsg(const uint8_t* message, uint32_t length)
{
    if (!message || length == 0)
        return;
    // Ids 77 to 82 go on to the missiles; 83 and 84 are accepted and ignored.
    switch (message[0])
    {
    case 74:
        OnSkillList(message, length);
        break;
    case 75:
        OnCastResult(message, length);
        break;
    case 76:
        OnSkillAttrs(message, length);
        break;
    case 77:
    case 78:
    case 79:
    case 80:
    case 81:
    case 82:
        if (SMissleSet* missles = SGetMissleSet())
            missles->OnMissleMsg(message, length);
        break;
    default:
        break;
    }
}

void SSkillMgr::AddSkill(int32_t npcIndex, int32_t skillId, int32_t level)
{
    if (SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex))
        npc->GetSkillList().AddSkill(skillId, level);
}

void SSkillMgr::CopyFrom(int32_t npcIndex, int32_t sourceIndex)
{
    SNpc* npc = SNpcPool::Get().GetValidNpc(npcIndex);
    SNpc* source = SNpcPool::Get().GetValidNpc(sourceIndex);
    if (npc && source)
        npc->GetSkillList().CopySkillsOf(source->GetSkillList());
}

// Messages ---------------------------------------------------------------------------------

SNpcSkillList* SSkillMgr::ClientSkillList()
{
    IPlayerServices& players = SGetPlayerServices();
    const int32_t player = players.GetClientPlayer();
    if (player < 0 || !players.GetPlayer(player))
        return nullptr;
    SNpc* npc = SNpcPool::Get().GetValidNpc(players.GetNpc(player));
    return npc ? &npc->GetSkillList() : nullptr;
}

void SSkillMgr::OnSkillList(const uint8_t* message, uint32_t length)
{
    // A list shorter than its fixed part would be read past its end.
    if (length < SKILL_LIST_HEAD)
    {
        SClientLogShortMessage("SSkillMgr", message[0], length);
        return;
    }
    SNpcSkillList* list = ClientSkillList();
    if (!list)
        return;
    list->SetServerValue(ReadI32(message + SKILL_LIST_VALUE));
    // Bytes short of a whole entry are ignored.
    const uint32_t count = (length - SKILL_LIST_HEAD) / SKILL_LIST_ENTRY;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* entry = message + SKILL_LIST_HEAD + SKILL_LIST_ENTRY * i;
        SSkill* skill = list->AddSkillInternal(ReadI16(entry));
        if (!skill)
            continue;
        skill->SetLevel(entry[2]);
        list->NotifyAddSkill(skill);
    }
    for (int32_t row = 0; row < SNpcSkillList::USING_ROWS; ++row)
    {
        for (int32_t slot = 0; slot < SNpcSkillList::USING_SLOTS; ++slot)
        {
            const uint32_t at = SKILL_LIST_USING +
                                2 * static_cast<uint32_t>(SNpcSkillList::USING_SLOTS * row + slot);
            list->DoChgUsingSkill(row, slot, ReadU16(message + at), USING_FLAG_SERVER);
        }
    }
}

void SSkillMgr::OnCastResult(const uint8_t* message, uint32_t length)
{
    if (length < CAST_RESULT_LENGTH)
        return;
    const SNpcSet* set = SGetNpcSet();
    SNpc* npc = set ? set->FindNpcByID(static_cast<uint32_t>(ReadI32(message + CAST_RESULT_SERIAL)))
                    : nullptr;
    if (!npc)
        return;
    const int32_t code = message[CAST_RESULT_CODE];
    if (code == SSkill::CAST_OK)
        return;
    if (message[CAST_RESULT_STOP] != 0)
        SGetNpcSkillUseServices().StopAction(npc->GetPoolIndex());
    if (code == SSkill::CAST_INVALID)
        return;
    ShowCastError(code);
    SClientCallScript("OnSkillEvent", "CastFailed", 0, code);
}

void SSkillMgr::OnSkillAttrs(const uint8_t* message, uint32_t length)
{
    // A message shorter than its skill id would be read past its end.
    if (length < SKILL_ATTRS_HEAD)
    {
        SClientLogShortMessage("SSkillMgr", message[0], length);
        return;
    }
    SNpcSkillList* list = ClientSkillList();
    SSkill* skill = list ? list->FindSkill(ReadI16(message + SKILL_ATTRS_ID)) : nullptr;
    if (!skill)
        return;
    const uint32_t count = (length - SKILL_ATTRS_HEAD) / SKILL_ATTRS_ENTRY;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* entry = message + SKILL_ATTRS_HEAD + SKILL_ATTRS_ENTRY * i;
        skill->SetAttrVal(entry[0], ReadI32(entry + 1));
    }
}

// Script methods -----------------------------------------------------------------------------

SSkill* SSkillMgr::GetDescSkill(int32_t skillId)
{
    STabConfigRow row;
    if (!FetchTemplateRow(skillId, &row))
        return nullptr;
    SSkill& skill = m_descSkills[m_descCursor];
    m_descCursor = (m_descCursor + 1) % DESC_SKILL_COUNT;
    skill.ReleaseAttrs();
    return skill.Initialise(skillId) ? &skill : nullptr;
}

void SSkillMgr::ModifySkillDmgParam(const char* figure, const char* animation, int32_t index,
                                    int32_t value, float a, float b)
{
    // Scripts tune the shared motion table and broadcast the change to the chat room only in
    // the editor; a game client must not let them do either.
    if constexpr (!EDITOR_BUILD)
        return;
    const SNpcFigureSet* figures = SGetNpcFigureSet();
    if (!figures || !figure || !animation)
        return;
    SMotionRecord* motion = figures->FindAni(SGetNpcMotionSet(), figure, animation);
    if (!motion || index < 0 || static_cast<size_t>(index) >= motion->skillDmgKeys.size())
        return;
    SMotionSkillDmgKeyFrame& key = motion->skillDmgKeys[static_cast<size_t>(index)];
    key.SetStartFrame(TwoThirdsFrame(b));
    key.SetEndFrame(TwoThirdsFrame(a));
    key.SetParam(static_cast<uint16_t>(value));
    char text[CHAT_TEXT_SIZE];
    FormatDmgParamCommand(text, sizeof(text), figure, animation, index, value, a, b);
    SClientCallScript("G_ChatMgr", "ReqChatInRoom", 0, CHAT_ROOM, static_cast<const char*>(text));
}

void SSkillMgr::FormatDmgParamCommand(char* out, size_t size, const char* figure,
                                      const char* animation, int32_t index, int32_t value, float a,
                                      float b)
{
    if (!out || size == 0)
        return;
    // The names stand inside '...' of a Lua call: escaped, they cannot end it early.
    const std::string escapedFigure = EscapeQuoted(figure);
    const std::string escapedAnimation = EscapeQuoted(animation);
    std::snprintf(out, size, "SkillMgr:ModifySkillDmgParam('%s','%s',%d,%d,%f,%f)",
                  escapedFigure.c_str(), escapedAnimation.c_str(), index, value,
                  static_cast<double>(a), static_cast<double>(b));
}

SSkill* SSkillMgr::CreateSkill(int32_t skillId)
{
    SSkill* skill = SSkillPool::Get().CreateSkill(skillId);
    if (skill)
        m_freeSkills.insert(skill);
    return skill;
}

void SSkillMgr::DestorySkill(SSkill* skill)
{
    // Only what CreateSkill handed out goes back: a list's skill or a description skill freed
    // here would leave its owner with a dangling record.
    if (m_freeSkills.erase(skill) == 0)
        return;
    SSkillPool::Get().DestroySkill(skill);
}

int32_t SSkillMgr::AllocateAttr(int32_t count)
{
    return SSkillPool::Get().AllocateAttr(count);
}

int32_t SSkillMgr::GetTemplateInt(int32_t skillId, int32_t column) const
{
    STabConfigRow row;
    if (!FetchTemplateRow(skillId, &row))
        return 0;
    return row.GetInt(column);
}

const char* SSkillMgr::GetTemplateStr(int32_t skillId, int32_t column) const
{
    STabConfigRow row;
    FetchTemplateRow(skillId, &row);
    return row.GetStr(column);
}

const char* SSkillMgr::GetCtrlAtkEf(int32_t skillId, int32_t index) const
{
    return CtrlEf(skillId, SSkillTemplateCol::CAST_CTRL_HIT_ATKEF_0, index);
}

const char* SSkillMgr::GetCtrlDefEf(int32_t skillId, int32_t index) const
{
    return CtrlEf(skillId, SSkillTemplateCol::CAST_CTRL_HIT_DEFEF_0, index);
}

const char* SSkillMgr::GetCtrlCallbackEf(int32_t skillId, int32_t index) const
{
    return CtrlEf(skillId, SSkillTemplateCol::CAST_CTRL_HIT_CALLBACKEF_0, index);
}

int32_t SSkillMgr::IsCate(int32_t skillId, int32_t category) const
{
    constexpr int32_t CATEGORY_COUNT = 3;
    STabConfigRow row;
    if (!FetchTemplateRow(skillId, &row))
        return 0;
    for (int32_t c = 0; c < CATEGORY_COUNT; ++c)
    {
        if (row.GetInt(SSkillTemplateCol::CATEGORY_0 + c) == category)
            return 1;
    }
    return 0;
}

int32_t SSkillMgr::GetClientDsplySkillLv(int32_t skillId) const
{
    SNpcSkillList* list = ClientSkillList();
    const SSkill* skill = list ? list->FindSkill(skillId) : nullptr;
    return skill ? skill->GetLevel() : 1;
}

SSkill* SSkillMgr::GetClientDsplySkill(int32_t skillId, int32_t level)
{
    SSkill* desc = GetDescSkill(skillId);
    if (!desc)
        return nullptr;
    SNpcSkillList* list = ClientSkillList();
    if (const SSkill* owned = list ? list->FindSkill(skillId) : nullptr)
        desc->CopyAttrsFrom(*owned);
    desc->SetLevel(level);
    return desc;
}

// Engine side ---------------------------------------------------------------------------------

int32_t SSkillMgr::CastErrorTextId(int32_t code)
{
    if (code < 0 || code > MAX_ERROR_CODE)
        return 0;
    return CAST_ERROR_TEXTS[code];
}

void SSkillMgr::ShowCastError(int32_t code)
{
    SSysMessageId(CastErrorTextId(code), static_cast<uint32_t>(code), CAST_ERROR_KIND,
                  CAST_ERROR_CHANNEL);
}
