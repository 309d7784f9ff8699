#pragma once

#include "ui/gameui/widgets/frame/SWidgetFactory.h"
#include "ui/gameui/widgets/frame/SWidgetProperty.h"
#include "ui/third/cegui/base/PropertyHelper.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/window/Window.h"

#include <cstdint>

namespace CEGUI
{
/// The slot of the game screens: one square showing one game object (an item, a skill, a buff
/// or mini-buff icon, a material, or nothing) with its icon, a stack count and a darkening clock
/// wipe while the object cools down or a buff runs. The scripts fill and empty it and keep the
/// object's identity numbers in it, which the slot does not interpret. The icon and the frame
/// images are the look's properties ("ObjImage", "ColorImage", "InnerFrame..."); the count
/// background is kept as an image hash pair, so it may name an imageset loaded later. UI thread
/// only.
class SGameObject : public PropertyChain<SGameObject, Window>
{
public:
    static const char* const WidgetTypeName;

    /// What the slot holds (each drawn by its own routine of the renderer).
    enum ObjType : int32_t
    {
        SOT_Idle = 0,
        SOT_Buff = 1,
        SOT_Item = 2,
        SOT_MiniBuff = 3,
        SOT_Skill = 4,
        SOT_Material = 5
    };
    /// The slot's pointer state; Selected and Intonate come only from the scripts.
    enum SlotState : int32_t
    {
        SOS_Normal = 0,
        SOS_Hovered = 1,
        SOS_Selected = 2,
        SOS_Pushed = 3,
        SOS_Intonate = 4
    };
    /// Published to the scripts with the others; nothing in the slot reads them.
    enum SlotLayerState : int32_t
    {
        SOLS_Normal = 0,
        SOLS_Buff = 1,
        SOLS_Dot = 2
    };
    /// The count's horizontal format: the anchor is its left end, its right end or its middle.
    enum CountFormat : int32_t
    {
        SCF_Left = 0,
        SCF_Right = 1,
        SCF_Centre = 2
    };

    SGameObject(const String& type, const String& name);

    size_t GetUsedBytes() const override;

    /// Stored without a range check and without a redraw.
    void SetObjType(int32_t type) { m_ObjType = type; }
    /// The object type; -1 (logged) for a window whose type is not "CEGUI/GameObject".
    int32_t GetObjType() const;
    void SetGenre(int32_t value) { m_Genre = value; }
    int32_t GetGenre() const { return m_Genre; }
    void SetDetail(int32_t value) { m_Detail = value; }
    int32_t GetDetail() const { return m_Detail; }
    void SetParticular(int32_t value) { m_Particular = value; }
    int32_t GetParticular() const { return m_Particular; }
    void SetLevel(int32_t value) { m_Level = value; }
    int32_t GetLevel() const { return m_Level; }
    void SetGroup(int32_t value) { m_Group = value; }
    int32_t GetGroup() const { return m_Group; }
    void SetObjID(uint32_t id);
    uint32_t GetObjID() const { return m_ObjID; }
    /// Redraws when it changes.
    void SetCount(int32_t count);
    int32_t GetCount() const { return m_Count; }
    void SetHand(uint32_t hand) { m_Hand = hand; }
    uint32_t IsHand() const { return m_Hand; }
    void SetCanDrag(uint32_t canDrag) { m_CanDrag = canDrag; }
    uint32_t CanDrag() const { return m_CanDrag; }
    /// Stored as given (0 left, 1 right, 2 centre), without a redraw.
    void SetCountHFormat(int32_t format) { m_CountHFormat = format; }
    int32_t GetCountHFormat() const { return m_CountHFormat; }
    /// Any value; redraws.
    void SetState(int32_t state);
    int32_t GetState() const { return m_State; }
    /// The look's "ObjImage" / "ColorImage" ("set:<imageset> image:<image>"); redraws.
    void SetObjImage(const String& image);
    String GetObjImage() const;
    void SetColorImage(const String& image);
    String GetColorImage() const;

    /// Empties the slot: SUIE_ClearGameObject first, then images, frame and fields. A buff slot
    /// loses 20 pixels of height each time (the scripts give it back).
    void Clear();
    /// Starts a cool-down of `total` seconds; a slot that is not self-timed waits for
    /// SetPassTime. Not redrawn at once.
    void StartCoolDown(float total, uint32_t common = 0, uint32_t selfTimed = 1);
    /// Starts a buff timer of `total` seconds; the self-timing is kept.
    void StartBuffTimer(float total);
    /// Stops a running timer: SUIE_CoolDownFinished.
    void EndCoolDown();
    uint32_t IsCoolingDown() const { return m_CoolingDown; }
    uint32_t IsCommonCD() const { return m_CommonCD; }
    uint32_t IsSelfTimed() const { return m_SelfTimed; }
    float GetTotalTime() const { return m_TotalTime; }
    float GetPassTime() const { return m_PassTime; }
    /// Redraws when it changes.
    void SetPassTime(float seconds);
    void Lock();
    void Unlock();
    uint32_t IsLock() const { return m_Locked; }
    /// Accepted and ignored.
    void SetMainSubTooltipText(const char*) {}
    void SetExtSubTooltipText(const char*) {}

    /// The count background as "set:<imageset> image:<image>"; "" when none or not loaded.
    String GetCountBackground() const;
    /// Parses the image text into its hash pair; redraws when it changes.
    void SetCountBackground(const String& image);
    const PropertyHelper::ImageHashId& GetCountBackgroundId() const { return m_CountBackground; }
    const Vector2& GetCountPosition() const { return m_CountPos; }
    /// Redraws when either coordinate moves by more than 0.0001.
    void SetCountPosition(const Vector2& position);
    /// "left", "right" or "center".
    String GetCountHorzFormatText() const;
    /// "left" and "right"; anything else is the centre. No redraw.
    void SetCountHorzFormatText(const String& format);

    static PropertyInitializer d_propertyInitializer;

protected:
    /// Fires SUIE_CoolDownFinished and redraws.
    virtual void onCoolDownFinished(WindowEventArgs& e);

    void updateSelf(float elapsed) override;
    void onMouseButtonDown(MouseEventArgs& e) override;
    void onTouchDown(TouchEventArgs& e) override;
    void onMouseButtonUp(MouseEventArgs& e) override;
    void onTouchUp(TouchEventArgs& e) override;
    void onMouseMove(MouseEventArgs& e) override;
    void onTouchMove(TouchEventArgs& e) override;
    void onMouseLeaves(MouseEventArgs& e) override;

private:
    /// A press: Pushed unless selected, locked or not draggable.
    void Press();
    /// A release at `position`: a pushed slot becomes normal, then hovered when still under it.
    void Release(const Vector2& position);
    /// Hovered when the slot holds the pointer (captured, or the System's window under it) and
    /// `position` hits it.
    void HoverTest(const Vector2& position);
    /// Sets a look property when the look defines it.
    void SetLookProperty(const char* name, const String& value);

    int32_t m_State = SOS_Normal;
    int32_t m_ObjType = SOT_Idle;
    int32_t m_Count = 0;
    float m_TotalTime = 0.0f;
    uint32_t m_ObjID = 0;
    uint32_t m_CoolingDown = 0;
    uint32_t m_SelfTimed = 1;
    int32_t m_Genre = 0;
    int32_t m_Detail = 0;
    int32_t m_Particular = 0;
    int32_t m_Level = 0;
    int32_t m_Group = 0;
    float m_PassTime = 0.0f;
    uint32_t m_Locked = 0;
    uint32_t m_Hand = 0;
    uint32_t m_CommonCD = 0;
    uint32_t m_CanDrag = 1;
    int32_t m_CountHFormat = SCF_Centre;
    Vector2 m_CountPos{0.0f, 0.0f};
    PropertyHelper::ImageHashId m_CountBackground{0, 0};
};

/// "GameObjectType": the object type; a value outside 0..5 is ignored.
class SGameObjectType : public SWidgetProperty
{
public:
    SGameObjectType() : SWidgetProperty("GameObjectType", "", "int", "0") {}

    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class SCountBackground
    : public SAccessorProperty<SGameObject, String, &SGameObject::GetCountBackground,
                               &SGameObject::SetCountBackground>
{
public:
    SCountBackground()
        : SAccessorProperty("SCountBackground", "Background of count text,", "image", "")
    {
    }
};

class SCountPosition : public SWidgetProperty
{
public:
    SCountPosition() : SWidgetProperty("SCountPosition", "", "vector2", "x:0, y:0") {}

    String get(const PropertyReceiver* receiver) const override;
    void set(PropertyReceiver* receiver, const String& value) override;
};

class SCountHorzFormat
    : public SAccessorProperty<SGameObject, String, &SGameObject::GetCountHorzFormatText,
                               &SGameObject::SetCountHorzFormatText>
{
public:
    SCountHorzFormat() : SAccessorProperty("SCountHorzFormat", "", "string", "center") {}
};

class SGameObjectFactory : public SWidgetFactory<SGameObject>
{
public:
    SGameObjectFactory() : SWidgetFactory(SGameObject::WidgetTypeName) {}

    /// The program's one factory of the type.
    static SGameObjectFactory Instance;
};
} // namespace CEGUI
