#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/light/SProject.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/IShadowProject.h"

class IRenderInterface;
class IShadowReceiver;
class SCamera;
class SLight;
class SShadowProjectorMaterial;
class SStaticMeshInstance;

/// The one projector of the characters' dynamic shadows, owned by the graphics facade and
/// driven by the scene each frame: the scene offers the skeletal instances near the camera as
/// casters; the projector aims an orthographic light camera along the light over the visible
/// slice of the view, warps its clip space (a trapezoid, or a uniform zoom when the view looks
/// along the light), and draws the casters' silhouettes into a square shadow map that the
/// terrain tiles and static meshes in its box draw over themselves. Registered as
/// "SShadowProject". Render thread only.
class SShadowProject : public SProject, public IShadowProject
{
    S_DECLARE_CLASS(SShadowProject)

public:
    /// The size of the shadow projector's own data counted into its memory size.
    static constexpr uint32_t SHADOW_OWN_BYTES = 3736;
    /// The depth of the built projection.
    static constexpr float BUILD_DEPTH = 2000.0f;
    /// The view angle to the light below which the uniform zoom replaces the trapezoid.
    static constexpr float UNIFORM_ZOOM_ANGLE = 35.0f * 3.14159265f / 180.0f;
    /// The flag word of the shadow viewport.
    static constexpr uint32_t SHADOW_VIEW_FLAGS = 256;

    SShadowProject();

    // IShadowProject.
    uint32_t GetShadowMapSize() override { return m_shadowMapSize; }
    /// No effect: the map keeps the side it was made with.
    void SetShadowMapSize(int32_t size) override;
    /// Nothing the fit, the build or the drawing reads belongs to a map.
    void ResetForMap() override {}
    /// The projector box: receivers overlapping it register.
    SBox GetCasterBox() override { return ProjectorBox; }
    /// A receiver's test: 1 while casters are listed.
    int32_t TestCaster(SGraphicObject* receiver, const SBox& worldBox) override;
    /// What geometry registers through the interface: a static mesh instance becomes a
    /// receiver; any other scene node a caster.
    void AddCaster(SGraphicObject* node) override;
    uint32_t GetCasterCount() override { return static_cast<uint32_t>(m_casters.size()); }
    void AddTerrainReceiver(IShadowReceiver* tile) override;
    int32_t GetProjectorMatrix(SMatrix4* rows) override;
    SGraphicObject* GetProjectorTexture() override;
    void SetDrawViewport(SViewport* view) override;

    /// Lists a caster while fewer than the current row's ProjectNum are listed, and marks the
    /// map dirty; otherwise nothing.
    void AddCaster(SSceneNode* node);
    void AddStaticMeshReceiver(SStaticMeshInstance* mesh);
    /// Aims the projector from the casters' box and the light.
    void FitToCasters();
    /// Builds the projection over the casters, sets up the shadow view and fits it to the view.
    void BuildProjection(SViewport* mainView);
    /// Aims the projector and the shadow camera over the visible slice of the main view and
    /// computes the warp and the texture matrix.
    void FitToView(SViewport* mainView, SViewport* shadowView);
    /// The trapezoidal warp of the light's post-projective plane that maps the trapezoid around
    /// the view's eight points (`m`: the light's view-projection) onto the map.
    static void ComputeTrapezoidWarp(SMatrix4* out, const SMatrix4& m, const SVector3* points);
    /// Draws the skeletal casters into the bound shadow map.
    void RenderCasters(IRenderInterface* renderInterface);
    /// Every terrain receiver, then every static-mesh receiver, draws its shadow pass; both
    /// receiver lists are emptied.
    void DrawReceivers(IRenderInterface* renderInterface, SViewport* view);
    void ClearFrameLists();

    // The node.
    int32_t IsShadowProject() override { return 1; }
    uint32_t GetMemorySize() override;
    /// Draws nothing.
    void Render(IRenderInterface* renderInterface, SViewport* view) override;
    void PostLoad() override;
    void Update(float seconds) override;

    SShadowProjectorMaterial* GetShadowMap() { return m_shadowMap; }
    SViewport& GetShadowView() { return m_shadowView; }
    /// The shadow view's camera, or the projector's own when the view has none.
    SCamera* GetShadowCamera();
    /// The box of the visible slice of the view (of the casters before the first fit).
    const SBox& GetViewSliceBox() const { return m_casterBox; }
    const std::vector<SSceneNode*>& GetCasters() const { return m_casters; }
    size_t GetTerrainReceiverCount() const { return m_terrainReceivers.size(); }

    /// The heading (yaw) of the light's shadows: a directional light's +z axis, the direction
    /// from a point or spot light to `target`; 0 without a light.
    static float LightYaw(SLight* light, const SVector3& target);
    /// The orientation that turns +z onto the direction of (yaw, pitch).
    static SQuaternion OrientationOf(float yaw, float pitch, SVector3* direction);

    /// Hands the projector the facade's parts it works with (borrowed, outliving it; null:
    /// none), its own camera too; the shadow map takes the side of the quality table's row 1.
    void SetSceneHost(const SSceneHost* host) override;
    /// The facade's parts it was handed.
    SSceneHost SceneHost() const { return m_sceneHost != nullptr ? *m_sceneHost : SSceneHost(); }

protected:
    ~SShadowProject() override;

private:
    const SSceneHost* m_sceneHost = nullptr; // borrowed
    SLight* FindShadowLight(const SVector3& point);
    void AimAlong(float yaw, float pitch, const SBox& box);
    void BuildCorners(float m, const SMatrix4& view);
    void SetUpShadowView(SViewport* mainView);
    SMatrix4 UniformZoom(const SMatrix4& m, SVector3* points, const SVector3& eye, ICamera* camera);

    SShadowProjectorMaterial* m_shadowMap; // owned
    SViewport m_shadowView;
    SCamera* m_ownCamera = nullptr; // owned; used when the shadow view has no camera
    SBox m_casterBox{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, SBox::EMPTY};
    uint32_t m_shadowMapSize = 0;
    uint32_t m_shadowMapFormat = 0; // the device's shadow-map format the map was made in
    std::vector<SSceneNode*> m_casters;
    std::vector<IShadowReceiver*> m_terrainReceivers;
    std::vector<SStaticMeshInstance*> m_meshReceivers;
    uint32_t m_fitDone = 0;
};
