#pragma once

#include <ogg/ogg.h>

#include <cstdint>
#include <string>

class Encapsulator;

/// The encoding task of one voice file: writes the header and comment pages, then encodes the
/// writer's frames with Speex (quality 4) into one Ogg packet each and appends every page to the
/// file as soon as libogg closes it. The newest audio packet is held back until the next one
/// arrives, so that the last one can carry the end-of-stream flag when the input ends.
///
/// Threads: writeHeaderWithComment on the writer's caller (main) thread before the task starts;
/// main and everything it calls on the writer's worker thread.
class EncapsulatingOperation
{
public:
    /// Samples of one frame, and the granule positions between two audio packets.
    static constexpr int64_t FRAME_SAMPLES = 160;
    /// Bytes of the header packet.
    static constexpr uint32_t HEADER_BYTES = 80;

    /// A task of the writer `parent` (not owned; the writer joins the task before it ends)
    /// with a stream of a new serial number.
    explicit EncapsulatingOperation(Encapsulator* parent);
    ~EncapsulatingOperation();
    EncapsulatingOperation(const EncapsulatingOperation&) = delete;
    EncapsulatingOperation& operator=(const EncapsulatingOperation&) = delete;

    /// The task body: encodes frames until the input ends or the file is abandoned, then
    /// (unless abandoned) writes the last page and reports the end to the writer.
    void main();
    /// Writes the header page and the comment page with the vendor text `comment`.
    void writeHeaderWithComment(const std::string& comment);
    /// Takes one encoded frame as the next audio packet.
    void inputOggPacketFromSpeexData(const std::string& data);
    /// Writes the pages libogg has completed.
    void checkPageSufficient();
    /// Writes pages: with `force` or `endOfStream` everything pending, otherwise only complete
    /// pages.
    void outputAPage(bool force, bool endOfStream);
    /// Appends the bytes to the writer's file, creating it when missing.
    void writeDataToFile(const std::string& data);

private:
    // Puts the held-back audio packet into the stream.
    void submitHeldPacket(bool endOfStream);

    Encapsulator* m_parent; // not owned
    ogg_stream_state m_oggStreamState;
    ogg_page m_oggPage;
    int64_t m_packetCount = 0;
    int64_t m_granulepos = 0;
    std::string m_heldPacket;
    int64_t m_heldPacketNo = 0;
    int64_t m_heldGranulepos = 0;
    bool m_hasHeldPacket = false;
};
