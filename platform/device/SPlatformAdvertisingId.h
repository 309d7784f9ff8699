#pragma once

#include <cstdint>
#include <string>

/// The advertising identifier: a random UUID made once and kept in the data
/// root, so that the device keeps one identifier across runs and the user can
/// reset it by deleting the file. Main thread.
class SPlatformAdvertisingId
{
public:
    /// The file's name in the data root.
    static constexpr const char* FILE_NAME = "advertising-id";

    /// The identifier in upper case ("8-4-4-4-12" hexadecimal digits): the one kept in
    /// `dataRoot`, or a new one that is then kept (written to a temporary file and renamed
    /// over, mode 0600). A kept text that is not such a UUID is replaced. 1; 0 when a new
    /// identifier cannot be kept (it is still returned, for this run only).
    static uint32_t Get(const std::string& dataRoot, std::string* identifier);
    /// 1 when `text` is a UUID in the form above.
    static uint32_t IsValid(const std::string& text);
};
