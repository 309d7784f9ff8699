/*
 * Stands in for the NPC representation: the operations that change something write a journal line,
 * and the queries answer from memory without one. SetPos and SetDir also keep a model per NPC
 * index, which GetPosition and Direction read back. The journal is held by pointer and must
 * outlive the calls made here.
 */
#include "tests/client/logic/actor/bench/TBenchFakes.h"

#include "client/logic/core/SLogicEnv.h"

TFakeNpcRepresent::TFakeNpcRepresent(TBenchJournal* journal) : m_journal(journal)
{
    SLogicEnv::Get().npcRepresentServices = this;
}

TFakeNpcRepresent::~TFakeNpcRepresent()
{
    // The slot ends up null; a service that was there before this fake is not put back.
    SLogicEnv::Get().npcRepresentServices = nullptr;
}

void TFakeNpcRepresent::SetPos(int32_t npcIndex, const SLogicVectorBase& pos, int32_t mode,
                               int32_t a, int32_t speed, int32_t actionId, int32_t e)
{
    m_journal->Call("NpcRepresent.SetPos", npcIndex, pos, mode, a, speed, actionId, e);
    Model& model = m_models[npcIndex];
    // SetDir can create the model too, so this flag tells a real position from the default one.
    // Without it GetPosition would succeed for an NPC that was only turned.
    model.placed = true;
    model.pos = pos;
}

int32_t TFakeNpcRepresent::SetDir(int32_t npcIndex, int32_t direction, int32_t instant,
                                  int32_t checkRestore, int32_t time, int32_t mode)
{
    m_journal->Call("NpcRepresent.SetDir", npcIndex, direction, instant, checkRestore, time, mode);
    m_models[npcIndex].direction = direction;
    return direction;
}

int32_t TFakeNpcRepresent::GetPosition(int32_t npcIndex, SLogicVectorBase* out)
{
    // Looks up with find, so that a query creates no model. A null out, an unknown NPC and one
    // never placed all give 0 and leave out untouched.
    auto model = m_models.find(npcIndex);
    if (!out || model == m_models.end() || !model->second.placed)
        return 0;
    *out = model->second.pos;
    return 1;
}

void TFakeNpcRepresent::SetVisible(int32_t npcIndex, int32_t vote, int32_t show, int32_t fadeMs)
{
    m_journal->Call("NpcRepresent.SetVisible", npcIndex, vote, show, fadeMs);
}

int32_t TFakeNpcRepresent::Direction(int32_t npcIndex) const
{
    auto model = m_models.find(npcIndex);
    // An NPC without a model gives -1.
    return model == m_models.end() ? -1 : model->second.direction;
}

void TFakeNpcRepresent::AddBodyEF(int32_t npcIndex, int32_t effectId, int32_t a, int32_t b)
{
    m_journal->Call("NpcRepresent.AddBodyEF", npcIndex, effectId, a, b);
}

void TFakeNpcRepresent::RmvBodyEF(int32_t npcIndex, int32_t effectId)
{
    m_journal->Call("NpcRepresent.RmvBodyEF", npcIndex, effectId);
}

int32_t TFakeNpcRepresent::GetBodyEF(int32_t npcIndex, int32_t pos, int32_t slot)
{
    // Reads only the bodyEffects table; AddBodyEF and RmvBodyEF do not change it, so an effect
    // added through them does not show up here.
    auto effect = bodyEffects.find(std::make_tuple(npcIndex, pos, slot));
    return effect == bodyEffects.end() ? 0 : effect->second;
}

void TFakeNpcRepresent::SetActRate(int32_t npcIndex, float rate)
{
    // Written as a whole percentage to keep float digits out of the journal. The cast truncates,
    // so 0.5 is added first: 1.256 becomes 126.
    m_journal->Call("NpcRepresent.SetActRate", npcIndex,
                    static_cast<int32_t>(rate * 100.0f + 0.5f));
}

void TFakeNpcRepresent::EnableSelEF(int32_t npcIndex, int32_t on)
{
    m_journal->Call("NpcRepresent.EnableSelEF", npcIndex, on);
}

void TFakeNpcRepresent::PauseAction(int32_t npcIndex, int32_t ms)
{
    m_journal->Call("NpcRepresent.PauseAction", npcIndex, ms);
}

void TFakeNpcRepresent::ResumeAction(int32_t npcIndex)
{
    m_journal->Call("NpcRepresent.ResumeAction", npcIndex);
}

void TFakeNpcRepresent::ExportSetAction(int32_t npcIndex, int32_t actionId, int32_t a, int32_t b,
                                        int32_t c, int32_t d, int32_t e, int32_t f)
{
    m_journal->Call("NpcRepresent.ExportSetAction", npcIndex, actionId, a, b, c, d, e, f);
}

void TFakeNpcRepresent::EnableFade(int32_t npcIndex, int32_t on)
{
    m_journal->Call("NpcRepresent.EnableFade", npcIndex, on);
}
