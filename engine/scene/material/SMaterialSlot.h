#pragma once

#include <cstdint>

class SArchive;
class SMaterial;

/// The slot record that operators and the final material store their inputs with: a present
/// flag, the class and object name (C strings of at most 255 bytes), then a reference flag: 1
/// for a texture (a shared resource found by name), 0 followed by the material's own body.
/// Render thread (or the loader's completion thread), as every material.
struct SMaterialSlot
{
    /// What a slot that refers to a shared resource takes.
    enum class TAccept
    {
        TexturesOnly, ///< the operators: anything else leaves the slot empty
        AnyMaterial   ///< the final material: a material that is not loaded is queued
    };

    /// Results of Read.
    static constexpr int32_t READ_OK = 1;
    static constexpr int32_t READ_FAILED = 0;
    static constexpr int32_t READ_NOT_MADE = -1;

    /// Writes the slot of `material` (null: an empty slot).
    static void Write(SArchive& archive, SMaterial* material);
    /// Reads a slot: `material` gets the slot's material with one reference, or null. READ_OK
    /// while the body can be read on (an empty or unusable referenced slot included);
    /// READ_NOT_MADE when an inline material cannot be made or is no material (the archive is
    /// marked failed: its body would leave the rest out of step); READ_FAILED when the archive
    /// failed otherwise (a name that does not fit, a cut file).
    static int32_t Read(SArchive& archive, TAccept accept, SMaterial*& material);
    /// Puts `material` (null: none) into the slot with a reference of its own, dropping the
    /// slot's previous one.
    static void Assign(SMaterial*& slot, SMaterial* material);
    /// Reads a slot record into `slot`, dropping what it held; Read's result.
    static int32_t ReadInto(SArchive& archive, TAccept accept, SMaterial*& slot);
    /// The memory size of the slot's material, 0 for none.
    static uint32_t SizeOf(SMaterial* slot);
};
