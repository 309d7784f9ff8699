/*
 * Loads, saves and copies one flat record. The helpers ask the archive for its direction at each
 * value, so Serialize is a single sequence for reading and writing, and its order is the file
 * layout.
 */
#include "engine/scene/trigger/SActionSkillMissle.h"

#include "engine/base/io/SArchive.h"

namespace
{
void MissleFloats(SArchive& archive, float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (archive.IsSaving())
            archive.WriteFloat(values[i]);
        else
            archive.ReadFloat(values[i]);
    }
}

void MissleWord(SArchive& archive, uint32_t& value)
{
    if (archive.IsSaving())
        archive.WriteUInt32(value);
    else
        archive.ReadUInt32(value);
}

void MissleIndex(SArchive& archive, int32_t& value)
{
    if (archive.IsSaving())
        archive.WriteInt32(value);
    else
        archive.ReadInt32(value);
}
} // namespace

void SActionSkillMissle::Serialize(SArchive& archive)
{
    // The 19 numbers come first, then the string. Moving or inserting a line here changes how
    // records already stored are read.
    MissleWord(archive, wordA);
    MissleFloats(archive, vectorA, 3);
    MissleFloats(archive, vectorB, 3);
    MissleFloats(archive, pair, 2);
    MissleWord(archive, wordB);
    MissleIndex(archive, indexA);
    MissleWord(archive, wordC);
    MissleIndex(archive, indexB);
    MissleFloats(archive, vectorC, 3);
    for (uint32_t& word : words)
        MissleWord(archive, word);
    if (archive.IsSaving())
        archive.WriteString(name);
    else
        archive.ReadString(name);
}

int32_t SActionSkillMissle::CopyFrom(SGraphicObject* target)
{
    if (target == nullptr)
        return 0;
    SActionSkillMissle* missle = target->IsKindOf(&SActionSkillMissle::s_runtime)
                                     ? dynamic_cast<SActionSkillMissle*>(target)
                                     : nullptr;
    // A target of another class also returns 1, with nothing copied; only a null target gives 0.
    if (missle == nullptr || missle == this)
        return 1;
    missle->wordA = wordA;
    // These four arrays have three elements each, so one loop serves them; pair has two and is
    // copied after it.
    for (int i = 0; i < 3; ++i)
    {
        missle->vectorA[i] = vectorA[i];
        missle->vectorB[i] = vectorB[i];
        missle->vectorC[i] = vectorC[i];
        missle->words[i] = words[i];
    }
    missle->pair[0] = pair[0];
    missle->pair[1] = pair[1];
    missle->wordB = wordB;
    missle->indexA = indexA;
    missle->wordC = wordC;
    missle->indexB = indexB;
    missle->name = name;
    return 1;
}
