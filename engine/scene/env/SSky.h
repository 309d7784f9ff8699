#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/scene/env/SSkyStreams.h"
#include "engine/sceneapi/ISceneHost.h"

class IRenderInterface;
class SAmbience;
class SMaterial;
class SParticleMaterial;
class SSceneNode;
class SSkyEffect;
class SSkyMeshOBject;
class SViewport;
struct SMatrix4;

/// The background of a map around the camera: two generated domes (the second one may be tilted
/// and turning, for clouds), a sun drawn as a corona, bands (`SSkyMeshOBject`), sky effects
/// (`SSkyEffect`) and an ambience of full-screen layers (`SAmbience`). An environment volume
/// embeds it, prepares it after loading and advances it every frame; the scene draws it at the
/// start of its pass and its front ambience later. Render thread only.
class SSky : public SGraphicObject
{
    S_DECLARE_CLASS(SSky)

public:
    /// The radius the drawing uses.
    static constexpr float DRAW_RADIUS = 40000.0f;
    /// The file version from which the ambience follows the body.
    static constexpr uint32_t AMBIENCE_VERSION = 325;
    /// The vertex formats of the domes and of the directly drawn sun.
    static constexpr uint32_t DOME_VERTEX_FORMAT = 6;
    static constexpr uint32_t SUN_VERTEX_FORMAT = 4;
    /// Longest sun-material name read.
    static constexpr uint32_t SUN_NAME_LIMIT = 256;

    /// One dome's settings and generated streams.
    struct SDome
    {
        std::vector<SMaterial*> materials; ///< counted; null slots for references of other kinds
        uint32_t on = 0;
        float value = 0.0f;         ///< stored and written back
        float azimuthOffset = 0.0f; ///< degrees
        uint32_t turning = 0;
        float rate = 0.0f;   ///< radians per second
        float angle = 0.0f;  ///< radians
        float tilt = -90.0f; ///< degrees (second dome)
        float bands[4] = {0.1f, 0.1f, 0.0f, 0.0f};
        SSkySphereVertexStream vertices;
        SSkySphereIndexStream indices;
    };

    SSky() = default;

    /// The sky's twelve groups (Serialize), the ambience from AMBIENCE_VERSION. Counts are checked
    /// against the bytes left; a short or bad body fails the archive.
    void Serialize(SArchive& archive) override;
    /// Prepares the streams of the domes and bands and completes the sun material's load.
    void PostLoad() override;
    /// The frame's advance (while the current map is ready): turning domes and bands, sky effects.
    void Breath(float seconds);
    /// The sky's draw (domes, sun, bands, effects) at the start of the scene's pass.
    void RenderSky(IRenderInterface* renderInterface, SViewport* view);
    /// The ambience's front layers.
    void RenderAmbienceFront(IRenderInterface* renderInterface, SViewport* view);
    /// 1 when every first-dome material (or the texture under it) is ready or failed, or when
    /// on-demand download is off; else 0, with the missing ones asked to load.
    int32_t AreMaterialsLoaded();

    SDome& GetDome(uint32_t index) { return m_domes[index & 1]; }
    std::vector<SSkyMeshOBject*>& GetSkyMeshes() { return m_meshes; }
    std::vector<SSkyEffect*>& GetSkyEffects() { return m_effects; }
    SAmbience* GetAmbience() const { return m_ambience; }
    SSceneNode* GetSunNode() const { return m_sunNode; }
    SParticleMaterial* GetSunMaterial() const { return m_sunMaterial; }
    SColdCoronaVertexStream& GetCoronaStream() { return m_coronaStream; }

    float Radius = 40000.0f;
    uint32_t SphereMode = 0;
    float ValueA = 0.0f;
    uint32_t SunOn = 0;
    float SunFadeSpeed = 1.0f;
    float SunSize = 100.0f;
    float SunPitch = 0.0f; ///< degrees
    float SunYaw = 0.0f;   ///< degrees
    float ValueC = 0.1f;
    float ValueD = 10.0f;
    float FogAmount = 0.0f;
    float ValueE = 1.0f;
    uint32_t ValueF = 0;
    uint32_t ColorG = 0x7F7F7F7Fu;
    uint32_t ValueH = 0;
    uint32_t SunDrawnDirectly = 0;

    /// Hands the object the facade's parts it works with (borrowed, outliving it; null: none).
    void SetSceneHost(const SSceneHost* host) { m_sceneHost = host; }
    /// The facade's parts it was handed.
    SSceneHost SceneHost() const { return m_sceneHost != nullptr ? *m_sceneHost : SSceneHost(); }

protected:
    /// Releases the device buffers, bands, materials, effects, ambience, sun node and material.
    ~SSky() override;

private:
    const SSceneHost* m_sceneHost = nullptr; // borrowed
    // Reading and writing.
    void SerializeSettings(SArchive& archive);
    template <class T> int32_t SerializeObjects(SArchive& archive, std::vector<T*>& objects);
    int32_t SerializeMaterials(SArchive& archive, std::vector<SMaterial*>& materials);
    int32_t SerializeSunMaterial(SArchive& archive);
    void SerializeAmbience(SArchive& archive);
    void ReleaseContents();

    // Drawing.
    void SetDomeFog(IRenderInterface* renderInterface, SViewport* view);
    void DrawDome(IRenderInterface* renderInterface, SDome& dome, const SMatrix4& world);
    void DrawSun(IRenderInterface* renderInterface, SViewport* view, const SVector3& eye);
    SSceneNode* PrepareSunNode();
    // Takes the sun out of its scene and drops the reference.
    void ReleaseSunNode();
    void DrawSunDirectly(IRenderInterface* renderInterface, SViewport* view);
    void DrawBands(IRenderInterface* renderInterface, SViewport* view, const SVector3& eye,
                   const SMatrix4& viewMatrix, const SMatrix4& projection);

    SDome m_domes[2];
    std::vector<SSkyMeshOBject*> m_meshes;      // owned
    std::vector<SSkyEffect*> m_effects;         // owned
    SAmbience* m_ambience = nullptr;            // owned
    SParticleMaterial* m_sunMaterial = nullptr; // owned
    SSceneNode* m_sunNode = nullptr;            // one reference
    uint32_t m_lastSphereMode = 0;
    SColdCoronaVertexStream m_coronaStream;
};
