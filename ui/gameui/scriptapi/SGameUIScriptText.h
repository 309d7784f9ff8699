#pragma once

// Texts that scripts hand to the game UI's bindings and that come back to the script after
// the call: a nil text (null) is the empty text, both for the call and for what comes back.
// UI thread only.
inline const char* SGameUIScriptText(const char*& text)
{
    if (text == nullptr)
        text = "";
    return text;
}
