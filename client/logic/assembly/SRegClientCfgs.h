#pragma once

#include <cstdint>

// The registrations of the client's configuration tables on the process registry
// (SGetLogicCfgMgr), in the registry's load order: a table that reads another
// one while it loads is registered after it. Each function returns 1, or 0 at
// the first refused registration (a registered name, or no registry), without
// registering the rest. Logic thread, before the registry's LoadAll.

/// The core's common tables: "StringRes" .. "activitycfg".
int32_t SRegCommonCfgs();
/// The player tables ("PlayerCfg", "PlayerFace", "taskvaldesc"), then the name generators.
int32_t SRegPlayerCfgs();
/// The map tables: "MapTemplate" .. "InstanceChoice", the per-map tables, the instance rewards,
/// then "PathSet", "RankColDes" and "RankList".
int32_t SRegMapCfgs();
/// The skill tables "SkillTemplate" .. "SkillRtCfg", the skill numbers, then "SkillCtrlCfg".
int32_t SRegSkillCfgs();
/// "obj", the shop list and shops, then "ItemCfg" and "ResourceCfg".
int32_t SRegItemCfgs();
/// The NPC tables "NpcScale" .. "MotionCfg".
int32_t SRegNpcCfgs();
/// Every table of the client: the common, player and map tables, the level tables, then the
/// skill, item and NPC tables; 0 at the first refused registration.
int32_t SRegClientCfgs();
