#pragma once

#include <set>
#include <string>

struct lua_State;

// The script surface of a Lua state as rows "kind owner name detail", the form
// of the committed surface tables:
//   class  -     <name> <flags or ->                 (a class table; its flags:
//                                                     type:T when its user type name
//                                                     differs, base:B, new, delete, gc)
//   module _G    <name> -                            (a table that is no class)
//   function <owner> <name> -                        (owner: a class, or _G)
//   variable <owner> <name> rw|ro                    (ro: no set function)
//   array  <owner> <name> -                          (the tables give the length)
//   constant <owner> <name> <value>
//   other  <owner> <name> <Lua type>                 (anything else found)
typedef std::set<std::string> TSurface;

/// The names of the globals table of `L` as they are now.
std::set<std::string> TGlobalNames(lua_State* L);

/// Every row of `L`'s globals that were not among `before`, and the variables of the
/// globals. tolua++'s own module `tolua` is left out.
TSurface TDumpSurface(lua_State* L, const std::set<std::string>& before);

/// The rows of a surface table file; blank lines and lines from '#' are skipped. An
/// unreadable file gives no rows and sets `error`.
TSurface TReadSurface(const std::string& path, std::string& error);

/// The rows of `expected` missing from `actual` ("- " before them) and the rows of
/// `actual` not in `expected` ("+ "), one a line; "" when both hold the same rows.
std::string TSurfaceDiff(const TSurface& expected, const TSurface& actual);
