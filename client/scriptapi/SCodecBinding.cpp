#include "client/scriptapi/SCodecBinding.h"

#include "engine/base/codec/SBase64.h"

void SBase64ScriptEncode(SPBYTE out, uint32_t& outLen, SPBYTE data, uint32_t dataLen)
{
    SBase64Encode(out, &outLen, data, dataLen);
}

void SBase64ScriptDecode(SPBYTE out, uint32_t& outLen, SPBYTE text, uint32_t textLen)
{
    SBase64Decode(out, &outLen, text, textLen);
}
