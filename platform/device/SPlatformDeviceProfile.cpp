/*
 * Fills a device profile from JSON and passes its screen values on to SPlatformScreen. Load reads
 * the file and leaves the rest to Parse, which sends each key through ReadKey into a copy of the
 * record and assigns the copy back only when all keys were accepted. ReadKey picks the type and
 * inclusive range for a key and relies on the small readers to check them.
 */
#include "platform/device/SPlatformDeviceProfile.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/SPlatformScreen.h"
#include "platform/SPlatformTextFile.h"

namespace
{
using Json = nlohmann::json;

bool ReadInt(const Json& value, int32_t low, int32_t high, int32_t* out)
{
    if (!value.is_number_integer())
        return false;
    // The range is checked at 64 bits, before narrowing: 4294967297 is refused here, where a cast
    // made first would turn it into 1.
    const int64_t number = value.get<int64_t>();
    if (number < low || number > high)
        return false;
    *out = static_cast<int32_t>(number);
    return true;
}

bool ReadFloat(const Json& value, float low, float high, float* out)
{
    if (!value.is_number())
        return false;
    const double number = value.get<double>();
    if (!std::isfinite(number) || number < low || number > high)
        return false;
    *out = static_cast<float>(number);
    return true;
}

bool ReadText(const Json& value, std::string* out)
{
    if (!value.is_string())
        return false;
    *out = value.get<std::string>();
    return true;
}

// Reads one key into `profile`; an empty text, or the reason for refusing.
std::string ReadKey(const std::string& key, const Json& value, SPlatformDeviceProfile* profile)
{
    // A reader leaves its field alone when it refuses a value. The system version is the
    // exception: an empty text is stored and then refused, which is harmless because the caller
    // drops the whole copy.
    bool good = false;
    if (key == "idiom")
        good = ReadInt(value, -1, 100, &profile->Idiom);
    else if (key == "scale")
        good = ReadFloat(value, 0.0f, 16.0f, &profile->Scale);
    else if (key == "width")
        good = ReadFloat(value, 1.0f, 16384.0f, &profile->Width);
    else if (key == "height")
        good = ReadFloat(value, 1.0f, 16384.0f, &profile->Height);
    else if (key == "systemVersion")
        good = ReadText(value, &profile->SystemVersion) && !profile->SystemVersion.empty();
    else if (key == "model")
        good = ReadText(value, &profile->Model);
    else if (key == "netState")
        good = ReadInt(value, -1, 2, &profile->NetState);
    else if (key == "orientation")
        good = ReadInt(value, 0, 6, &profile->Orientation);
    else
        return "unknown key \"" + key + "\"";
    return good ? std::string() : "bad value of \"" + key + "\"";
}
} // namespace

uint32_t SPlatformDeviceProfile::Load(const char* path, std::string* error)
{
    std::string text;
    if (SPlatformReadTextFile(path, &text, error) == 0)
        return 0;
    return Parse(text, path, error);
}

uint32_t SPlatformDeviceProfile::Parse(const std::string& text, const char* name,
                                       std::string* error)
{
    const std::string fileName = name != nullptr ? name : "";
    // No exceptions: a parse error gives a discarded value.
    const Json root = Json::parse(text, nullptr, false);
    std::string reason;
    // Starting from the current values lets omitted keys keep them. With {"height": 768, "width":
    // 0} the height reaches the copy, the width is below 1 and refused, and this record still has
    // its old height.
    SPlatformDeviceProfile read = *this;
    if (root.is_discarded())
        reason = "not valid JSON";
    else if (!root.is_object())
        reason = "not a JSON object";
    else
        for (auto item = root.begin(); item != root.end() && reason.empty(); ++item)
            reason = ReadKey(item.key(), item.value(), &read);
    if (!reason.empty())
    {
        if (error != nullptr)
            *error = fileName + ": " + reason;
        return 0;
    }
    *this = read;
    return 1;
}

void SPlatformDeviceProfile::ApplyToScreen() const
{
    SPlatformScreen::Facts facts;
    // A scale of 0 means that the screen cannot tell: the facts then carry 1.0 as a usable factor,
    // with AnswersScale 0 to mark it as not reported.
    facts.Scale = Scale > 0.0f ? Scale : 1.0f;
    facts.AnswersScale = Scale > 0.0f ? 1 : 0;
    // The status bar is hidden: the application frame is the whole screen.
    facts.AppFrameWidth = Width;
    facts.AppFrameHeight = Height;
    SPlatformScreen::SetMain(facts);
}
