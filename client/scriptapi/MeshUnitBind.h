#pragma once

#include <cstdint>

class SMeshUnit;
struct SNodeActionLoop;
struct SNodeMoveTypeDesc;
struct SPosParameter;

/// The kind of a control action's seek as scripts hand it on: a value they receive, never a
/// plain number.
using SActionControlSeekType = int32_t;
/// The kind of an action's frame seek as scripts hand it on: a value they receive, never a
/// plain number.
using SSeekFrameType = int32_t;

// The mesh unit's script methods that read a declared value or a record through its object.
// The bindings check self before calling, so `self` is never null here. A declared value or a
// record given as nil carries nothing to read: the call then does nothing. Main thread only.

/// Seeks the control action `name` (slot 0's action for an empty name) to `time` with `kind`
/// and `b`; `pos`, `a` and `c` are taken and not used.
void SMeshUnitScriptSeekCtrlAction(SMeshUnit* self, const char* name, uint32_t time,
                                   const SActionControlSeekType* kind, const SPosParameter* pos,
                                   uint32_t a, uint32_t b, uint32_t c);
/// Hands the move type record to the node.
void SMeshUnitScriptSetActionMoveType(SMeshUnit* self, const SNodeMoveTypeDesc* desc);
/// Hands the loop record to the node, which ends that action's looping.
void SMeshUnitScriptEndActionLooping(SMeshUnit* self, const SNodeActionLoop* loop);
/// Seeks the action `name` to `frame` with `kind` and `n`.
void SMeshUnitScriptSeekActFrame(SMeshUnit* self, const char* name, const SSeekFrameType* kind,
                                 int32_t frame, uint32_t n);
