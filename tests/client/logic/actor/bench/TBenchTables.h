#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Fixture tables of a bench test: files written at test time under the
// working folder with only the columns or keys a test needs, then registered
// as the client registers them — in its registration order and with its
// flags — loaded together, and taken into the core's reader record, so that
// the accessors (SGetNpcTemplateSet, SNpcComVar, SGetMapTemplateSet, ...)
// answer from them. A table is registered when its file exists (for a family
// of per-map tables, when its folder does; "Anicfgs" with aniname.txt, "NpcRes"
// with common.ini, "MotionCfg" with the folder settings/npc/motion). Logic
// thread, with the process registry set.
//
// A table of a later module joins the list in TBenchTables.cpp at its place
// in the registration order.

// A tab table: the column names, an update-flag row of zeros, then the rows of cells.
void TWriteTabTable(const std::string& path, const std::vector<std::string>& columns,
                    const std::vector<std::vector<std::string>>& rows);
// An INI table of one section with the keys in order.
void TWriteIniTable(const std::string& path, const std::string& section,
                    const std::vector<std::pair<std::string, std::string>>& keys);

// The NPC model tables a body effect needs with the body effects `bodyEFs`, rows of
// bodyef.txt: position, type, resource name, offsets x, y and z, add and remove scripts. A table
// the test has not written yet is written small: "Anicfgs" with one animation, "NpcFigure"
// and "NpcRes" without figures.
void TWriteBodyEFTables(const std::vector<std::vector<std::string>>& bodyEFs);

// Registers every table whose file exists in the client's order; the names registered go to
// `names` when given. 1, or 0 at the first refused registration.
int32_t TRegisterWrittenTables(std::vector<std::string>* names = nullptr);
// Takes the reader of every registered table that the core keeps into the core's record; 1, or 0
// when a registered table gives no reader.
int32_t TTakeTableReaders();
