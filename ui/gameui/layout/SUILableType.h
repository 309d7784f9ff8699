#pragma once

/// The tag types of the tag markup, as the scripts see them (module `GameUI`). No type has the
/// value 13.
enum SUILableType
{
    SLT_None = -1, ///< no tag was recognised
    SLT_Countenance = 0,
    SLT_Item = 1,
    SLT_Map = 2,
    SLT_Npc = 3,
    SLT_Player = 4,
    SLT_Position = 5,
    SLT_Quest = 6,
    SLT_Script = 7,
    SLT_Skill = 8,
    SLT_Sound = 9,
    SLT_ColorText = 10,
    SLT_URL = 11,
    SLT_Function = 12,
    SLT_TextUserFunc = 14,
    SLT_Num = 15, ///< one above the highest type
};
