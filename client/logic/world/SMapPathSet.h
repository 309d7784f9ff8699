#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The path set ("PathSet"): named patrol routes, path id n in row n - 1,
/// each in one map with up to POINT_COUNT way points. A way point names a
/// point of its map's point table (the revive table) and carries action
/// flags that the patrol reads. Read without locks once loaded.
class SMapPathSet : public STabConfigHelper
{
public:
    /// Column positions.
    static constexpr int32_t COL_ID = 0;
    static constexpr int32_t COL_MAP_ID = 1;
    static constexpr int32_t COL_END_TYPE = 2;
    static constexpr int32_t COL_POINTOP_TYPE = 3;
    static constexpr int32_t COL_POINTOP_PARAM = 4;
    static constexpr int32_t COL_POINT_NUM = 6;
    /// The columns of way point i start at COL_POINT + POINT_STRIDE * i: its point id, its
    /// action flags and the parameter of its action.
    static constexpr int32_t COL_POINT = 7;
    static constexpr int32_t POINT_STRIDE = 3;
    static constexpr int32_t POINT_ID = 0;
    static constexpr int32_t POINT_OP = 1;
    static constexpr int32_t POINT_PARAM = 2;
    /// Way points per path.
    static constexpr int32_t POINT_COUNT = 20;
    /// The number of declared columns.
    static constexpr int32_t COL_COUNT = COL_POINT + POINT_STRIDE * POINT_COUNT;

    /// The column of field `field` of way point `i`.
    static constexpr int32_t PointCol(int32_t i, int32_t field)
    {
        return COL_POINT + POINT_STRIDE * i + field;
    }

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SMapPathSet(const char* path, const STabConfigDec* dec);

    /// The number of paths.
    int32_t GetPathNum() const { return GetRowNum(); }
    /// 1 when 1 <= id <= the number of paths, else 0.
    int32_t IsValidPathID(int32_t id) const { return id >= 1 && id <= GetRowNum() ? 1 : 0; }

protected:
    ~SMapPathSet() override;
};

/// The creator of "PathSet": "./settings/map/pathset.txt" with its 67 columns.
class SMapPathSetCreator : public STabConfigCreator
{
public:
    SMapPathSetCreator();
    /// A new, empty SMapPathSet (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "PathSet".
    static SMapPathSetCreator* GetInstance();
};

/// The path set held by the core's reader (borrowed), null while the reader is missing or
/// holds no table.
SMapPathSet* SGetMapPathSet();
