#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "client/logic/assembly/SClientCfgReaders.h"
#include "client/logic/config/ILogicCfgReader.h"
#include "client/logic/config/SLogicCfgStrPool.h"
#include "client/logic/config/STabConfigRow.h"
#include "client/logic/world/ILogicGeometry.h"
#include "client/logic/world/SMapGeometry.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "tests/fuzz/TFuzzTarget.h"

// The map template table ("./settings/map/maptemplate.txt", 160 declared
// columns) as its readers take it: every row's cells read by column, and the
// map geometry bound to each template, which sizes its grid from the row's
// `map_width` and `map_hight` and picks its check mode from `map_flags`.
namespace fuzz_map_template
{
// The grid cell of the geometry, in map units.
constexpr int64_t GRID_CELL = 3200;
// The templates tried per input: the rows' ids and those just outside.
constexpr int32_t MAX_TEMPLATES = 64;

// Hands the loaded table to the template look-ups while it lives.
class HeldReader : public ILogicCfgReader
{
public:
    explicit HeldReader(ILogicCfg* cfg) : m_cfg(cfg) {}
    ~HeldReader() override = default;
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    uint32_t GetRefCount() override { return 1; }
    ILogicCfg* GetCfg() override { return m_cfg; }
    int32_t IsChanged() override { return 0; }
    void Update() override {}

private:
    ILogicCfg* m_cfg;
};

// Reads the file with the process's working folder in the fuzz folder.
void ReadInTempFolder(ILogicCfg* table)
{
    char* previous = getcwd(nullptr, 0);
    TFUZZ_CHECK(previous != nullptr && chdir(TFuzzTempFolder().c_str()) == 0);
    table->ReadFile();
    TFUZZ_CHECK(previous != nullptr && chdir(previous) == 0);
    std::free(previous);
}

void ReadRow(const STabConfigRow& row)
{
    for (int32_t col = -1; col <= SMapTemplateCol::COUNT; ++col)
    {
        row.GetInt(col);
        TFUZZ_CHECK(row.GetStr(col) != nullptr);
    }
}

void BindGeometry(const SMapTemplateSet& table, int32_t templateId)
{
    STabConfigRow row;
    const bool hasRow = SGetMapTemplateRow(&row, templateId) == 1;
    TFUZZ_CHECK(hasRow == (templateId >= 1 && templateId <= table.GetRowNum()));
    if (hasRow)
        ReadRow(row);
    const int64_t width = hasRow ? row.GetInt(SMapTemplateCol::MAP_WIDTH) : 0;
    const int64_t height = hasRow ? row.GetInt(SMapTemplateCol::MAP_HIGHT) : 0;
    const int64_t gridWidth = (width + GRID_CELL - 1) / GRID_CELL;
    const int64_t gridHeight = (height + GRID_CELL - 1) / GRID_CELL;

    SMapGeometry geometry;
    const bool loaded = geometry.Load(templateId, "scene");
    TFUZZ_CHECK(loaded == (hasRow && gridWidth >= 1 && gridHeight >= 1));
    if (loaded)
        TFUZZ_CHECK(geometry.GetGridWidth() == gridWidth && geometry.GetGridHeight() == gridHeight);
    // Without a navigation cache nothing is borrowed.
    TFUZZ_CHECK(geometry.GetNavigation() == nullptr && geometry.GetTemplateId() == 0);
    const int32_t mode = geometry.GetCheckMode();
    TFUZZ_CHECK(mode == 1 || mode == 3);
    geometry.Detach();
}
} // namespace fuzz_map_template

TFUZZ_TARGET(map_template)
{
    if (size > 1u << 16)
        return;
    static const bool folder = std::filesystem::create_directories(
        std::filesystem::path(TFuzzTempFolder()) / "settings/map");
    (void)folder;
    TFuzzWriteFile("settings/map/maptemplate.txt", data, size);
    // The texts go into the tables' string pool; freed again when nothing
    // else of this process has put strings there.
    const bool poolWasEmpty = SLogicCfgStrPool::GetPageCount() == 0;
    auto* table = static_cast<SMapTemplateSet*>(SMapTemplateSetCreator::GetInstance()->Create());
    fuzz_map_template::ReadInTempFolder(table);
    if (table->Load(nullptr) == 1)
    {
        TFUZZ_CHECK(table->GetRowNum() >= 0);
        fuzz_map_template::HeldReader reader(table);
        SClientCfgReaders* readers = SGetClientCfgReaders();
        ILogicCfgReader* previous = readers->mapTemplate;
        readers->mapTemplate = &reader;
        const int32_t last = std::min(table->GetRowNum(), fuzz_map_template::MAX_TEMPLATES) + 1;
        for (int32_t id = -1; id <= last; ++id)
            fuzz_map_template::BindGeometry(*table, id);
        readers->mapTemplate = previous;
    }
    table->Release();
    if (poolWasEmpty)
        SLogicCfgStrPool::FreeAll();
}
