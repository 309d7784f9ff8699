#include "tests/engine/graphic/TGraphicFakes.h"

#include <cstdio>
#include <cstring>

#include "engine/graphic/device/SAdapterDisplayMode.h"
#include "engine/graphic/device/SAdapterProgress.h"
#include "engine/graphic/device/SEngineCapability.h"
#include "engine/graphic/device/SGraphicViewport.h"

namespace TGraphicFakesText
{
std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}
} // namespace TGraphicFakesText

using TGraphicFakesText::Number;

std::mutex TGraphicEvents::s_lock;
std::vector<std::string> TGraphicEvents::s_events;

void TGraphicEvents::Add(const std::string& event)
{
    std::lock_guard<std::mutex> guard(s_lock);
    s_events.push_back(event);
}

std::vector<std::string> TGraphicEvents::Take()
{
    std::lock_guard<std::mutex> guard(s_lock);
    std::vector<std::string> events;
    events.swap(s_events);
    return events;
}

uint32_t TLineOutput::Write(const void* bytes, uint32_t count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_line.append(static_cast<const char*>(bytes), count);
    return count;
}

SOutput& TLineOutput::EndLine(uint32_t /*continuation*/)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_lines.push_back(m_line);
    m_line.clear();
    return *this;
}

std::vector<std::string> TLineOutput::Take()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> lines;
    lines.swap(m_lines);
    return lines;
}

void TFakeRenderInterface::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    TGraphicEvents::Add("SetViewport " + Number(x) + " " + Number(y) + " " + Number(width) + " " +
                        Number(height));
}

void TFakeRenderInterface::Clear(uint32_t colorFlag, const uint32_t* color, uint32_t depthFlag,
                                 uint32_t stencilFlag, uint32_t stencilValue, float depth)
{
    TGraphicEvents::Add("Clear " + Number(colorFlag) + " " +
                        Number(color != nullptr ? *color : 0xFFFFFFFFu) + " " + Number(depthFlag) +
                        " " + Number(stencilFlag) + " " + Number(stencilValue) + " " +
                        Number(depth));
}

void TFakeRenderInterface::SetTransform(uint32_t kind, const SMatrix4* /*matrix*/)
{
    TGraphicEvents::Add("SetTransform " + Number(kind));
}

int32_t TFakeAdapter::s_resetResult = 1;
IRenderInterface* TFakeAdapter::s_renderInterface = nullptr;
std::string TFakeAdapter::s_deviceName = "fake_IOS";
int32_t TFakeAdapter::s_initResult = 1;
int32_t TFakeAdapter::s_displayResult = 1;
int32_t TFakeAdapter::s_giveRenderInterface = 1;
int32_t TFakeAdapter::s_alive = 0;
int32_t TFakeAdapter::s_reportCounts = 0;

IAdapter* TFakeAdapter::Create()
{
    TGraphicEvents::Add("create device");
    return new TFakeAdapter();
}

void TFakeAdapter::ResetSwitches()
{
    s_initResult = 1;
    s_displayResult = 1;
    s_giveRenderInterface = 1;
    s_reportCounts = 0;
    s_resetResult = 1;
    s_deviceName = "fake_IOS";
    s_renderInterface = nullptr;
}

TFakeAdapter::TFakeAdapter()
{
    ++s_alive;
}

TFakeAdapter::~TFakeAdapter()
{
    --s_alive;
}

uint32_t TFakeAdapter::Release()
{
    if (--m_refCount != 0)
        return m_refCount;
    TGraphicEvents::Add("destroy device");
    delete this;
    return 0;
}

int32_t TFakeAdapter::Init(const SPreShaderConfigList* /*list*/)
{
    TGraphicEvents::Add("device Init");
    return s_initResult;
}

int32_t TFakeAdapter::SetDisplayMode(const SAdapterDisplayMode* mode,
                                     const SAdapterProgress* progress)
{
    m_mode = *mode;
    TGraphicEvents::Add("device SetDisplayMode " + Number(mode->Width) + "x" +
                        Number(mode->Height));
    if (s_reportCounts && progress != nullptr && progress->CountCallback != nullptr)
    {
        const int32_t counts[2] = {3, 7};
        progress->CountCallback(counts);
    }
    return s_displayResult;
}

void TFakeAdapter::Present(const SGraphicViewport* viewport)
{
    TGraphicEvents::Add("Present " + Number(viewport->Width) + "x" + Number(viewport->Height));
}

IRenderInterface* TFakeAdapter::BeginRender(const SGraphicViewport* viewport)
{
    TGraphicEvents::Add("BeginRender " + Number(viewport->Width) + "x" + Number(viewport->Height));
    if (!s_giveRenderInterface)
        return nullptr;
    return s_renderInterface != nullptr ? s_renderInterface : &m_renderInterface;
}

void TFakeAdapter::EndRender(IRenderInterface* /*renderInterface*/)
{
    TGraphicEvents::Add("EndRender");
}

void TFakeAdapter::Finish()
{
    TGraphicEvents::Add("Finish");
}

int32_t TFakeAdapter::ResetDisplayMode(const SAdapterDisplayMode* mode, uint32_t flag)
{
    m_mode = *mode;
    TGraphicEvents::Add("ResetDisplayMode " + Number(mode->Width) + "x" + Number(mode->Height) +
                        " " + Number(flag));
    return s_resetResult;
}

void TFakeAdapter::Tick(float seconds)
{
    TGraphicEvents::Add("device Tick " + Number(seconds));
}

void TFakeAdapter::SetRenderSettings(const SEngineCapability* row)
{
    m_rowFpsLimit = row != nullptr ? row->FPSLimitTime : -1;
    m_rowShadowMapSize = row != nullptr ? row->ShadowMapSize : -1;
}

void TFakeAdapter::RestoreFrameBuffers()
{
    TGraphicEvents::Add("RestoreFrameBuffers");
}

void TFakeAdapter::ReleaseDevice()
{
    TGraphicEvents::Add("ReleaseDevice");
}

void TFakeAdapter::ReleaseFrameBuffers()
{
    TGraphicEvents::Add("ReleaseFrameBuffers");
}

void TFakeAdapter::GetDeviceName(char* name, char* vendorName)
{
    std::snprintf(name, 256, "%s", s_deviceName.c_str());
    std::strcpy(vendorName, "fake_IOS");
}

void TFakeAdapter::SetLowMemState(uint32_t state, uint32_t flag)
{
    TGraphicEvents::Add("SetLowMemState " + Number(state) + " " + Number(flag));
}

int32_t TFakeCamera::s_alive = 0;

SGraphicObject* TFakeCamera::Create()
{
    TGraphicEvents::Add("create camera");
    return new TFakeCamera();
}

void TFakeCamera::SetAspect(float aspect)
{
    m_aspect = aspect;
}

void TFakeCamera::SetRotation(const SQuaternion& rotation)
{
    TGraphicEvents::Add("camera SetRotation " + Number(rotation.x) + " " + Number(rotation.y) +
                        " " + Number(rotation.z) + " " + Number(rotation.w));
}

void TFakeCamera::SetPosition(const SVector3& position)
{
    m_position = position;
    TGraphicEvents::Add("camera SetPosition " + Number(position.x) + " " + Number(position.y) +
                        " " + Number(position.z));
}

void TFakeCamera::UpdateMatrices()
{
    TGraphicEvents::Add("camera UpdateMatrices");
}

void TFakeCamera::CopyViewTo(ICamera* /*target*/)
{
    TGraphicEvents::Add("camera CopyViewTo");
}

void TFakeCamera::Update(float seconds)
{
    TGraphicEvents::Add("camera Update " + Number(seconds));
}

void TFakeCamera::RenderAttachedEffect(IRenderInterface* /*renderInterface*/)
{
    TGraphicEvents::Add("camera effect");
}

void TFakeSingleton::Update(float seconds)
{
    TGraphicEvents::Add(m_name + " Update " + Number(seconds));
}

void TFakeSingleton::Render(IRenderInterface* /*renderInterface*/, SViewport* /*view*/,
                            int32_t pass)
{
    TGraphicEvents::Add(m_name + " pass " + Number(pass));
}

uint32_t TFakeSingleton::Release()
{
    if (--m_refCount != 0)
        return m_refCount;
    TGraphicEvents::Add("destroy " + m_name);
    delete this;
    return 0;
}

namespace TGraphicFakesCreators
{
ITolvek* Make(const char* name)
{
    TGraphicEvents::Add(std::string("create ") + name);
    return new TFakeSingleton(name);
}
ITolvek* GlyphTable()
{
    return Make("glyph table");
}
ITolvek* StaticMeshTree()
{
    return Make("static-mesh tree");
}
ITolvek* ImageUnit()
{
    return Make("image units");
}
ITolvek* CasualDrawList()
{
    return Make("placeholder list");
}
} // namespace TGraphicFakesCreators

SSceneCreators TFakeSceneCreators()
{
    SSceneCreators creators;
    creators.CreateCamera = &TFakeCamera::Create;
    creators.CreateFontGlyphTable = &TGraphicFakesCreators::GlyphTable;
    creators.CreateStaticMeshTree = &TGraphicFakesCreators::StaticMeshTree;
    creators.CreateImageUnit = &TGraphicFakesCreators::ImageUnit;
    creators.CreateCasualDrawList = &TGraphicFakesCreators::CasualDrawList;
    return creators;
}

// Registers a stand-in under the scene module's class name.
#define TGRAPHIC_REGISTER_STAND_IN(ClassName, SceneName)                                           \
    SObject* ClassName::CreateInstance()                                                           \
    {                                                                                              \
        TGraphicEvents::Add(std::string("create ") + SceneName);                                   \
        return new ClassName();                                                                    \
    }                                                                                              \
    SCRuntime ClassName::s_runtime = {SceneName,                                                   \
                                      sizeof(ClassName),                                           \
                                      &ClassName::CreateInstance,                                  \
                                      &SGraphicObject::s_runtime,                                  \
                                      nullptr,                                                     \
                                      0,                                                           \
                                      0};                                                          \
    static SClassRegistrar s_registrar##ClassName(&ClassName::s_runtime)

TGRAPHIC_REGISTER_STAND_IN(TStandInViewController, "SViewController");
TGRAPHIC_REGISTER_STAND_IN(TStandInShadowProject, "SShadowProject");
TGRAPHIC_REGISTER_STAND_IN(TStandInSkeletalInstance, "SSkeletalInstance");
TGRAPHIC_REGISTER_STAND_IN(TStandInEffect, "SEffect");

ICamera* TStandInViewController::s_lastCamera = nullptr;

void TStandInViewController::SetCamera(ICamera* camera)
{
    s_lastCamera = camera;
    TGraphicEvents::Add(camera != nullptr ? "controller SetCamera" : "controller SetCamera none");
}

void TStandInViewController::Update(float seconds)
{
    TGraphicEvents::Add("controller Update " + Number(seconds));
}

void TStandInViewController::PostUpdate(float seconds)
{
    TGraphicEvents::Add("controller PostUpdate " + Number(seconds));
}

TStandInViewController::~TStandInViewController()
{
    TGraphicEvents::Add("destroy SViewController");
}

uint32_t TStandInShadowProject::s_mapSize = 2048;

void TStandInShadowProject::SetShadowMapSize(int32_t size)
{
    TGraphicEvents::Add("shadow map " + Number(size));
}

TStandInShadowProject::~TStandInShadowProject()
{
    TGraphicEvents::Add("destroy SShadowProject");
}

void TStandInSkeletalInstance::CreateTriggerEffect(const char* effectName, const char* secondName,
                                                   const SVector3& position, uint32_t value,
                                                   float scale)
{
    TGraphicEvents::Add(std::string("CreateTriggerEffect ") + effectName + " " + secondName + " " +
                        Number(position.x) + " " + Number(position.y) + " " + Number(position.z) +
                        " " + std::to_string(value) + " " + Number(scale));
}

void TFakeScene::Update(float seconds)
{
    TGraphicEvents::Add("scene Update " + Number(seconds));
}

void TFakeScene::Render(IRenderInterface* /*renderInterface*/, SViewport* /*view*/)
{
    TGraphicEvents::Add("scene Render");
}
