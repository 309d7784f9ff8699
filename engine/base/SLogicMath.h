#pragma once

#include <cstdint>

/// The integer lookup tables of the game logic: square roots, sines,
/// cosines, tangents, arc sines, arc cosines and the half-turn tangents.
/// Every client builds them with the same single-precision arithmetic, so
/// the logic gets the same numbers everywhere. Built once by the host before
/// the logic starts and only read afterwards.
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
    void FreeTables();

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
