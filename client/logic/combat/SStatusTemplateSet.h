#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The status template table ("NpcStatus"): status template n is data row
/// n - 1, by position (the `status_id` column is not consulted). Read
/// without locks once loaded.
class SStatusTemplateSet : public STabConfigHelper
{
public:
    /// Column positions.
    static constexpr int32_t COL_ID = 0;
    static constexpr int32_t COL_NAME = 1;
    static constexpr int32_t COL_PERSIST = 2;
    static constexpr int32_t COL_EVENT_MASK = 3;
    static constexpr int32_t COL_PRECOND = 4;
    static constexpr int32_t COL_TIME_TRIGGERTIME = 5;
    static constexpr int32_t COL_TIME_TRIGGER_PARAM = 6;
    static constexpr int32_t COL_GROUP = 7;
    static constexpr int32_t COL_LEVEL = 8;
    /// Categories 0 .. 2 follow one another.
    static constexpr int32_t COL_CATEGORY_0 = 9;
    static constexpr int32_t COL_PILECOUNT = 12;
    static constexpr int32_t COL_REPLACE = 13;
    static constexpr int32_t COL_SHARE = 14;
    static constexpr int32_t COL_OFFLINE = 15;
    static constexpr int32_t COL_DEAD = 16;
    static constexpr int32_t COL_SYNC = 17;
    static constexpr int32_t COL_SAVE = 18;
    /// Extra parameters 0 .. 2 follow one another.
    static constexpr int32_t COL_EXTRA_PARAM_0 = 19;
    static constexpr int32_t COL_ICON = 22;
    static constexpr int32_t COL_ICON_TEXT = 23;
    static constexpr int32_t COL_ICON_TEXTCOLOR = 24;
    static constexpr int32_t COL_DESC = 25;
    static constexpr int32_t COL_CUSTOM_DESC = 26;
    static constexpr int32_t COL_DESC_PARAMAFFECT = 27;
    /// Body effects 0 .. 4 follow one another.
    static constexpr int32_t COL_BODY_EFID_0 = 28;
    static constexpr int32_t COL_PROCESSBAR = 33;
    static constexpr int32_t COL_VALUE = 34;
    static constexpr int32_t COL_DESTROY_EF = 35;
    static constexpr int32_t COL_ATTR_TYPE = 36;
    /// The number of columns.
    static constexpr int32_t COL_COUNT = 37;

    /// Bits of `status_event_mask`: bit n enables event n.
    static constexpr uint32_t EVENT_ADD = 0x1;
    static constexpr uint32_t EVENT_RMV = 0x2;
    static constexpr uint32_t EVENT_TIME = 0x4;
    static constexpr uint32_t EVENT_STATUS_IN = 0x8;
    static constexpr uint32_t EVENT_STATUS_OUT = 0x10;
    static constexpr uint32_t EVENT_SKILL_IN = 0x20;
    static constexpr uint32_t EVENT_SKILL_OUT = 0x40;
    static constexpr uint32_t EVENT_DOT_IN = 0x80;
    static constexpr uint32_t EVENT_DOT_OUT = 0x100;
    static constexpr uint32_t EVENT_BLOOD_DMG_IN = 0x200;
    static constexpr uint32_t EVENT_MANA_DMG_IN = 0x400;
    static constexpr uint32_t EVENT_CHG_MAP = 0x800;
    static constexpr uint32_t EVENT_DEATH_OUT = 0x1000;
    static constexpr uint32_t EVENT_DEATH_IN = 0x2000;
    static constexpr uint32_t EVENT_CHG_MAP_DONE = 0x4000;
    static constexpr uint32_t EVENT_COMMON = 0x8000;
    static constexpr uint32_t EVENT_FILTER = 0x10000;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SStatusTemplateSet(const char* path, const STabConfigDec* dec);

    /// The number of templates.
    int32_t GetTemplateNum() const { return GetRowNum(); }
    /// 1 when template `id` names a row (1 .. row count).
    int32_t HasTemplate(int32_t id) const { return id >= 1 && id <= GetRowNum() ? 1 : 0; }
    /// The int cell of template `id`; -1 for a template without a row, a column outside the
    /// table or a string column.
    int32_t GetTemplateInt(int32_t id, int32_t col) const;
    /// The text of template `id`'s string cell; "" for a template without a row, a column
    /// outside the table or an int column.
    const char* GetTemplateStr(int32_t id, int32_t col) const;

protected:
    ~SStatusTemplateSet() override;
};

/// The creator of "NpcStatus": "./settings/skill/status.txt" with its 37 columns.
class SStatusTemplateSetCreator : public STabConfigCreator
{
public:
    SStatusTemplateSetCreator();
    /// A new, empty SStatusTemplateSet (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "NpcStatus".
    static SStatusTemplateSetCreator* GetInstance();
};

/// The status template table held by the core's reader (borrowed), null while the reader is
/// missing or holds no table.
SStatusTemplateSet* SGetStatusTemplateSet();
