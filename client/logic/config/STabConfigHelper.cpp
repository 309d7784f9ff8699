/*
 * Turns the text of a tab file into one memory block of fixed-size rows and serves typed reads
 * from it. Load parses the text, finds the declared columns by name and fills the cells column by
 * column, from the file or from the previous instance; the new block and its counts replace the
 * old ones only at the end. CellAt checks row, column and kind for the typed getters and SetInt.
 * GetRow hands out a handle that points into the same block.
 */
#include "client/logic/config/STabConfigHelper.h"

#include <cstring>
#include <limits>
#include <new>

#include "client/logic/config/SLogicCfgStrPool.h"
#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigRow.h"
#include "engine/base/io/STabReadCtrl.h"

namespace
{
// The file rows before the data: column names, update flags.
constexpr int32_t TAB_HEAD_ROWS = 2;
const char TAB_EMPTY_TEXT[] = "";

// memcpy lets a value sit at any byte offset of the block, whatever alignment its type needs; the
// getters read it back the same way.
template <class T> void PutCell(char* cell, T value)
{
    std::memcpy(cell, &value, sizeof(value));
}
} // namespace

STabConfigHelper::STabConfigHelper(const char* path, const STabConfigDec* dec)
    : SLogicCfgFile(path), m_dec(dec)
{
}

STabConfigHelper::~STabConfigHelper() = default;

int32_t STabConfigHelper::Load(ILogicCfg* previous)
{
    char* text = Content().GetText();
    if (!text)
        return 0;
    STabReadCtrl tab;
    if (!tab.Parse(text))
        return 0;
    Content().Forget();

    // A file of 5 rows has 3 data rows. One with just the two head rows has 0, which is still
    // accepted as an empty table when columns are declared.
    const int64_t rows = static_cast<int64_t>(tab.GetHeight()) - TAB_HEAD_ROWS;
    if (rows < 0)
        return 0;
    const int32_t colCount = m_dec ? static_cast<int32_t>(m_dec->cols.size()) : 0;
    if (rows == 0 && colCount == 0)
        return 0;
    const int32_t rowSize = m_dec ? m_dec->rowSize : 0;
    // Counts from the file and the declaration: a product beyond 32 bits is refused, not wrapped.
    const int64_t bytes = rows * rowSize + 4 * static_cast<int64_t>(colCount);
    if (bytes > std::numeric_limits<int32_t>::max())
        return 0;
    // Example: 3 rows of 12 bytes and 2 columns need 36 bytes for the rows and 8 for the
    // positions, 44 in all. The trailing parentheses zero the block.
    std::unique_ptr<char[]> block(new (std::nothrow) char[bytes > 0 ? bytes : 1]());
    if (!block)
        return 0;

    char* positions = block.get() + rows * rowSize;
    // Columns are matched by name, so index j need not be the column's place in the file.
    for (int32_t j = 0; j < colCount; ++j)
        PutCell(positions + 4 * j,
                tab.FindColumn(m_dec->cols[static_cast<size_t>(j)].name.c_str()));

    // A null previous table, or one of another class, gives null here, and all cells then come
    // from the file.
    const auto* old = dynamic_cast<const STabConfigHelper*>(previous);
    std::vector<uint8_t> keptCols(static_cast<size_t>(colCount), 0);
    for (int32_t j = 0; j < colCount; ++j)
    {
        const STabConfigCol& col = m_dec->cols[static_cast<size_t>(j)];
        int32_t position;
        std::memcpy(&position, positions + 4 * j, sizeof(position));
        int32_t flag = 0;
        // Without a readable flag the value stays 0, so the column counts as not flagged and keeps
        // its old cells where there is a previous table.
        tab.GetInt(TAB_HEAD_ROWS, position, 0, &flag);
        keptCols[static_cast<size_t>(j)] = old && flag != 1 ? 1 : 0;
        for (int32_t i = 0; i < static_cast<int32_t>(rows); ++i)
        {
            char* cell = block.get() + static_cast<int64_t>(i) * rowSize + col.offset;
            // If the previous table had 10 rows and this one has 12, an unflagged column keeps
            // rows 0 to 9 and reads rows 10 and 11 from the file. The old table is read with the
            // same index j, so both must declare their columns in the same order.
            const bool keep = old && flag != 1 && i < old->m_rowCount;
            // The parser counts file rows from 1 and the data starts on the third, so data row 0
            // is file row 3.
            const int32_t fileRow = i + TAB_HEAD_ROWS + 1;
            if (col.kind == STabConfigCol::KIND_INT)
            {
                int32_t value = -1;
                if (keep)
                    value = old->GetInt(i, j);
                else
                    tab.GetInt(fileRow, position, -1, &value);
                PutCell(cell, value);
            }
            else if (col.kind == STabConfigCol::KIND_FLOAT)
            {
                float value = 0.0f;
                if (keep)
                    value = old->GetFloat(i, j);
                else
                    tab.GetFloat(fileRow, position, &value, 0.0f);
                PutCell(cell, value);
            }
            else
            {
                const char* source = TAB_EMPTY_TEXT;
                if (keep)
                    source = old->GetStr(i, j);
                else
                    tab.GetCell(fileRow, position, &source, nullptr);
                // The block stores only a pointer, and tab ends with this call, so the text has to
                // be copied to the pool. Empty texts share one constant and need no copy.
                const char* copy =
                    source[0] == '\0' ? TAB_EMPTY_TEXT : SLogicCfgStrPool::Copy(source);
                if (!copy)
                    return 0;
                PutCell(cell, copy);
            }
        }
    }
    // Up to here the new rows lived in locals, so a return of 0 above leaves the earlier rows and
    // counts readable.
    m_block = std::move(block);
    m_rowCount = static_cast<int32_t>(rows);
    m_rowSize = rowSize;
    m_colCount = colCount;
    m_keptCols = std::move(keptCols);
    m_keptRows = old ? old->m_rowCount : 0;
    return 1;
}

uint32_t STabConfigHelper::GetMemSize()
{
    // The product cannot wrap, because Load refuses a block beyond the 32-bit limit. Column
    // positions and pooled texts are not counted.
    return static_cast<uint32_t>(m_rowCount) * static_cast<uint32_t>(m_rowSize);
}

char* STabConfigHelper::CellAt(int32_t row, int32_t col, int32_t kind) const
{
    if (!m_block || row < 0 || row >= m_rowCount || col < 0 || col >= m_colCount)
        return nullptr;
    // No null test is needed for m_dec: m_colCount is above 0 only after a load that had a
    // declaration.
    const STabConfigCol& column = m_dec->cols[static_cast<size_t>(col)];
    if (column.kind != kind)
        return nullptr;
    return m_block.get() + static_cast<int64_t>(row) * m_rowSize + column.offset;
}

int32_t STabConfigHelper::IsCellKept(int32_t row, int32_t col) const
{
    // Both upper limits on the row are needed, since the previous instance may have had more rows
    // than this one or fewer.
    if (row < 0 || row >= m_rowCount || row >= m_keptRows || col < 0 || col >= m_colCount)
        return 0;
    return m_keptCols[static_cast<size_t>(col)];
}

int32_t STabConfigHelper::GetInt(int32_t row, int32_t col) const
{
    const char* cell = CellAt(row, col, STabConfigCol::KIND_INT);
    if (!cell)
        return -1;
    int32_t value;
    std::memcpy(&value, cell, sizeof(value));
    return value;
}

float STabConfigHelper::GetFloat(int32_t row, int32_t col) const
{
    const char* cell = CellAt(row, col, STabConfigCol::KIND_FLOAT);
    if (!cell)
        return 0.0f;
    float value;
    std::memcpy(&value, cell, sizeof(value));
    return value;
}

const char* STabConfigHelper::GetStr(int32_t row, int32_t col) const
{
    const char* cell = CellAt(row, col, STabConfigCol::KIND_STR);
    if (!cell)
        return TAB_EMPTY_TEXT;
    const char* text;
    std::memcpy(&text, cell, sizeof(text));
    return text;
}

void STabConfigHelper::SetInt(int32_t row, int32_t col, int32_t value)
{
    if (char* cell = CellAt(row, col, STabConfigCol::KIND_INT))
        PutCell(cell, value);
}

int32_t STabConfigHelper::GetRow(STabConfigRow* handle, int32_t row) const
{
    if (!handle)
        return 0;
    if (!m_block || row < 0 || row >= m_rowCount)
    {
        handle->Clear();
        return 0;
    }
    // The handle points into m_block, so one taken before another successful Load must be fetched
    // again.
    handle->Set(m_dec, m_block.get() + static_cast<int64_t>(row) * m_rowSize, m_colCount);
    return 1;
}
