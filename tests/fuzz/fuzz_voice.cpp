#include <string>

#include "client/gameios/voice/Decapsulator.h"
#include "tests/fuzz/TFuzzTarget.h"

// Voice files as the voice server delivers them: Speex packets in Ogg pages,
// read by the voice file reader (header and comment pages, a fresh decoder
// for every audio page, the caps on packet size and decoded length).
TFUZZ_TARGET(voice)
{
    if (size > static_cast<size_t>(Decapsulator::MAX_FILE_BYTES))
        return;
    Decapsulator reader(TFuzzWriteFile("voice.spx", data, size));
    reader.decodeForTest(std::string(reinterpret_cast<const char*>(data), size));
    TFUZZ_CHECK(!reader.isPlaying());
}
