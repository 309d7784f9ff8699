#pragma once

// The configuration functions that scripts reach (in the configuration-tool
// environment and the client's). They work on the process's registry and
// give null without one. Called on the thread that owns the registry.

class SIniConfigCreator;
class SIniConfigHelper;
class STabConfigCreator;
class STabConfigHelper;

/// A new tab creator on the path, owned by the registry and not registered; null without a
/// registry.
STabConfigCreator* SCreateAutoDelTabCfgCreator(const char* path);
/// A new INI creator on the path, owned by the registry and not registered; null without a
/// registry.
SIniConfigCreator* SCreateAutoDelIniCfgCreator(const char* path);
/// The tab table installed under the name (borrowed); null when the name is not registered, its
/// table is not loaded or is not a tab table.
STabConfigHelper* SGetCfgAsTab(const char* name);
/// The INI table installed under the name (borrowed); null in the same cases for INI tables.
SIniConfigHelper* SGetCfgAsIni(const char* name);
/// The tab creator registered under the name (borrowed); null when there is none or it is not a
/// tab creator.
STabConfigCreator* SGetCreatorAsTab(const char* name);
/// The INI creator registered under the name (borrowed); null in the same cases for INI creators.
SIniConfigCreator* SGetCreatorAsIni(const char* name);
