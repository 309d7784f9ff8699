/*
 * Produces the small file tree that the configuration tests load from. Both WriteFixedTables and
 * WriteMember get their tab text from TabText and pass it to Write, which creates folders and
 * replaces old content. The class keeps no state of its own: what it has done is visible on disk
 * alone, and nothing here deletes files again. Paths are relative, so the working folder must be
 * the intended one before any call.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The client's configuration files, as few as make every fixed table load: each
// tab table its two head rows, each INI table one section, the tables with
// files of their own their least content; and chosen members of the numbered
// groups. Written under the working folder.
class TClientCfgTree
{
public:
    // Writes the file, creating its folders.
    static void Write(const std::string& path, const std::string& content)
    {
        // Creating folders that already exist is not an error, so files may share a folder and be
        // written in any order.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Binary mode keeps each "\r\n" as written on every platform. The temporary stream is
        // closed at the end of the statement, so the file can be read as soon as Write returns.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    }

    // A tab table of one id column with its two head rows and `rows` data rows.
    static std::string TabText(int32_t rows = 0)
    {
        std::string text = "id\r\n0\r\n";
        // Ids count from 1 after the two head rows: TabText(1) gives "id", "0" and "1" on three
        // lines, and TabText(0) gives the head rows alone.
        for (int32_t i = 1; i <= rows; ++i)
            text += std::to_string(i) + "\r\n";
        return text;
    }

    // Every fixed table's file.
    static void WriteFixedTables()
    {
        // These tables get head rows without data, which is enough for them to load; a test that
        // needs content must write the file again afterwards.
        for (const char* path : {"settings/stringres.txt",
                                 "settings/representstyle.txt",
                                 "settings/multivaluecfg.txt",
                                 "settings/other/movie.txt",
                                 "settings/other/moviedialog.txt",
                                 "settings/other/combatcameractrl.txt",
                                 "settings/map/combatposcamera.txt",
                                 "settings/task/task.txt",
                                 "settings/task/taskseries.txt",
                                 "settings/other/audiocfg.txt",
                                 "settings/player/firstgift.txt",
                                 "settings/pointrank.txt",
                                 "settings/player/activity.txt",
                                 "settings/player/face.txt",
                                 "settings/dummy/taskvaldesc.txt",
                                 "settings/map/maptemplate.txt",
                                 "settings/map/instfight.txt",
                                 "settings/map/instancechoice.txt",
                                 "settings/map/pathset.txt",
                                 "settings/task/rankcoldes.txt",
                                 "settings/task/ranklist.txt",
                                 "settings/skill/skilltemplate.txt",
                                 "settings/skill/mainskill.txt",
                                 "settings/skill/profseriesskill.txt",
                                 "settings/skill/status.txt",
                                 "settings/skill/skllrtcfg.txt",
                                 "settings/item/obj.txt",
                                 "settings/item/resourcecfg.txt",
                                 "settings/npc/npcscale.txt",
                                 "settings/npc/npctemplate.txt",
                                 "settings/npc/npcdrop.txt",
                                 "settings/npc/npcfigures.txt",
                                 "settings/npc/creature.txt",
                                 "settings/item/buysell/info.txt"})
            Write(path, TabText());
        // The section name has no meaning to the tests; it merely gives each file one section.
        for (const char* path : {"settings/player/playercfg.ini", "settings/map/combatcfg.ini",
                                 "settings/map/loginscence.ini", "settings/item/itemcfg.ini",
                                 "settings/npc/npccfg.ini", "settings/npc/creaturecfg.ini"})
            Write(path, "[none]\r\n");
        // Writes levelup_0_0.txt to levelup_3_0.txt. After the two head rows come levels 1, 2 and
        // 3, and the tests rely on 3 being the highest.
        for (int32_t prof = 0; prof < 4; ++prof)
            Write("settings/player/playerlv/levelup_" + std::to_string(prof) + "_0.txt",
                  "lv_lv\tlv_exp_low\tlv_exp_high\r\n0\t0\t0\r\n1\t0\t0\r\n2\t10\t0\r\n"
                  "3\t30\t0\r\n");
        // The second head row has empty cells, but its tabs match the columns of the first: one
        // tab for two columns, two tabs for three.
        Write("settings/scriptres/dlg_1_res.txt", "id\ttext\r\n\t\r\n");
        Write("settings/chat/textfilter.txt", "flag\ttext\tlist\r\n\t\t\r\n");
        // Only the folder is created; no file is put in it.
        std::filesystem::create_directories("settings/skill/data");
        // Here the second head row is blank, so "idle" is the first data row; the next file does
        // the same with "body".
        Write("settings/npc/res/aniname.txt", "name\r\n\r\nidle\r\n");
        Write("settings/npc/res/anigroup.txt", "name\r\n\r\nbody\r\n");
        Write("settings/npc/res/figuredesc.txt", "name\r\n\r\n");
        Write("settings/npc/res/bodyef.txt", TabText());
        Write("settings/npc/res/common.ini", "[none]\r\n");
        // The file exists with a length of zero.
        Write("settings/npc/motion/moveline.sct", "");
    }

    // A member file of a numbered group, e.g. Member("settings/map/spawn/%d.txt", 7).
    static void WriteMember(const char* format, int32_t n)
    {
        char path[128];
        std::snprintf(path, sizeof(path), format, static_cast<int>(n));
        // The number selects the file name and not the content: each member holds one data row
        // with id 1, even for number 1024.
        Write(path, TabText(1));
    }
};
