#pragma once

// The UI code page: the iconv name of the local ANSI character set that
// `String::ansiToUtf8` and `String::utf8ToAnsi` convert with ("GBK",
// "GB18030", ...). The UI system owns the setting; it is kept here so that
// strings can convert before and without one. Main (UI) thread only.
namespace CEGUI
{
class String;

/// Replaces the code-page name.
void setCodePageName(const String& name);
/// The code-page name (empty until set).
const String& getCodePageName();
} // namespace CEGUI
