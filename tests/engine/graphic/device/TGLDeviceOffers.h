#pragma once

// Changes which GL extensions the device believes it has: the capability
// check runs again on the real extension string with some names taken out.
#include <initializer_list>
#include <string>

#include "engine/graphic/device/SEngineCapability.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "tests/engine/graphic/device/TGLRecorder.h"

// Runs the adapter's capability check as if GL did not offer `missing` (its log lines stay in the
// fixture's list). No other recorder may be alive.
inline void TGLCheckWithout(SOpenGLES2Adapter* adapter, std::initializer_list<const char*> missing)
{
    TGLRecorder recorder;
    const GLubyte* real = recorder.Real().GetString(GL_EXTENSIONS);
    std::string offered = real != nullptr ? reinterpret_cast<const char*>(real) : "";
    for (const char* name : missing)
    {
        const std::string cut(name);
        for (size_t at = offered.find(cut); at != std::string::npos; at = offered.find(cut))
            offered.erase(at, cut.size());
    }
    recorder.OverrideString(GL_EXTENSIONS, offered.c_str());
    adapter->CheckCapability();
}

// How the device sends vertex and index data to GL.
enum TGLBufferMode
{
    TGL_MAPPED,     // through glMapBufferOES (Mesa offers it)
    TGL_NOT_MAPPED, // the device believes GL has no mapping
    TGL_RESET_VBO,  // the quality row asks for re-specified buffers (no mapping either)
};

inline const char* TGLBufferModeName(TGLBufferMode mode)
{
    return mode == TGL_MAPPED ? "mapped" : mode == TGL_NOT_MAPPED ? "not mapped" : "ResetVBO";
}

// Puts the device into `mode` (from a freshly brought-up device).
inline void TGLUseBufferMode(SOpenGLES2Adapter* adapter, TGLBufferMode mode)
{
    SEngineCapability row;
    row.ResetVBO = mode == TGL_RESET_VBO ? 1 : 0;
    adapter->SetRenderSettings(&row);
    if (mode == TGL_NOT_MAPPED)
        TGLCheckWithout(adapter, {"GL_OES_mapbuffer"});
    else
        TGLCheckWithout(adapter, {});
}
