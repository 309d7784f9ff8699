// The facade's trigger request records read into their fields.
#include "engine/scene/skeletal/instance/notify/SSkelTriggerRequests.h"

#include <cstring>

namespace
{
// Bytes of a name in the requests.
constexpr size_t REQUEST_NAME_BYTES = 64;

template <class T> T RequestValue(const uint8_t* bytes)
{
    T value{};
    std::memcpy(&value, bytes, sizeof(value));
    return value;
}

// The notify requests' names travel with at most 63 characters.
std::string NotifyRequestName(const uint8_t* bytes)
{
    char name[REQUEST_NAME_BYTES + 1] = {};
    std::memcpy(name, bytes, REQUEST_NAME_BYTES);
    name[REQUEST_NAME_BYTES - 1] = '\0';
    return name;
}

// The seek and collision requests' names may fill all 64 bytes.
std::string FullRequestName(const uint8_t* bytes)
{
    char name[REQUEST_NAME_BYTES + 1] = {};
    std::memcpy(name, bytes, REQUEST_NAME_BYTES);
    return name;
}
} // namespace

SNotifyCallbackRequest SNotifyCallbackRequest::Read(const uint8_t* bytes)
{
    // {callback, second function, two user words, action name[64], target id, value, effect
    // flags, notify index, 12 bytes of zero, flags, three names[64]}
    SNotifyCallbackRequest request;
    request.callback.function = RequestValue<uint64_t>(bytes);
    request.secondFunction = RequestValue<uint64_t>(bytes + 8);
    request.callback.user0 = RequestValue<uint64_t>(bytes + 16);
    request.callback.user1 = RequestValue<uint64_t>(bytes + 24);
    request.actionName = NotifyRequestName(bytes + 32);
    request.targetId = RequestValue<int32_t>(bytes + 96);
    request.value = RequestValue<uint32_t>(bytes + 100);
    request.effectFlags = RequestValue<uint32_t>(bytes + 104);
    request.notifyIndex = RequestValue<int32_t>(bytes + 108);
    request.flags = RequestValue<uint32_t>(bytes + 124);
    request.effectName = NotifyRequestName(bytes + 128);
    request.hitEffectName = NotifyRequestName(bytes + 192);
    request.flyEffectName = NotifyRequestName(bytes + 256);
    return request;
}

SNotifyPropertyRequest SNotifyPropertyRequest::Read(const uint8_t* bytes)
{
    // {property kind, flags, action name[64], value text[64], (2 bytes), logic position[3],
    // notify index}
    SNotifyPropertyRequest request;
    request.property = bytes[0];
    request.flags = bytes[1];
    request.actionName = NotifyRequestName(bytes + 2);
    request.value = NotifyRequestName(bytes + 66);
    for (int i = 0; i < 3; ++i)
        request.logicPosition[i] = RequestValue<int32_t>(bytes + 132 + 4 * i);
    request.notifyIndex = RequestValue<uint32_t>(bytes + 144);
    return request;
}

SSeekFrameRequest SSeekFrameRequest::Read(const uint8_t* bytes)
{
    // {action name[64], frame, mode, transition flag}
    SSeekFrameRequest request;
    request.actionName = FullRequestName(bytes);
    request.frame = RequestValue<uint32_t>(bytes + REQUEST_NAME_BYTES);
    request.mode = RequestValue<int32_t>(bytes + REQUEST_NAME_BYTES + 4);
    request.transition = RequestValue<int32_t>(bytes + REQUEST_NAME_BYTES + 8);
    return request;
}

SCollisionStateRequest SCollisionStateRequest::Read(const uint8_t* bytes)
{
    SCollisionStateRequest request;
    request.actionName = FullRequestName(bytes);
    return request;
}
