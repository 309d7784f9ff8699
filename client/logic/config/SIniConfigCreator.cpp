/*
 * Builds the layout of an INI table step by step: sections are opened or reopened, keys get
 * consecutive byte slots in the current one, and ending the declaration shifts the sections behind
 * it. The resulting list is handed by address to the tables made here, which read it both when
 * they load and on each lookup. Keys declared with no current section are dropped.
 */
#include "client/logic/config/SIniConfigCreator.h"

#include <limits>

#include "client/logic/config/ILogicCfgMgr.h"
#include "client/logic/config/SIniConfigHelper.h"
#include "client/logic/core/SClientCoreValues.h"

SIniConfigCreator::SIniConfigCreator(const char* path) : m_path(path ? path : "")
{
}

SIniConfigCreator::~SIniConfigCreator() = default;

void SIniConfigCreator::BeginDecSection(const char* name)
{
    if (!name)
        return;
    SIniConfigSectionDec section;
    section.name = name;
    if (!m_sections.empty())
    {
        const SIniConfigSectionDec& last = m_sections.back();
        section.offset = last.offset + last.size;
    }
    m_sections.push_back(std::move(section));
    m_current = static_cast<int32_t>(m_sections.size()) - 1;
}

int32_t SIniConfigCreator::LocateDecSection(const char* name)
{
    if (!name)
        return 0;
    for (size_t i = 0; i < m_sections.size(); ++i)
    {
        if (m_sections[i].name == name)
        {
            m_current = static_cast<int32_t>(i);
            return 1;
        }
    }
    return 0;
}

void SIniConfigCreator::AddKey(const char* name, int32_t width, int32_t kind)
{
    if (m_current < 0 || !name || name[0] == '\0')
        return;
    SIniConfigSectionDec& section = m_sections[static_cast<size_t>(m_current)];
    // The whole record must stay addressable with 32-bit offsets.
    int64_t total = 0;
    // Sums the sizes rather than using offsets, which are stale while a reopened section grows. A
    // refused key gets no index, so the keys after it move down by one.
    for (const SIniConfigSectionDec& each : m_sections)
        total += each.size;
    if (total + width > std::numeric_limits<int32_t>::max() - 1)
        return;
    // The old size becomes the key's offset: an int, a string of length 10 and a float lie at 0, 4
    // and 15, giving size 19.
    section.keys.push_back(SIniConfigKeyValDec{name, width, kind, section.size});
    section.size += width;
}

void SIniConfigCreator::DecKeyInt(const char* name)
{
    AddKey(name, SIniConfigKeyValDec::WIDTH_NUMBER, SIniConfigKeyValDec::KIND_INT);
}

void SIniConfigCreator::DecKeyFloat(const char* name)
{
    AddKey(name, SIniConfigKeyValDec::WIDTH_NUMBER, SIniConfigKeyValDec::KIND_FLOAT);
}

void SIniConfigCreator::DecKeyStr(const char* name, int32_t length)
{
    // Widened first, because adding the terminator to a length of 2147483647 would overflow 32
    // bits.
    const int64_t width = static_cast<int64_t>(length < 0 ? 0 : length) + 1;
    if (width > std::numeric_limits<int32_t>::max())
        return;
    AddKey(name, static_cast<int32_t>(width), SIniConfigKeyValDec::KIND_STR);
}

void SIniConfigCreator::EndDecSection()
{
    if (m_current < 0)
        return;
    // If sections of 8 and 4 bytes lie at 0 and 8, adding an int to the first moves the second to
    // 12.
    for (size_t i = static_cast<size_t>(m_current) + 1; i < m_sections.size(); ++i)
        m_sections[i].offset = m_sections[i - 1].offset + m_sections[i - 1].size;
    m_current = -1;
}

void SIniConfigCreator::SetFilePath(const char* path)
{
    m_path = path ? path : "";
}

ILogicCfg* SIniConfigCreator::Create()
{
    return new SIniConfigHelper(m_path.c_str(), &m_sections);
}

SIniConfigHelper* SIniConfigCreator::DoCreate()
{
    return SLogicCfgFile::CreateRegistered<SIniConfigHelper>(m_path.c_str(), &m_sections);
}
