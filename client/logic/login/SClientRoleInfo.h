#pragma once

#include <cstdint>

/// One role of the account as the login module keeps it (the role array's
/// record), filled from a 79-byte record of the role list. Scripts read it
/// through LoginMgr; RoleName and DestroyTime are read-only for them.
struct SClientRoleInfo
{
    char RoleName[96];         ///< the role's name, NUL-terminated
    int32_t Prof;              ///< profession
    int32_t Sex;               ///< flags bit 2
    int32_t Face;              ///< face
    int32_t Level;             ///< level
    int32_t LastMapTemplateId; ///< template id of the last map (signed 16 bits widened)
    char DestroyTime[64];      ///< the deletion countdown text; empty when none is scheduled
    int32_t Figure[6];         ///< the six figure values
    int32_t BodyEffect[4];     ///< the four body effects
    uint32_t CurActTitle;      ///< current activity title
    uint32_t TitleOvertime;    ///< when the title runs out
    uint32_t UserHairColor;    ///< hair colour
    int32_t StoneIdx;          ///< stone index, -1 for none
    int32_t SvrIdx;            ///< the record's position in its message (0-5)
    uint32_t Freeze;           ///< flags bit 1
    uint32_t FobidChat;        ///< flags bit 0
    uint32_t Rename;           ///< flags bits 3-7
    uint32_t IPForbid;         ///< the address is forbidden
    uint32_t bLoad;            ///< 1 for a record filled from a message
    int32_t nIdx;              ///< the record's slot in the role array
    uint32_t LastPlayingDate;  ///< when the role was last played
};
