#pragma once

#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/layout/PointInfo.h"
#include "ui/third/cegui/xml/XMLHandler.h"

#include <memory>
#include <utility>
#include <vector>

namespace CEGUI
{
/// Reads a layout-data file (a layout's "Window" elements with their "Property" elements) into
/// a tree of `PointInfo`: names, positions, effect names and effect scales; everything else is
/// passed over. A nameless "Window" fails the whole file: it is logged, the tree is dropped and
/// the rest of the file ignored. UI thread only.
class LayoutData_xmlHandler : public XMLHandler
{
public:
    LayoutData_xmlHandler() = default;

    void elementStart(const String& element, const XMLAttributes& attributes) override;
    void elementEnd(const String& element) override;
    void text(const String&) override {}

    /// The tree read (null after a failure or without a window), handed over to the caller.
    std::unique_ptr<PointInfo> takeRoot() { return std::move(d_root); }

private:
    void elementWindowStart(const XMLAttributes& attributes);
    void elementPropertyStart(const XMLAttributes& attributes);
    /// Logs the open windows, drops them and the tree; the rest of the file is ignored.
    void fail();

    bool d_failed = false;
    /// (name, data) of the open windows, innermost last.
    std::vector<std::pair<String, PointInfo*>> d_openWindows;
    std::unique_ptr<PointInfo> d_root;
};
} // namespace CEGUI
