/*
 * Carries image unit calls from the SGraphic facade to the IImageUnit that does the work. A facade
 * method packs its arguments into a small plain struct and posts it with PostCommand, together
 * with the SWorldExec instance for the matching Run function. The Run function fetches the
 * IImageUnit from the graphic object it is given and forwards the values, turning angles into
 * radians on the way. A command that finds no IImageUnit does nothing, and the caller is not told.
 */
#include "engine/base/core/SObject.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/world/SWorldRecord.h"
#include "engine/sceneapi/IImageUnit.h"

namespace
{
// ChangeImageUnitRot's turn is 65536 units, SetImageUnitRot's 65535.
constexpr double TWO_PI = 2.0 * 3.14159265358979323846;

// The name travels inside the struct rather than as a pointer, so the record does not depend on
// the caller's string.
struct SCreateArgs
{
    int32_t id;
    char name[64];
};
struct SIdArgs
{
    int32_t id;
};
// Shared by four commands: the Run function posted with it settles what value means, and for
// RunBase even id is a plain coordinate.
struct SIdValueArgs
{
    int32_t id;
    int32_t value;
};
struct SPosArgs
{
    int32_t id;
    int32_t x;
    int32_t y;
    int32_t layer;
};
struct SChangePosArgs
{
    int32_t id;
    int32_t x;
    int32_t y;
    int32_t third;
    int32_t time;
    int32_t eased;
};
struct SChangeRotArgs
{
    int32_t id;
    int32_t angle;
    int32_t time;
};
struct SAlphaArgs
{
    int32_t id;
    float alpha;
};
struct SChangeAlphaArgs
{
    int32_t id;
    float alpha;
    int32_t time;
};
struct SScaleArgs
{
    int32_t id;
    float x;
    float y;
};
struct SChangeScaleArgs
{
    int32_t id;
    float x;
    float y;
    int32_t time;
};
// The seek and the pause carry the value before the id.
struct SValueIdArgs
{
    int32_t value;
    int32_t id;
};

// Null both when there is no image unit object and when that object does not implement IImageUnit,
// since dynamic_cast passes a null pointer through. g itself must not be null.
IImageUnit* Units(SGraphic* g)
{
    return dynamic_cast<IImageUnit*>(g->GetImageUnit());
}

void RunCreate(SGraphic* g, const SCreateArgs& a)
{
    // The record is const here, so SWorldText works on a local copy, which stays alive until
    // Create has returned.
    SCreateArgs copy = a;
    if (IImageUnit* units = Units(g))
        units->Create(a.id, SWorldText(copy.name));
}
void RunDestroy(SGraphic* g, const SIdArgs& a)
{
    if (IImageUnit* units = Units(g))
        units->Destroy(a.id);
}
void RunType(SGraphic* g, const SIdValueArgs& a)
{
    if (IImageUnit* units = Units(g))
        units->SetType(a.id, a.value);
}
void RunPos(SGraphic* g, const SPosArgs& a)
{
    if (IImageUnit* units = Units(g))
        units->SetPos(a.id, a.x, a.y, a.layer);
}
void RunChangePos(SGraphic* g, const SChangePosArgs& a)
{
    if (IImageUnit* units = Units(g))
        units->ChangePos(a.id, a.x, a.y, a.third, a.time, a.eased);
}
// An angle of 65535 gives exactly one full turn here, and 32768 gives about 3.14164, a little over
// half. TWO_PI is a double, so the product cannot overflow as an integer one could.
void RunRot(SGraphic* g, const SIdValueArgs& a)
{
    if (IImageUnit* units = Units(g))
        units->SetRot(a.id, static_cast<float>(a.value * TWO_PI / 65535.0));
}
// With 65536 to the turn, 32768 is exactly half and 65535 falls just short of a full one, at about
// 6.28309. ChangeRot takes the time ahead of the angle, unlike the struct.
void RunChangeRot(SGraphic* g, const SChangeRotArgs& a)
{
    if (IImageUnit* units = Units(g))
        units->ChangeRot(a.id, a.time, static_cast<float>(a.angle * TWO_PI / 65536.0));
}
void RunAlpha(SGraphic* g, const SAlphaArgs& a)
{
    if (IImageUnit* units = Units(g))
        units->SetAlpha(a.id, a.alpha);
}
void RunChangeAlpha(SGraphic* g, const SChangeAlphaArgs& a)
{
    if (IImageUnit* units = Units(g))
        units->ChangeAlpha(a.id, a.time, a.alpha);
}
void RunScale(SGraphic* g, const SScaleArgs& a)
{
    if (IImageUnit* units = Units(g))
        units->SetScale(a.id, a.x, a.y);
}
void RunChangeScale(SGraphic* g, const SChangeScaleArgs& a)
{
    if (IImageUnit* units = Units(g))
        units->ChangeScale(a.id, a.time, a.x, a.y);
}
void RunPivot(SGraphic* g, const SIdValueArgs& a)
{
    if (IImageUnit* units = Units(g))
        units->SetPivot(a.id, a.value);
}
void ImageUnitRunSeek(SGraphic* g, const SValueIdArgs& a)
{
    if (IImageUnit* units = Units(g))
        units->SeekImage(a.id, a.value);
}
void ImageUnitRunPause(SGraphic* g, const SValueIdArgs& a)
{
    if (IImageUnit* units = Units(g))
        units->Pause(a.id, a.value);
}
void RunBase(SGraphic* g, const SIdValueArgs& a)
{
    if (IImageUnit* units = Units(g))
        units->SetBaseCoordinate(a.id, a.value);
}
} // namespace

// Draws the id on the calling side, so the caller has it without waiting for RunCreate's result. A
// null name gives -1 and posts nothing. A returned id says that the command was posted, not that a
// unit was made.
int32_t SGraphic::CreateImageUnit(const char* materialName)
{
    if (materialName == nullptr)
        return -1;
    SCreateArgs args{static_cast<int32_t>(SObject::NewObjectId()), {}};
    SCopyRecordText(args.name, materialName);
    PostCommand(&SWorldExec<SCreateArgs, &RunCreate>, args, 0, "CreateImageUnit");
    return args.id;
}

void SGraphic::DestoryImageUnit(int32_t id)
{
    PostCommand(&SWorldExec<SIdArgs, &RunDestroy>, SIdArgs{id}, 0, "DestoryImageUnit");
}

void SGraphic::SetImageUnitType(int32_t id, int32_t type)
{
    PostCommand(&SWorldExec<SIdValueArgs, &RunType>, SIdValueArgs{id, type}, 0, "SetImageUnitType");
}

void SGraphic::SetImageUnitPos(int32_t id, int32_t x, int32_t y, int32_t layer)
{
    PostCommand(&SWorldExec<SPosArgs, &RunPos>, SPosArgs{id, x, y, layer}, 0, "SetImageUnitPos");
}

void SGraphic::ChangeImageUnitPos(int32_t id, int32_t x, int32_t y, int32_t third, int32_t time,
                                  int32_t eased)
{
    PostCommand(&SWorldExec<SChangePosArgs, &RunChangePos>,
                SChangePosArgs{id, x, y, third, time, eased}, 0, "ChangeImageUnitPos");
}

void SGraphic::SetImageUnitRot(int32_t id, int32_t angle)
{
    PostCommand(&SWorldExec<SIdValueArgs, &RunRot>, SIdValueArgs{id, angle}, 0, "SetImageUnitRot");
}

void SGraphic::ChangeImageUnitRot(int32_t id, int32_t angle, int32_t time)
{
    PostCommand(&SWorldExec<SChangeRotArgs, &RunChangeRot>, SChangeRotArgs{id, angle, time}, 0,
                "ChangeImageUnitRot");
}

void SGraphic::SetImageUnitAlpha(int32_t id, float alpha)
{
    PostCommand(&SWorldExec<SAlphaArgs, &RunAlpha>, SAlphaArgs{id, alpha}, 0, "SetImageUnitAlpha");
}

void SGraphic::ChangeImageUnitAlpha(int32_t id, int32_t time, float alpha)
{
    // The struct keeps alpha before time, the reverse of this method's parameters, so the braces
    // swap them.
    PostCommand(&SWorldExec<SChangeAlphaArgs, &RunChangeAlpha>, SChangeAlphaArgs{id, alpha, time},
                0, "ChangeImageUnitAlpha");
}

void SGraphic::SetImageUnitScale(int32_t id, float x, float y)
{
    PostCommand(&SWorldExec<SScaleArgs, &RunScale>, SScaleArgs{id, x, y}, 0, "SetImageUnitScale");
}

void SGraphic::ChangeImageUnitScale(int32_t id, int32_t time, float x, float y)
{
    PostCommand(&SWorldExec<SChangeScaleArgs, &RunChangeScale>, SChangeScaleArgs{id, x, y, time}, 0,
                "ChangeImageUnitScale");
}

void SGraphic::SetImageUnitPivot(int32_t id, int32_t pivot)
{
    PostCommand(&SWorldExec<SIdValueArgs, &RunPivot>, SIdValueArgs{id, pivot}, 0,
                "SetImageUnitPivot");
}

void SGraphic::SeekImageUnitImage(int32_t id, int32_t time)
{
    // Both fields are int32_t, so exchanged arguments would still compile and would seek the wrong
    // unit.
    PostCommand(&SWorldExec<SValueIdArgs, &ImageUnitRunSeek>, SValueIdArgs{time, id}, 0,
                "SeekImageUnitImage");
}

void SGraphic::PauseImageUnit(int32_t id, int32_t flag)
{
    PostCommand(&SWorldExec<SValueIdArgs, &ImageUnitRunPause>, SValueIdArgs{flag, id}, 0,
                "PauseImageUnit");
}

// Takes no unit id: x rides in the id field and y in the value field, and RunBase hands them on in
// that order.
void SGraphic::SetImageUnitBaseCoordinate(int32_t x, int32_t y)
{
    PostCommand(&SWorldExec<SIdValueArgs, &RunBase>, SIdValueArgs{x, y}, 0,
                "SetImageUnitBaseCoordinate");
}
