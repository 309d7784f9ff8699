/*
 * Declares the layout of the login scene's ini file and gives access to its profession sections.
 * The creator's constructor declares sections and keys in a fixed order, and Create hands those
 * declarations to a new table. Lookups go by position, so the SECTION_, KEY_ and PROF_ constants
 * of the header hold only while that order stays as it is. A key or section added in the middle
 * shifts the indexes after it.
 */
#include "client/logic/login/SLoginScenceCfg.h"

#include <cstdio>
#include <initializer_list>

namespace
{
// Slot widths: a text of n bytes holds n - 1 characters and its terminator.
constexpr int32_t TEXT_64 = 64 - 1;
constexpr int32_t TEXT_256 = 256 - 1;

// The number of profession and new-role sections (the client reads only the first three
// professions; the fourth is there for the scripts).
constexpr int32_t PROF_SECTIONS = 4;

// 1 when the profession has a section the client reads.
bool IsShownProf(int32_t prof)
{
    return prof >= 0 && prof < SLoginScenceCfg::PROF_COUNT;
}
} // namespace

SLoginScenceCfg::SLoginScenceCfg(const char* path,
                                 const std::vector<SIniConfigSectionDec>* sections)
    : SIniConfigHelper(path, sections)
{
}

SLoginScenceCfg::~SLoginScenceCfg() = default;

// Profession 2 reads section 6 + 2 = 8. Profession 3 gets "" although section 9 is declared,
// because the check stops at PROF_COUNT.
const char* SLoginScenceCfg::GetProfStr(int32_t prof, int32_t keyIndex) const
{
    return IsShownProf(prof) ? GetStr(SECTION_PROF_INTRO + prof, keyIndex) : "";
}

int32_t SLoginScenceCfg::GetProfInt(int32_t prof, int32_t keyIndex) const
{
    return IsShownProf(prof) ? GetInt(SECTION_PROF_INTRO + prof, keyIndex) : -1;
}

SLoginScenceCfgCreator::SLoginScenceCfgCreator()
    : SIniConfigCreator("./settings/map/loginscence.ini")
{
    // Section 0. The four texts take key indexes 0 to 3, the nine integers 4 to 12, and the last
    // three keys 13 to 15, which is where KEY_STORY_MOVIE = 15 comes from.
    BeginDecSection("login_scence_map");
    for (const char* key : {"login_scence_mapname", "login_start_scence_map",
                            "login_start_scence_cameraction", "login_newrole_scence_map"})
        DecKeyStr(key, TEXT_64);
    for (const char* key :
         {"login_start_movie_id", "login_webstart_movie_id", "login_start_frame",
          "login_webstart_frame", "login_newrole_frame", "login_webnewrole_frame",
          "login_newroleret_frame", "login_webnewroleret_frame", "login_newroletosel_frame"})
        DecKeyInt(key);
    DecKeyStr("login_sel_sound", TEXT_64);
    DecKeyInt("login_newrole_movie");
    DecKeyInt("login_story_movie");
    EndDecSection();

    BeginDecSection("login_scence_role");
    DecKeyStr("login_scene_movierole_predef", TEXT_64);
    DecKeyStr("login_scene_newrole_predef", TEXT_64);
    EndDecSection();

    char name[64];
    // Sections 2 to 5. The intro sections need a loop of their own: declaring both kinds in one
    // loop would interleave them and break SECTION_NEWROLE + n and SECTION_PROF_INTRO + n.
    for (int32_t n = 0; n < PROF_SECTIONS; ++n)
    {
        std::snprintf(name, sizeof(name), "login_scence_newrole%d", static_cast<int>(n));
        BeginDecSection(name);
        for (int32_t figure = 0; figure < 4; ++figure)
        {
            std::snprintf(name, sizeof(name), "figure_%d", static_cast<int>(figure));
            DecKeyInt(name);
        }
        EndDecSection();
    }

    // Sections 6 to 9, each with nine keys in the order of PROF_GAMEMETHORD to PROF_POS.
    for (int32_t n = 0; n < PROF_SECTIONS; ++n)
    {
        std::snprintf(name, sizeof(name), "login_scence_prof_%d_intro", static_cast<int>(n));
        BeginDecSection(name);
        DecKeyStr("gamemethord", TEXT_64);
        DecKeyStr("histroy", TEXT_64);
        DecKeyStr("profname", TEXT_64);
        DecKeyInt("focuseframe");
        DecKeyInt("secondfocusframe");
        DecKeyStr("basicintro", TEXT_256);
        DecKeyStr("skilldesc", TEXT_64);
        DecKeyInt("difficult");
        DecKeyStr("pos", TEXT_64);
        EndDecSection();
    }
}

ILogicCfg* SLoginScenceCfgCreator::Create()
{
    return new SLoginScenceCfg(m_path.c_str(), &m_sections);
}

SLoginScenceCfgCreator* SLoginScenceCfgCreator::GetInstance()
{
    // Built on the first call, which is when the sections are declared; later calls return the
    // same object.
    static SLoginScenceCfgCreator creator;
    return &creator;
}
