#include <cstring>
#include <string>

#include "client/gameios/updater/SExecUpdateThread.h"
#include "client/gameios/updater/SUpdateAppInfo.h"
#include "client/gameios/updater/SUpdateIni.h"
#include "client/gameios/updater/SUpdateList.h"
#include "client/gameios/updater/SUpdateVersion.h"
#include "engine/base/io/SIniCtrl.h"
#include "engine/base/system/SPath.h"
#include "tests/fuzz/TFuzzTarget.h"

// The updater's lists as they come from the update server: the file read as
// the scrambled configuration and as the plain outer and inner lists and
// version file, every value read as a text and a version, the outer list
// turned into the plan and the inner list into the chain of package patches
// from 1.0.0.0 to 1.0.0.5. What the plan keeps fits its buffers and stays in
// its folders; a chosen chain runs without gaps from the local version to the
// target.
namespace fuzz_update_list
{
// Lets the target walk the parsed sections and keys.
class WalkableIni : public SIniCtrl
{
public:
    using SIniCtrl::m_sections;
};

void ReadEveryValue(WalkableIni& store)
{
    for (const SINISECTION& section : store.m_sections)
    {
        for (const SINIKEY& key : section.keys)
        {
            std::string text;
            if (SUpdateReadText(store, section.name, key.name, SUPDATE_TEXT_SIZE, text))
            {
                TFUZZ_CHECK(text.size() < SUPDATE_TEXT_SIZE);
                SVERSION version{};
                SParseVersionText(text.c_str(), &version);
                SVERSION from{};
                SVERSION to{};
                SParsePatchVersions(text.c_str(), &from, &to);
            }
            int64_t wide = 0;
            SUpdateReadInt64(store, section.name, key.name, wide);
        }
    }
    for (SUpdateKeyIndex first :
         {SUKN_MAJOR_VERSION, SUKN_PAK_VERSION_MAJOR, SUKN_APP_VERSION_MAJOR})
    {
        SVERSION version{};
        SUpdateKeyIndex missing = SUKN_COUNT;
        if (!SUpdateReadVersion(store, first, version, &missing))
            TFUZZ_CHECK(missing >= first && missing < first + 4);
    }
}

SUpdateAppInfo Settings()
{
    SUpdateAppInfo info;
    const std::string& folder = TFuzzTempFolder();
    info.UpdateDir = folder + "/update";
    info.DownloadDir = folder + "/update/Tmp";
    info.VersionFile = folder + "/version.ini";
    info.OuterPakUrl = "http://127.0.0.1/outer/";
    info.InnerPakUrl = "http://127.0.0.1/inner/";
    info.ReplaceFrom[0] = "./local";
    info.ReplaceTo[0] = folder + "/local";
    info.LocalVersion = SVERSION{1, 0, 0, 0};
    info.TargetVersion = SVERSION{1, 0, 0, 5};
    info.LocalPakVersion = info.LocalVersion;
    info.TargetPakVersion = info.TargetVersion;
    return info;
}

void CheckPlanned(const SUpdateFileInfo& info)
{
    TFUZZ_CHECK(info.Url.size() < SUPDATE_TEXT_SIZE);
    TFUZZ_CHECK(info.PathSave.size() < SUPDATE_TEXT_SIZE);
    TFUZZ_CHECK(SPathIsInside(info.PathLocal.c_str()) == 1);
    for (const SUpdateSplitFileInfo& part : info.SplitFiles)
    {
        TFUZZ_CHECK(part.Url.size() < SUPDATE_TEXT_SIZE);
        TFUZZ_CHECK(part.PathSave.size() < SUPDATE_TEXT_SIZE);
    }
}

void PlanOuter(WalkableIni& store)
{
    SExecUpdateThread thread;
    thread.SetInfo(nullptr, Settings());
    if (!thread.ReadOuterList(store))
        return;
    const SUpdateList& list = thread.GetUpdateList();
    TFUZZ_CHECK(list.CmdFirst.size() < SUPDATE_CMD_SIZE);
    TFUZZ_CHECK(list.CmdLast.size() < SUPDATE_CMD_SIZE);
    for (const SUpdateFileInfo& info : list.FileList)
        CheckPlanned(info);
}

void PlanInner(WalkableIni& store)
{
    SExecUpdateThread thread;
    const SUpdateAppInfo settings = Settings();
    thread.SetInfo(nullptr, settings);
    if (!thread.ReadInnerList(store))
        return;
    SVERSION reached = settings.LocalPakVersion;
    for (const SUpdateFileInfo& info : thread.GetUpdateList().FileList)
    {
        CheckPlanned(info);
        TFUZZ_CHECK(info.FromVersion == reached);
        reached = info.ToVersion;
    }
    TFUZZ_CHECK(thread.GetUpdateList().FileList.empty() || reached == settings.TargetPakVersion);
}
} // namespace fuzz_update_list

TFUZZ_TARGET(update_list)
{
    if (size > 1u << 16)
        return;
    const std::string path = TFuzzWriteFile("list.ini", data, size);
    fuzz_update_list::WalkableIni scrambled;
    if (ReadScrambledIni(path.c_str(), scrambled))
        fuzz_update_list::ReadEveryValue(scrambled);
    fuzz_update_list::WalkableIni plain;
    if (!ReadIni(path.c_str(), plain))
        return;
    fuzz_update_list::ReadEveryValue(plain);
    fuzz_update_list::PlanOuter(plain);
    fuzz_update_list::PlanInner(plain);
}
