/*
 * Turns parsed INI text into one flat block of bytes and serves typed lookups from it. Loading
 * lays the sections end to end, then fills each slot from the file or, on a reload, from the
 * previous table's getters. Lookups go through one bounds and kind check that combines the shared
 * declarations with the section offsets and sizes frozen at the load. Text must have been read
 * before the load, which drops it after parsing.
 */
#include "client/logic/config/SIniConfigHelper.h"

#include <cstring>
#include <limits>
#include <new>

#include "client/logic/config/SIniConfigCreator.h"
#include "engine/base/io/SIniCtrl.h"

namespace
{
const char UPDATABLE_SUFFIX[] = "Updatable";
const char INI_EMPTY_TEXT[] = "";
constexpr uint32_t MEM_SIZE_UNIT = 1024;

// Copies at most width - 1 bytes of the text into a slot of `width` bytes, terminated.
void PutText(char* slot, int32_t width, const char* text)
{
    // Needs a width of at least 1, since width - 1 is unsigned and would wrap at 0; the load skips
    // such keys. With width 4, "abcdef" is stored as "abc" and its terminator.
    size_t length = std::strlen(text);
    if (length > static_cast<size_t>(width) - 1)
        length = static_cast<size_t>(width) - 1;
    std::memcpy(slot, text, length);
    slot[length] = '\0';
}
} // namespace

SIniConfigHelper::SIniConfigHelper(const char* path,
                                   const std::vector<SIniConfigSectionDec>* sections)
    : SLogicCfgFile(path), m_sections(sections)
{
}

SIniConfigHelper::~SIniConfigHelper() = default;

int32_t SIniConfigHelper::Load(ILogicCfg* previous)
{
    const char* text = Content().GetText();
    if (!text)
        return 0;
    SIniCtrl ini;
    if (!ini.Parse(text))
        return 0;
    // Dropped as soon as it is parsed, so the shared load buffer, if this text lies there, is free
    // for the next file.
    Content().Forget();

    // The sections lie one after the other in declaration order, whatever
    // offsets the declaration calls left behind.
    std::vector<int32_t> offsets;
    std::vector<int32_t> sizes;
    int64_t size = 0;
    if (m_sections)
    {
        for (const SIniConfigSectionDec& section : *m_sections)
        {
            // Keeps the total at 2147483646 or less, so the record with its extra zero byte still
            // has a size that fits 32 signed bits.
            if (section.size < 0 || size + section.size >= std::numeric_limits<int32_t>::max())
                return 0;
            offsets.push_back(static_cast<int32_t>(size));
            sizes.push_back(section.size);
            size += section.size;
        }
    }
    // Also catches a null section list, which is why the list can be dereferenced below without
    // another check.
    if (size == 0)
        return 0;
    // One zero byte after the slots ends every text a getter can hand out,
    // whatever kind of slot it is asked for.
    std::unique_ptr<char[]> record(new (std::nothrow) char[size + 1]());
    if (!record)
        return 0;

    // Null for a missing previous table and for one of another type; every key then comes from the
    // file.
    const auto* old = dynamic_cast<const SIniConfigHelper*>(previous);
    std::string partner;
    const int32_t sectionCount = static_cast<int32_t>(m_sections->size());
    for (int32_t i = 0; i < sectionCount; ++i)
    {
        const SIniConfigSectionDec& section = (*m_sections)[static_cast<size_t>(i)];
        const int32_t keyCount = static_cast<int32_t>(section.keys.size());
        for (int32_t j = 0; j < keyCount; ++j)
        {
            const SIniConfigKeyValDec& key = section.keys[static_cast<size_t>(j)];
            // Keeps each write inside its own section, so a bad declaration cannot overwrite the
            // neighbour's slots.
            if (key.offset < 0 || key.width <= 0 ||
                static_cast<int64_t>(key.offset) + key.width > section.size)
                continue;
            char* slot = record.get() + offsets[static_cast<size_t>(i)] + key.offset;
            // For a key "Speed" the partner is "SpeedUpdatable", looked up in the same section of
            // the new file.
            partner = key.name;
            partner += UPDATABLE_SUFFIX;
            int32_t updatable = 0;
            ini.ReadInt(section.name.c_str(), partner.c_str(), 0, &updatable);
            const bool fromFile = updatable != 0 || !old;
            if (key.kind == SIniConfigKeyValDec::KIND_INT)
            {
                int32_t value = -1;
                if (fromFile)
                    ini.ReadInt(section.name.c_str(), key.name.c_str(), -1, &value);
                else
                    value = old->GetInt(i, j);
                // Copied bytewise because slots are packed without padding: an int declared after
                // a string of length 10 starts at offset 11, which is not aligned for an int.
                std::memcpy(slot, &value, sizeof(value));
            }
            else if (key.kind == SIniConfigKeyValDec::KIND_FLOAT)
            {
                float value = 0.0f;
                if (fromFile)
                    ini.ReadFloat(section.name.c_str(), key.name.c_str(), &value, 0.0f);
                else
                    value = old->GetFloat(i, j);
                std::memcpy(slot, &value, sizeof(value));
            }
            else if (fromFile)
            {
                ini.ReadString(section.name.c_str(), key.name.c_str(), INI_EMPTY_TEXT, slot,
                               key.width);
            }
            else
            {
                PutText(slot, key.width, old->GetStr(i, j));
            }
        }
    }
    // Members change only after every slot is filled, so a load that fails earlier leaves the
    // current record and its offsets as they were.
    m_record = std::move(record);
    m_sectionOffsets = std::move(offsets);
    m_sectionSizes = std::move(sizes);
    m_recordSize = static_cast<int32_t>(size);
    return 1;
}

uint32_t SIniConfigHelper::GetMemSize()
{
    if (!m_record)
        return 0;
    const uint64_t size = static_cast<uint64_t>(m_recordSize);
    // Rounds up in whole units: 1 gives 1024, 1024 stays 1024 and 1025 gives 2048. The extra zero
    // byte behind the slots is not counted.
    return static_cast<uint32_t>((size + MEM_SIZE_UNIT - 1) / MEM_SIZE_UNIT * MEM_SIZE_UNIT);
}

char* SIniConfigHelper::SlotAt(int32_t section, int32_t key, int32_t kind) const
{
    // The section number is checked against the offsets saved at the load, not the live list, so a
    // section declared since then has no slot here.
    if (!m_record || !m_sections || section < 0 ||
        section >= static_cast<int32_t>(m_sectionOffsets.size()))
        return nullptr;
    const SIniConfigSectionDec& dec = (*m_sections)[static_cast<size_t>(section)];
    if (key < 0 || key >= static_cast<int32_t>(dec.keys.size()))
        return nullptr;
    const SIniConfigKeyValDec& slot = dec.keys[static_cast<size_t>(key)];
    // A getter of another kind would read past a short text slot or take a
    // number's bytes for text.
    if (slot.kind != kind)
        return nullptr;
    // Keys declared after the load lie outside the section's bytes.
    if (slot.offset < 0 || static_cast<int64_t>(slot.offset) + slot.width >
                               m_sectionSizes[static_cast<size_t>(section)])
        return nullptr;
    // Uses the saved offset, as the one in the declaration may have moved since the load.
    return m_record.get() + m_sectionOffsets[static_cast<size_t>(section)] + slot.offset;
}

int32_t SIniConfigHelper::GetInt(int32_t section, int32_t key) const
{
    // A stored -1 looks the same to the caller as a missing slot.
    const char* slot = SlotAt(section, key, SIniConfigKeyValDec::KIND_INT);
    if (!slot)
        return -1;
    int32_t value;
    std::memcpy(&value, slot, sizeof(value));
    return value;
}

float SIniConfigHelper::GetFloat(int32_t section, int32_t key) const
{
    const char* slot = SlotAt(section, key, SIniConfigKeyValDec::KIND_FLOAT);
    if (!slot)
        return 0.0f;
    float value;
    std::memcpy(&value, slot, sizeof(value));
    return value;
}

const char* SIniConfigHelper::GetStr(int32_t section, int32_t key) const
{
    // The pointer leads into the record itself, so it holds only as long as this table keeps that
    // record.
    const char* slot = SlotAt(section, key, SIniConfigKeyValDec::KIND_STR);
    return slot ? slot : INI_EMPTY_TEXT;
}

void SIniConfigHelper::SetInt(int32_t section, int32_t key, int32_t value)
{
    // Changes the record in place. A later reload that keeps this key copies the value written
    // here, not the one from the file, so a conversion must allow for input that is already
    // converted.
    if (char* slot = SlotAt(section, key, SIniConfigKeyValDec::KIND_INT))
        std::memcpy(slot, &value, sizeof(value));
}
