#pragma once

#include "ui/third/cegui/base/Singleton.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/layout/PointInfo.h"

#include <map>
#include <memory>

namespace CEGUI
{
/// Layout-data files read into `PointInfo` trees without creating windows, one tree per file,
/// each read once and kept (owned) until the manager goes. UI thread only.
class WindowDataManager : public Singleton<WindowDataManager>
{
public:
    WindowDataManager();
    ~WindowDataManager();

    /// The tree of `filename` (from the window manager's default resource group), read on the
    /// first call and cached; null for an empty name or a file that yields no tree (nothing is
    /// cached then).
    PointInfo* loadWindowLayout(const String& filename);
    /// The cached tree of `filename`, or null; never reads.
    PointInfo* getWindowData(const String& filename) const;

private:
    /// Keyed by the file name's hash, verified against the name.
    std::map<String, std::unique_ptr<PointInfo>, String::FastLessCompare> d_data;
};
} // namespace CEGUI
