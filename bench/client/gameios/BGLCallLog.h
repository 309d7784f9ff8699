#pragma once

// A log of GL calls as the graphics device makes them through its dispatch table: each call's
// entry, its arguments as 64-bit slots (integers and enums widened, floats as their bits,
// pointers as addresses or buffer offsets) and the bytes its pointer arguments named (vertex and
// index data, texels, shader text, uniform values, object names). The frame capture writes one,
// the frame replay reads it back and makes the same calls on a context of its own.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphic/device/SGLDispatch.h"

/// The GL entries in the dispatch table's order: core entries, then extension entries.
enum BGLCallId : uint16_t
{
#define BGL_CORE_ID(name) BGL_##name,
    SGL_CORE_FUNCTIONS(BGL_CORE_ID)
#undef BGL_CORE_ID
#define BGL_EXTENSION_ID(name, type) BGL_##name,
        SGL_EXTENSION_FUNCTIONS(BGL_EXTENSION_ID)
#undef BGL_EXTENSION_ID
            BGL_CALL_IDS
};

/// One call.
struct BGLCall
{
    static constexpr uint32_t MAX_ARGS = 10;

    uint16_t Id = 0;
    uint8_t ArgCount = 0;
    uint64_t Args[MAX_ARGS] = {};
    uint64_t Result = 0;
    std::vector<uint8_t> Data; // what the pointer argument named (an input or, for Gen*, an output)
};

/// A renderbuffer whose storage the platform gave outside the table (the drawable's colour).
struct BGLDrawableStorage
{
    uint32_t Name = 0;
    uint32_t Format = 0;
    uint32_t Width = 0;
    uint32_t Height = 0;
};

/// The calls up to a frame, the frame's own calls, and the frame rate they came at.
struct BGLCapture
{
    std::vector<BGLCall> Setup;
    std::vector<BGLCall> Frame;
    uint32_t FrameIntervalUs = 0; // the mean time between the presents before the frame
    std::vector<BGLDrawableStorage> Drawables;
};

/// The index of the argument whose bytes a call of `id` carries, or -1.
int32_t BGLDataArg(uint16_t id);
/// The bytes a call reads through its data argument, from its arguments (rows of texels aligned
/// to `unpackAlignment`; indices as a draw from the program's memory reads them); 0 for a call
/// whose data is a text or has no size of its own, UINT64_MAX for sizes past any real one.
uint64_t BGLInputBytes(const BGLCall& call, uint32_t unpackAlignment);
/// The entry's GL name ("glDrawElements"), or "?" for an unknown id.
const char* BGLCallName(uint16_t id);
/// The bytes of a w x h image of `format` and `type` with rows aligned to `alignment`; 0 for a
/// format or type it does not know.
uint64_t BGLImageBytes(uint32_t width, uint32_t height, uint32_t format, uint32_t type,
                       uint32_t alignment);

/// Writes `capture` to `path`: 1, or 0 with `error` set.
uint32_t BGLWriteCapture(const std::string& path, const BGLCapture& capture, std::string* error);
/// Reads a capture written by BGLWriteCapture: 1, or 0 with `error` set (a file that is not a
/// whole capture, or names an entry or a size it cannot hold, is refused whole).
uint32_t BGLReadCapture(const std::string& path, BGLCapture* capture, std::string* error);
