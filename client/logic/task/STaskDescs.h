#pragma once

#include <cstddef>
#include <cstdint>

#include "client/logic/world/SItem.h"

// The records the task module makes of the task scripts' short texts:
// objective descriptions and automatic-path targets. Each kind is kept once
// in the task module and refilled by every parse of that kind.

/// Bytes of a descriptor's text field: at most 255 bytes of text and a terminator.
constexpr size_t STASK_DESC_TEXT_SIZE = 256;

/// Objective types known to the scripts (the Taskdef table).
enum STaskObjectiveType : int32_t
{
    task_objective_type_kill_npc = 0,
    task_objective_type_dialog_npc = 1,
    task_objective_type_gain_item = 2,
    task_objective_type_timer = 3,
    task_objective_type_complex = 4,
    task_objective_type_equip_item = 5,
    task_objective_type_repair_item = 6,
    task_objective_type_num = 7,
};

/// Automatic-path target types.
enum STaskAutoFindType : int32_t
{
    task_autofind_null = 0,
    task_autofind_pos = 1,
    task_autofind_revpos = 2,
    task_autofind_npc = 3,
};

/// How a complex condition is shown.
enum STaskComplexCondShow : int32_t
{
    task_complexcond_show_def = 0,
    task_complexcond_show_counter = 1,
    task_complexcond_show_counter_only = 2,
};

/// A kill objective: kill `Count` NPCs of template `ulTemplateId`.
struct STaskKillNpcDesc
{
    uint32_t ulTemplateId = 0;
    int32_t Count = 0;
    char Desc[STASK_DESC_TEXT_SIZE] = {};
    uint32_t IsCounting = 0;
};

/// A timer objective: a time limit in seconds and the timer's type.
struct STaskTimeDesc
{
    uint32_t TimeLimit = 0;
    uint32_t TimerType = 0;
    char Desc[STASK_DESC_TEXT_SIZE] = {};
};

/// A complex objective: its text, how it is shown and two parameter texts.
struct SComplexCondDesc
{
    char Desc[STASK_DESC_TEXT_SIZE] = {};
    int32_t ShowStyle = task_complexcond_show_def;
    char Param0[STASK_DESC_TEXT_SIZE] = {};
    char Param1[STASK_DESC_TEXT_SIZE] = {};
};

/// A dialogue objective: talk to an NPC of template `TmplateId`.
struct STaskDlgNpcDesc
{
    uint32_t TmplateId = 0;
    char Desc[STASK_DESC_TEXT_SIZE] = {};
};

/// A gain-item objective (no text of this system produces one): the item
/// itself comes first.
struct STaskGainItemDesc
{
    SItem Item;
    int32_t Count = 0;
    char Desc[STASK_DESC_TEXT_SIZE] = {};
    uint32_t IsCounting = 0;
};

/// Where an automatic path leads: a map, a position, and the NPC template or revive point that
/// named it.
struct SAutoPathDesc
{
    uint32_t MapId = 0;
    int32_t PosX = 0;
    int32_t PosY = 0;
    int32_t PosZ = 0;
    uint32_t NpcId = 0;
    uint32_t PosId = 0;
};
