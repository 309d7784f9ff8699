/*
 * Builds the table of cast-control data at load time and answers lookups and damage-frame walks on
 * it. Load goes over the template rows, and LoadFile turns each distinct positive id into one map
 * entry by way of a shared read buffer and SSkillDDParser. The lookups go from id to group to key
 * frame and pass a null on, so a caller tests just the last pointer. The position of a walk is
 * kept outside the set, in the caller's iterator or in the one of the skill module, and it needs a
 * reset before its first step.
 */
#include "client/logic/combat/SSkillCtrlSet.h"

#include <cstdio>
#include <memory>
#include <new>
#include <set>
#include <string>

#include "client/logic/combat/SSkillDDParser.h"
#include "client/logic/combat/SSkillMgr.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/pak/SPakfile.h"
#include "engine/base/pak/STabFile.h"

namespace
{
const char TEMPLATE_PATH[] = "./settings/skill/skilltemplate.txt";
const char CTRL_ID_COLUMN[] = "skill_attr_cast_ctrl_id";
// The tab file's rows before the data: column names, update flags.
constexpr int32_t FIRST_DATA_ROW = 3;

void LogBadFile(const char* path, const char* reason)
{
    SClientLogLine(std::string("Skill control data ") + path + " " + reason);
}

// Reads the open file into `buffer` of `capacity` bytes; the count read, or
// capacity + 1 when the file holds more, or -1 on a failed read.
int64_t ReadAll(SPakfile& file, uint8_t* buffer, uint32_t capacity)
{
    uint32_t done = 0;
    // One read may bring less than was asked for, so the loop goes on until the buffer is full. A
    // failed read and the end of the file both leave it and are told apart by the size check
    // below.
    while (done < capacity)
    {
        uint32_t count = 0;
        if (!file.ReadFile(buffer + done, capacity - done, &count) || count == 0)
            break;
        done += count;
    }
    if (done == capacity)
    {
        // One probe byte tells a full buffer from a larger file.
        uint8_t probe = 0;
        uint32_t count = 0;
        if (file.ReadFile(&probe, 1, &count) && count > 0)
            return static_cast<int64_t>(capacity) + 1;
    }
    uint32_t high = 0;
    const uint32_t size = file.GetFileSize(&high);
    // A size the file reports and the bytes read must agree: a read that
    // stopped early must not pass as a shorter file.
    if (size != 0xFFFFFFFFu && (high != 0 || size != done))
        return -1;
    return done;
}
} // namespace

SSkillCtrlSet::SSkillCtrlSet() = default;

SSkillCtrlSet::~SSkillCtrlSet() = default;

uint32_t SSkillCtrlSet::AddRef()
{
    return static_cast<uint32_t>(m_refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32_t SSkillCtrlSet::Release()
{
    // Acquire-release order lets the thread that deletes the set see what other holders wrote
    // before they let go.
    int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    // The result comes from the local count, since the object may be gone by now.
    return static_cast<uint32_t>(count);
}

uint32_t SSkillCtrlSet::GetRefCount()
{
    return static_cast<uint32_t>(m_refCount.load(std::memory_order_relaxed));
}

int32_t SSkillCtrlSet::Load(ILogicCfg* previous)
{
    (void)previous;
    // One buffer serves all the files. The non-throwing new turns a failed allocation into the
    // result 0.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[READ_BUFFER_SIZE]);
    if (!buffer)
        return 0;
    STabFile table;
    if (!table.Load(TEMPLATE_PATH))
        return 0;
    std::set<int32_t> tried;
    for (int32_t row = FIRST_DATA_ROW; row <= table.GetHeight(); ++row)
    {
        int32_t id = 0;
        table.GetIntByName(row, CTRL_ID_COLUMN, 0, &id);
        // An id is noted before its file is opened, so a missing file is not looked for twice. Ids
        // 5, 0, 5, 7 load 5 and 7.
        if (id < 1 || !tried.insert(id).second)
            continue;
        if (!LoadFile(id, buffer.get()))
            return 0;
    }
    return 1;
}

int32_t SSkillCtrlSet::LoadFile(int32_t id, uint8_t* buffer)
{
    // The longest path takes 22 characters, 10 digits, 4 for the ending and the zero byte: 37
    // bytes.
    char path[64];
    std::snprintf(path, sizeof(path), "./settings/skill/data/%d.sdd", id);
    SPakfile file;
    if (!file.Open(path))
        return 1;
    const int64_t size = ReadAll(file, buffer, READ_BUFFER_SIZE);
    file.Close();
    if (size < 0)
    {
        LogBadFile(path, "does not read");
        return 0;
    }
    if (size > READ_BUFFER_SIZE)
    {
        LogBadFile(path, "is too large");
        return 0;
    }
    SSkillDDData data;
    const int32_t used = SSkillDDParser::Parse(buffer, static_cast<uint32_t>(size), &data);
    // Bytes left over after the last group are refused as well as a failed parse.
    if (used < 0 || used != size)
    {
        LogBadFile(path, "is malformed");
        return 0;
    }
    // Stored only after the whole file has parsed, so a bad file leaves no half-filled entry.
    m_data[id] = std::move(data);
    return 1;
}

SSkillDDData* SSkillCtrlSet::GetSkillDDData(int32_t id)
{
    auto found = m_data.find(id);
    return found == m_data.end() ? nullptr : &found->second;
}

SSkillDDDeferData* SSkillCtrlSet::GetSkillDDeferData(int32_t id, int32_t groupId)
{
    SSkillDDData* data = GetSkillDDData(id);
    return data ? data->GetDeferData(groupId) : nullptr;
}

SSkillDDTransKeyFrame* SSkillCtrlSet::GetAtkerKeyFrameData(int32_t id, int32_t frame)
{
    SSkillDDData* data = GetSkillDDData(id);
    return data ? data->GetAtkerKeyFrame(frame) : nullptr;
}

SSkillDDTransKeyFrame* SSkillCtrlSet::GetDeferKeyFrameData(int32_t id, int32_t groupId,
                                                           int32_t frame)
{
    SSkillDDDeferData* group = GetSkillDDeferData(id, groupId);
    return group ? group->GetKeyFrame(frame) : nullptr;
}

void SSkillCtrlSet::ResetDmgKeyIter(SSkillDmgKeyIter* iter, int32_t id)
{
    if (!iter)
        return;
    *iter = SSkillDmgKeyIter{};
    if (!GetSkillDDData(id))
        return;
    iter->ctrlId = id;
    // Frame numbers start at 0: the walk starts at the lowest.
    iter->nextFrame = 0;
}

SSkillDDTransKeyFrame* SSkillCtrlSet::NextDmgKeyIter(SSkillDmgKeyIter* iter)
{
    if (!iter || iter->ctrlId == 0)
        return nullptr;
    SSkillDDData* data = GetSkillDDData(iter->ctrlId);
    if (!data)
        return nullptr;
    auto& frames = data->AtkerKeyFrames;
    // With damage frames 3 and 12 and a plain frame 7, the first call returns 3 and sets the
    // position to 4; the second passes over 7, returns 12 and sets 13. The step uses the map key,
    // because scripts may change the Frame field.
    for (auto it = frames.lower_bound(iter->nextFrame); it != frames.end(); ++it)
    {
        if (it->second.Flag & SSkillDDTransKeyFrame::FLAG_DAMAGE)
        {
            // Frames come from 16 bits: one past the last still fits.
            iter->nextFrame = it->first + 1;
            return &it->second;
        }
    }
    iter->nextFrame = frames.empty() ? 0 : frames.rbegin()->first + 1;
    return nullptr;
}

void SSkillCtrlSet::ResetDmgKeyIter(int32_t id)
{
    if (SSkillMgr* mgr = SGetSkillMgr())
        ResetDmgKeyIter(&mgr->GetDmgKeyIter(), id);
}

SSkillDDTransKeyFrame* SSkillCtrlSet::NextDmgKeyIter()
{
    SSkillMgr* mgr = SGetSkillMgr();
    return mgr ? NextDmgKeyIter(&mgr->GetDmgKeyIter()) : nullptr;
}

ILogicCfg* SSkillCtrlSetCreator::Create()
{
    return new SSkillCtrlSet();
}

SSkillCtrlSetCreator* SSkillCtrlSetCreator::GetInstance()
{
    static SSkillCtrlSetCreator creator;
    return &creator;
}
