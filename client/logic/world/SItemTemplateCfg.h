#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// An item template table (weapons, armour, medicine, materials, value
/// items, gems): one template per row, 64 declared columns. Read without
/// locks once loaded.
class SItemTemplateCfg : public STabConfigHelper
{
public:
    /// Column positions the logic reads.
    static constexpr int32_t COL_NAME = 0;
    static constexpr int32_t COL_GENERAL = 3;
    static constexpr int32_t COL_DETAIL = 4;
    static constexpr int32_t COL_PARTICULAR = 5;
    static constexpr int32_t COL_LEVEL = 6;
    static constexpr int32_t COL_STACK = 37;
    static constexpr int32_t COL_USE_TIMES = 53;
    static constexpr int32_t COL_USER_PARAM0 = 63;
    /// The number of declared columns.
    static constexpr int32_t COL_COUNT = 64;

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SItemTemplateCfg(const char* path, const STabConfigDec* dec);

protected:
    ~SItemTemplateCfg() override;
};

/// The declaration of one item template file with its 64 columns. The
/// process has one per file (FILE_COUNT); they are made but not registered
/// with the configuration registry, so no table is read from them unless a
/// caller registers one.
class SItemTemplateCreator : public STabConfigCreator
{
public:
    /// The number of item template files.
    static constexpr int32_t FILE_COUNT = 9;

    /// A creator of the file at `path` with the 64 columns.
    explicit SItemTemplateCreator(const char* path);
    /// A new, empty SItemTemplateCfg (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of item template file `index` (0 .. 8: weapon, armorup, medicine,
    /// material, val_atker, val_dfder, val_explodedfder, val_protector, gems); null outside.
    static SItemTemplateCreator* GetInstance(int32_t index);
};
