#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The numbered texts of the game ("StringRes"): text id N is data row
/// N - 1 of the column "STRING". Besides plain lookups it maps the indexes
/// of fixed purposes (login results, weapon kinds, ranking texts ...) to
/// text ids through built-in id tables; an index outside a table's range or
/// an entry 0 gives "" (or the id 0). Read without locks once loaded.
class SStringRes : public STabConfigHelper
{
public:
    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SStringRes(const char* path, const STabConfigDec* dec);

    /// The text of the id, "" for 0 and ids beyond the table.
    const char* GetText(int32_t id) const;

    /// Login result codes 0 to 25.
    const char* LoginCode2Msg(int32_t code) const;
    /// Professions 0 to 3.
    const char* ProfName(int32_t index) const;
    /// Sexes 0 and 1.
    const char* SexName(int32_t index) const;
    /// Chat rooms 1 to 11.
    const char* ChatRoomName(int32_t index) const;
    /// Default friend groups 1 to 3.
    const char* DefFriendGroupName(int32_t index) const;
    /// Item texts 0 to 21.
    const char* ItemResSring(int32_t index) const;
    /// Weapon kinds 0 to 8.
    const char* WeaponTypeName(int32_t index) const;
    /// Damage kinds 0 and 1.
    const char* DamageTypeName(int32_t index) const;
    /// Damage kinds 0 and 1, negative form.
    const char* DamageTypeNegativeName(int32_t index) const;
    /// Date units 0 to 2.
    const char* DateUnitName(int32_t index) const;
    /// Time units 0 day, 1 hour, 2 minute, 3 second.
    const char* TimeUnitName(int32_t index) const;
    /// Day periods 0 to 5.
    const char* DayPeriodName(int32_t index) const;
    /// Team texts 0 to 43 (no ids are assigned: always "").
    const char* TeamTextByIndex(int32_t index) const;
    /// Mail texts 0 to 20 (no ids are assigned: always "").
    const char* MailTextByIndex(int32_t index) const;
    /// Ranking units 0 to 3 (no ids are assigned: always "").
    const char* RankUnitName(int32_t index) const;
    /// Ranking score kinds 0 to 2 (no ids are assigned: always "").
    const char* RankScoreTypeName(int32_t index) const;

    /// The message id of a skill cast-check result 0 to 14, 0 outside.
    int32_t SkillStrIdByIndex(int32_t index) const;
    /// The message id of a task text 0 to 4, 0 outside.
    int32_t TaskStrIdByIndex(int32_t index) const;
    /// The message id of a ranking text 0 to 46, 0 outside.
    int32_t RankStrIdByIndex(int32_t index) const;
    /// The message id of a shop operation result 0 to 22, 0 outside.
    int32_t IBOperRetStrId(int32_t index) const;

    /// Always "".
    const char* GetAppendAttrDesc(int32_t index) const;
    /// Always "".
    const char* GetNpcElemAttrName(int32_t index) const;
    /// Always 0.
    int32_t GetNpcElemAttrTipsId(int32_t index) const;
    /// Always "".
    const char* GetNpcDebuffAttrName(int32_t index) const;
    /// Always 0.
    int32_t GetNpcDebuffAttrTipsId(int32_t index) const;

protected:
    ~SStringRes() override;
};

/// The creator of "StringRes": "./settings/stringres.txt" with the string column "STRING".
class SStringResCreator : public STabConfigCreator
{
public:
    SStringResCreator();
    /// A new, empty SStringRes (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "StringRes".
    static SStringResCreator* GetInstance();
};

/// The "StringRes" text of the id (row id - 1), "" when there is none or no table is held.
const char* SIdToString(int32_t id);

/// The string table held by the core's reader (borrowed; valid until the readers are released),
/// null while the reader is missing or holds no table.
SStringRes* SGetStringRes();
