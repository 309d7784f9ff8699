/*
 * Turns the outer and inner update lists, already opened as SIniCtrl stores, into the ordered
 * m_updateList of files to fetch and place. ReadOuterList has to run first because it clears that
 * list, and ReadInnerList then appends its patches behind the sorted outer entries. Both pass an
 * entry through ReadFileInfo, and one unusable entry fails the whole build instead of being
 * skipped. Outer entries are dropped when PkgUpdateDetail finds them up to date, while inner ones
 * are kept when SelectPatchChain puts them on the way from the local to the target package
 * version.
 */
#include "client/gameios/updater/SExecUpdateThread.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/gameios/updater/SUpdateFileUtil.h"
#include "client/gameios/updater/SUpdateIni.h"
#include "client/gameios/updater/SUpdateKeyName.h"
#include "client/gameios/updater/SUpdateLog.h"
#include "client/gameios/updater/SUpdatePlan.h"
#include "client/gameios/updater/SUpdateText.h"
#include "client/gameios/updater/SUpdateVersion.h"
#include "engine/base/io/SIniCtrl.h"
#include "engine/base/io/SLog.h"
#include "engine/base/pak/SIniFile.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SPath.h"

namespace
{
// URLs and paths go into buffers of SUPDATE_TEXT_SIZE bytes when they are
// fetched: one that would be cut there is refused here.
bool Fits(const std::string& text)
{
    // Strictly less, because the terminating zero takes one byte of the buffer.
    return text.size() < SUPDATE_TEXT_SIZE;
}

const char* Key(SUpdateKeyIndex index)
{
    return SUpdateKeyName[index];
}

int32_t ReadText(SIniCtrl& store, const char* section, SUpdateKeyIndex key, std::string& text)
{
    return SUpdateReadText(store, section, Key(key), SUPDATE_TEXT_SIZE, text);
}

// A 64-bit value of which the low 32 bits are kept (CRCs, attributes).
int32_t ReadLow32(SIniCtrl& store, const char* section, SUpdateKeyIndex key, uint32_t& value)
{
    int64_t wide = 0;
    if (!SUpdateReadInt64(store, section, Key(key), wide))
        return 0;
    // The casts wrap modulo 2^32, so a value listed as a negative number still works: -1 becomes
    // 4294967295. On failure the caller's value stays untouched.
    value = static_cast<uint32_t>(static_cast<uint64_t>(wide));
    return 1;
}

// A key that may be missing: 0 then.
int32_t ReadOptionalInt(SIniCtrl& store, const char* section, SUpdateKeyIndex key)
{
    int32_t value = 0;
    // The result of the read is not looked at, so a missing key and a listed 0 are the same to the
    // caller.
    store.ReadInt(section, Key(key), 0, &value);
    return value;
}

// The parts of a split entry; 0 at the first missing or unfit key.
int32_t ReadSplitParts(SIniCtrl& store, const char* section, const std::string& savePrefix,
                       SUpdateFileInfo& info)
{
    int32_t count = 0;
    if (!SUpdateReadInt(store, section, Key(SUKN_SPLIT_FILES_NUM), count))
        return 0;
    for (int32_t k = 0; k < count; ++k)
    {
        // Part k carries the number k in its keys and k + 1 in its name.
        char suffix[16];
        // The width is a minimum: k = 0 gives ".001" and k = 999 gives ".1000". The longest
        // int32_t still fits the 16 bytes.
        snprintf(suffix, sizeof(suffix), ".%03d", k + 1);
        SUpdateSplitFileInfo part;
        // Name and Url must be final before this runs, because the parts only append their suffix;
        // replacements in the URL are therefore inherited and not applied again.
        part.Name = info.Name + suffix;
        part.Url = info.Url + suffix;
        part.PathSave = savePrefix + part.Name;
        if (!Fits(part.Url) || !Fits(part.PathSave))
            return 0;
        const std::string sizeKey = SUpdateKeyFormat(SUKN_SPLIT_FILE_SIZE, k);
        const std::string crcKey = SUpdateKeyFormat(SUKN_SPLIT_FILE_CRC, k);
        int64_t crc = 0;
        if (!SUpdateReadInt64(store, section, sizeKey.c_str(), part.Size) ||
            !SUpdateReadInt64(store, section, crcKey.c_str(), crc))
            return 0;
        part.FileCRC = static_cast<uint32_t>(static_cast<uint64_t>(crc));
        info.SplitFiles.push_back(std::move(part));
    }
    return 1;
}

// The four keys of a version family from the first on; a missing key reads as 0.
SVERSION ReadVersionOrZero(SIniCtrl& store, SUpdateKeyIndex first)
{
    uint32_t numbers[4] = {};
    for (int32_t i = 0; i < 4; ++i)
    {
        int32_t value = 0;
        // Stepping from the first key relies on the four keys of a family standing next to each
        // other in SUpdateKeyIndex, major number first.
        store.ReadInt(Key(SUKN_VERSION), Key(static_cast<SUpdateKeyIndex>(first + i)), 0, &value);
        numbers[i] = static_cast<uint32_t>(value);
    }
    return SVERSION{numbers[0], numbers[1], numbers[2], numbers[3]};
}
} // namespace

// Each pair works on the result of the pair before it, so their order matters: with a to b and
// then b to c, the text "a" ends as "c". The result tells whether out was written, not whether
// anything was replaced.
int32_t SExecUpdateThread::ApplyPathReplaces(const char* text, std::string& out) const
{
    std::string current = text != nullptr ? text : "";
    int32_t matched = 0;
    for (int32_t i = 0; i < SUPDATE_REPLACE_PAIRS; ++i)
    {
        // The first empty ReplaceFrom ends the table, and pairs behind such a gap are not applied.
        // The text is handed out even when nothing matched, so 0 is returned only when all the
        // pairs are filled and none of them matched.
        if (m_info.ReplaceFrom[i].empty())
        {
            out = current;
            return 1;
        }
        int32_t found = 0;
        current = SReplaceAll(current, m_info.ReplaceFrom[i].c_str(), m_info.ReplaceTo[i].c_str(),
                              &found);
        matched |= found;
    }
    if (!matched)
        return 0;
    out = current;
    return 1;
}

std::string SExecUpdateThread::LocalPath(const SUpdateFileInfo& info) const
{
    std::string path;
    // On 0 nothing was written to path, so the listed path is taken unchanged.
    if (!ApplyPathReplaces(info.PathLocal.c_str(), path))
        path = info.PathLocal;
    return path;
}

int32_t SExecUpdateThread::IsPlaceInside(const std::string& target) const
{
    // A relative place is taken in the working folder, the data folder; an absolute one only
    // comes from the caller's own replacement pairs, whose folder it must stay in.
    std::string base = ".";
    if (!target.empty() && target[0] == '/')
    {
        base.clear();
        for (const std::string& to : m_info.ReplaceTo)
        {
            // The longest matching folder wins, and an empty ReplaceTo can't be chosen because its
            // size is not above 0. The prefix has to end at a path component: "/data/app" covers
            // "/data/app/x" but not "/data/apple/x".
            if (to.size() > base.size() && target.compare(0, to.size(), to) == 0 &&
                (target.size() == to.size() || target[to.size()] == '/' || to.back() == '/'))
                base = to;
        }
    }
    // An absolute target under none of the replacement folders leaves base empty and is refused.
    // The text comparison above does not see links, so SIsParentInside checks the resolved folders
    // as well.
    if (!base.empty() && SIsParentInside(target.c_str(), base.c_str()))
        return 1;
    SUpdateLog(m_log, "Refused place outside the data folder:", target.c_str());
    return 0;
}

// On 0 the entry may be half filled and has to be thrown away. An inner entry must arrive with
// FromVersion and ToVersion already set, as they come from the patch name and not from keys read
// here.
int32_t SExecUpdateThread::ReadFileInfo(int32_t listKind, SIniCtrl& store, const char* section,
                                        SUpdateFileInfo& info)
{
    info.ListKind = listKind;
    // An empty name is read: entries compared by package name may carry none.
    if (!ReadText(store, section, SUKN_NAME, info.Name) ||
        (!info.Name.empty() && !SIsPlainFileName(info.Name.c_str())))
        return 0;
    if (!SUpdateReadInt64(store, section, Key(SUKN_SIZE), info.Size))
        return 0;

    std::string pathUrl;
    if (!ReadText(store, section, SUKN_PATH_URL, pathUrl))
        return 0;
    // Base and path are joined before the replacements run, so a pair can also match in the base
    // URL or across the seam. The length is checked afterwards, because a replacement may lengthen
    // the text.
    info.Url = (listKind == SUPDATE_LIST_INNER ? m_info.InnerPakUrl : m_info.OuterPakUrl) + pathUrl;
    std::string replaced;
    if (ApplyPathReplaces(info.Url.c_str(), replaced))
        info.Url = replaced;
    if (!Fits(info.Url))
        return 0;

    // The listed path stays inside the folder it is taken relative to; the
    // caller's own replacement pairs may still map it elsewhere.
    if (!ReadText(store, section, SUKN_PATH_LOCAL, info.PathLocal) ||
        !SPathIsInside(info.PathLocal.c_str()))
        return 0;
    // Files of one name from different places get different downloads.
    const uint32_t placeCrc = SCalcBufferCrc32(info.PathLocal.data(), info.PathLocal.size());
    // The CRC is taken from the path as listed, before replacements. With a DownloadDir of
    // "/d/Tmp", a CRC of 123 and the name "a.pak", the download goes to "/d/Tmp/123_a.pak". Split
    // parts share the prefix.
    const std::string savePrefix = m_info.DownloadDir + "/" + std::to_string(placeCrc) + "_";
    info.PathSave = savePrefix + info.Name;
    if (!Fits(info.PathSave))
        return 0;

    if (!SUpdateReadInt(store, section, Key(SUKN_IS_COMPRESSED), info.IsCompressed) ||
        !ReadLow32(store, section, SUKN_CRC_BEFORE_DECOMP, info.CRCBeforeDecomp) ||
        !ReadLow32(store, section, SUKN_CRC_AFTER_DECOMP, info.CRCAfterDecomp) ||
        !SUpdateReadInt(store, section, Key(SUKN_COMPARE_TYPE), info.CompareType))
        return 0;

    std::string fileVersion;
    if (!ReadText(store, section, SUKN_FILE_VERSION, fileVersion))
        return 0;
    // The key must be readable in each entry, but its text is parsed only when a version
    // comparison asks for it. Otherwise ToVersion keeps its former value, which for an inner entry
    // is the version from the patch name.
    if ((info.CompareType & SUPDATE_COMPARE_VERSION_BITS) != 0 &&
        !SParseVersionText(fileVersion.c_str(), &info.ToVersion))
        return 0;

    if (!SUpdateReadInt(store, section, Key(SUKN_UPDATE_METHOD), info.UpdateMethod) ||
        !SUpdateReadInt(store, section, Key(SUKN_IS_UPDATE_SELF), info.IsUpdateSelf) ||
        !SUpdateReadInt(store, section, Key(SUKN_UPDATE_WEIGHT), info.UpdateWeight) ||
        !ReadLow32(store, section, SUKN_FILE_ATTRIBUTE, info.FileAttribute))
        return 0;
    // Entries without these two keys stay usable and count as not split.
    info.IsImUpdate = ReadOptionalInt(store, section, SUKN_IS_IM_UPDATE);
    info.IsSplit = ReadOptionalInt(store, section, SUKN_IS_SPLIT);
    // Comes last because the parts are derived from the finished Name, Url and save prefix.
    if (info.IsSplit != 0 && !ReadSplitParts(store, section, savePrefix, info))
        return 0;
    return 1;
}

int32_t SExecUpdateThread::ReadOuterList(SIniCtrl& store)
{
    // Every build of the plan starts from an empty list.
    m_updateList.Clear();
    // The totals come first: they supply the entry count that CollectOuterFiles loops over.
    if (!ReadOuterTotalInfo(store))
        return 0;
    if (!CollectOuterFiles(store))
    {
        SUpdateLog(m_log, "Failed generate update list.");
        return 0;
    }
    return 1;
}

int32_t SExecUpdateThread::ReadOuterTotalInfo(SIniCtrl& store)
{
    const char* section = Key(SUKN_TOTAL_INFO);
    if (!SUpdateReadText(store, section, Key(SUKN_CMD_FIRST), SUPDATE_CMD_SIZE,
                         m_updateList.CmdFirst) ||
        !SUpdateReadText(store, section, Key(SUKN_CMD_LAST), SUPDATE_CMD_SIZE,
                         m_updateList.CmdLast) ||
        !SUpdateReadInt(store, section, Key(SUKN_OUTER_PAK_FILE_NUMS),
                        m_updateList.OuterPakFileNums))
    {
        Fail(ERROR_OUTER_TOTAL_INFO, "Failed read info from out-list file.");
        SetFailure("its outer list lacks the totals of [TotalInfo]");
        return 0;
    }
    return 1;
}

int32_t SExecUpdateThread::CollectOuterFiles(SIniCtrl& store)
{
    for (int32_t i = 0; i < m_updateList.OuterPakFileNums; ++i)
    {
        // A stop returns the same 0 as a failure but reports no error here, so the result alone
        // does not tell the two apart.
        if (IsStopped())
            return 0;
        const std::string section = SUpdateKeyFormat(SUKN_OUTER_PAK_FILE, i);
        SUpdateFileInfo info;
        if (!ReadFileInfo(SUPDATE_LIST_OUTER, store, section.c_str(), info))
        {
            Fail(ERROR_OUTER_FORMAT, "Out-List file format wrong.");
            SetFailure("entry [" + section + "] of its outer list cannot be used");
            return 0;
        }
        // A result of 1 means that the local state already satisfies the entry, so only entries
        // with 0 join the list.
        if (!PkgUpdateDetail(info))
            m_updateList.FileList.push_back(std::move(info));
    }
    // Stable, so that entries equal in both keys keep the list's order.
    std::stable_sort(m_updateList.FileList.begin(), m_updateList.FileList.end(),
                     CompareUpdateOrder);
    return 1;
}

int32_t SExecUpdateThread::ReadInnerList(SIniCtrl& store)
{
    // Does not clear m_updateList, which already holds the outer entries and commands.
    if (!ReadInnerTotalInfo(store))
        return 0;
    if (!CollectInnerFiles(store))
    {
        SUpdateLog(m_log, "Failed generate update list.");
        return 0;
    }
    return 1;
}

int32_t SExecUpdateThread::ReadInnerTotalInfo(SIniCtrl& store)
{
    if (!SUpdateReadInt(store, Key(SUKN_TOTAL_INFO), Key(SUKN_INNER_PAK_FILE_NUMS),
                        m_updateList.InnerPakFileNums))
    {
        Fail(ERROR_INNER_TOTAL_INFO, "Failed read info from in-list file.");
        SetFailure("its inner list lacks the totals of [TotalInfo]");
        return 0;
    }
    return 1;
}

int32_t SExecUpdateThread::CollectInnerFiles(SIniCtrl& store)
{
    // With equal package versions no patch is needed, and the inner entries are not even read, so
    // a malformed one can't fail the update.
    if (m_info.LocalPakVersion == m_info.TargetPakVersion)
        return 1;
    std::vector<SUpdateFileInfo> entries;
    // A stop only leaves the loop; the check behind it then returns before a partly read set of
    // entries could be taken for the full one.
    for (int32_t i = 0; i < m_updateList.InnerPakFileNums && !IsStopped(); ++i)
    {
        const std::string section = SUpdateKeyFormat(SUKN_INNER_PAK_FILE, i);
        std::string name;
        // The name is read ahead of the rest because it alone decides whether the patch matters.
        // An entry outside the version range can therefore lack other keys without failing the
        // list.
        if (!ReadText(store, section.c_str(), SUKN_NAME, name))
        {
            SetFailure("entry [" + section + "] of its inner list has no Name");
            return 0;
        }
        SVERSION from{};
        SVERSION to{};
        // Patches that are no step between the application versions are passed over.
        if (!SParsePatchVersions(name.c_str(), &from, &to) ||
            !SIsPatchInRange(m_info.LocalVersion, m_info.TargetVersion, from, to))
            continue;
        SUpdateFileInfo info;
        // Set before ReadFileInfo, which may replace ToVersion by the listed file version but
        // leaves FromVersion alone.
        info.FromVersion = from;
        info.ToVersion = to;
        if (!ReadFileInfo(SUPDATE_LIST_INNER, store, section.c_str(), info))
        {
            Fail(ERROR_INNER_FORMAT, "In-List file format wrong.");
            SetFailure("entry [" + section + "] of its inner list cannot be used");
            return 0;
        }
        entries.push_back(std::move(info));
    }
    if (IsStopped())
        return 0;

    // The entries stay where they are from here on: the candidates point at them.
    std::vector<SInPakSelInfo> candidates;
    candidates.reserve(entries.size());
    // Has to be a reference: the candidates keep the address of the entry, and that of a loop copy
    // would dangle.
    for (SUpdateFileInfo& entry : entries)
        candidates.push_back(SInPakSelInfo{&entry, entry.FromVersion, entry.ToVersion, 0});
    // The range test above used the application versions, whereas the chain has to link the
    // package versions, so patches that passed the first can still be left out here.
    if (!SelectPatchChain(candidates, m_info.LocalPakVersion, m_info.TargetPakVersion))
    {
        Fail(ERROR_NO_PATCH_CHAIN, "Failed generate optimal list to update pak-files.");
        SetFailure("no chain of package patches of its inner list leads from the package version " +
                   SVersionText(m_info.LocalPakVersion, '.') + " to " +
                   SVersionText(m_info.TargetPakVersion, '.'));
        return 0;
    }
    // Last chance to stop before the chosen patches enter m_updateList.
    if (IsStopped())
        return 0;
    for (const SInPakSelInfo& candidate : candidates)
    {
        // Patches are appended in the order in which the candidates stand after the selection, and
        // are not sorted like the outer entries. Moving is fine because entries is not used again.
        if (candidate.Chosen)
            m_updateList.FileList.push_back(std::move(*candidate.FileInfo));
    }
    return 1;
}

// Returns 1 when the entry needs no update and 0 when it does. The requested comparisons run one
// after another, and the CRC, which has to read the whole file, comes last.
int32_t SExecUpdateThread::PkgUpdateDetail(const SUpdateFileInfo& info)
{
    const std::string localPath = LocalPath(info);
    // A missing file needs the update at once, except for package entries, which are judged by
    // name and number and need no local file for that.
    if ((info.CompareType & SUPDATE_COMPARE_PACKAGE) == 0 && !SDirIsExist(localPath.c_str()))
        return 0;
    if (info.CompareType & SUPDATE_COMPARE_APP_VERSION)
    {
        // An unreadable version file or missing keys count as version 0.0.0.0.
        SIniFile versionFile;
        versionFile.Load(m_info.VersionFile.c_str());
        if (ReadVersionOrZero(versionFile, SUKN_APP_VERSION_MAJOR) < info.ToVersion)
            return 0;
    }
    if (info.CompareType & SUPDATE_COMPARE_PACKAGE)
    {
        if (m_log != nullptr)
        {
            const std::string line = "PkgUpdateDetail: Name:" + m_info.PackageName + " to " +
                                     info.Name + "Version:" + std::to_string(m_info.PackageNumber) +
                                     " to" + std::to_string(info.ToVersion.Major);
            m_log->Printf("%s", line.c_str());
        }
        // An entry for another package does not concern this installation and counts as done,
        // whatever its number or CRC.
        if (info.Name != m_info.PackageName)
            return 1;
        if (m_info.PackageNumber < info.ToVersion.Major)
            return 0;
    }
    // Without a CRC comparison, passing the tests above is enough.
    if ((info.CompareType & SUPDATE_COMPARE_CRC) == 0)
        return 1;
    // The local file is the unpacked one, so a compressed entry is compared by its CRC after
    // decompression.
    const uint32_t expected = info.IsCompressed ? info.CRCAfterDecomp : info.CRCBeforeDecomp;
    // A listed CRC of 0 means there is nothing to compare with, and the file is accepted as it is.
    if (expected == 0)
        return 1;
    uint32_t crc = 0;
    // A file that can't be read counts as different and is fetched again.
    return SCalcFileCrc32(localPath.c_str(), &crc) && crc == expected ? 1 : 0;
}
