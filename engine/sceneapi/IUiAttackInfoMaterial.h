#pragma once

struct SAttackInfoState;

/// What the UI renderer keeps in an attack billboard (`SUiAttackInfoMaterial`), which it makes
/// by class name; the state's type is the UI renderer's. Render thread only.
class IUiAttackInfoMaterial
{
public:
    /// The state (borrowed; it lives as long as the billboard).
    virtual SAttackInfoState* GetAttackInfoState() = 0;

protected:
    ~IUiAttackInfoMaterial() = default;
};
