#include "client/logic/creature/SNpcMotionParser.h"

#include <cstring>

#include "client/logic/creature/SMotionRecord.h"
#include "engine/base/io/SByteReader.h"

namespace
{
// The payload's fixed start: three bytes, the frame count, the nibbles.
constexpr int64_t FIXED_SIZE = 8;
constexpr int64_t COUNT_SIZE = 4;
constexpr int64_t WORD_SIZE = 4;
// Running sums are kept for this many translation key frames, and only
// end frames below it find theirs.
constexpr int32_t SUM_COUNT = 256;
constexpr uint32_t END_FRAME_MASK = 0xFFFFu;
constexpr int64_t MAX_END_FRAME = 0x7FFF;

// One payload being read: the bytes and the cursor.
struct Cursor
{
    const uint8_t* data;
    int64_t size;
    int64_t pos;

    // Reads a count of records of `recordSize` bytes; 0 when the count is
    // missing, negative, or its records do not fit the bytes left.
    int32_t Count(int64_t recordSize, int32_t* count)
    {
        if (size - pos < COUNT_SIZE)
            return 0;
        *count = SNpcMotionParser::ReadInt(data + pos);
        pos += COUNT_SIZE;
        return *count >= 0 && static_cast<int64_t>(*count) * recordSize <= size - pos;
    }
};

void ReadTransKeys(Cursor* cursor, int32_t count, uint32_t version, SMotionRecord* record,
                   SMotionSkillDmgStatFrame (&sums)[SUM_COUNT])
{
    const bool keepSums = version == 2 && count < SUM_COUNT;
    int64_t x = 0;
    int64_t y = 0;
    record->transKeys.reserve(record->transKeys.size() + static_cast<size_t>(count));
    for (int32_t n = 0; n < count; ++n)
    {
        SMotionTransKeyFrame key;
        std::memcpy(key.bytes, cursor->data + cursor->pos, SMotionTransKeyFrame::SIZE);
        cursor->pos += SMotionTransKeyFrame::SIZE;
        record->transKeys.push_back(key);
        if (keepSums)
        {
            x += key.GetX();
            y += key.GetY();
            // Sums wrap to 32 bits as the stored frames have them.
            sums[n] = {static_cast<int32_t>(static_cast<uint32_t>(x)),
                       static_cast<int32_t>(static_cast<uint32_t>(y))};
        }
    }
}

void ReadCtrlKeys(Cursor* cursor, int32_t count, SMotionRecord* record)
{
    record->ctrlKeys.reserve(record->ctrlKeys.size() + static_cast<size_t>(count));
    for (int32_t n = 0; n < count; ++n)
    {
        SMotionCtrlKeyFrame key;
        std::memcpy(key.bytes, cursor->data + cursor->pos, SMotionCtrlKeyFrame::SIZE);
        cursor->pos += SMotionCtrlKeyFrame::SIZE;
        record->ctrlKeys.push_back(key);
    }
}

void ReadSkillDmgKeys(Cursor* cursor, int32_t count, uint32_t version, SMotionRecord* record,
                      const SMotionSkillDmgStatFrame (&sums)[SUM_COUNT])
{
    const int32_t fileSize =
        version == 1 ? SMotionSkillDmgKeyFrame::FILE_SIZE_V1 : SMotionSkillDmgKeyFrame::SIZE;
    record->skillDmgKeys.reserve(record->skillDmgKeys.size() + static_cast<size_t>(count));
    for (int32_t n = 0; n < count; ++n)
    {
        SMotionSkillDmgKeyFrame key; // version 1 leaves the last 20 bytes zero
        std::memcpy(key.bytes, cursor->data + cursor->pos, static_cast<size_t>(fileSize));
        cursor->pos += fileSize;
        if (version == 1)
        {
            // Version 1 writes 0 for a hit on a single frame.
            if (key.GetEndFrame() == 0)
                key.SetEndFrame(key.GetStartFrame());
        }
        else
        {
            const int32_t end = key.GetEndFrame();
            SMotionSkillDmgStatFrame stat;
            if (key.GetStartFrame() < SUM_COUNT && end >= 0 && end < SUM_COUNT)
                stat = sums[end];
            record->skillDmgStats.push_back(stat);
        }
        record->skillDmgKeys.push_back(key);
    }
}

// The end word: the first word, or 0 without words; an end frame of 0 stands
// for the last frame.
uint32_t EndWord(const Cursor& wordsAt, int32_t count, int32_t frameCount)
{
    uint32_t word = 0;
    if (count >= 1)
        SByteReader(wordsAt.data, static_cast<size_t>(wordsAt.size))
            .ReadAt(static_cast<size_t>(wordsAt.pos), &word);
    if ((word & END_FRAME_MASK) == 0)
    {
        const int64_t last = static_cast<int64_t>(frameCount) - 1;
        const int64_t end = last >= 0 && last <= MAX_END_FRAME ? last : 0;
        word = (word & ~END_FRAME_MASK) | static_cast<uint32_t>(end);
    }
    return word;
}
// The fields of a record that a parse changes, to undo a failed one.
struct Snapshot
{
    explicit Snapshot(const SMotionRecord& record)
        : header{record.byte0, record.byte1,      record.frameCount,
                 record.byte2, record.highNibble, record.lowNibble},
          transCount(record.transKeys.size()), ctrlCount(record.ctrlKeys.size()),
          skillDmgCount(record.skillDmgKeys.size()), statCount(record.skillDmgStats.size()),
          endWord(record.endWord)
    {
    }

    void Restore(SMotionRecord* record) const
    {
        record->byte0 = header[0];
        record->byte1 = header[1];
        record->frameCount = header[2];
        record->byte2 = header[3];
        record->highNibble = header[4];
        record->lowNibble = header[5];
        record->transKeys.resize(transCount);
        record->ctrlKeys.resize(ctrlCount);
        record->skillDmgKeys.resize(skillDmgCount);
        record->skillDmgStats.resize(statCount);
        record->endWord = endWord;
    }

    int32_t header[6];
    size_t transCount;
    size_t ctrlCount;
    size_t skillDmgCount;
    size_t statCount;
    uint32_t endWord;
};
} // namespace

std::string SNpcMotionParser::ReadName(const uint8_t* field)
{
    const char* text = reinterpret_cast<const char*>(field);
    const void* end = std::memchr(text, '\0', NAME_SIZE);
    return std::string(text, end ? static_cast<const char*>(end) - text : NAME_SIZE);
}

int32_t SNpcMotionParser::ReadInt(const uint8_t* at)
{
    int32_t value = 0;
    SByteReader(at, sizeof(value)).ReadAt(0, &value);
    return value;
}

int32_t SNpcMotionParser::ReadHead(const uint8_t* data, int64_t size, std::string* name,
                                   int32_t* payloadSize)
{
    if (size < HEAD_SIZE)
        return 0;
    *name = ReadName(data);
    *payloadSize = ReadInt(data + NAME_SIZE);
    // A negative size or one past the bytes would move the cursor out of the file.
    return *payloadSize >= 0 && *payloadSize <= size - HEAD_SIZE ? 1 : 0;
}

int32_t SNpcMotionParser::ParsePayload(uint32_t version, const uint8_t* data, int64_t size,
                                       SMotionRecord* record)
{
    // A malformed payload must not leave half an animation behind: the
    // record goes back to what it held before.
    const Snapshot before(*record);
    const int32_t consumed = ParseInto(version, data, size, record);
    if (consumed < 0)
        before.Restore(record);
    return consumed;
}

int32_t SNpcMotionParser::ParseInto(uint32_t version, const uint8_t* data, int64_t size,
                                    SMotionRecord* record)
{
    if ((version != 1 && version != 2) || size < FIXED_SIZE)
        return -1;
    record->byte0 = data[0];
    record->byte1 = data[1];
    record->byte2 = data[2];
    record->frameCount = ReadInt(data + 3);
    record->highNibble = data[7] >> 4;
    record->lowNibble = data[7] & 0x0F;

    Cursor cursor{data, size, FIXED_SIZE};
    SMotionSkillDmgStatFrame sums[SUM_COUNT];
    int32_t count = 0;
    if (!cursor.Count(SMotionTransKeyFrame::SIZE, &count))
        return -1;
    ReadTransKeys(&cursor, count, version, record, sums);
    if (!cursor.Count(SMotionCtrlKeyFrame::SIZE, &count))
        return -1;
    ReadCtrlKeys(&cursor, count, record);
    const int64_t skillDmgSize =
        version == 1 ? SMotionSkillDmgKeyFrame::FILE_SIZE_V1 : SMotionSkillDmgKeyFrame::SIZE;
    if (!cursor.Count(skillDmgSize, &count))
        return -1;
    ReadSkillDmgKeys(&cursor, count, version, record, sums);
    if (!cursor.Count(WORD_SIZE, &count))
        return -1;
    record->endWord = EndWord(cursor, count, record->frameCount);
    cursor.pos += static_cast<int64_t>(count) * WORD_SIZE;
    return static_cast<int32_t>(cursor.pos);
}
