#pragma once

#include <vector>

// One number constant scripts find after client_all is opened: `module` is
// the module table's name, "" for a global.
struct ExpectedConstant
{
    const char* module;
    const char* name;
    double value;
};

/// Every constant of the constants modules, each name once per module.
const std::vector<ExpectedConstant>& ExpectedModuleConstants();
/// The number constants of the globals table that come with the modules.
const std::vector<ExpectedConstant>& ExpectedRootConstants();
