#pragma once

#include <cstdint>

/// The quads the strip-like emitters draw join the vertex pair (b, b + 1) of one point to the
/// pair (b + 2, b + 3) of the next. Every fill writes whole quads (six indices) only while they
/// fit in `capacity` indices and returns the indices written; an index is the vertex number plus
/// the base vertex given.

/// Trail and ring quads: (b, b + 2, b + 1), (b + 1, b + 2, b + 3).
void SWriteTrailQuad(uint16_t* destination, uint32_t b);
/// Strip quads: (b, b + 1, b + 2), (b + 1, b + 3, b + 2).
void SWriteStripQuad(uint16_t* destination, uint32_t b);

/// Trail walk: strip k has `points[k]` points; strips of fewer than 2 points take no vertices;
/// each other strip starts at the next free pair.
uint32_t SFillTrailIndices(uint16_t* destination, uint32_t capacity, uint32_t base,
                           const uint32_t* points, uint32_t strips);
/// Strip walk: `strips` strips of `points` points each; strip k starts at base + 2 points k. A
/// strip of one point writes nothing.
uint32_t SFillStripIndices(uint16_t* destination, uint32_t capacity, uint32_t base, uint32_t strips,
                           uint32_t points);
/// Ring walk: for each of `rings` rings, `strips` strips of one quad per segment; strip s of
/// ring r starts at base + 2 (segments + 1)(strips r + s).
uint32_t SFillRingIndices(uint16_t* destination, uint32_t capacity, uint32_t base, uint32_t rings,
                          uint32_t segments, uint32_t strips);
