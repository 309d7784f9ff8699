#pragma once

// What the definitions of SMovieWorld, spread over several files by concern, have in common: the
// marks the movies give NPCs and the look-ups of the running client's map and NPC pool.
#include <cstdint>

class SLMap;
class SNpc;

namespace SMovieWorldShared
{
// Template flag of an NPC that stays in the world as a script NPC after the movie.
constexpr int32_t TEMPLATE_FLAG_KEEP_IN_WORLD = 0x10000;
// The visibility vote of movies and its fade.
constexpr int32_t MOVIE_VOTE = 1;
constexpr int32_t MOVIE_FADE_MS = 1250;

/// The client map of the map set, null without a map set or a client map.
SLMap* CurClientMap();

/// The live NPC of pool slot `index`, or null.
SNpc* LiveNpc(int32_t index);
} // namespace SMovieWorldShared
