#pragma once

#include <cstdint>

#include "engine/base/math/SLogicVectorBase.h"

struct SNavBaseShape;

/// The integer lookup tables of the game logic (square roots, sines,
/// cosines, tangents, arc sines, arc cosines and the half-turn tangents) and
/// the integer geometry built on them. Every client builds the tables with
/// the same single-precision arithmetic and computes with the same integer
/// rules, so the logic gets the same numbers everywhere.
///
/// Angles are signed 32-bit in steps of 1/angle-steps of a turn; sines and
/// cosines are fixed-point with the scale as 1.0. Products and sums are
/// formed in 64 bits (wrapping past them, see SLogicArith), divisions truncate
/// toward zero and results keep their low 32 bits. The operations need a
/// successful Init; they never fail. Without tables (before Init or after
/// UnInit) the operations that read them answer 0.
///
/// Built once by the host before the logic starts and only read afterwards:
/// every operation is a pure function of its inputs and the tables, so any
/// thread may call them once Init has returned.
class SLogicMath
{
public:
    SLogicMath() = default;
    ~SLogicMath();
    SLogicMath(const SLogicMath&) = delete;
    SLogicMath& operator=(const SLogicMath&) = delete;

    /// Stores the square-root count, the angle steps per turn and the scale
    /// of 1.0, then builds the seven tables (replacing earlier ones); 0 when
    /// the scale is 0 (no table is left then) or memory is out, else 1.
    int32_t Init(int32_t sqrtCount, int32_t angleSteps, int32_t scale);
    /// Frees the seven tables (the counts stay); Init builds them again.
    void UnInit();

    /// The integer square root: 0 below 1, the table entry below the square-root count, else
    /// one Newton step from a table guess.
    int32_t Sqrt(int64_t value) const;
    /// The square root of a squared distance over the whole unsigned range: where the table
    /// gives Sqrt a guess, Sqrt's own result (never cut to 32 bits), beyond it the exact
    /// rounded-down root; at most 2^32 - 1.
    uint32_t SqrtWide(uint64_t value) const;
    /// SqrtWide of the math when there is one, else the exact rounded-down root.
    static uint32_t RootOf(const SLogicMath* math, uint64_t value);
    /// The sine-table entry of the angle (negative angles index one step further on).
    int32_t Sin(int32_t angle) const;
    /// The cosine-table entry of the angle, indexed as Sin.
    int32_t Cos(int32_t angle) const;
    /// The angle of a fixed-point cosine: half a turn below -1.0, 0 from 1.0 on.
    int32_t AngleACos(int32_t value) const;
    /// The angle of a fixed-point sine, in 0 to one turn: three quarters below -1.0, a quarter
    /// from 1.0 on.
    int32_t AngleASin(int32_t value) const;
    /// The angle of a fixed-point slope, by binary search of the half-turn tangents.
    int32_t AngleAtan(int32_t slope) const;
    /// The direction angle of the vector (x, y); not reduced below one turn for x < 0.
    int32_t AngleAtan(int32_t x, int32_t y) const;
    /// The direction angle of the vector (x, y) through the arc-cosine.
    int32_t RotByZAxis(int32_t x, int32_t y) const;
    /// The angle between the two vectors, 0 to half a turn; 0 when either is zero.
    int32_t AngleBetweenLine(const SLogicVectorBase& a, const SLogicVectorBase& b) const;
    /// Rotates the local offset (x, y) by the angle into the world frame.
    void TransDeltaLocalToWorld(int32_t x, int32_t y, int32_t angle, int32_t* outX,
                                int32_t* outY) const;
    /// Rotates the world offset (x, y) by minus the angle into the local frame.
    void TransDeltaWorldToLocal(int32_t x, int32_t y, int32_t angle, int32_t* outX,
                                int32_t* outY) const;
    /// Rotates the local offset about X by roll, then about Y by pitch, then about Z by yaw.
    void TransDeltaLocalToWorld(int32_t x, int32_t y, int32_t z, int32_t yaw, int32_t pitch,
                                int32_t roll, int32_t* outX, int32_t* outY, int32_t* outZ) const;
    /// The vector turned about Z by the angle (z kept).
    void RotVectorByZAxis(const SLogicVectorBase& vector, int32_t angle,
                          SLogicVectorBase* out) const;
    /// The projection of b onto a; the zero vector when a is zero.
    void ProjectVector(const SLogicVectorBase& a, const SLogicVectorBase& b,
                       SLogicVectorBase* out) const;
    /// The direction mirrored at the plane of the normal (single precision); the direction
    /// itself for a zero normal.
    SLogicVectorBase ReflectDir(const SLogicVectorBase& direction,
                                const SLogicVectorBase& normal) const;
    /// The vertical start speed that reaches `to` from `from` in `time` under `gravity` (32-bit
    /// arithmetic); 0 for a zero time or no horizontal distance.
    int32_t CaluLastSpeed(const SLogicVectorBase& from, const SLogicVectorBase& to, int32_t time,
                          int32_t gravity) const;

    // Shape tests (SLogicMathShape.cpp).

    /// 1 when the point lies in the shape, else 0 (also for an unknown kind). Sizes of the
    /// sphere, the box and the cylinders below 20 count as 20; squares are taken in 64 bits.
    int32_t PointIntersetShape(const SLogicVectorBase& point, const SNavBaseShape& shape) const;

    int32_t GetSqrtCount() const { return m_sqrtCount; }
    int32_t GetAngleSteps() const { return m_angleSteps; }
    int32_t GetHalfSteps() const { return m_halfSteps; }
    int32_t GetScale() const { return m_scale; }
    /// Square-root count entries; null before a successful Init.
    const int32_t* GetSqrtTable() const { return m_sqrtTable; }
    /// Angle-step entries each.
    const int32_t* GetSinTable() const { return m_sinTable; }
    const int32_t* GetCosTable() const { return m_cosTable; }
    const int32_t* GetTanTable() const { return m_tanTable; }
    /// 2 * scale entries each, for the values -1 up to 1 less one step.
    const int32_t* GetASinTable() const { return m_asinTable; }
    const int32_t* GetACosTable() const { return m_acosTable; }
    /// Half-step entries, for the angles -pi/2 up to pi/2 less one step.
    const int32_t* GetHalfTurnTanTable() const { return m_halfTurnTanTable; }

private:
    /// The table guess of the root of a value at or above the square-root count: the entry of
    /// the value shifted right by the first multiple of 4 (up to 28) that brings it into the
    /// table, scaled back; -1 when no shift does.
    int64_t TableGuess(int64_t value) const;
    void FreeTables();
    /// The sine and cosine table index of an angle.
    int32_t AngleIndex(int32_t angle) const;

    int32_t m_sqrtCount = 0;
    int32_t m_angleSteps = 0;
    int32_t m_halfSteps = 0;
    int32_t m_scale = 0;
    int32_t* m_sqrtTable = nullptr;
    int32_t* m_sinTable = nullptr;
    int32_t* m_cosTable = nullptr;
    int32_t* m_tanTable = nullptr;
    int32_t* m_asinTable = nullptr;
    int32_t* m_acosTable = nullptr;
    int32_t* m_halfTurnTanTable = nullptr;
};
