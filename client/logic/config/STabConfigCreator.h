#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/logic/config/ILogicCfgCreator.h"

class STabConfigHelper;

/// One declared column of a tab table.
struct STabConfigCol
{
    /// Cell kinds.
    static constexpr int32_t KIND_INT = 0;
    static constexpr int32_t KIND_STR = 1;
    static constexpr int32_t KIND_FLOAT = 2;
    /// Bytes a cell takes in a row record: a 32-bit value, or a text pointer.
    static constexpr int32_t WIDTH_NUMBER = 5;
    static constexpr int32_t WIDTH_STR = 9;

    std::string name;
    int32_t width;
    int32_t kind;
    /// Where the cell starts in the row record.
    int32_t offset;
};

/// The declared columns of a tab table; a column's index is the column number the getters take.
struct STabConfigDec
{
    /// The sum of all widths.
    int32_t rowSize = 0;
    std::vector<STabConfigCol> cols;
};

/// Describes a tab table: its file and its declared columns, found by name
/// in the file's first row. Tables keep a pointer to the declaration, so
/// the creator outlives them. Subclasses declare their columns in their
/// constructor and make their own table class in Create. One thread at a
/// time (the loading one).
class STabConfigCreator : public ILogicCfgCreator
{
public:
    /// A creator of the file at `path` (null: "") with no columns.
    explicit STabConfigCreator(const char* path);
    ~STabConfigCreator() override;

    /// Appends an int column.
    void DecColInt(const char* name);
    /// Appends a float column.
    void DecColFloat(const char* name);
    /// Appends a string column; `width` does not limit the text.
    void DecColStr(const char* name, int32_t width = TVK_INICFG_DEF_STR_VAL_MAXLEN);
    /// A column name: `format` with its one `%d` replaced by `n`, cut to 95 bytes.
    static std::string NumberedName(const char* format, int32_t n);
    /// Replaces the file path (null: "").
    void SetFilePath(const char* path);
    /// A new, empty STabConfigHelper on the path and the declaration (caller releases).
    ILogicCfg* Create() override;
    /// A plain STabConfigHelper on the path and the declaration, read and loaded now and handed
    /// to the process's registry, which owns it; null when there is no registry or the file does
    /// not read or load.
    STabConfigHelper* DoCreate();

    /// The declaration the tables refer to.
    const STabConfigDec* GetDeclaration() const { return &m_dec; }
    /// The file path.
    const char* GetFilePath() const { return m_path.c_str(); }

protected:
    void AddColumn(const char* name, int32_t width, int32_t kind);

    STabConfigDec m_dec;
    std::string m_path;
};
