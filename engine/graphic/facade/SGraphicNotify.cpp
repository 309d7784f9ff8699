/*
 * Turns posted records back into calls of the logic's function pointers. RunRecord calls the
 * handler named in a record's header with the raw bytes; most executors copy these into a typed
 * local with SReadRecord, then make the call themselves or through a Deliver overload. The Deliver
 * overloads also serve the unthreaded path, where no ring is involved. Damage takes a round trip:
 * ExecDamageNotify asks the logic and posts a command, and ExecDamageRepresent, run with the
 * commands, creates the effect.
 */
#include "engine/graphic/facade/SGraphic.h"

#include "engine/base/core/SCRuntime.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/sceneapi/ISkeletalInstance.h"

// The executors of the callback ring run on the logic thread in ring order;
// the callbacks are the logic's and may call back into the facade. A record
// shorter than its executor reads is ignored.

void SGraphic::Deliver(const STriggerNotifyRecord& record)
{
    if (record.callback == nullptr)
        return;
    // The triple lies apart in the record; the callback gets it together.
    const STriggerTriple triple{record.a, record.b, record.c};
    record.callback(SNOTIFY_KIND_TRIGGER, record.userWord, &triple, record.value);
}

void SGraphic::Deliver(const SAnimEndRecord& record)
{
    if (record.callback != nullptr)
        record.callback(record.kind, record.userWord, record.payload, 1);
}

void SGraphic::Deliver(const STriggerPassRecord& record)
{
    // The argument goes second and the user word third, the places where the other overloads pass
    // the user word and the payload.
    if (record.callback != nullptr)
        record.callback(record.kind, record.argument, record.userWord, record.value);
}

void SGraphic::Deliver(const SClientNotifyRecord& record)
{
    if (record.callback != nullptr)
        record.callback(SNOTIFY_KIND_TRIGGER, record.userWord, record.payload, record.value);
}

void SGraphic::Deliver(const SPlainNotifyRecord& record)
{
    if (record.callback != nullptr)
        record.callback(SNOTIFY_KIND_PLAIN, record.userWord, nullptr, 0);
}

void SGraphic::ExecDisplaySize(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    // The record is filled from raw bytes, so the order and size of these fields must match what
    // the sender writes.
    struct SDisplaySizeRecord
    {
        SRecordHeader header;
        uint32_t width;
        uint32_t height;
    } r;
    if (SReadRecord(record, size, &r))
        graphic->NotifyUiRendererSize(r.width, r.height);
}

void SGraphic::ExecGraphicEvent(SGraphic* graphic, const uint8_t* /*record*/, uint32_t /*size*/)
{
    // Loaded once, so that the null test and the call use the same pointer even if another thread
    // changes the callback in between.
    const SGraphicCallBack callback = graphic->m_graphicCallback.load();
    if (callback != nullptr)
        callback(GRAPHIC_EVENT_MAP_LOADED, 0, 0);
}

void SGraphic::ExecGraphicFailEvent(SGraphic* graphic, const uint8_t* /*record*/, uint32_t /*size*/)
{
    const SGraphicCallBack callback = graphic->m_graphicCallback.load();
    if (callback != nullptr)
        callback(GRAPHIC_EVENT_MAP_FAILED, 0, 0);
}

void SGraphic::ExecScriptRecord(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    struct SScriptRecord
    {
        SRecordHeader header;
        char text[SCRIPT_TEXT_SIZE];
    } r;
    const SGraphicScriptCallBack callback = graphic->m_scriptCallback.load();
    if (!SReadRecord(record, size, &r) || callback == nullptr)
        return;
    // A text that fills the whole field loses its last character here instead of being read past
    // the end. The text lies in the local copy, so it is valid only during the callback.
    r.text[SCRIPT_TEXT_SIZE - 1] = '\0';
    callback(r.text, record);
}

void SGraphic::ExecAnimEnd(SGraphic* /*graphic*/, const uint8_t* record, uint32_t size)
{
    SAnimEndRecord r;
    if (SReadRecord(record, size, &r))
        Deliver(r);
}

void SGraphic::ExecClientNotify(SGraphic* /*graphic*/, const uint8_t* record, uint32_t size)
{
    SClientNotifyRecord r;
    if (SReadRecord(record, size, &r))
        Deliver(r);
}

void SGraphic::ExecPlainNotify(SGraphic* /*graphic*/, const uint8_t* record, uint32_t size)
{
    SPlainNotifyRecord r;
    if (SReadRecord(record, size, &r))
        Deliver(r);
}

void SGraphic::ExecTriggerNotify(SGraphic* /*graphic*/, const uint8_t* record, uint32_t size)
{
    STriggerNotifyRecord r;
    if (SReadRecord(record, size, &r))
        Deliver(r);
}

void SGraphic::ExecTriggerText(SGraphic* /*graphic*/, const uint8_t* record, uint32_t size)
{
    STriggerTextRecord r;
    // As in the trigger pass, the user word goes third; the payload takes the second place.
    if (SReadRecord(record, size, &r) && r.callback != nullptr)
        r.callback(r.kind, r.payload, r.userWord, r.value);
}

void SGraphic::ExecTriggerPass(SGraphic* /*graphic*/, const uint8_t* record, uint32_t size)
{
    STriggerPassRecord r;
    if (SReadRecord(record, size, &r))
        Deliver(r);
}

void SGraphic::ExecEffectEnd(SGraphic* /*graphic*/, const uint8_t* record, uint32_t size)
{
    SEffectEndRecord r;
    if (SReadRecord(record, size, &r) && r.callback != nullptr)
        r.callback(SNOTIFY_KIND_EFFECT_END, r.userWord, r.payload, 0);
}

void SGraphic::ExecDamageNotify(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SDamageNotifyRecord r;
    if (!SReadRecord(record, size, &r) || r.callback == nullptr)
        return;
    // The callback runs first, so the logic hears of the damage even when the owner id is -1. An
    // effect follows only if it returns nonzero and there is an owner.
    if (r.callback(SNOTIFY_KIND_DAMAGE, r.userWord, r.payload, r.value) == 0 || r.ownerId == -1)
        return;
    // The effect is created with the commands, which run under the scene lock when threaded.
    // Unthreaded, PostCommandRecord runs ExecDamageRepresent before it returns.
    SDamageRepresentRecord command;
    command.header = {&SGraphic::ExecDamageRepresent, 0};
    command.ownerId = r.ownerId;
    command.effect = r.effect;
    graphic->PostCommandRecord(&command, static_cast<uint32_t>(sizeof(command)), 0,
                               "ThreadDmgRepresentCallBackWhenPlayEffect");
}

void SGraphic::ExecDamageRepresent(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    SDamageRepresentRecord r;
    if (!SReadRecord(record, size, &r))
        return;
    // The owner travels as an id, not a pointer, because its node may be gone by the time the
    // command runs; then no effect is created. Nodes that are not skeletal instances are passed
    // over too.
    auto found = graphic->m_nodes.find(static_cast<uint32_t>(r.ownerId));
    if (found == graphic->m_nodes.end() || found->second == nullptr ||
        found->second->IsKindOf(SCRuntime::FindClass("SSkeletalInstance")) == 0)
        return;
    ISkeletalInstance* instance = dynamic_cast<ISkeletalInstance*>(found->second);
    if (instance == nullptr)
        return;
    SDamageEffectData& effect = r.effect;
    // Ends both names within their arrays before they are used as C strings.
    effect.effectName[sizeof(effect.effectName) - 1] = '\0';
    effect.secondName[sizeof(effect.secondName) - 1] = '\0';
    const SVector3 position{effect.position[0], effect.position[1], effect.position[2]};
    instance->CreateTriggerEffect(effect.effectName, effect.secondName, position, effect.value,
                                  effect.scale);
}

void SGraphic::ExecForwardEffect(SGraphic* graphic, const uint8_t* record, uint32_t /*size*/)
{
    // The callback gets the raw record, header included, as both arguments. ExecuteCallbacks
    // reuses that buffer for the next record, so the pointer must not be kept.
    const SEffectCallBack callback = graphic->m_effectCallback.load();
    if (callback != nullptr)
        callback(record, record);
}
