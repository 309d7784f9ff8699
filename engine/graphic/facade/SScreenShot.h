#pragma once

#include <cstdint>
#include <string>

/// Where screenshots go and how they are written: a PNG file (8-bit RGB) of the frame, under
/// the client's writable screenshot folder. Render thread (the one thread unthreaded).
class SScreenShot
{
public:
    /// The folder screenshots are written under, by default "ScreenShots" in the working
    /// folder (the client's data folder). The host may set another at start-up.
    static void SetFolder(const char* folder);
    static std::string GetFolder();

    /// 1 when `path` may name a screenshot: not empty, relative, without ".." and shorter
    /// than 256 bytes; scripts choose it, so nothing else is taken.
    static int32_t IsAcceptedPath(const char* path);
    /// Writes `width` x `height` pixels of `rgba` (4 bytes each, rows from the bottom up) as a
    /// PNG file at `path` under the folder, making missing folders; it appears whole or not at
    /// all. 1, or 0 with a log line.
    static int32_t Write(const char* path, const uint8_t* rgba, uint32_t width, uint32_t height);
};
