#pragma once

#include <cstdint>

#include "engine/base/math/SLogicVectorBase.h"

class SLogicMath;
class SLogicVector;
struct SNavBaseShape;

// The script methods of the logic math and the logic vectors that the
// bindings compute themselves, and those whose arguments differ from the
// engine's. Differences, products and sums wrap as 32- and 64-bit two's
// complement numbers; nothing here overflows a signed type.

/// SLogicMath::Init with the script's counts; 0 without touching the tables for a square-root
/// count below 2, an angle count below 4 or a factor of 0.
int32_t SLogicMathScriptInit(SLogicMath* self, uint32_t sqrtCount, uint32_t angleCount,
                             uint32_t factor);
/// low when v < low; else v when v < high; else high.
int32_t SLogicMathScriptClamp(SLogicMath* self, int32_t v, int32_t low, int32_t high);
/// -v for negative v, else v, wrapping (-2147483648 stays).
int32_t SLogicMathScriptAbs(SLogicMath* self, int32_t v);
/// The cosine, sine and tangent entries of the angle; 0 without tables.
int32_t SLogicMathScriptAngleCos(SLogicMath* self, int32_t& angle);
int32_t SLogicMathScriptAngleSin(SLogicMath* self, int32_t& angle);
int32_t SLogicMathScriptAngleTan(SLogicMath* self, int32_t& angle);
/// SLogicMath::RotByZAxis of the vector's x and y.
int32_t SLogicMathScriptRotByZAxis(SLogicMath* self, const SLogicVectorBase& v);
/// SLogicMath::RotVectorByZAxis into `out`; nothing for a null out.
void SLogicMathScriptRotVectorByZAxis(SLogicMath* self, const SLogicVectorBase& v, int32_t& angle,
                                      SLogicVectorBase* out);
/// d = |a - b| (wrapping); 65536 - d when d is above 32768.
int32_t SLogicMathScriptAngleDiff(SLogicMath* self, int32_t a, int32_t b);
/// Squared distances, dot product and lengths of the 32-bit differences and coordinates.
double SLogicMathScriptDistanceSquare2D(SLogicMath* self, const SLogicVectorBase& u,
                                        const SLogicVectorBase& v);
int32_t SLogicMathScriptDistance2D(SLogicMath* self, const SLogicVectorBase& u,
                                   const SLogicVectorBase& v);
double SLogicMathScriptDistanceSquare(SLogicMath* self, const SLogicVectorBase& u,
                                      const SLogicVectorBase& v);
int32_t SLogicMathScriptDistance(SLogicMath* self, const SLogicVectorBase& u,
                                 const SLogicVectorBase& v);
double SLogicMathScriptDotProduct(SLogicMath* self, const SLogicVectorBase& u,
                                  const SLogicVectorBase& v);
int32_t SLogicMathScriptLength(SLogicMath* self, const SLogicVectorBase& v);
int32_t SLogicMathScriptLength2D(SLogicMath* self, const SLogicVectorBase& v);
/// The remainder of angle / A, plus A for a negative angle; 0 without an angle count.
int32_t SLogicMathScriptClampAngle(SLogicMath* self, int32_t angle);
/// SLogicMath::TransDeltaLocalToWorld into the reference arguments.
void SLogicMathScriptTransDelta2D(SLogicMath* self, int32_t x, int32_t y, int32_t angle,
                                  int32_t& outX, int32_t& outY);
void SLogicMathScriptTransDelta3D(SLogicMath* self, int32_t x, int32_t y, int32_t z, int32_t yaw,
                                  int32_t pitch, int32_t roll, int32_t& outX, int32_t& outY,
                                  int32_t& outZ);
/// Always 0.
int32_t SLogicMathScriptShapeIntersetShape(SLogicMath* self, const SNavBaseShape& a,
                                           const SNavBaseShape& b);
/// The factor F.
int32_t SLogicMathScriptGetFactor(SLogicMath* self);
/// pow of the base and the exponent, one of them given as a 32-bit integer.
double SLogicMathScriptPowIntExponent(SLogicMath* self, double base, int32_t exponent);
double SLogicMathScriptPowIntBase(SLogicMath* self, int32_t base, double exponent);
/// SLogicMath::ProjectVector into `out`; nothing for a null out.
void SLogicMathScriptProjectVector(SLogicMath* self, const SLogicVectorBase& u,
                                   const SLogicVectorBase& v, SLogicVectorBase* out);
/// angle + 32768 when the angle is 32768 or less, else angle - 32768 (wrapping).
int32_t SLogicMathScriptAngleNagtive(SLogicMath* self, int32_t angle);

/// 1 when x, y and z are all 0 or more.
int32_t SLogicVectorScriptIsValidPos(SLogicVector* self);
/// 1 when x, y and z are all 0.
int32_t SLogicVectorScriptIsZero(SLogicVector* self);
/// x, y and z become -1.
void SLogicVectorScriptClear(SLogicVector* self);
/// x, y and z become 0.
void SLogicVectorScriptZero(SLogicVector* self);

/// The current direction turned by step toward the target (full turn 65536, wrapping by 65535
/// where it crosses the zero direction).
int32_t SFixAngle(int32_t target, int32_t current, int32_t step);
/// 1 when the target lies in the half turn that follows the current direction.
int32_t SIsDestDirRightSide(int32_t target, int32_t current);
/// The angle as a signed 32-bit integer.
int32_t SAngleToSI32(int32_t& angle);
/// The value as an angle.
int32_t SSI32ToAngle(int32_t v);

/// Stands for the client's math object behind the script variable g_pMathUtility: reading gives
/// the object, assigning an object installs it. Assigning null leaves it, since every vector
/// operation goes through it.
struct SLogicMathInstanceRef
{
    operator SLogicMath*() const;
    const SLogicMathInstanceRef& operator=(SLogicMath* math) const;
};

/// The client's math object as the script variable sees it.
inline constexpr SLogicMathInstanceRef SLogicMathScriptInstance{};
