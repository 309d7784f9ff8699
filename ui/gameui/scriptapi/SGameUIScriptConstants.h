#pragma once

#include "ui/gameui/render/SUIEffectCenter.h"

#include <cstdint>

// Script constants of the game UI that no engine class defines yet. They live in their own
// namespace so that a widget which later defines the same names (the page container's move
// directions, the tree's item kinds) does not clash with them; the package then binds the
// widget's enum instead.
namespace SGameUIScript
{
/// Display quality levels of the display settings record.
enum DisplayQuality : int32_t
{
    TVK_SDQ_Extra = 0,
    TVK_SDQ_High = 1,
    TVK_SDQ_Normal = 2,
    TVK_SDQ_Low = 3,
};

/// The failed-creation id of the effect centre as scripts receive it: unsigned 32-bit.
constexpr uint32_t INVALID_EFFECT_ID = static_cast<uint32_t>(TVK_INVALID_EFFECT_ID);

/// Positions of a head UI around its anchor; the scripts pass them on as numbers.
enum UiHead : int32_t
{
    TVK_Ui_Head_Top = 0,
    TVK_Ui_Head_Left = 1,
    TVK_Ui_Head_Right = 2,
    TVK_Ui_Head_LeftTop = 3,
    TVK_Ui_Head_RightTop = 4,
    TVK_Ui_Head_Center = 5,
    TVK_Ui_Head_Bottom = 6,
    TVK_Ui_Head_BottomLeft = 7,
    TVK_Ui_Head_BottomRight = 8,
};

/// Attack display kinds the scripts pass on; `Begine` and `End` bound them.
enum AttackType : int32_t
{
    TVK_Attack_Type_Begine = 0,
    TVK_Attack_Type_RightFly = 1,
    TVK_Attack_Type_LeftFly = 2,
    TVK_Attack_Type_Top = 3,
    TVK_Attack_Type_TopPop = 4,
    TVK_Attack_Type_Strong = 5,
    TVK_Attack_Type_RawUp = 6,
    TVK_Attack_Type_RawUpStrong = 7,
    TVK_Attack_Type_End = 8,
};

/// How a UI node is placed; the scripts pass it on as a number.
enum UiNodeType : int32_t
{
    TVK_Ui_Node_Type_Full = 0,
    TVK_Ui_Node_Type_Top = 1,
    TVK_Ui_Node_Type_AlignTop = 2,
};

/// The kinds of game tree items that scripts name; kind 3 (the centred item) has no script
/// name, and `Num` is 4.
enum TreeItemType : int32_t
{
    TVK_TreeItemType_Text = 0,
    TVK_TreeItemType_MultiCol = 1,
    TVK_TreeItemType_Layout = 2,
    TVK_TreeItemType_Num = 4,
};

/// The direction a page container turns to.
enum PageMoveState : int32_t
{
    PMS_NONE = 0,
    PMS_TOPLEFT = 1,
    PMS_BOTTOMRIGHT = 2,
};
} // namespace SGameUIScript
