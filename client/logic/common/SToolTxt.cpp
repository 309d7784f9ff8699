/*
 * Holds script texts in memory and answers lookups by category, file number and row. A read first
 * empties the table, then for each category works out how many file numbers to try, opens each
 * numbered tab file and copies its text column into storage the table owns. The per-file lists
 * hold bare pointers into that storage, so storage and lists live and die together. Lookups only
 * index these lists and fall back to an empty string, so a read must have finished before they
 * start. The free function at the end goes through the table held by the core's reader.
 */
#include "client/logic/common/SToolTxt.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/pak/SIniFile.h"
#include "engine/base/pak/STabRFile.h"

namespace
{
const char TOOLTXT_EMPTY_TEXT[] = "";
const char TEXT_FOLDER[] = "./settings/scriptres";
// Category 1 to 6.
const char* const CATEGORY_NAMES[SToolTxt::CATEGORY_COUNT] = {"dlg",    "task",  "ai",
                                                              "status", "movie", "func"};
// The count when the category's count file cannot be read.
constexpr int32_t DEFAULT_FILE_COUNT = 256;
// The file rows before the data: column names, update flags.
constexpr int32_t TOOLTXT_HEAD_ROWS = 2;
// The column of a file's texts.
constexpr int32_t TEXT_COLUMN = 2;

// The rows of a tab file, head rows included; the default when it does not load.
int32_t RowCountOr(const char* path, int32_t fallback)
{
    STabRFile table;
    return table.Load(path) ? table.GetHeight() : fallback;
}
} // namespace

SToolTxt::SToolTxt() = default;

SToolTxt::~SToolTxt() = default;

uint32_t SToolTxt::AddRef()
{
    return static_cast<uint32_t>(m_refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32_t SToolTxt::Release()
{
    // Acquire-release ordering makes the other owners' earlier writes visible to the thread that
    // deletes. The result stays in a local because the members are gone after the delete.
    int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        delete this;
    return static_cast<uint32_t>(count);
}

uint32_t SToolTxt::GetRefCount()
{
    return static_cast<uint32_t>(m_refCount.load(std::memory_order_relaxed));
}

int32_t SToolTxt::Load(ILogicCfg*)
{
    return 1;
}

uint32_t SToolTxt::GetMemSize()
{
    return 0;
}

void SToolTxt::Clear()
{
    // The lists go before the storage they point into. Pointers handed out earlier by GetText to
    // stored texts dangle after this.
    for (Category& category : m_categories)
    {
        category.files.reset();
        category.fileCount = 0;
    }
    m_pool.FreeAll();
    m_longTexts.clear();
}

int32_t SToolTxt::CountFiles(int32_t category)
{
    switch (category)
    {
    case 1:
        return DEFAULT_FILE_COUNT;
    case 2:
        return RowCountOr("./settings/task/task.txt", DEFAULT_FILE_COUNT);
    case 3:
    {
        SIniFile ini;
        // Without the INI file the category gets no files at all, unlike the tab-counted
        // categories, which fall back to 256.
        if (!ini.Load("./settings/npc/npccfg.ini"))
            return 0;
        int32_t count = ini.GetInt("NpcCommonVar", "npc_max_ai_num", DEFAULT_FILE_COUNT);
        // The value sizes the file table: a negative one means no file, and a
        // wrong table must not make it allocate (and open) without end.
        if (count > MAX_AI_FILE_COUNT)
        {
            if (SOutput* log = SGetClientLog())
            {
                log->WriteCString("npc_max_ai_num ");
                log->WriteInt32(count);
                log->WriteCString(" is above ");
                log->WriteInt32(MAX_AI_FILE_COUNT);
                log->WriteCString(", cut to it");
                log->EndLine(0);
            }
            return MAX_AI_FILE_COUNT;
        }
        return count < 0 ? 0 : count;
    }
    case 4:
        return RowCountOr("./settings/skill/status.txt", DEFAULT_FILE_COUNT);
    case 5:
        return RowCountOr("./settings/other/movie.txt", DEFAULT_FILE_COUNT);
    case 6:
        return RowCountOr("./settings/nativefunc.txt", DEFAULT_FILE_COUNT);
    default:
        return 0;
    }
}

// The length excludes the terminator. A text of 1023 bytes takes 1024 from the pool, exactly one
// page; one of 1024 bytes gets its own block of 1025.
const char* SToolTxt::Keep(const char* text, int32_t length)
{
    char* copy = nullptr;
    if (length < TEXT_PAGE_SIZE)
    {
        copy = static_cast<char*>(m_pool.Alloc(length + 1));
    }
    else
    {
        // Longer than a page: stored whole in a block of its own.
        std::unique_ptr<char[]> block(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
        if (block)
        {
            // The address is taken before the move empties the pointer; it stays valid when the
            // vector grows, since only the owning pointers move.
            copy = block.get();
            m_longTexts.push_back(std::move(block));
        }
    }
    if (!copy)
        return nullptr;
    std::memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = '\0';
    return copy;
}

void SToolTxt::ReadCategory(int32_t category)
{
    Category& entry = m_categories[category - 1];
    const int32_t count = CountFiles(category);
    if (count <= 0)
        return;
    entry.files.reset(new (std::nothrow) FileEntry[static_cast<size_t>(count)]);
    if (!entry.files)
        return;
    // Set only once the array exists, so a non-zero count guarantees GetText an array to index.
    entry.fileCount = count;

    char path[256];
    for (int32_t file = 1; file <= count; ++file)
    {
        std::snprintf(path, sizeof(path), "%s/%s_%d_res.txt", TEXT_FOLDER,
                      CATEGORY_NAMES[category - 1], file);
        STabRFile table;
        if (!table.Load(path))
            continue;
        // A height of 5 leaves 3 data rows; a file with head rows only keeps an empty list.
        const int32_t rows = table.GetHeight() - TOOLTXT_HEAD_ROWS;
        if (rows < 1)
            continue;
        std::vector<const char*>& texts = entry.files[file - 1].texts;
        texts.reserve(static_cast<size_t>(rows));
        for (int32_t row = 0; row < rows; ++row)
        {
            const char* text = TOOLTXT_EMPTY_TEXT;
            int32_t size = 0;
            // Cell rows count from 1, so data row 0 is read from row 3. The size includes the
            // terminator, hence 1 for the empty text and the minus one below.
            if (table.GetCell(row + TOOLTXT_HEAD_ROWS + 1, TEXT_COLUMN, &text, &size) == 0)
            {
                text = TOOLTXT_EMPTY_TEXT;
                size = 1;
            }
            const char* kept = Keep(text, size - 1);
            // A failed copy still adds an entry, otherwise later rows would shift to a lower
            // index.
            texts.push_back(kept ? kept : TOOLTXT_EMPTY_TEXT);
        }
    }
}

void SToolTxt::ReadFile()
{
    Clear();
    for (int32_t category = 1; category <= CATEGORY_COUNT; ++category)
        ReadCategory(category);
}

int32_t SToolTxt::GetFileCount(int32_t category) const
{
    if (category < 1 || category > CATEGORY_COUNT)
        return 0;
    return m_categories[category - 1].fileCount;
}

const char* SToolTxt::GetText(int32_t category, int32_t file, int32_t row) const
{
    if (category < 1 || category > CATEGORY_COUNT)
        return TOOLTXT_EMPTY_TEXT;
    const Category& entry = m_categories[category - 1];
    // This also covers a category without files, whose count is 0 and whose array is null.
    if (file < 1 || file > entry.fileCount)
        return TOOLTXT_EMPTY_TEXT;
    const std::vector<const char*>& texts = entry.files[file - 1].texts;
    // The negative test must come first, as the cast would turn -1 into a huge index.
    if (row < 0 || static_cast<size_t>(row) >= texts.size())
        return TOOLTXT_EMPTY_TEXT;
    return texts[static_cast<size_t>(row)];
}

ILogicCfg* SToolTxtCreator::Create()
{
    return new SToolTxt();
}

SToolTxtCreator* SToolTxtCreator::GetInstance()
{
    static SToolTxtCreator creator;
    return &creator;
}

const char* STransToolTxt(int32_t category, int32_t file, int32_t row)
{
    SToolTxt* table = SGetToolTxt();
    return table ? table->GetText(category, file, row) : TOOLTXT_EMPTY_TEXT;
}
