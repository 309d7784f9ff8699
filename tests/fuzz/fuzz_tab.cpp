#include <cstring>
#include <memory>
#include <string>

#include "engine/base/pak/STabFile.h"
#include "engine/base/pak/STabRFile.h"
#include "tests/fuzz/TFuzzTarget.h"

// Tab files as the product reads them (from a file), through both readers:
// the editable table (read, saved and read again: same cells) and the compact
// read-only one. Every cell is read into buffers of exactly its size and one
// byte short.
namespace fuzz_tab
{
constexpr int32_t COLUMN_LIMIT = 4096;

void ReadEditable(const STabFile& table)
{
    for (int32_t row = 1; row <= table.GetHeight(); ++row)
    {
        for (int32_t column = 1; column <= COLUMN_LIMIT; ++column)
        {
            const char* text = table.GetStr(row, column);
            if (text == nullptr)
                break;
            const int32_t length = static_cast<int32_t>(std::strlen(text));
            std::unique_ptr<char[]> buffer(new char[length + 1]);
            TFUZZ_CHECK(table.GetStrCopy(row, column, "", buffer.get(), length + 1) ==
                        (length > 0));
            TFUZZ_CHECK(std::strcmp(buffer.get(), text) == 0);
            if (length > 0)
            {
                TFUZZ_CHECK(table.GetStrCopy(row, column, "", buffer.get(), length) == 1);
                TFUZZ_CHECK(std::strlen(buffer.get()) == static_cast<size_t>(length - 1));
            }
            int32_t value = 0;
            table.GetInt(row, column, 0, &value);
        }
    }
}

void ReadCompact(const STabRFile& table)
{
    const int32_t columns = table.GetColumnCount();
    for (int32_t row = 0; row <= table.GetHeight() + 1; ++row)
    {
        for (int32_t column = 0; column <= columns + 1 && column <= COLUMN_LIMIT; ++column)
        {
            const char* text = nullptr;
            int32_t size = 0;
            const int32_t present = table.GetCell(row, column, &text, &size);
            const int32_t length = table.GetCellLength(row, column);
            if (!present)
            {
                TFUZZ_CHECK(length == 0);
                continue;
            }
            TFUZZ_CHECK(static_cast<int32_t>(std::strlen(text)) + 1 == size);
            TFUZZ_CHECK(length + 1 == size);
            std::unique_ptr<char[]> buffer(new char[size]);
            TFUZZ_CHECK(table.GetStr(row, column, "", buffer.get(), size) == 1);
            TFUZZ_CHECK(std::strcmp(buffer.get(), text) == 0);
            int32_t value = 0;
            table.GetInt(row, column, 0, &value);
            float real = 0.0f;
            table.GetFloat(row, column, &real, 0.0f);
        }
    }
}
} // namespace fuzz_tab

TFUZZ_TARGET(tab)
{
    if (size > 1u << 18)
        return;
    const std::string path = TFuzzWriteFile("input.txt", data, size);
    STabFile table;
    if (table.Load(path.c_str()) == 1)
    {
        fuzz_tab::ReadEditable(table);
        // Saving syncs the file to disk, which costs far more than the
        // parse: one input in eight (by its length) takes the round trip.
        const std::string saved = TFuzzTempFolder() + "/saved.txt";
        // Rows are written as wide as row 1: short rows padded with empty
        // cells, longer ones cut. A table of no width writes nothing, which
        // counts as a failure.
        const int32_t width = table.GetWidth();
        const int32_t savedOk = size % 8 == 0 ? table.Save(saved.c_str()) : -1;
        TFUZZ_CHECK(savedOk == -1 || savedOk == (width > 0 ? 1 : 0));
        STabFile again;
        if (savedOk == 1)
        {
            TFUZZ_CHECK(again.Load(saved.c_str()) == 1);
            TFUZZ_CHECK(again.GetHeight() == table.GetHeight());
            TFUZZ_CHECK(again.GetWidth() == width);
            for (int32_t row = 1; row <= table.GetHeight(); ++row)
            {
                for (int32_t column = 1; column <= width; ++column)
                {
                    const char* before = table.GetStr(row, column);
                    const char* after = again.GetStr(row, column);
                    TFUZZ_CHECK(after != nullptr &&
                                std::strcmp(before != nullptr ? before : "", after) == 0);
                }
                TFUZZ_CHECK(again.GetStr(row, width + 1) == nullptr);
            }
        }
    }
    STabRFile compact;
    if (compact.Load(path.c_str()) == 1)
        fuzz_tab::ReadCompact(compact);
}
