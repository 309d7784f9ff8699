/*
 * Turns ids and purpose-specific indexes into texts. An index goes through IdAt into a constant id
 * table, and the id found there goes to GetText, which reads row id - 1 of the loaded table. An
 * index out of range and an entry of 0 both become id 0, so the callers of IdAt need no checks of
 * their own. Four methods return the id itself instead of the text.
 */
#include "client/logic/common/SStringRes.h"

namespace
{
// Index tables of text ids; 0 means no text.
constexpr int32_t LOGIN_CODE_IDS[] = {313, 314, 315, 316, 317, 318, 319, 320, 321,
                                      322, 323, 324, 325, 0,   326, 327, 328, 85,
                                      0,   0,   123, 638, 757, 807, 823, 0};
// Index 2 gives id 3 and so row 2; index 3 is in range but has no text.
constexpr int32_t PROF_IDS[] = {1, 2, 3, 0};
constexpr int32_t SEX_IDS[] = {4, 5};
// Rooms count from 1.
constexpr int32_t CHAT_ROOM_IDS[] = {10, 11, 12, 13, 14, 15, 16, 0, 0, 0, 0};
// Groups count from 1.
constexpr int32_t FRIEND_GROUP_IDS[] = {6, 7, 8};
constexpr int32_t ITEM_RES_IDS[] = {17, 19, 21,  22,  23,  24,  25,  0,   30,  31,  36,
                                    37, 38, 406, 407, 363, 408, 409, 410, 411, 142, 143};
// Kinds 2, 5 and 6 have texts; kind 5, for example, gives id 334, which is row 333.
constexpr int32_t WEAPON_TYPE_IDS[] = {0, 0, 333, 0, 0, 334, 335, 0, 0};
constexpr int32_t DAMAGE_TYPE_IDS[] = {336, 337};
constexpr int32_t DAMAGE_NEGATIVE_IDS[] = {338, 339};
constexpr int32_t DATE_UNIT_IDS[] = {310, 311, 312};
constexpr int32_t TIME_UNIT_IDS[] = {329, 330, 331, 332};
constexpr int32_t DAY_PERIOD_IDS[] = {106, 107, 108, 109, 110, 111};
constexpr int32_t SKILL_IDS[] = {0, 145, 0, 0, 147, 148, 149, 150, 151, 152, 154, 0, 0, 0, 0};
constexpr int32_t TASK_IDS[] = {161, 162, 163, 164, 165};
// The position is the index, so an id may be replaced in place, but inserting or removing an entry
// shifts the meaning of those after it. A gap must stay as 0, as at 24 and 25.
constexpr int32_t RANK_IDS[] = {166, 167, 806, 169, 171, 197, 199, 200, 211, 223, 261, 262,
                                263, 264, 265, 266, 267, 268, 269, 650, 271, 275, 276, 277,
                                0,   0,   279, 505, 506, 507, 508, 509, 511, 521, 536, 537,
                                570, 571, 572, 611, 612, 613, 629, 640, 716, 824, 830};
// Id 363, at index 15, also stands in ITEM_RES_IDS, so editing that text row changes both uses.
constexpr int32_t IB_OPER_IDS[] = {352, 353, 354, 355, 356, 357, 358, 0, 359, 360, 361, 362,
                                   0,   0,   0,   363, 0,   365, 0,   0, 0,   0,   0};
// Nothing in this client assigns ids to these purposes: every entry is 0, and each look-up
// gives "".
constexpr int32_t TEAM_TEXT_IDS[44] = {};
constexpr int32_t MAIL_TEXT_IDS[21] = {};
constexpr int32_t RANK_UNIT_IDS[4] = {};
constexpr int32_t RANK_SCORE_TYPE_IDS[3] = {};

// The id at `index` of a table whose first entry has the index `first`; 0 outside.
template <size_t N> int32_t IdAt(const int32_t (&ids)[N], int32_t index, int32_t first = 0)
{
    // Widened before subtracting, since the lowest int32_t minus a `first` of 1 would overflow.
    // With `first` 1, index 1 gives slot 0 and index 0 gives slot -1, which is rejected.
    int64_t slot = static_cast<int64_t>(index) - first;
    return slot >= 0 && slot < static_cast<int64_t>(N) ? ids[slot] : 0;
}

const char STRINGRES_EMPTY_TEXT[] = "";
} // namespace

SStringRes::SStringRes(const char* path, const STabConfigDec* dec) : STabConfigHelper(path, dec)
{
}

SStringRes::~SStringRes() = default;

// Ids of 0 or less stop here, so GetStr gets no negative row; ids past the last row are left to
// GetStr.
const char* SStringRes::GetText(int32_t id) const
{
    if (id <= 0)
        return STRINGRES_EMPTY_TEXT;
    return GetStr(id - 1, 0);
}

const char* SStringRes::LoginCode2Msg(int32_t code) const
{
    return GetText(IdAt(LOGIN_CODE_IDS, code));
}

const char* SStringRes::ProfName(int32_t index) const
{
    return GetText(IdAt(PROF_IDS, index));
}

const char* SStringRes::SexName(int32_t index) const
{
    return GetText(IdAt(SEX_IDS, index));
}

// Room 1 gives slot 0, id 10 and row 9; rooms 8 to 11 are in range but hold 0 and give "".
const char* SStringRes::ChatRoomName(int32_t index) const
{
    return GetText(IdAt(CHAT_ROOM_IDS, index, 1));
}

const char* SStringRes::DefFriendGroupName(int32_t index) const
{
    return GetText(IdAt(FRIEND_GROUP_IDS, index, 1));
}

const char* SStringRes::ItemResSring(int32_t index) const
{
    return GetText(IdAt(ITEM_RES_IDS, index));
}

const char* SStringRes::WeaponTypeName(int32_t index) const
{
    return GetText(IdAt(WEAPON_TYPE_IDS, index));
}

const char* SStringRes::DamageTypeName(int32_t index) const
{
    return GetText(IdAt(DAMAGE_TYPE_IDS, index));
}

const char* SStringRes::DamageTypeNegativeName(int32_t index) const
{
    return GetText(IdAt(DAMAGE_NEGATIVE_IDS, index));
}

const char* SStringRes::DateUnitName(int32_t index) const
{
    return GetText(IdAt(DATE_UNIT_IDS, index));
}

const char* SStringRes::TimeUnitName(int32_t index) const
{
    return GetText(IdAt(TIME_UNIT_IDS, index));
}

const char* SStringRes::DayPeriodName(int32_t index) const
{
    return GetText(IdAt(DAY_PERIOD_IDS, index));
}

const char* SStringRes::TeamTextByIndex(int32_t index) const
{
    return GetText(IdAt(TEAM_TEXT_IDS, index));
}

const char* SStringRes::MailTextByIndex(int32_t index) const
{
    return GetText(IdAt(MAIL_TEXT_IDS, index));
}

const char* SStringRes::RankUnitName(int32_t index) const
{
    return GetText(IdAt(RANK_UNIT_IDS, index));
}

const char* SStringRes::RankScoreTypeName(int32_t index) const
{
    return GetText(IdAt(RANK_SCORE_TYPE_IDS, index));
}

// Index 1 gives 145, whose text GetText reads from row 144; a result of 0 passed on to GetText
// gives "".
int32_t SStringRes::SkillStrIdByIndex(int32_t index) const
{
    return IdAt(SKILL_IDS, index);
}

int32_t SStringRes::TaskStrIdByIndex(int32_t index) const
{
    return IdAt(TASK_IDS, index);
}

int32_t SStringRes::RankStrIdByIndex(int32_t index) const
{
    return IdAt(RANK_IDS, index);
}

int32_t SStringRes::IBOperRetStrId(int32_t index) const
{
    return IdAt(IB_OPER_IDS, index);
}

// The parameter is unnamed because no id table stands behind this look-up; the four methods after
// it work the same way.
const char* SStringRes::GetAppendAttrDesc(int32_t) const
{
    return STRINGRES_EMPTY_TEXT;
}

const char* SStringRes::GetNpcElemAttrName(int32_t) const
{
    return STRINGRES_EMPTY_TEXT;
}

int32_t SStringRes::GetNpcElemAttrTipsId(int32_t) const
{
    return 0;
}

const char* SStringRes::GetNpcDebuffAttrName(int32_t) const
{
    return STRINGRES_EMPTY_TEXT;
}

int32_t SStringRes::GetNpcDebuffAttrTipsId(int32_t) const
{
    return 0;
}

SStringResCreator::SStringResCreator() : STabConfigCreator("./settings/stringres.txt")
{
    // Must stay the first declared column, because GetText reads column 0.
    DecColStr("STRING", 256);
}

ILogicCfg* SStringResCreator::Create()
{
    return new SStringRes(m_path.c_str(), &m_dec);
}

SStringResCreator* SStringResCreator::GetInstance()
{
    static SStringResCreator creator;
    return &creator;
}

// Asks for the table on each call instead of keeping the pointer, which is valid only until the
// readers are released.
const char* SIdToString(int32_t id)
{
    SStringRes* table = SGetStringRes();
    return table ? table->GetText(id) : STRINGRES_EMPTY_TEXT;
}
