#pragma once

#include <cstdint>
#include <memory>

#include "engine/base/math/SVector3.h"

struct SCollisionNode;

/// One hit of a navigation segment query: the collision shape hit (null for the ground or the
/// boundary), the point, the normal (zero when not asked for), whether the hit lies on the
/// ground plane or was clamped into the boundary, the distance from the segment start, and
/// the links by which the hits of one query form a list.
struct SNavCheckResult
{
    /// The shape hit, borrowed from the navigation: valid only while its lock is held (a
    /// shape may be removed once the query returns). `ownerId` stays usable.
    SCollisionNode* node = nullptr;
    /// The id of the scene node whose shape was hit; -1 for the ground or the boundary.
    int32_t ownerId = -1;
    SVector3 point = SVector3::ZERO;
    SVector3 normal = SVector3::ZERO;
    int32_t ground = 0;
    float distance = 0.0f;
    SNavCheckResult* prev = nullptr;
    SNavCheckResult* next = nullptr;

    /// Frees a list from its head along the next links.
    struct ListDeleter
    {
        void operator()(SNavCheckResult* head) const
        {
            while (head != nullptr)
            {
                SNavCheckResult* next = head->next;
                delete head;
                head = next;
            }
        }
    };
};

/// A list of hits owned by the caller of a query (its head), or null for no hit.
using SNavCheckResultList = std::unique_ptr<SNavCheckResult, SNavCheckResult::ListDeleter>;
