/*
 * Answers what a vertex type carries and which shader paths accept it, from constant data and
 * switches. Attribute queries go through one array of name lists indexed by type, with a
 * flag-driven override for type 12. The set queries are separate hand-written lists, so a change
 * to a type's attributes must be carried into them as well. Nothing here is modified at run time,
 * and the returned pointers refer to static arrays that the caller must not free.
 */
#include "engine/graphic/device/SVertexTypeTable.h"

#include "engine/graphic/device/SPreShaderConfig.h"

namespace
{
const char* const TYPE1[] = {"InPosition", "InDiffuse", "InTexCoord0"};
const char* const TYPE2[] = {"InPosition", "InDiffuse"};
const char* const TYPE3[] = {"InPosition"};
const char* const TYPE4[] = {"InPosition", "InTexCoord0"};
const char* const TYPE5[] = {"InPosition", "InNormal"};
const char* const TYPE6[] = {"InPosition", "InNormal", "InTexCoord0"};
const char* const TYPE7[] = {"InPosition", "InNormal", "InDiffuse"};
const char* const TYPE8[] = {"InPosition", "InNormal", "InDiffuse", "InTexCoord0"};
const char* const TYPE10[] = {"InPosition",  "InPosition0", "InPosition1", "InPosition2",
                              "InPosition3", "InDiffuse",   "InTexCoord0", "InTexCoord1"};
const char* const TYPE11[] = {"InPosition", "InTexCoord0", "InTexCoord1"};
const char* const TYPE12[] = {"InPosition", "InNormal", "InTexCoord0", "InBoneIndex",
                              "InBoneWeight"};
// Same order as type 18. Against plain type 12, the two tangent vectors push InTexCoord0 from
// location 2 to 4 and InBoneIndex from 3 to 5, so the stream layout and the flag must agree.
const char* const TYPE12_TANGENT[] = {"InPosition",  "InNormal",    "InTangent",   "InBiNormal",
                                      "InTexCoord0", "InBoneIndex", "InBoneWeight"};
// Type 16 takes the attributes of 13 and 14 at the same locations, so that element i of
// its stream feeds location i as for every other type.
const char* const TYPE13[] = {"InPosition", "InNormal", "InTexCoord0", "InTexCoord1"};
const char* const TYPE15[] = {"InPosition",  "InPosition1", "InPosition2", "InDiffuse",
                              "InTexCoord0", "InTexCoord1", "InTexCoord2"};
const char* const TYPE18[] = {"InPosition",  "InNormal",    "InTangent",   "InBiNormal",
                              "InTexCoord0", "InBoneIndex", "InBoneWeight"};

struct Entry
{
    const char* const* names;
    uint32_t count;
};

// Deduces the count from the array itself, so adding a name to a list cannot leave a stale length
// behind.
template <uint32_t N> constexpr Entry Of(const char* const (&names)[N])
{
    return Entry{names, N};
}

// By vertex type; entry 0 and type 9 have no attributes.
const Entry TYPES[SVertexTypeTable::LAST_TYPE + 1] = {
    {nullptr, 0}, Of(TYPE1),  Of(TYPE2),    Of(TYPE3),  Of(TYPE4),  Of(TYPE5),  Of(TYPE6),
    Of(TYPE7),    Of(TYPE8),  {nullptr, 0}, Of(TYPE10), Of(TYPE11), Of(TYPE12), Of(TYPE13),
    Of(TYPE13),   Of(TYPE15), Of(TYPE13),   Of(TYPE1),  Of(TYPE18),
};

bool InRange(int32_t type)
{
    return type >= 1 && type <= SVertexTypeTable::LAST_TYPE;
}
} // namespace

const char* const* SVertexTypeTable::GetAttributes(int32_t type, int32_t vertexFlags,
                                                   uint32_t* count)
{
    Entry entry{nullptr, 0};
    // Type 12 is tested first because its table entry holds only the order without tangents. An
    // out-of-range type keeps the empty entry, which gives a null pointer and count 0 and never
    // indexes the array.
    if (type == 12 && (vertexFlags & SVF_TANGENT_FRAME) != 0)
        entry = Of(TYPE12_TANGENT);
    else if (InRange(type))
        entry = TYPES[type];
    if (count != nullptr)
        *count = entry.count;
    return entry.names;
}

int32_t SVertexTypeTable::HasColor(int32_t type)
{
    // These are the types whose list contains InDiffuse; 17 belongs here because it shares the
    // list of type 1.
    switch (type)
    {
    case 1:
    case 2:
    case 7:
    case 8:
    case 10:
    case 15:
    case 17:
        return 1;
    default:
        return 0;
    }
}

int32_t SVertexTypeTable::InNormalSet(int32_t type)
{
    // Having InNormal is not enough to be in this set: 16 and 18 list it too but are left out.
    switch (type)
    {
    case 5:
    case 6:
    case 7:
    case 8:
    case 12:
    case 13:
    case 14:
        return 1;
    default:
        return 0;
    }
}

int32_t SVertexTypeTable::InPointLightSet(int32_t type)
{
    return InNormalSet(type) != 0 || type == 18 ? 1 : 0;
}

int32_t SVertexTypeTable::HasVertexShader(int32_t type)
{
    return InRange(type) && type != 9 ? 1 : 0;
}

int32_t SVertexTypeTable::HasMaterialBody(int32_t type)
{
    // The range check must come first, since the exclusion test below would answer 1 for a type
    // such as 0 or 19. Types 11, 14 and 16 have a vertex shader yet no material body, so the two
    // queries are not interchangeable.
    if (!InRange(type))
        return 0;
    return type == 9 || type == 11 || type == 14 || type == 16 ? 0 : 1;
}
