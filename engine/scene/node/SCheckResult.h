#pragma once

#include "engine/base/math/SVector3.h"

class SGraphicObject;

/// One hit of a line check: the node that was hit (borrowed) and the point where the segment
/// met it. The hits of one pick form a list (most recent first); a hit owns the hits after it,
/// so destroying the head frees the whole list.
struct SCheckResult
{
    SCheckResult() = default;
    SCheckResult(const SCheckResult&) = delete;
    SCheckResult& operator=(const SCheckResult&) = delete;
    /// Frees the hits after this one (iteratively: a long list does not recurse).
    ~SCheckResult()
    {
        SCheckResult* rest = next;
        next = nullptr;
        while (rest != nullptr)
        {
            SCheckResult* after = rest->next;
            rest->next = nullptr;
            delete rest;
            rest = after;
        }
    }

    SGraphicObject* node = nullptr;
    SVector3 point = SVector3::ZERO;
    /// Distance of the hit point from the segment's start.
    float distance = 0.0f;
    /// The next hit (owned) and the previous one (borrowed) of the same pick.
    SCheckResult* next = nullptr;
    SCheckResult* prev = nullptr;
};
