#pragma once

#include <cstdint>
#include <vector>

#include "client/logic/config/SIniConfigCreator.h"
#include "client/logic/config/SIniConfigHelper.h"

/// The fixed data of the scene between login and game ("LoginScence"): the
/// movies, frames and names of the scene and one section per profession.
/// A missing int key reads -1, a missing text "". Read without locks once
/// loaded.
class SLoginScenceCfg : public SIniConfigHelper
{
public:
    /// Section indexes, in declaration order: "login_scence_newrole<n>" is SECTION_NEWROLE + n
    /// and "login_scence_prof_<n>_intro" SECTION_PROF_INTRO + n (n = 0 .. 3).
    static constexpr int32_t SECTION_MAP = 0;
    static constexpr int32_t SECTION_ROLE = 1;
    static constexpr int32_t SECTION_NEWROLE = 2;
    static constexpr int32_t SECTION_PROF_INTRO = 6;
    static constexpr int32_t SECTION_COUNT = 10;

    /// Key indexes of `login_scence_map` that the client reads.
    static constexpr int32_t KEY_START_MOVIE_ID = 4;
    static constexpr int32_t KEY_NEWROLERET_FRAME = 10;
    static constexpr int32_t KEY_WEBNEWROLERET_FRAME = 11;
    static constexpr int32_t KEY_NEWROLE_MOVIE = 14;
    static constexpr int32_t KEY_STORY_MOVIE = 15;
    /// Key index of `login_scence_role` that the client reads.
    static constexpr int32_t KEY_MOVIEROLE_PREDEF = 0;

    /// Key indexes of a profession section, in declaration order.
    static constexpr int32_t PROF_GAMEMETHORD = 0;
    static constexpr int32_t PROF_HISTROY = 1;
    static constexpr int32_t PROF_PROFNAME = 2;
    static constexpr int32_t PROF_FOCUSEFRAME = 3;
    static constexpr int32_t PROF_SECONDFOCUSFRAME = 4;
    static constexpr int32_t PROF_BASICINTRO = 5;
    static constexpr int32_t PROF_SKILLDESC = 6;
    static constexpr int32_t PROF_DIFFICULT = 7;
    static constexpr int32_t PROF_POS = 8;

    /// The professions the client shows (profession sections 0 .. 2).
    static constexpr int32_t PROF_COUNT = 3;

    /// An empty table (count 1) of the file at `path` with the creator's sections.
    SLoginScenceCfg(const char* path, const std::vector<SIniConfigSectionDec>* sections);

    /// The text of key `keyIndex` of profession `prof`'s section; "" for a profession outside
    /// 0 .. 2 or a key that is not a text key.
    const char* GetProfStr(int32_t prof, int32_t keyIndex) const;
    /// The integer of key `keyIndex` of profession `prof`'s section; -1 for a profession outside
    /// 0 .. 2, a missing key or a key that is not an int key.
    int32_t GetProfInt(int32_t prof, int32_t keyIndex) const;

protected:
    ~SLoginScenceCfg() override;
};

/// The creator of "LoginScence": "./settings/map/loginscence.ini" with its ten sections.
class SLoginScenceCfgCreator : public SIniConfigCreator
{
public:
    SLoginScenceCfgCreator();
    /// A new, empty SLoginScenceCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "LoginScence".
    static SLoginScenceCfgCreator* GetInstance();
};

/// The login scene table held by the core's reader (borrowed), null while the reader is missing
/// or holds no table.
SLoginScenceCfg* SGetLoginScenceCfg();
