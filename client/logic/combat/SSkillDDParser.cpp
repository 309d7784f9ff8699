/*
 * Decodes a control-data file from a byte buffer into an SSkillDDData. Parse takes the header
 * fields, then the counted attacker key frames, then the counted groups, whose key frames share
 * the same layout and the same ReadKeyFrame. One Cursor carries the position through all of it;
 * its reads do not report a shortage, so a check of Left must come before them. When the input
 * ends early the result is -1 and `out` keeps what was filled in so far, so the caller should drop
 * it.
 */
#include "client/logic/combat/SSkillDDParser.h"

#include <cstring>

#include "client/logic/combat/SSkillDDData.h"
#include "engine/base/io/SByteReader.h"

// A read position over the file's bytes; every read checks what is left.
class SSkillDDParser::Cursor
{
public:
    Cursor(const uint8_t* data, uint32_t size) : m_data(data), m_reader(data, size) {}

    uint32_t Left() const { return static_cast<uint32_t>(m_reader.GetRemaining()); }
    uint32_t Pos() const { return static_cast<uint32_t>(m_reader.GetPosition()); }
    const uint8_t* Here() const { return m_data + m_reader.GetPosition(); }
    // The caller has checked that `count` bytes are left.
    void Skip(uint32_t count) { m_reader.Skip(count); }
    uint8_t U8() { return Next<uint8_t>(); }
    uint16_t U16() { return Next<uint16_t>(); }
    int16_t I16() { return Next<int16_t>(); }

private:
    // The caller has checked that the value's bytes are left.
    template <typename T> T Next()
    {
        T value = 0;
        m_reader.Read(&value);
        return value;
    }

    const uint8_t* m_data;
    SByteReader m_reader;
};

bool SSkillDDParser::ReadKeyFrame(Cursor& cursor, SSkillDDTransKeyFrame* frame)
{
    // The 14 bytes are seven 16-bit fields, the last being the text length. The text needs its own
    // check, as its size is known only after that field.
    if (cursor.Left() < KEY_FRAME_HEAD_SIZE)
        return false;
    frame->Frame = cursor.U16();
    frame->DeltaX = cursor.I16();
    frame->DeltaY = cursor.I16();
    frame->DeltaZ = cursor.I16();
    frame->DeltaFrame = cursor.U16();
    frame->Flag = cursor.U16();
    const uint16_t length = cursor.U16();
    if (cursor.Left() < length)
        return false;
    // The text need not hold its zero byte: it is cut at the n bytes.
    const auto* text = reinterpret_cast<const char*>(cursor.Here());
    const void* zero = std::memchr(text, 0, length);
    const size_t used = zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : length;
    frame->Script.assign(text, used);
    // The whole stored length is passed over, even when the text was cut. With length 6 and a zero
    // byte at offset 2, the script has 2 characters but the next part starts 6 bytes on.
    cursor.Skip(length);
    return true;
}

int32_t SSkillDDParser::Parse(const uint8_t* data, uint32_t size, SSkillDDData* out)
{
    // The result counts the bytes in 31 bits.
    if (!data || !out || size > 0x7FFFFFFFu || size < HEADER_SIZE)
        return -1;
    Cursor cursor(data, size);
    cursor.Skip(2);
    out->Flags = cursor.U16();
    out->TotalFrames = cursor.U16();
    out->DoneFrame = cursor.U16();
    out->Radius = cursor.U16();
    const uint16_t frames = cursor.U16();

    bool damageSeen = false;
    for (uint32_t i = 0; i < frames; ++i)
    {
        SSkillDDTransKeyFrame frame;
        if (!ReadKeyFrame(cursor, &frame))
            return -1;
        if (frame.Flag & SSkillDDTransKeyFrame::FLAG_DAMAGE)
        {
            // First and last follow the file order, not the frame numbers: damage frames stored as
            // 12, 5 give a start of 12 and an end of 5.
            if (!damageSeen)
                out->StartDmgKeyFrame = frame.Frame;
            damageSeen = true;
            out->EndDmgKeyFrame = frame.Frame;
        }
        // A later key frame of the same frame takes the place.
        out->AtkerKeyFrames[static_cast<uint32_t>(frame.Frame)] = std::move(frame);
    }

    if (cursor.Left() < 2)
        return -1;
    const uint16_t groups = cursor.U16();
    for (uint32_t g = 0; g < groups; ++g)
    {
        if (cursor.Left() < GROUP_HEAD_SIZE)
            return -1;
        const uint8_t id = cursor.U8();
        const uint8_t count = cursor.U8();
        // A group id that comes again continues the same entry: its EndFrame is replaced and its
        // key frames are merged in.
        SSkillDDDeferData& group = out->DeferData[id];
        group.EndFrame = cursor.U16();
        group.Flag = 0;
        for (uint32_t k = 0; k < count; ++k)
        {
            SSkillDDTransKeyFrame frame;
            if (!ReadKeyFrame(cursor, &frame))
                return -1;
            group.KeyFrames[static_cast<uint32_t>(frame.Frame)] = std::move(frame);
        }
    }
    // Done after the loop because groups may come in any order. The map sorts by id, so for 4, 1,
    // 2 the mark goes to group 4.
    if (!out->DeferData.empty())
        out->DeferData.rbegin()->second.Flag |= SSkillDDDeferData::FLAG_LAST;
    return static_cast<int32_t>(cursor.Pos());
}
