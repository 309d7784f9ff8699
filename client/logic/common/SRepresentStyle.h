#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

/// The style texts of the representation layer ("RepresentStyle"): style id N
/// is data row N - 1 of the column "STYLE". Read without locks once loaded.
class SRepresentStyle : public STabConfigHelper
{
public:
    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SRepresentStyle(const char* path, const STabConfigDec* dec);

protected:
    ~SRepresentStyle() override;
};

/// The creator of "RepresentStyle": "./settings/representstyle.txt" with the string column "STYLE".
class SRepresentStyleCreator : public STabConfigCreator
{
public:
    SRepresentStyleCreator();
    /// A new, empty SRepresentStyle (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "RepresentStyle".
    static SRepresentStyleCreator* GetInstance();
};

/// The "STYLE" text of row id - 1 of "RepresentStyle"; "" when there is none or no table is held.
const char* SIdToStyle(int32_t id);

/// The represent styles held by the core's reader (borrowed; valid until the readers are
/// released), null while the reader is missing or holds no table.
SRepresentStyle* SGetRepresentStyle();
