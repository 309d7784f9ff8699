#pragma once

#include "ui/gameui/config/SConfigTree.h"

class IUiLogger;
class SUIGameConfigs;
class SUIManager;

// What the UI service bindings call where the script form differs from the engine's. The
// bindings check self before calling, so `self` is never null here. UI thread only.

// The settings file's names as the package's read-only variables.
inline const char* const TVK_CONFIG_ROOT = SConfigTree::ROOT;
inline const char* const TVK_IDENTIFY = SConfigTree::SECTION;
inline const char* const TVK_CONFIG = SConfigTree::KEY;
inline const char* const TVK_NAME = SConfigTree::NAME;
inline const char* const TVK_VALUE = SConfigTree::VALUE;

/// `Load(name)`: the file `name` below the users folder, not read again when one is loaded.
int SUIGameConfigsScriptLoad(SUIGameConfigs* self, const char*& name);

/// Writes `text` as one log line with each "%%" as "%"; nothing for a null text.
void IUiLoggerScriptLogText(IUiLogger* self, const char* text);

/// A touch-down of touch `id` at (x, y); `d` and `e` are not used.
int SUIManagerScriptOnTouchDown(SUIManager* self, int id, int x, int y, int d, int e);
