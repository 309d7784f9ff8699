#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

class IScriptEnv;
class SUIConfigMgr;

// What the UI probe prints, kept apart from its program so tests can compare it.

// The resolutions in sorted order, every group of the UI with the keys the UI manager reads
// (those present), and the alternative fonts up to their count.
void TUiProbePrintConfig(SUIConfigMgr& config, std::ostream& out);
// Loads `name` of `group` through the UI's resource provider, with the group folders the
// configuration gives; prints its size and its first bytes (at most 64, as hex). False when the
// provider gave nothing.
bool TUiProbePrintLoad(SUIConfigMgr& config, const std::string& group, const std::string& name,
                       std::ostream& out);
// The script environment the probe's UI runs in, as the client's does: "Client", with its
// libraries and its sandbox (io without popen, files inside the application's folders only, no
// os, package or debug). The caller releases it; null when Lua cannot start.
IScriptEnv* TUiProbeScriptEnv();
// The whole UI start-up in `folder` (which holds "ui/configs/uiconfigs.cfg") at `width` x
// `height` over a recording engine renderer: the UI manager's Init, the sheet, the start-up
// logo and one frame. Prints "start:" with ok or failed, "tree:" with the sheet's windows (name,
// type and "hidden" for those not shown, indented by depth) and "log:" with the UI log's lines.
// The UI's scripts run in TUiProbeScriptEnv, the working folder being the application's folder.
// False when the start-up failed.
bool TUiProbeStart(const std::string& folder, int32_t width, int32_t height, std::ostream& out);
// The UI started in `folder` as TUiProbeStart does; prints the sheet's window tree as the UI
// editor's data gives it: name, type and "auto" for the windows a look made, indented by depth.
// On a failed start-up prints "start: failed" (or "start: cannot enter ...") and the UI log.
// False when the start-up failed.
bool TUiProbeTree(const std::string& folder, int32_t width, int32_t height, std::ostream& out);
// The UI started in `folder` as TUiProbeStart does; writes the window `window` and its children
// as layout XML, as the UI editor writes it, to `out`, and the reason of a failure to `err`.
// False when the start-up failed or there is no such window (nothing written to `out`).
bool TUiProbeWrite(const std::string& folder, const std::string& window, int32_t width,
                   int32_t height, std::ostream& out, std::ostream& err);
