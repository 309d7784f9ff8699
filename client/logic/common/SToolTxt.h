#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/logic/config/ILogicCfg.h"
#include "client/logic/config/ILogicCfgCreator.h"
#include "engine/base/core/SLinearMemPool.h"

/// The texts that scripts show ("scriptres"), in six categories of numbered
/// files: "./settings/scriptres/<category>_<number>_res.txt", tab files whose
/// data rows from the third on each give one text in column 2. ReadFile reads
/// every file at once and keeps the texts in the table's own pool. Built on
/// the loading thread, read without locks afterwards.
class SToolTxt : public ILogicCfg
{
public:
    /// The categories 1 to 6.
    static constexpr int32_t CATEGORY_COUNT = 6;
    /// Bytes of a page of the text pool; a longer text gets a block of its own.
    static constexpr int32_t TEXT_PAGE_SIZE = 1024;
    /// The most AI text files the NPC configuration may ask for; a larger count is cut to it.
    static constexpr int32_t MAX_AI_FILE_COUNT = 4096;

    /// An empty table with the count 1.
    SToolTxt();

    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() override;
    /// Does nothing (the texts were read by ReadFile); 1.
    int32_t Load(ILogicCfg* previous) override;
    /// Forgets every text, then reads every file of every category; missing files leave empty
    /// entries.
    void ReadFile() override;
    /// Always 0.
    uint32_t GetMemSize() override;

    /// The text of data row `row` of file `file` of category `category`; "" when any of the
    /// three is out of range or the file is missing.
    const char* GetText(int32_t category, int32_t file, int32_t row) const;
    /// The number of file numbers of the category (1 to 6), 0 outside.
    int32_t GetFileCount(int32_t category) const;

    /// The category's number of file numbers as its count file gives it (see the source).
    static int32_t CountFiles(int32_t category);

protected:
    ~SToolTxt() override;

private:
    struct FileEntry
    {
        std::vector<const char*> texts;
    };
    struct Category
    {
        std::unique_ptr<FileEntry[]> files;
        int32_t fileCount = 0;
    };

    void Clear();
    void ReadCategory(int32_t category);
    /// A zero-terminated copy of the text in the pool (or a block of its own); null without
    /// memory.
    const char* Keep(const char* text, int32_t length);

    std::atomic<int32_t> m_refCount{1};
    Category m_categories[CATEGORY_COUNT];
    SLinearMemPool m_pool{TEXT_PAGE_SIZE};
    std::vector<std::unique_ptr<char[]>> m_longTexts;
};

/// The creator of "scriptres": makes empty SToolTxt tables.
class SToolTxtCreator : public ILogicCfgCreator
{
public:
    /// A new, empty SToolTxt (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "scriptres".
    static SToolTxtCreator* GetInstance();
};

/// The "scriptres" text of that category, file number and row; "" when any is out of range, the
/// file is missing or no table is held.
const char* STransToolTxt(int32_t category, int32_t file, int32_t row);

/// The tool texts held by the core's reader (borrowed; valid until the readers are released),
/// null while the reader is missing or holds no table.
SToolTxt* SGetToolTxt();
