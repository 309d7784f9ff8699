/*
 * Collects a table's file path and columns, and makes tables that work from that description. Each
 * column declaration goes through AddColumn, which fixes where the cell starts in a row record.
 * Tables receive a pointer to the one declaration, not a copy, so the columns are to be declared
 * before tables are made.
 */
#include "client/logic/config/STabConfigCreator.h"

#include <cstdio>
#include <limits>

#include "client/logic/config/ILogicCfgMgr.h"
#include "client/logic/config/STabConfigHelper.h"
#include "client/logic/core/SClientCoreValues.h"

STabConfigCreator::STabConfigCreator(const char* path) : m_path(path ? path : "")
{
}

STabConfigCreator::~STabConfigCreator() = default;

// Columns are packed in declaration order: an int, a string and a float start at 0, 5 and 14 and
// make a row of 19 bytes.
void STabConfigCreator::AddColumn(const char* name, int32_t width, int32_t kind)
{
    // A row wider than 32 bits can count could not be addressed.
    if (m_dec.rowSize > std::numeric_limits<int32_t>::max() - width)
        return;
    m_dec.cols.push_back(STabConfigCol{name ? name : "", width, kind, m_dec.rowSize});
    m_dec.rowSize += width;
}

void STabConfigCreator::DecColInt(const char* name)
{
    AddColumn(name, STabConfigCol::WIDTH_NUMBER, STabConfigCol::KIND_INT);
}

void STabConfigCreator::DecColFloat(const char* name)
{
    AddColumn(name, STabConfigCol::WIDTH_NUMBER, STabConfigCol::KIND_FLOAT);
}

void STabConfigCreator::DecColStr(const char* name, int32_t width)
{
    // Texts are stored whole wherever they live; the width is kept for callers only.
    (void)width;
    AddColumn(name, STabConfigCol::WIDTH_STR, STabConfigCol::KIND_STR);
}

void STabConfigCreator::SetFilePath(const char* path)
{
    m_path = path ? path : "";
}

ILogicCfg* STabConfigCreator::Create()
{
    return new STabConfigHelper(m_path.c_str(), &m_dec);
}

STabConfigHelper* STabConfigCreator::DoCreate()
{
    // Does not go through Create, so a subclass's own table class is not used here.
    return SLogicCfgFile::CreateRegistered<STabConfigHelper>(m_path.c_str(), &m_dec);
}

std::string STabConfigCreator::NumberedName(const char* format, int32_t n)
{
    char text[96];
    std::snprintf(text, sizeof(text), format, n);
    return text;
}
