#include "ui/gameui/scriptapi/controller/ControllerBind.h"

#include <cstdint>

#include "ui/gameui/manager/SUIAppController.h"

const char* SUIAppControllerScriptText(const char*& text)
{
    if (text == nullptr)
        text = "";
    return text;
}

namespace
{
const char* Text(const char*& text)
{
    return SUIAppControllerScriptText(text);
}
} // namespace

void SUIAppControllerScriptOpenIE(SUIAppController* self, const char*& url, unsigned int web)
{
    self->OpenIE(Text(url), static_cast<int32_t>(web));
}

void SUIAppControllerScriptSetCursor(SUIAppController* self, const char*& name)
{
    self->SetCursor(Text(name));
}

void SUIAppControllerScriptOpenInputBox(SUIAppController* self, unsigned int show,
                                        const char*& text, unsigned int mask)
{
    self->OpenInputBox(static_cast<int32_t>(show), Text(text), static_cast<int32_t>(mask));
}

void SUIAppControllerScriptSetCursorImage(SUIAppController* self, const char*& name,
                                          const char*& file)
{
    self->SetCursorImage(Text(name), Text(file));
}

void SUIAppControllerScriptSetIMEByName(SUIAppController* self, const char*& name)
{
    self->SetIMEByName(Text(name));
}

void SUIAppControllerScriptSetIEWindowURL(SUIAppController* self, const char* url)
{
    self->SetIEWindowURL(Text(url));
}

void SUIAppControllerScriptSetIEWindowAccount(SUIAppController* self, const char* account)
{
    self->SetIEWindowAccount(Text(account));
}

std::string SUIAppControllerScriptUrlEscape(SUIAppController* self, const char*& text)
{
    return self->UrlEscape(Text(text));
}

void SUIAppControllerScriptSetUIntConfig(SUIAppController* self, const char*& section,
                                         const char*& key, unsigned int value)
{
    self->SetUIntConfig(Text(section), Text(key), value);
}

void SUIAppControllerScriptSetStringConfig(SUIAppController* self, const char*& section,
                                           const char*& key, const char*& value)
{
    self->SetStringConfig(Text(section), Text(key), Text(value));
}

void SUIAppControllerScriptInitVoice(SUIAppController* self, const char*& gameId,
                                     const char*& userId, const char*& url)
{
    self->InitVoice(Text(gameId), Text(userId), Text(url));
}

void SUIAppControllerScriptStartPlay(SUIAppController* self, int type, const char*& voiceId)
{
    self->StartPlay(type, Text(voiceId));
}

void SUIAppControllerScriptUploadRecord(SUIAppController* self, int type, const char*& voiceId)
{
    self->UploadRecord(type, Text(voiceId));
}

void SUIAppControllerScriptClearRecord(SUIAppController* self, int type, const char*& voiceId)
{
    self->ClearRecord(type, Text(voiceId));
}

void SUIAppControllerScriptSDKInit(SUIAppController* self, const char*& text1, const char*& text2,
                                   const char*& text3, const char*& text4, const char*& text5)
{
    self->SDKInit(Text(text1), Text(text2), Text(text3), Text(text4), Text(text5));
}

void SUIAppControllerScriptSDKLogin(SUIAppController* self, const char*& text)
{
    self->SDKLogin(Text(text));
}

void SUIAppControllerScriptSDKUserCenter(SUIAppController* self, const char*& text)
{
    self->SDKUserCenter(Text(text));
}

void SUIAppControllerScriptSDKEnterBBS(SUIAppController* self, const char*& text)
{
    self->SDKEnterBBS(Text(text));
}

void SUIAppControllerScriptSDKUserFeedback(SUIAppController* self, const char*& text)
{
    self->SDKUserFeedback(Text(text));
}

void SUIAppControllerScriptPayment(SUIAppController* self, const char** const texts[], size_t count)
{
    const char* all[11] = {"", "", "", "", "", "", "", "", "", "", ""};
    for (size_t i = 0; i < count && i < 11; ++i)
        all[i] = Text(*texts[i]);
    self->SDKPayment(all[0], all[1], all[2], all[3], all[4], all[5], all[6], all[7], all[8], all[9],
                     all[10]);
}

void SUIAppControllerScriptSDKLogout(SUIAppController* self, const char*& text)
{
    self->SDKLogout(Text(text));
}

void SUIAppControllerScriptAppStoreSDKInit(SUIAppController* self, const char*& text)
{
    self->AppStoreSDKInit(Text(text));
}

void SUIAppControllerScriptAppStoreSDKUserInit(SUIAppController* self, const char*& text1,
                                               const char*& text2, const char*& text3,
                                               const char*& text4)
{
    self->AppStoreSDKUserInit(Text(text1), Text(text2), Text(text3), Text(text4));
}

void SUIAppControllerScriptAppStoreSDKAlertInfo(SUIAppController* self, const char*& text1,
                                                const char*& text2)
{
    self->AppStoreSDKAlertInfo(Text(text1), Text(text2));
}

void SUIAppControllerScriptAppStoreSDKPayment(SUIAppController* self, const char*& text1,
                                              const char*& text2, const char*& text3,
                                              const char*& text4, const char*& text5)
{
    self->AppStoreSDKPayment(Text(text1), Text(text2), Text(text3), Text(text4), Text(text5));
}

void SUIAppControllerScriptSysTriggerURL(SUIAppController* self, const char*& url)
{
    self->SysTriggerURL(Text(url));
}

void SUIAppControllerScriptSDKReAuth(SUIAppController* self, const char*& text1, const char*& text2)
{
    self->SDKReAuth(Text(text1), Text(text2));
}
