#pragma once

#include <cstdint>

#include "engine/base/io/STabReadCtrl.h"

/// A read-only tab table loaded from the package file system; the form the
/// configuration tables use. One thread at a time.
class STabRFile : public STabReadCtrl
{
public:
    STabRFile() = default;
    ~STabRFile() override = default;

    /// Reads the whole file and parses it; 1 when it was read completely
    /// and parsed, else 0.
    int32_t Load(const char* path);
};
