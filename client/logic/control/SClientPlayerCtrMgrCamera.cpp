// SClientPlayerCtrMgr: the game camera. The module decides which control
// mode the camera is in and where it stands; how each mode moves it is the
// graphics facade's business.

#include "client/logic/control/SClientPlayerCtrMgr.h"

#include <cstdio>
#include <map>

#include "client/logic/combat/SCameraCombatCfg.h"
#include "client/logic/combat/SCombatMgr.h"
#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/movie/IRepresentCameraServices.h"
#include "client/logic/movie/IRepresentScenceServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "client/logic/world/SMapSet.h"
#include "engine/base/pak/STabFile.h"

namespace
{
// The facade's control models of the camera modes.
constexpr int32_t MODEL_FOLLOW = 1;
// SwitchCameraCtrl pairs this model with a view focus of -1, the same value CameraFollow sends
// when it is given no NPC.
constexpr int32_t MODEL_FREE = 4;
constexpr int32_t MODEL_REVIVE_POINT = 5;
// Revive table columns of a camera point's offset and rotation.
constexpr int32_t COL_CAMERA_X = 9;
// ChkCamera reads the offset and rotation through these numbers, while BuildCameraCfg writes the
// same six values to columns 10 to 15, each one higher. A change of the table layout has to move
// both sets together.
constexpr int32_t COL_CAMERA_Y = 10;
constexpr int32_t COL_CAMERA_Z = 11;
constexpr int32_t COL_CAMERA_ROL = 12;
constexpr int32_t COL_CAMERA_PITCH = 13;
constexpr int32_t COL_CAMERA_YAW = 14;
// Applies only when ChkCamera gets ms as -1 together with a smooth move; an explicit ms replaces
// it.
constexpr int32_t CAMERA_POINT_SMOOTH_MS = 5000;
constexpr int32_t COMBAT_CAMERA_MS = 2000;
constexpr int32_t TARGET_SMOOTH_MS = 1000;
constexpr float SMOOTH_OFFSET_ANGLE = 18.0f;
constexpr float FULL_OFFSET_ANGLE = 360.0f;

// The editor export: cut-scene, roles, table and rows.
constexpr int32_t CAMERA_MOVIE_ID = 16;
constexpr int32_t CAMERA_ROLE_COUNT = 32;
constexpr const char* CAMERA_TABLE = "./settings/map/revive/11.txt";
constexpr const char* CAMERA_OUTPUT = "./settings/map/revive/11.txt.output";
// Role pair i goes to row i + 9 under id i + 7: pair 0 lands in row 9 with id 7, pair 31 in row 40
// with id 38.
constexpr int32_t FIRST_ROW = 9;
constexpr int32_t FIRST_ID = 7;
constexpr int32_t CAMERA_POINT_TYPE = 1;

/// One camera point of the export: ten values in the table's order.
struct SCameraPosCfg
{
    int32_t pos[3] = {0, 0, 0};
    int32_t zero = 0;
    int32_t pitch = 0;
    int32_t yaw = 0;
    int32_t offset[3] = {0, 0, 0};
    int32_t facing = 0;
};

// A missing config reads as an empty string here and as 0 in CfgInt, so callers can fill a whole
// request without testing cfg for each column.
const char* CfgStr(const SCameraCombatCfg* cfg, int32_t row, int32_t col)
{
    return cfg ? cfg->GetStr(row, col) : "";
}

int32_t CfgInt(const SCameraCombatCfg* cfg, int32_t row, int32_t col)
{
    return cfg ? cfg->GetInt(row, col) : 0;
}

SLMap* ClientMap()
{
    const SMapSet* maps = SGetMapSet();
    return maps ? maps->GetClientMap() : nullptr;
}
} // namespace

// Sets the mode first and then the facade's focus and control model to match. Mode 2 follows the
// own unit at a view distance, mode 1 is free, and mode 0 uses the curve model with the default
// angle limits. The distance argument matters to mode 2 alone.
void SClientPlayerCtrMgr::SwitchCameraCtrl(int32_t mode, int32_t smooth, int32_t ms,
                                           int32_t distance)
{
    ILogicGraphic* graphic = SGetLogicGraphic();
    // Each of these conditions refuses the switch before m_cameraMode is written, so the stored
    // mode keeps naming the last accepted request. A cut-scene and combat drive the camera by
    // other paths, which a mode change here would disturb.
    if (SGetMovieSceneServices().IsPlaying() || !OwnNpc() || !ClientMap() ||
        IsClientMapInCombat() || !graphic)
        return;
    m_cameraMode = mode;
    // Without smoothing the blend time is forced to 0, whatever ms says: smooth 0 with ms 1000
    // gives t = 0, smooth 1 gives t = 1000.
    const int32_t t = smooth != 0 ? ms : 0;
    switch (mode)
    {
    case 2:
        // A distance of -1 stands for the far view distance. The result is kept in
        // m_curViewDistance because TouchScroll compares against it to decide whether the view has
        // to move.
        m_curViewDistance = distance == -1 ? m_farViewDistance : distance;
        graphic->SetCurrentViewDistance(0, static_cast<float>(m_curViewDistance));
        graphic->SetViewFocus(OwnUnit());
        graphic->SetCameraControlModel(MODEL_FOLLOW, t, 1, 0, 1);
        break;
    case 1:
        graphic->SetCameraControlModel(MODEL_FREE, t, smooth, 0, 1);
        graphic->SetViewFocus(-1);
        break;
    case 0:
        graphic->SetViewFocus(OwnUnit());
        graphic->SetCameraControlModel(MODEL_REVIVE_POINT, t, smooth, 0, 1);
        graphic->SetCameraCurveModelMaxOffsetAngle(DEF_PITCH_MAX, DEF_PITCH_MIN, DEF_YAW_MAX,
                                                   DEF_YAW_MIN);
        break;
    default:
        break;
    }
}

// Plays the combat camera curve of one config line around the combat focus NPC. The line and
// m_cameraStyle together select the table cells; smooth chooses between a blend and a hard cut.
void SClientPlayerCtrMgr::DoUseCamera(int32_t line, int32_t smooth, int32_t ms)
{
    // The combat map is preferred, and the client map is the fallback when there is no combat map.
    const SMapSet* maps = SGetMapSet();
    SLMap* map = maps ? maps->GetCombatMap() : nullptr;
    if (!map)
        map = ClientMap();
    if (!map)
        return;
    // A smooth request is dropped unless RefreshCameraStyle or RereshCameraLine has changed
    // something since the flag was last cleared, so repeated calls don't restart the same curve. A
    // request with smooth 0 passes this test even when nothing changed.
    if (smooth != 0 && m_cameraDirty == 0)
        return;
    m_cameraDirty = 0;
    const SCombatMgr* combat = SCombatMgr::Of(map);
    const SNpc* focus = combat ? combat->GetCombatFocuse() : nullptr;
    if (!focus)
        return;
    const SLogicVectorBase& focusPos = focus->GetPosition();
    // A negative coordinate: the NPC has no valid position yet.
    if (focusPos.x < 0 || focusPos.y < 0 || focusPos.z < 0)
        return;
    IRepresentCameraServices& camera = SGetRepresentCameraServices();
    if (smooth == 0)
        camera.SetDefCtrlModel(2);
    // A blend clears the player's free offset with 18 degrees, a hard cut with a full 360.
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->ClearFreeControlOffsetAngle(smooth != 0 ? SMOOTH_OFFSET_ANGLE : FULL_OFFSET_ANGLE);

    const SCameraCombatCfg* cfg = SGetCameraCombatCfg();
    const int32_t row = line - 1;
    const int32_t s = m_cameraStyle;
    SCameraCurvePlay play;
    // Each style has its own group of columns; StyleCol turns the style and a column of the group
    // into the actual table column.
    play.resName = CfgStr(cfg, row, SCameraCombatCfg::StyleCol(s, SCameraCombatCfg::COL_RESNAME));
    play.circleName =
        CfgStr(cfg, row, SCameraCombatCfg::StyleCol(s, SCameraCombatCfg::COL_CIRCLENAME));
    const char* routine =
        CfgStr(cfg, row, SCameraCombatCfg::StyleCol(s, SCameraCombatCfg::COL_ROUTINENAME));
    play.offset = SLogicVectorBase{
        CfgInt(cfg, row, SCameraCombatCfg::StyleCol(s, SCameraCombatCfg::COL_POS_X)),
        CfgInt(cfg, row, SCameraCombatCfg::StyleCol(s, SCameraCombatCfg::COL_POS_Y)),
        CfgInt(cfg, row, SCameraCombatCfg::StyleCol(s, SCameraCombatCfg::COL_POS_Z))};
    // Only the middle component, the turn, is set, both for the configured rotation and for the
    // focus NPC's direction below.
    play.rotation = SLogicVectorBase{
        0, CfgInt(cfg, row, SCameraCombatCfg::StyleCol(s, SCameraCombatCfg::COL_DIR)), 0};
    play.focusPos = focusPos;
    play.focusRot = SLogicVectorBase{0, focus->GetDirection(), 0};
    play.smooth = smooth;
    // A hard cut sends 0 for the time here and for the targeting below, and leaves the end routine
    // empty. A blend uses ms for the curve but a fixed 1000 ms for the targeting.
    play.ms = smooth != 0 ? ms : 0;
    play.routineName = routine;
    play.endRoutineName = smooth != 0 ? routine : "";
    camera.PlayCurve(play);
    camera.Target(focus->GetRepresent().GetRPID(), smooth != 0 ? TARGET_SMOOTH_MS : 0);
}

// Replays the stored line, so RereshCameraLine has to run first if another line is wanted.
void SClientPlayerCtrMgr::CombatCamera(int32_t smooth, int32_t ms)
{
    DoUseCamera(m_cameraLine, smooth, ms);
}

// Puts the camera where the current situation calls for: the combat curve in combat, otherwise the
// nearest typed revive point's view, or a plain follow of the own unit when there is no such
// point. It does nothing during a cut-scene.
void SClientPlayerCtrMgr::ChkCamera(int32_t smooth, int32_t ms)
{
    const SLMap* map = ClientMap();
    if (!map || SGetMovieSceneServices().IsPlaying())
        return;
    if (IsClientMapInCombat())
    {
        // In combat the ms argument is not used; the blend time is fixed at 2000 ms.
        DoUseCamera(m_cameraLine, smooth, COMBAT_CAMERA_MS);
        return;
    }
    const SNpc* npc = OwnNpc();
    if (!npc)
        return;
    // The mode has to be switched before the relative position and rotation are sent further down,
    // since those describe the view inside this control model.
    SwitchCameraCtrl(0, smooth, 1000, -1);
    const SMapReviveCfg* revives = SGetMapReviveCfg(map->GetTemplateID());
    // A map without a revive config also gives 0. A non-zero point therefore implies that revives
    // is not null, and the attribute reads below rely on that.
    const int32_t point =
        revives ? revives->FindNearestPosId(npc->GetPosition(), SMapReviveCfg::NEAREST_TYPED_ONLY)
                : 0;
    if (point == 0)
    {
        // With no camera point the move is smoothed over 1000 ms even if the caller asked for
        // smooth 0.
        SwitchCameraCtrl(0, 1, 1000, -1);
        if (OwnNpc())
            SGetRepresentCameraServices().Follow(OwnUnit(), 0, 1, 0, "", "");
        return;
    }
    // An explicit ms wins, 0 included. With ms = -1 a smooth call takes 5000 ms and any other call
    // 0; with ms = 300 both take 300.
    const int32_t time = ms != -1 ? ms : (smooth != 0 ? CAMERA_POINT_SMOOTH_MS : 0);
    if (ILogicGraphic* graphic = SGetLogicGraphic())
    {
        graphic->ChangeRelativePos(revives->GetIntAttr(point, COL_CAMERA_X),
                                   revives->GetIntAttr(point, COL_CAMERA_Y),
                                   revives->GetIntAttr(point, COL_CAMERA_Z), time);
        // The rotation goes out as pitch, yaw, roll, while the table stores roll first, so the
        // columns are deliberately not read in ascending order.
        graphic->ChangeRelativeRot(revives->GetIntAttr(point, COL_CAMERA_PITCH),
                                   revives->GetIntAttr(point, COL_CAMERA_YAW),
                                   revives->GetIntAttr(point, COL_CAMERA_ROL), time);
    }
}

// Loads the curve of the current line for every style, not just the active one, so that a later
// RefreshCameraStyle finds its curve already requested. A change of line needs another call,
// because the names come from m_cameraLine.
void SClientPlayerCtrMgr::LoadCameraCurves()
{
    const SCameraCombatCfg* cfg = SGetCameraCombatCfg();
    const char* scene = SGetRepresentScenceServices().GetCurSceneName();
    IRepresentCameraServices& camera = SGetRepresentCameraServices();
    for (int32_t style = 0; style < SCameraCombatCfg::STYLE_COUNT; ++style)
    {
        const char* name = CfgStr(cfg, m_cameraLine - 1,
                                  SCameraCombatCfg::StyleCol(style, SCameraCombatCfg::COL_RESNAME));
        camera.LoadCurve(scene ? scene : "", name);
    }
}

// Rescales the free control with the circle of the given line in the current style. The stored
// line and the dirty flag stay as they are.
void SClientPlayerCtrMgr::ApplyCameraPos(int32_t line, int32_t ms, float rate)
{
    const char* circle =
        CfgStr(SGetCameraCombatCfg(), line - 1,
               SCameraCombatCfg::StyleCol(m_cameraStyle, SCameraCombatCfg::COL_CIRCLENAME));
    SGetRepresentCameraServices().ChgFreeCtrlScale(circle, ms, rate);
}

void SClientPlayerCtrMgr::ApplyCurCameraSet(int32_t ms, float rate)
{
    ApplyCameraPos(m_cameraLine, ms, rate);
}

// Only records the style and marks the camera dirty; the view changes when DoUseCamera next runs.
// Setting the same style again leaves the flag alone, so no smooth replay is triggered.
void SClientPlayerCtrMgr::RefreshCameraStyle(int32_t style)
{
    if (style == m_cameraStyle)
        return;
    m_cameraStyle = style;
    m_cameraDirty = 1;
}

// Works like RefreshCameraStyle, for the line. No range check is made here, and the value is later
// used as line - 1.
void SClientPlayerCtrMgr::RereshCameraLine(int32_t line)
{
    if (line == m_cameraLine)
        return;
    m_cameraLine = line;
    m_cameraDirty = 1;
}

// Stores the near (0) or far (1) distance and ignores other indices. The camera itself stays put
// until TouchScroll or a switch to mode 2 uses the new value.
void SClientPlayerCtrMgr::ChgCameraVDist(int32_t index, int32_t distance)
{
    if (index == 0)
        m_nearViewDistance = distance;
    else if (index == 1)
        m_farViewDistance = distance;
}

// Sends the default limits to the facade and leaves the m_yaw and m_pitch limit members untouched,
// so the getters below can still report other values.
void SClientPlayerCtrMgr::DefCameraAngle()
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->SetCameraCurveModelMaxOffsetAngle(DEF_PITCH_MAX, DEF_PITCH_MIN, DEF_YAW_MAX,
                                                   DEF_YAW_MIN);
}

// In this getter and the three after it, -1 marks a limit that was not set and selects the
// default. A real limit of exactly -1 therefore can't be expressed.
int32_t SClientPlayerCtrMgr::GetCurCameraYawMin() const
{
    return m_yawMin != -1 ? m_yawMin : DEF_YAW_MIN;
}

int32_t SClientPlayerCtrMgr::GetCurCameraYawMax() const
{
    return m_yawMax != -1 ? m_yawMax : DEF_YAW_MAX;
}

int32_t SClientPlayerCtrMgr::GetCurCameraPitchMin() const
{
    return m_pitchMin != -1 ? m_pitchMin : DEF_PITCH_MIN;
}

int32_t SClientPlayerCtrMgr::GetCurCameraPitchMax() const
{
    return m_pitchMax != -1 ? m_pitchMax : DEF_PITCH_MAX;
}

// GetRot fills three angles, of which the second is the yaw and the first the pitch;
// GetCurCameraPitch makes the same call and returns the first.
int32_t SClientPlayerCtrMgr::GetCurCameraYaw()
{
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    SGetRepresentCameraServices().GetRot(&a, &b, &c);
    return b;
}

int32_t SClientPlayerCtrMgr::GetCurCameraPitch()
{
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    SGetRepresentCameraServices().GetRot(&a, &b, &c);
    return a;
}

void SClientPlayerCtrMgr::SetCurCameraPos(int32_t x, int32_t y, int32_t z)
{
    SGetRepresentCameraServices().SetPos(x, y, z);
}

void SClientPlayerCtrMgr::SetCurCameraRot(int32_t a, int32_t b, int32_t c)
{
    SGetRepresentCameraServices().SetRot(a, b, c);
}

void SClientPlayerCtrMgr::SetCurCameraControlModel(int32_t model, int32_t ms, int32_t c, int32_t d,
                                                   int32_t e)
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->SetCameraControlModel(model, ms, c, d, e);
}

void SClientPlayerCtrMgr::SetCurCameraViewFocus(int32_t unit)
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->SetViewFocus(unit);
}

void SClientPlayerCtrMgr::CameraFollow(SNpc* npc, int32_t a, int32_t b, int32_t c,
                                       const char* name1, const char* name2)
{
    // No NPC becomes unit -1, and null names become empty strings, so the camera service gets no
    // null pointer from here.
    const int32_t unit = npc ? npc->GetRepresent().GetRPID() : -1;
    SGetRepresentCameraServices().Follow(unit, a, b, c, name1 ? name1 : "", name2 ? name2 : "");
}

void SClientPlayerCtrMgr::CameraCurveMove(const char* name1, const char* name2, const char* name3,
                                          int32_t ms)
{
    SGetRepresentCameraServices().CurveMove(name1 ? name1 : "", name2 ? name2 : "",
                                            name3 ? name3 : "", ms);
}

// Rebuilds the camera points of the revive table from the role pairs of a cut-scene: role "p3" is
// the point and role "3" its camera. Returns 0 without an editor host, otherwise the result of
// saving.
int32_t SClientPlayerCtrMgr::BuildCameraCfg()
{
    // An editor tool: a shipped client writes no settings file for a script.
    if (SGetEditorHost() == nullptr)
        return 0;
    IMovieSceneServices& movie = SGetMovieSceneServices();
    movie.Load(CAMERA_MOVIE_ID, 0, SLogicVectorBase{0, 0, 0});
    // Keyed by the role index, so gaps in the numbering survive and the rows are written in
    // ascending order.
    std::map<int32_t, SCameraPosCfg> points;
    for (int32_t i = 0; i < CAMERA_ROLE_COUNT; ++i)
    {
        char pointName[16];
        char cameraName[16];
        std::snprintf(pointName, sizeof(pointName), "p%d", i);
        std::snprintf(cameraName, sizeof(cameraName), "%d", i);
        SMovieRoleFrame point;
        SMovieRoleFrame camera;
        // Both roles of a pair are needed. An incomplete pair is skipped, and its row keeps
        // whatever the loaded table holds.
        if (!movie.GetRoleFrame0(pointName, &point) || !movie.GetRoleFrame0(cameraName, &camera))
            continue;
        SCameraPosCfg cfg;
        cfg.pos[0] = point.pos.x;
        cfg.pos[1] = point.pos.y;
        cfg.pos[2] = point.pos.z;
        cfg.pitch = camera.rot[1];
        cfg.yaw = camera.rot[2];
        // The offset is the camera relative to its point: a point at x 1000 with a camera at x
        // 1300 gives 300. ChkCamera later hands such offsets to ChangeRelativePos.
        cfg.offset[0] = camera.pos.x - point.pos.x;
        cfg.offset[1] = camera.pos.y - point.pos.y;
        cfg.offset[2] = camera.pos.z - point.pos.z;
        cfg.facing = point.rot[2];
        points[i] = cfg;
    }

    STabFile table;
    // The existing table is loaded first so that rows and columns not written below are carried
    // over; the result goes to a separate output file, leaving the source table as it was.
    table.Load(CAMERA_TABLE);
    for (const auto& [i, cfg] : points)
    {
        const int32_t row = i + FIRST_ROW;
        char name[16];
        std::snprintf(name, sizeof(name), "Camera%d", i);
        // These four values fill columns 1 to 4, hence the col - 1 index in the loop.
        const int32_t values[] = {i + FIRST_ID, cfg.pos[0], cfg.pos[1], cfg.pos[2]};
        for (int32_t col = 1; col <= 4; ++col)
            table.WriteInt(row, col, values[col - 1]);
        table.WriteVal(row, 5, name, -1);
        table.WriteInt(row, 6, 0);
        table.WriteInt(row, 7, 0);
        table.WriteInt(row, 8, cfg.facing);
        table.WriteInt(row, 9, CAMERA_POINT_TYPE);
        table.WriteInt(row, 10, cfg.offset[0]);
        table.WriteInt(row, 11, cfg.offset[1]);
        table.WriteInt(row, 12, cfg.offset[2]);
        table.WriteInt(row, 13, 0);
        table.WriteInt(row, 14, cfg.pitch);
        table.WriteInt(row, 15, cfg.yaw);
    }
    return table.Save(CAMERA_OUTPUT);
}
