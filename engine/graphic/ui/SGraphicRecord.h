#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class SGraphic;

/// Runs one record of a ring on the ring's reading thread: the facade, the
/// record's bytes (header included; they may be only 4-byte aligned) and its
/// size. The executor reads its arguments with SReadRecord.
using SGraphicExecutor = void (*)(SGraphic* graphic, const uint8_t* record, uint32_t size);

/// The first 16 bytes of every record of the command and callback rings: the
/// executor to run and 8 zero bytes.
struct SRecordHeader
{
    SGraphicExecutor handler = nullptr;
    uint64_t adjustment = 0;
};
static_assert(sizeof(SRecordHeader) == 16, "a record's arguments start at byte 16");

/// A record: the header, then the arguments at their natural alignment; its size is a multiple
/// of 8.
template <class Args> struct SGraphicRecord
{
    SRecordHeader header;
    Args args;
};

/// Copies the first sizeof(R) bytes of a record into `out`; 1, or 0 (nothing copied) when the
/// record is shorter.
template <class R> int32_t SReadRecord(const uint8_t* record, uint32_t size, R* out)
{
    if (record == nullptr || size < sizeof(R))
        return 0;
    std::memcpy(out, record, sizeof(R));
    return 1;
}

/// Copies at most N - 1 characters of `text` (null: none) into a record's text field and fills
/// the rest with zeros, so that the last byte is always 0.
template <size_t N> void SCopyRecordText(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    if (text == nullptr)
        return;
    size_t length = 0;
    while (length < N - 1 && text[length] != '\0')
        ++length;
    std::memcpy(field, text, length);
}
