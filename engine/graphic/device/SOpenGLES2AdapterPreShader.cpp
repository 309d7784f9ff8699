// The adapter's start-up pass over the pre-compile list: every listed program is built before
// the first frame, and on the first start on a device each is drawn with once.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/base/pak/SPakfile.h"
#include "engine/base/resource/IResourceHost.h"
#include "engine/base/system/STime.h"
#include "engine/graphic/device/SGLDispatch.h"
#include "engine/graphic/device/SGLES2EAGLContext.h"
#include "engine/graphic/device/SGraphicViewport.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/device/SOpenGLES2Program.h"

namespace
{
// The device that compiles nothing at start leaves this file instead.
constexpr const char* SKIP_CACHE_NAME = "powervrsgx535_ios.cache";
// When no configuration is listed the counts still end at this total.
constexpr int32_t EMPTY_TOTAL = 20;
// The size of each device-name buffer of GetDeviceName.
constexpr size_t NAME_SIZE = 256;

void ReportText(const SAdapterProgress* progress, const char* text)
{
    if (progress != nullptr && progress->TextCallback != nullptr)
        progress->TextCallback(text, progress->UserData);
}

void ReportCount(SAdapterProgressCount callback, int32_t done, int32_t total)
{
    if (callback == nullptr)
        return;
    const int32_t doneAndTotal[2] = {done, total};
    callback(doneAndTotal);
}

// 1 when the file can be opened for reading; it is closed at once, its content never read.
int32_t FileExists(const char* name)
{
    SPakfile file;
    return file.Open(name);
}

// Leaves an empty file under `name`; a failure only means the file is made again next time.
void CreateEmptyFile(const char* name)
{
    SPakfile file;
    file.Create(name, 1);
}

// The vertex outputs follow the pixel features: fog needs the fog factor, per-pixel lighting
// and the edge colour the normal.
void MatchVertexFlags(SPreShaderConfig& config)
{
    if ((config.PixelFlags & SPF_FOG) != 0)
        config.VertexFlags |= SVF_FOG;
    else
        config.VertexFlags &= ~SVF_FOG;
    if ((config.PixelFlags & (SPF_PIXEL_LIGHTING | SPF_EDGE_COLOR)) != 0)
        config.VertexFlags |= SVF_NORMAL;
    else
        config.VertexFlags &= ~SVF_NORMAL;
}
} // namespace

std::string SOpenGLES2Adapter::GetPreShaderMarkerName()
{
    char name[NAME_SIZE] = {};
    char vendorName[NAME_SIZE] = {};
    GetDeviceName(name, vendorName);
    std::string marker;
    for (const char* c = name; *c != '\0'; ++c)
    {
        const char ch = *c;
        if (ch >= 'A' && ch <= 'Z')
            marker += static_cast<char>(ch - 'A' + 'a');
        else if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'))
            marker += ch;
    }
    return marker.empty() ? marker : marker + ".program";
}

void SOpenGLES2Adapter::InitPreShader(SAdapterProgressCount countCallback,
                                      const SAdapterProgress* progress)
{
    if (m_skipPreShader != 0)
    {
        if (FileExists(SKIP_CACHE_NAME) == 0)
            CreateEmptyFile(SKIP_CACHE_NAME);
        return;
    }
    const uint32_t start = SGetMilliSecondes();
    ReportText(progress, "Load Shader Program");
    const std::string marker = GetPreShaderMarkerName();
    if (marker.empty())
        return;
    const bool firstStart = FileExists(marker.c_str()) == 0;

    const int32_t total = static_cast<int32_t>(m_preShaderConfigs.size() / 2);
    int32_t done = std::min(total, 2);
    ReportCount(countCallback, done, total);
    ReportText(progress, "Compiling Program");
    uint32_t counted = 0;
    for (auto& entry : m_preShaderConfigs)
    {
        SPreShaderConfig& config = entry.second;
        if (config.PixelClass != SPC_DEPTH)
            MatchVertexFlags(config);
        // A configuration that fails to build is skipped; its failure is logged where it failed.
        SOpenGLES2Program* program = GetProgram(config);
        if (firstStart)
            WarmUpProgram(program);
        if (++counted % 2 == 0)
        {
            done = std::min(done + 1, total);
            ReportCount(countCallback, done, total);
        }
    }
    SGraphicOutputLine("InitPreShader Cost " + std::to_string(SGetMilliSecondes() - start) + "ms");

    const int32_t finalTotal = total == 0 ? EMPTY_TOTAL : total;
    ReportCount(countCallback, finalTotal, finalTotal);
    if (firstStart)
        CreateEmptyFile(marker.c_str());
    m_preShaderConfigs.clear();
}

void SOpenGLES2Adapter::WarmUpProgram(const SOpenGLES2Program* program)
{
    if (program == nullptr || program->GetName() <= 0)
        return;
    if (m_context && m_context->IsApplicationInactive() != 0)
        return;
    const SGLDispatch& gl = SGLGetDispatch();
    GLuint buffer = 0;
    gl.GenBuffers(1, &buffer);
    if (buffer == 0)
        return;
    const float points[9] = {0.0f, 0.0f, 0.0f, 100.0f, 100.0f, 100.0f, -100.0f, -100.0f, -100.0f};
    gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof(points), points, GL_STATIC_DRAW);

    SGraphicViewport viewport;
    viewport.Width = m_displayWidth;
    viewport.Height = m_displayHeight;
    IRenderInterface* renderInterface = BeginRender(&viewport);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.UseProgram(static_cast<GLuint>(program->GetName()));
    gl.DrawArrays(GL_TRIANGLES, 0, 3);
    gl.DrawElements(GL_TRIANGLES, 0, GL_UNSIGNED_SHORT, nullptr);
    EndRender(renderInterface);
    gl.DeleteBuffers(1, &buffer);
    // The draw bound a buffer, a texture and a program behind the mirror of GL state: the next
    // draw binds its own again.
    m_renderInterface.ForgetDeviceBindings();
}
