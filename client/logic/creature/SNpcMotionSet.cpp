/*
 * Fills a table of NPC motions from binary files and hands them out by figure and animation id.
 * Load empties the table, makes one slot per figure row, then reads the files one after another
 * into a shared buffer. Their bytes are walked animation by animation, and the parse of an
 * animation returns the bytes it used so that its caller can move on. Figure records live in a
 * pool and are reached through the slots, while motion lines sit in their own array with a name
 * index. The animation configuration must be there before Load runs, because it turns names into
 * ids.
 */
#include "client/logic/creature/SNpcMotionSet.h"

#include <algorithm>
#include <memory>
#include <new>

#include "client/logic/config/SLogicCfgHold.h"
#include "client/logic/creature/SNpcAniCfgSet.h"
#include "client/logic/creature/SNpcMotionParser.h"
#include "client/logic/creature/SNpcResPath.h"
#include "engine/base/pak/SPakfile.h"
#include "engine/base/pak/STabRFile.h"

namespace
{
const char MOTION_FIGURE_FILE[] = "./settings/npc/npcfigures.txt";
const char MOVE_LINE_FILE[] = "./settings/npc/motion/moveline.sct";
// File rows before the data: column names, update flags.
constexpr int32_t MOTION_FIGURE_HEAD_ROWS = 2;
constexpr int32_t RES_CELL_SIZE = 256;
// A motion file starts with the version and the group count.
constexpr int64_t FILE_HEAD_SIZE = 8;
// moveline.sct: the file head, then one group head whose number is the line count.
constexpr int64_t LINE_COUNT_AT = FILE_HEAD_SIZE + SNpcMotionParser::NAME_SIZE;
// With an 8-byte file head the line count sits at byte 72 and the first line's head starts at byte
// 76.
constexpr int64_t LINES_AT = FILE_HEAD_SIZE + SNpcMotionParser::HEAD_SIZE;
// Only the animations of the first group are kept.
constexpr int32_t KEPT_GROUP = 0;

// A negative number turns into a large unsigned one, which matches neither known version.
uint32_t ReadVersion(const uint8_t* data)
{
    return static_cast<uint32_t>(SNpcMotionParser::ReadInt(data));
}

// Reads the file at `path` into `buffer`, at most `capacity` bytes; the bytes
// read, or -1 when it does not open.
int64_t ReadUpTo(const char* path, uint8_t* buffer, uint32_t capacity)
{
    SPakfile file;
    if (!file.Open(path))
        return -1;
    uint32_t total = 0;
    // A read may deliver fewer bytes than asked, so it repeats until the buffer is full. A failed
    // or empty read ends the loop and keeps what came before; an empty file thus gives 0, not -1.
    while (total < capacity)
    {
        uint32_t count = 0;
        if (!file.ReadFile(buffer + total, capacity - total, &count) || count == 0)
            break;
        total += count;
    }
    return total;
}

// What a malformed payload consumes so that the parse goes on: its declared
// size, but never the last head's worth of bytes. A step that would not move
// ends the file (-1) rather than reading the same bytes again.
int32_t SkipMalformed(int32_t payloadSize, int64_t size)
{
    // The sum is taken in 64 bits so that it cannot overflow. With 500 bytes left and a declared
    // size of 100 the step is 168; with only 200 left it is cut to 132, which leaves 68 bytes for
    // one more head.
    const int64_t skip =
        std::min<int64_t>(static_cast<int64_t>(payloadSize) + SNpcMotionParser::HEAD_SIZE,
                          size - SNpcMotionParser::HEAD_SIZE);
    return skip > 0 ? static_cast<int32_t>(skip) : -1;
}
} // namespace

SNpcMotionSet::SNpcMotionSet() = default;

SNpcMotionSet::~SNpcMotionSet()
{
    DestroyRecords();
}

uint32_t SNpcMotionSet::AddRef()
{
    return static_cast<uint32_t>(m_refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32_t SNpcMotionSet::Release()
{
    // The release half publishes this thread's writes and the acquire half lets the last owner see
    // those of the others before it deletes. The count is kept in a local because the members are
    // gone after the delete.
    int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return static_cast<uint32_t>(count);
}

uint32_t SNpcMotionSet::GetRefCount()
{
    return static_cast<uint32_t>(m_refCount.load(std::memory_order_relaxed));
}

void SNpcMotionSet::ReadFile()
{
}

uint32_t SNpcMotionSet::GetMemSize()
{
    return 0;
}

void SNpcMotionSet::DestroyRecords()
{
    // The records live in the pool, which only frees whole pages.
    for (Slot& slot : m_slots)
    {
        // Destructors must run while the slots still hold the pointers and before the pool takes
        // its pages back. Entries are null for animations that got no record.
        for (SMotionRecord* record : slot.records)
        {
            if (record)
                record->~SMotionRecord();
        }
    }
    m_slots.clear();
    m_pool.FreeAll();
    ClearMoveLines();
}

void SNpcMotionSet::ClearMoveLines()
{
    m_lines.reset();
    m_lineCount = 0;
    m_nextLine = 0;
    m_lineNames.clear();
}

int32_t SNpcMotionSet::Load(ILogicCfg*)
{
    // Emptying comes first, so a load that fails later leaves no old motions, and pointers handed
    // out earlier are no longer valid.
    DestroyRecords();
    SLogicCfgHold aniHold("Anicfgs");
    const auto* aniCfg = dynamic_cast<const SNpcAniCfgSet*>(aniHold.Get());
    STabRFile figures;
    if (!aniCfg || !figures.Load(MOTION_FIGURE_FILE))
        return 0;
    const int32_t rows = figures.GetHeight() - MOTION_FIGURE_HEAD_ROWS;
    if (rows < 1)
        return 1;
    // Rows without a resource name get a slot too, which keeps figure id n in slot n - 1. The
    // vector keeps its size while files are parsed, so the slot pointers passed down stay valid.
    m_slots.resize(static_cast<size_t>(rows));

    // One buffer serves every file in turn.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[READ_BUFFER_SIZE]);
    if (!buffer)
        return 0;
    char res[RES_CELL_SIZE];
    for (int32_t row = 0; row < rows; ++row)
    {
        // Table rows count from 1: data row 0 is file row 3, after the two head rows.
        figures.GetStrByName(row + MOTION_FIGURE_HEAD_ROWS + 1, "npc_figure_res", "", res,
                             sizeof(res));
        if (res[0] != '\0')
            LoadFigure(&m_slots[static_cast<size_t>(row)], res, aniCfg, buffer.get());
    }
    const int64_t size = ReadUpTo(MOVE_LINE_FILE, buffer.get(), READ_BUFFER_SIZE);
    if (size >= 0)
        ParseMoveLines(buffer.get(), size);
    return 1;
}

void SNpcMotionSet::LoadFigure(Slot* slot, const char* res, const SNpcAniCfgSet* aniCfg,
                               uint8_t* buffer)
{
    char path[SNPC_RES_PATH_SIZE];
    if (!SNpcMotionFilePath(res, path, sizeof(path)))
        return;
    const int64_t size = ReadUpTo(path, buffer, READ_BUFFER_SIZE);
    if (size > 0)
        ParseFigureFile(slot, buffer, size, aniCfg);
}

void SNpcMotionSet::ParseFigure(int32_t figureId, const uint8_t* data, int64_t size,
                                const SNpcAniCfgSet* aniCfg)
{
    // Figure ids start at 1, so 0 and negative ids are refused before the subtraction below.
    if (figureId >= 1 && figureId <= GetSlotCount() && data && aniCfg)
        ParseFigureFile(&m_slots[static_cast<size_t>(figureId - 1)], data, size, aniCfg);
}

void SNpcMotionSet::ParseFigureFile(Slot* slot, const uint8_t* data, int64_t size,
                                    const SNpcAniCfgSet* aniCfg)
{
    if (size < FILE_HEAD_SIZE)
        return;
    const uint32_t version = ReadVersion(data);
    const int32_t groupCount = SNpcMotionParser::ReadInt(data + 4);
    int64_t pos = FILE_HEAD_SIZE;
    for (int32_t group = 0; group < groupCount && size - pos >= SNpcMotionParser::HEAD_SIZE;
         ++group)
    {
        const std::string name = SNpcMotionParser::ReadName(data + pos);
        // The group index comes from the configuration by name, not from the group's place in the
        // file. Groups that are not kept are still walked, because only their animations' sizes
        // tell where the next group starts.
        const int32_t groupIndex = aniCfg->FindGroup(name.c_str());
        const int32_t aniCount =
            SNpcMotionParser::ReadInt(data + pos + SNpcMotionParser::NAME_SIZE);
        pos += SNpcMotionParser::HEAD_SIZE;
        // Every animation moves the cursor forward or ends the file, so a
        // large count cannot run longer than the bytes allow.
        for (int32_t n = 0; n < aniCount; ++n)
        {
            const int32_t consumed =
                ParseAnimation(slot, version, groupIndex, data + pos, size - pos, aniCfg);
            if (consumed < 0)
                return;
            pos += consumed;
        }
    }
}

int32_t SNpcMotionSet::ParseAnimation(Slot* slot, uint32_t version, int32_t group,
                                      const uint8_t* data, int64_t size,
                                      const SNpcAniCfgSet* aniCfg)
{
    std::string name;
    int32_t payloadSize = 0;
    if (!SNpcMotionParser::ReadHead(data, size, &name, &payloadSize))
        return -1;
    // ReadHead has checked that the payload fits the bytes left, so this step ends at most at the
    // end of the data.
    const int32_t skip = payloadSize + SNpcMotionParser::HEAD_SIZE;
    int32_t aniId = 0;
    if (group != KEPT_GROUP || !aniCfg->FindAniId(name.c_str(), &aniId))
        return skip;
    // An id outside the slot's arrays ends the whole file, unlike an unknown name, which is only
    // stepped over.
    if (aniId < 0 || aniId >= ANI_COUNT)
        return -1;

    const uint8_t* payload = data + SNpcMotionParser::HEAD_SIZE;
    const int64_t available = size - SNpcMotionParser::HEAD_SIZE;
    // The frame count sits at bytes 3 to 6 of the payload.
    constexpr int64_t FRAME_COUNT_END = 7;
    if (available >= FRAME_COUNT_END && SNpcMotionParser::ReadInt(payload + 3) == 0)
    {
        // The mark stays even if the same animation comes again with frames, and GetMotion then
        // still returns null.
        slot->empty[aniId] = 1;
        return skip;
    }
    // A file of an unknown version makes no records at all.
    SMotionRecord* record = version == 1 || version == 2 ? TakeRecord(slot, aniId) : nullptr;
    // The parser may read up to the end of the file, not just the declared size, and on success
    // its own count decides the step: a payload declared as 100 bytes that uses 120 moves the
    // cursor by 188.
    const int32_t consumed =
        record ? SNpcMotionParser::ParsePayload(version, payload, available, record) : -1;
    if (consumed >= 0)
        return consumed + SNpcMotionParser::HEAD_SIZE;
    return SkipMalformed(payloadSize, size);
}

SMotionRecord* SNpcMotionSet::TakeRecord(Slot* slot, int32_t aniId)
{
    // An animation that appears twice shares one record: the second payload appends its key frames
    // to the first and overwrites the header values.
    if (SMotionRecord* record = slot->records[aniId])
        return record;
    // The pool hands out unaligned bytes: take room to align the record.
    constexpr size_t ALIGN = alignof(SMotionRecord);
    // The worst start address is ALIGN - 1 bytes short of a boundary; for an alignment of 8 that
    // means 7 spare bytes.
    void* block = m_pool.Alloc(static_cast<int32_t>(sizeof(SMotionRecord) + ALIGN - 1));
    if (!block)
        return nullptr;
    size_t room = sizeof(SMotionRecord) + ALIGN - 1;
    // std::align moves `block` up to the boundary and cannot fail here, since the spare bytes
    // cover the largest shift.
    void* at = std::align(ALIGN, sizeof(SMotionRecord), block, room);
    // The pool runs no destructor for this object, so DestroyRecords has to.
    SMotionRecord* record = new (at) SMotionRecord();
    slot->records[aniId] = record;
    return record;
}

void SNpcMotionSet::ParseMoveLines(const uint8_t* buffer, int64_t size)
{
    ClearMoveLines();
    if (!buffer || size < LINES_AT)
        return;
    const uint32_t version = ReadVersion(buffer);
    // The count sizes an array: no more lines than the bytes can hold.
    const int64_t fits = (size - LINES_AT) / SNpcMotionParser::HEAD_SIZE;
    // The size check above keeps `fits` from being negative, as clamp needs ordered bounds. A file
    // of 1000 bytes has room for (1000 - 76) / 68 = 13 heads, so a count of 5000 becomes 13 and a
    // negative one 0.
    const int64_t count =
        std::clamp<int64_t>(SNpcMotionParser::ReadInt(buffer + LINE_COUNT_AT), 0, fits);
    if (count == 0)
        return;
    m_lines.reset(new (std::nothrow) SMotionRecord[static_cast<size_t>(count)]);
    if (!m_lines)
        return;
    // Set only once the array exists, so the count never promises records that were not allocated.
    // If the loop below stops early, the remaining records stay as constructed but are still
    // counted.
    m_lineCount = static_cast<int32_t>(count);
    int64_t pos = LINES_AT;
    for (int32_t line = 0; line < m_lineCount; ++line)
    {
        const int32_t consumed = ParseMoveLine(version, buffer + pos, size - pos);
        if (consumed < 0)
            break;
        pos += consumed;
    }
}

int32_t SNpcMotionSet::ParseMoveLine(uint32_t version, const uint8_t* data, int64_t size)
{
    std::string name;
    int32_t payloadSize = 0;
    if (!SNpcMotionParser::ReadHead(data, size, &name, &payloadSize))
        return -1;
    const int32_t skip = payloadSize + SNpcMotionParser::HEAD_SIZE;
    // The first line of a name wins; a repeat is stepped over by its declared size and takes no
    // record.
    if (m_lineNames.count(name) || m_nextLine >= m_lineCount)
        return skip;
    const int32_t index = m_nextLine++;
    // The name is entered before its payload is parsed, so a malformed line keeps its index and
    // GetLine still finds its record.
    m_lineNames.emplace(name, index);
    const int32_t consumed = SNpcMotionParser::ParsePayload(
        version, data + SNpcMotionParser::HEAD_SIZE, size - SNpcMotionParser::HEAD_SIZE,
        &m_lines[static_cast<size_t>(index)]);
    if (consumed >= 0)
        return consumed + SNpcMotionParser::HEAD_SIZE;
    return SkipMalformed(payloadSize, size);
}

SMotionRecord* SNpcMotionSet::GetMotion(int32_t figureId, int32_t aniId) const
{
    if (aniId < 0 || aniId >= ANI_COUNT || figureId < 1 || figureId > GetSlotCount())
        return nullptr;
    const Slot& slot = m_slots[static_cast<size_t>(figureId - 1)];
    SMotionRecord* record = slot.records[aniId];
    // The frame count is checked besides the mark because a record can sit in the slot without
    // holding any frames.
    if (slot.empty[aniId] || !record || record->frameCount == 0)
        return nullptr;
    return record;
}

int32_t SNpcMotionSet::FindMoveLine(int32_t, int32_t, int32_t) const
{
    return -1;
}

const SMotionRecord* SNpcMotionSet::GetLine(const char* name) const
{
    if (!name)
        return nullptr;
    auto found = m_lineNames.find(name);
    // The pointer leads into the line array, so the next ParseMoveLines or Load makes it invalid.
    return found == m_lineNames.end() ? nullptr : &m_lines[static_cast<size_t>(found->second)];
}

ILogicCfg* SNpcMotionSetCreator::Create()
{
    return new SNpcMotionSet();
}

SNpcMotionSetCreator* SNpcMotionSetCreator::GetInstance()
{
    static SNpcMotionSetCreator creator;
    return &creator;
}
