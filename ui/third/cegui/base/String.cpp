/*
 * Keeps text as UTF-32 code points in reference-counted blocks that copies share until one of them
 * is edited. Edits come down to splice, which builds a new block from the kept parts and the new
 * code points and then lets go of the old one; grow does the same for a plain change of size.
 * UTF-8 input is decoded on the way in, while char and std::string input turns each byte into one
 * code point. c_str encodes back into a buffer that belongs to the shared block and is rewritten
 * without a lock. Bad indexes and counts are logged, and the call then leaves the text alone or
 * returns a fallback such as 0 or npos.
 */
#include "ui/third/cegui/base/String.h"

#include "engine/script/SScriptGrowth.h"
#include "ui/third/cegui/base/LogRoute.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>

namespace CEGUI
{
namespace
{
// Lengths from 2^62 - 1 up are refused: four bytes per code point must still
// fit a size_t together with the fixed fields.
constexpr String::size_type STRING_TOO_BIG = 4611686018427387903ull;

const char* const MSG_INDEX_STRING = "Index is out of range for CEGUI::String";
const char* const MSG_INDEX_STRING_OBJECT = "Index is out of range for CEGUI::String object";
const char* const MSG_INDEX_THIS_STRING = "Index is out of range for this CEGUI::String";
const char* const MSG_INDEX_STD = "Index is out of range for std::string";
const char* const MSG_INDEX_STD_OBJECT = "Index is out of range for std::string object";
const char* const MSG_COUNT_NPOS = "Code point count can not be 'npos'";
const char* const MSG_UTF8_NPOS = "Length for utf8 encoded string can not be 'npos'";
const char* const MSG_CHARS_NPOS = "Length for char array can not be 'npos'";
const char* const MSG_TOO_BIG = "Resulting CEGUI::String would be too big";

// The shared empty representation with room for its one code point (the
// terminator). Constant-initialised, so Strings made by other static
// initialisers find it ready.
struct EmptyRepStorage
{
    StringRep rep;
    utf32 terminator;
};
// The hash starts as 0 and not stale, which is right for a text without code points:
// hashCodePoints returns its starting 0 when there is nothing to walk.
EmptyRepStorage g_emptyRep = {{1, 0, 1, nullptr, 0, 0, 0, 0, 0}, 0};
static_assert(offsetof(EmptyRepStorage, terminator) == sizeof(StringRep),
              "code points must follow the representation's fields");

// The address itself is the mark of the shared empty text: ReleaseRep, makeUnique, c_str and
// GetUsedBytes compare a representation with it.
StringRep* emptyRep()
{
    return &g_emptyRep.rep;
}

// Logging does not end the caller's work, so callers follow it with a return of their own fallback
// value.
void logFailure(const char* message)
{
    logThroughRoute(message);
}

// `reserve` includes the terminator, so a text of n code points asks for n + 1. ReleaseRep works
// out the size to free from the same field, so `reserve` must keep the value the block was
// allocated with.
size_t repBytes(size_t reserve)
{
    return sizeof(StringRep) + reserve * sizeof(utf32);
}

// A block of `bytes`: inside a script's growth, when `countable`, one that counts against its
// state (std::bad_alloc past its limit), else malloc's (null when it cannot be had). `counted`
// tells which.
void* allocBlock(size_t bytes, bool& counted, bool countable = true)
{
    counted = countable && SScriptGrowth::IsGrowing();
    return counted ? SScriptGrowth::Allocate(bytes) : std::malloc(bytes);
}

// The flag has to be the one allocBlock gave for this block. Asking SScriptGrowth::IsGrowing again
// would not do, because a block taken during a script's growth can be freed after that growth has
// ended.
void freeBlock(void* block, size_t bytes, bool counted)
{
    if (counted)
        SScriptGrowth::Free(block, bytes);
    else
        std::free(block);
}

// One exact block: the fields and `reserve` code points; null when it cannot
// be had.
StringRep* allocRep(size_t reserve)
{
    // Close to STRING_TOO_BIG, four bytes per code point plus the fields can still exceed
    // SIZE_MAX. Without this test repBytes would wrap to a small number and the block would be too
    // short for its text.
    if (reserve > (SIZE_MAX - sizeof(StringRep)) / sizeof(utf32))
        return nullptr;
    bool counted = false;
    void* block = allocBlock(repBytes(reserve), counted);
    if (block == nullptr)
        return nullptr;
    // The new block has one owner, length 0 and a stale hash. Its code points are uninitialised:
    // the caller writes them, the terminator and the length before it puts the block in d_rep.
    return new (block) StringRep{
        1, 0, reserve, nullptr, 0, 0, 0, 1, counted ? StringRep::COUNTED_REP : uint8_t(0)};
}

void freeUtf8Buffer(StringRep* rep)
{
    // Size and flag are read here before they are cleared below, since a counted block is given
    // back with the byte count it was taken with. utf8DataLength is not touched; c_str sets it
    // again.
    freeBlock(rep->utf8Buffer, rep->utf8BufferSize, (rep->counted & StringRep::COUNTED_UTF8) != 0);
    rep->utf8Buffer = nullptr;
    rep->utf8BufferSize = 0;
    rep->counted &= static_cast<uint8_t>(~StringRep::COUNTED_UTF8);
}

// Appends the UTF-8 bytes of `cp` through `put`. The lead byte of the 4-byte
// form keeps four bits: it is the byte that the cut to 8 bits leaves.
template <typename Put> void forEachUtf8Byte(utf32 cp, Put put)
{
    if (cp < 0x80)
    {
        put(cp);
    }
    else if (cp < 0x800)
    {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
    else
    {
        put(0xF0 | ((cp >> 18) & 0x0F));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

// Runs h = h * 31 + byte over the UTF-8 form without storing that form anywhere. "ab" gives 97 *
// 31 + 98 = 3105; larger texts wrap modulo 2^32.
uint32 hashCodePoints(const utf32* cps, size_t count)
{
    uint32 h = 0;
    for (size_t i = 0; i < count; ++i)
        forEachUtf8Byte(cps[i], [&h](utf32 byte) { h = h * 31u + (byte & 0xFFu); });
    return h;
}

// `dest` needs room for encoded_size(cps, count) bytes. No zero byte is added; c_str does that
// itself.
size_t encodeUtf8(const utf32* cps, size_t count, utf8* dest)
{
    utf8* out = dest;
    for (size_t i = 0; i < count; ++i)
        forEachUtf8Byte(cps[i], [&out](utf32 byte) { *out++ = static_cast<utf8>(byte); });
    return static_cast<size_t>(out - dest);
}

// Reads one code point with the toolkit's lenient decoder (a lead byte below
// 0xE0 takes one continuation byte, below 0xF0 two, else three). Bytes that
// are missing read as 0: with `end` set, past `end`; without it, at the zero
// byte, which is never stepped over.
utf32 decodeOne(const utf8*& p, const utf8* end)
{
    // A missing byte yields 0 and leaves `p` where it is, so the cut sequence 0xE2 0x82 decodes to
    // 0x2080 and the next call does not start beyond the text.
    auto next = [&p, end]() -> utf32
    {
        if (end != nullptr ? p >= end : *p == 0)
            return 0;
        return *p++ & 0x3Fu;
    };
    if (end == nullptr && *p == 0)
        return 0;
    // With `end` set, the lead byte is read without a test. Callers therefore loop over the count
    // from encoded_size(bytes, length), where each counted code point has its lead byte inside the
    // range.
    const utf32 cu = *p++;
    if (cu < 0x80)
        return cu;
    // The lead byte alone decides how many bytes are taken; the following ones are not tested for
    // the 10xxxxxx pattern. encoded_size steps by the same thresholds, which keeps the counted and
    // the decoded code points in step.
    if (cu < 0xE0)
    {
        utf32 cp = (cu & 0x1F) << 6;
        return cp | next();
    }
    if (cu < 0xF0)
    {
        utf32 cp = (cu & 0x0F) << 12;
        cp |= next() << 6;
        return cp | next();
    }
    utf32 cp = (cu & 0x07) << 18;
    cp |= next() << 12;
    cp |= next() << 6;
    return cp | next();
}

// Whether all `count` bytes are below 0x80, each of them a code point of its own.
bool isAscii(const utf8* bytes, size_t count)
{
    // Or-ing the bytes together keeps any set high bit, so one comparison at the end covers them
    // all. A count of 0 gives true without reading `bytes`, which lets a null text of length 0
    // pass.
    utf8 any = 0;
    for (size_t i = 0; i < count; ++i)
        any |= bytes[i];
    return any < 0x80;
}

// -1, 0 or 1: code points in order, then the shorter first.
int compareCodePoints(const utf32* a, size_t lenA, const utf32* b, size_t lenB)
{
    // Values are compared as unsigned numbers, so U+0041 comes before U+0100. FastLessCompare can
    // order the same pair the other way.
    const size_t n = std::min(lenA, lenB);
    for (size_t i = 0; i < n; ++i)
    {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    return lenA < lenB ? -1 : (lenA == lenB ? 0 : 1);
}

// Going through unsigned char matters where char is signed: the byte 0xE9 becomes U+00E9, whereas
// a direct cast would give 0xFFFFFFE9.
utf32 byteCodePoint(char c)
{
    return static_cast<utf32>(static_cast<unsigned char>(c));
}

// A null text counts as empty. The overloads that measure their argument here then pass a length
// of 0, and their loops do not touch the pointer.
size_t textLength(const char* text)
{
    return text == nullptr ? 0 : std::strlen(text);
}

size_t textLength(const utf8* text)
{
    return textLength(reinterpret_cast<const char*>(text));
}
} // namespace

const String::size_type String::npos = static_cast<String::size_type>(-1);

// A strict order that is quick to compute but not alphabetical, and different from operator< on
// Strings, which goes by hash. A container sorted with one of them must not be searched with the
// other.
bool String::FastLessCompare::operator()(const String& a, const String& b) const
{
    const size_type la = a.length();
    const size_type lb = b.length();
    // Length decides first, so "zz" comes before "aaa" without looking at a single code point.
    if (la != lb)
        return la < lb;
    // The order of the code points' bytes as they lie in memory (what a byte comparison of
    // the two texts gives), found at the first code point that differs: names in a registry
    // share long beginnings, and this walk costs less than a library call for each.
    const utf32* pa = a.ptr();
    const utf32* pb = b.ptr();
    for (size_type i = 0; i < la; ++i)
    {
        if (pa[i] == pb[i])
            continue;
        // The byte order of the machine shows here: on a little-endian one U+0100 is 00 01 00 00
        // and sorts before U+0041, 41 00 00 00. The order should not be relied on in data moved
        // between platforms.
        unsigned char ba[sizeof(utf32)];
        unsigned char bb[sizeof(utf32)];
        std::memcpy(ba, &pa[i], sizeof ba);
        std::memcpy(bb, &pb[i], sizeof bb);
        for (size_t j = 0; j < sizeof ba; ++j)
        {
            if (ba[j] != bb[j])
                return ba[j] < bb[j];
        }
    }
    // Equal texts must give false both ways round, or an ordered container could not recognise
    // them as the same key.
    return false;
}

// ---------------------------------------------------------------------------
// Representation management.

const StringRep* String::getEmptyRep()
{
    return emptyRep();
}

void String::ReleaseRep(StringRep* rep)
{
    // The shared empty representation is static; its own count keeps it above zero, and the
    // check keeps a miscounted release from handing it to free.
    if (--rep->refCount == 0 && rep != emptyRep())
    {
        // The UTF-8 buffer is a separate block with its own size and counted flag, both recorded
        // in `rep`, so it has to go first.
        if (rep->utf8Buffer != nullptr)
            freeUtf8Buffer(rep);
        // Taken before the destructor call, after which the fields may no longer be read.
        const size_t bytes = repBytes(rep->reserve);
        const bool counted = (rep->counted & StringRep::COUNTED_REP) != 0;
        rep->~StringRep();
        freeBlock(rep, bytes, counted);
    }
}

// Needs no allocation and so cannot run out of memory. For a String that is already empty, the
// added and the released count cancel out.
void String::setEmpty()
{
    StringRep* old = d_rep;
    ++emptyRep()->refCount;
    d_rep = emptyRep();
    ReleaseRep(old);
}

// Moves the text to a new block with room for `n` code points and the terminator, cutting it when
// `n` is below the length. It also serves to get a private copy, with `n` equal to the length.
// False means the text is as it was.
bool String::grow(size_type n)
{
    if (n >= STRING_TOO_BIG)
    {
        logFailure(MSG_TOO_BIG);
        return false;
    }
    if (n == 0)
    {
        setEmpty();
        return true;
    }
    StringRep* rep = allocRep(n + 1);
    if (rep == nullptr)
        return false;
    // With "hello" and n = 3, keep is 3 and the text becomes "hel"; with n = 10 the length stays 5
    // while the block has room for 11 code points.
    const size_type keep = std::min<size_type>(d_rep->length, n);
    std::memcpy(rep->codePoints(), d_rep->codePoints(), keep * sizeof(utf32));
    rep->codePoints()[keep] = 0;
    rep->length = keep;
    // The UTF-8 buffer stays with the old block, so a pointer from an earlier c_str call ends here
    // unless another String still shares that block.
    StringRep* old = d_rep;
    d_rep = rep;
    ReleaseRep(old);
    return true;
}

// Replaces `len` code points at `idx` by `num` new ones, which `fill` writes at the address it is
// given. Callers must have clamped idx and len to the text, as nothing here checks them. "hello"
// with idx 1, len 3 and the two code points "ey" keeps 2, has a new length of 4 and gives "heyo".
template <typename Fill> bool String::splice(size_type idx, size_type len, size_type num, Fill fill)
{
    const size_type oldLength = d_rep->length;
    const size_type kept = oldLength - len;
    // Written as a subtraction so that a huge `num`, npos included, cannot wrap the sum: npos + 5
    // would come out as 4 and look harmless.
    if (num >= STRING_TOO_BIG - kept)
    {
        logFailure(MSG_TOO_BIG);
        return false;
    }
    const size_type newLength = kept + num;
    if (newLength == 0)
    {
        setEmpty();
        return true;
    }
    // A new block is made even when this String is the sole owner, so other Strings sharing the
    // old text see no change, and iterators and references into the old block must be taken anew.
    // When memory cannot be had, by a null or by std::bad_alloc, d_rep has not been touched yet.
    StringRep* rep = allocRep(newLength + 1);
    if (rep == nullptr)
        return false;
    // The old representation stays alive until the end: `fill` may read from
    // it (a string inserted into itself).
    utf32* dst = rep->codePoints();
    const utf32* src = d_rep->codePoints();
    std::memcpy(dst, src, idx * sizeof(utf32));
    fill(dst + idx);
    std::memcpy(dst + idx + num, src + idx + len, (oldLength - idx - len) * sizeof(utf32));
    dst[newLength] = 0;
    rep->length = newLength;
    StringRep* old = d_rep;
    d_rep = rep;
    ReleaseRep(old);
    return true;
}

// Called before writable access is handed out, so that a write does not reach the other Strings
// sharing the block. The hash is marked stale at this moment and not at the write itself: a
// reference kept from earlier must not be written once the hash has been read again.
void String::makeUnique()
{
    if (d_rep == emptyRep())
        return;
    if (d_rep->refCount > 1 && !grow(d_rep->length))
        return;
    // The caller may write through what it gets: the text can change.
    d_rep->hashStale = 1;
}

// Turns an iterator pair into the index and length that the other overloads take. A start before
// the text becomes npos, which their index checks refuse, and a reversed pair becomes length 0.
// The iterators must point into the current block, not into one that an earlier edit has replaced.
void String::rangeOf(const_iterator beg, const_iterator end, size_type& idx, size_type& len) const
{
    const difference_type start = beg.get() - ptr();
    const difference_type count = end - beg;
    idx = start < 0 ? npos : static_cast<size_type>(start);
    len = count < 0 ? 0 : static_cast<size_type>(count);
}

// ---------------------------------------------------------------------------
// Construction.

String::String() : d_rep(emptyRep())
{
    ++d_rep->refCount;
}

String::String(const String& str) : d_rep(str.d_rep)
{
    // Copying a String costs one count; the code points stay shared until either side is edited.
    ++d_rep->refCount;
}

// Like the constructors below, it delegates to String() first, so that assign finds a valid
// representation to release. Because the delegated constructor has finished by then, the
// destructor also runs should assign throw std::bad_alloc.
String::String(const String& str, size_type str_idx, size_type str_num) : String()
{
    assign(str, str_idx, str_num);
}

String::String(const std::string& std_str) : String()
{
    assign(std_str);
}

String::String(const std::string& std_str, size_type str_idx, size_type str_num) : String()
{
    assign(std_str, str_idx, str_num);
}

String::String(const utf8* utf8_str) : String()
{
    assign(utf8_str);
}

String::String(const utf8* utf8_str, size_type str_len) : String()
{
    assign(utf8_str, str_len);
}

String::String(size_type num, utf32 code_point) : String()
{
    assign(num, code_point);
}

String::String(const_iterator iter_beg, const_iterator iter_end) : String()
{
    append(iter_beg, iter_end);
}

String::String(const char* cstr) : String()
{
    assign(cstr);
}

String::String(const char* cstr, size_type chars_len) : String()
{
    assign(cstr, chars_len);
}

String::~String()
{
    ReleaseRep(d_rep);
    d_rep = nullptr;
}

// ---------------------------------------------------------------------------
// Size, hash and memory.

void String::reserve(size_type num)
{
    // Zero stands for the current length: the text moves to a block of exactly that size plus the
    // terminator, or to the shared empty representation when there is no text.
    grow(num == 0 ? d_rep->length : num);
}

// The hash is stored in the shared block, so it is worked out once for the Strings that hold it.
// That is why a const method may write here: the text itself does not change.
uint32 String::refreshHash() const
{
    d_rep->hash = hashCodePoints(d_rep->codePoints(), d_rep->length);
    d_rep->hashStale = 0;
    return d_rep->hash;
}

// Follows the same steps as hashCodePoints, so well-formed UTF-8 bytes give the hash of the String
// decoded from them without making that String. The cast keeps bytes from 0x80 up positive; as
// signed chars they would be subtracted.
uint32 String::hashUtf8(const char* bytes, size_type count)
{
    uint32 h = 0;
    for (size_type i = 0; i < count; ++i)
        h = h * 31u + static_cast<unsigned char>(bytes[i]);
    return h;
}

size_t String::GetUsedBytes() const
{
    if (d_rep == emptyRep())
        return 8;
    // A block shared by several Strings is reported in full by every one of them, so adding up the
    // results can exceed the memory in use.
    return d_rep->utf8BufferSize + 4 * d_rep->reserve + 72;
}

// ---------------------------------------------------------------------------
// Comparison.

int String::compare(const String& str) const
{
    // The sign follows the hashes and says nothing about alphabetical order. It agrees with
    // operator< on two Strings, while the overloads below compare code points directly.
    if (d_rep == str.d_rep)
        return 0;
    const uint32 mine = hash();
    const uint32 theirs = str.hash();
    // The hashes as unsigned numbers: a wrapped difference has no consistent
    // sign (a < b < c < a), and ordered tables keyed by names lose entries.
    if (mine != theirs)
        return mine < theirs ? -1 : 1;
    // Equal hashes of different texts must not make different names equal.
    return compareCodePoints(ptr(), length(), str.ptr(), str.length());
}

int String::compare(size_type idx, size_type len, const String& str, size_type str_idx,
                    size_type str_len) const
{
    // An index equal to the length is accepted and means an empty range. A larger one gives 0, the
    // same value as for equal texts, so the index has to be checked beforehand where that
    // difference matters.
    if (length() < idx || str.length() < str_idx)
    {
        logFailure(MSG_INDEX_STRING);
        return 0;
    }
    // Clamping against what is left after idx, rather than adding idx and len, lets npos stand for
    // "to the end" without wrapping.
    len = std::min(len, length() - idx);
    str_len = std::min(str_len, str.length() - str_idx);
    return compareCodePoints(ptr() + idx, len, str.ptr() + str_idx, str_len);
}

int String::compare(const std::string& std_str) const
{
    return compare(0, length(), std_str);
}

int String::compare(size_type idx, size_type len, const std::string& std_str, size_type str_idx,
                    size_type str_len) const
{
    if (length() < idx)
    {
        logFailure(MSG_INDEX_STRING);
        return 0;
    }
    if (std_str.size() < str_idx)
    {
        logFailure(MSG_INDEX_STD);
        return 0;
    }
    len = std::min(len, length() - idx);
    str_len = std::min<size_type>(str_len, std_str.size() - str_idx);
    const utf32* mine = ptr() + idx;
    const size_type n = std::min(len, str_len);
    for (size_type i = 0; i < n; ++i)
    {
        // Bytes are not decoded: a std::string holding 0xC3 0xA9 is compared as U+00C3 U+00A9 and
        // does not equal a String holding U+00E9. The utf8 overloads do decode.
        const utf32 theirs = byteCodePoint(std_str[str_idx + i]);
        if (mine[i] != theirs)
            return mine[i] < theirs ? -1 : 1;
    }
    return len < str_len ? -1 : (len == str_len ? 0 : 1);
}

int String::compare(const utf8* utf8_str) const
{
    // For UTF-8 input encoded_size counts code points, not bytes, which is the unit that str_cplen
    // is in.
    return compare(0, length(), utf8_str, encoded_size(utf8_str));
}

int String::compare(size_type idx, size_type len, const utf8* utf8_str) const
{
    return compare(idx, len, utf8_str, encoded_size(utf8_str));
}

int String::compare(size_type idx, size_type len, const utf8* utf8_str, size_type str_cplen) const
{
    if (length() < idx)
    {
        logFailure(MSG_INDEX_STRING);
        return 0;
    }
    if (str_cplen == npos)
    {
        logFailure(MSG_UTF8_NPOS);
        return 0;
    }
    len = std::min(len, length() - idx);
    const utf32* mine = ptr() + idx;
    const size_type n = std::min(len, str_cplen);
    // The decoder never reads past the text's zero byte: code points claimed
    // beyond it read as 0.
    static const utf8 noText[1] = {0};
    const utf8* p = utf8_str != nullptr ? utf8_str : noText;
    // Decodes one code point at a time beside the walk through this text, so no temporary String
    // is needed and the work stops at the first difference.
    for (size_type i = 0; i < n; ++i)
    {
        const utf32 theirs = decodeOne(p, nullptr);
        if (mine[i] != theirs)
            return mine[i] < theirs ? -1 : 1;
    }
    return len < str_cplen ? -1 : (len == str_cplen ? 0 : 1);
}

int String::compare(const char* cstr) const
{
    // A null `cstr` gets length 0 and compares like an empty text, without being read.
    return compare(0, length(), cstr, textLength(cstr));
}

int String::compare(size_type idx, size_type len, const char* cstr) const
{
    return compare(idx, len, cstr, textLength(cstr));
}

int String::compare(size_type idx, size_type len, const char* cstr, size_type chars_len) const
{
    if (length() < idx)
    {
        logFailure(MSG_INDEX_STRING);
        return 0;
    }
    if (chars_len == npos)
    {
        logFailure(MSG_CHARS_NPOS);
        return 0;
    }
    len = std::min(len, length() - idx);
    const utf32* mine = ptr() + idx;
    const size_type n = std::min(len, chars_len);
    for (size_type i = 0; i < n; ++i)
    {
        const utf32 theirs = byteCodePoint(cstr[i]);
        if (mine[i] != theirs)
            return mine[i] < theirs ? -1 : 1;
    }
    // Reached when the shorter text is a beginning of the longer: "ab" against "abc" gives -1.
    return len < chars_len ? -1 : (len == chars_len ? 0 : 1);
}

// ---------------------------------------------------------------------------
// Element access.

String::reference String::operator[](size_type idx)
{
    // This can move the text to another block, even if the caller just reads the result; on a
    // const String the text stays shared. `idx` is not checked and must be below length(), because
    // the slot after the text holds the terminator.
    makeUnique();
    return d_rep->codePoints()[idx];
}

String::reference String::at(size_type idx)
{
    if (idx >= length())
    {
        logFailure(MSG_INDEX_STRING);
        // A bad index yields a throwaway cell, so a write through the result does no harm to the
        // text. It is set back to 0 on each failing call, which hides what an earlier caller wrote
        // there.
        static utf32 scratch;
        scratch = 0;
        return scratch;
    }
    return (*this)[idx];
}

String::const_reference String::at(size_type idx) const
{
    if (idx >= length())
    {
        logFailure(MSG_INDEX_STRING);
        static const utf32 nothing = 0;
        return nothing;
    }
    return ptr()[idx];
}

// The result points into the shared block: it ends when the last String holding that block lets go
// of it, and a later call can replace the buffer or rewrite it in place.
const char* String::c_str() const
{
    StringRep* rep = d_rep;
    // Measured and encoded again on each call, because code points can be changed in place through
    // operator[] or an iterator: U+0041 turned into U+20AC grows from one byte to three.
    const size_t bytes = encoded_size(rep->codePoints(), rep->length) + 1;
    if (rep->utf8BufferSize < bytes)
    {
        // The new buffer first: a growth refused past its limit leaves the old one as it was.
        // The shared empty text's buffer is made once and kept by no script.
        bool counted = false;
        char* buffer = static_cast<char*>(allocBlock(bytes, counted, rep != emptyRep()));
        if (rep->utf8Buffer != nullptr)
            freeUtf8Buffer(rep);
        // Without memory the caller still gets a readable text, an empty one, instead of null. The
        // old buffer is already gone by now, and freeUtf8Buffer has set its size to 0, so the next
        // call tries again.
        if (buffer == nullptr)
        {
            rep->utf8DataLength = 0;
            return "";
        }
        std::memset(buffer, 0, bytes);
        rep->utf8Buffer = buffer;
        rep->utf8BufferSize = bytes;
        if (counted)
            rep->counted |= StringRep::COUNTED_UTF8;
    }
    encodeUtf8(rep->codePoints(), rep->length, reinterpret_cast<utf8*>(rep->utf8Buffer));
    rep->utf8Buffer[bytes - 1] = 0;
    // Counts the zero byte too: "abc" gives 4.
    rep->utf8DataLength = bytes;
    return rep->utf8Buffer;
}

const utf8* String::data() const
{
    return reinterpret_cast<const utf8*>(c_str());
}

// `buf` needs room for `len` code points or for the rest of the text from `idx`, whichever is
// less. No terminator is written, so the returned count is the way to find the end.
String::size_type String::copy(utf32* buf, size_type len, size_type idx) const
{
    if (length() < idx)
    {
        logFailure(MSG_INDEX_STRING);
        return 0;
    }
    len = std::min(len, length() - idx);
    std::memcpy(buf, ptr() + idx, len * sizeof(utf32));
    return len;
}

// Gives the bytes that the chosen code points take in UTF-8, without a zero byte: U+0061 followed
// by U+00E9 gives 3.
String::size_type String::utf8_stream_len(size_type num, size_type idx) const
{
    if (length() < idx)
    {
        logFailure(MSG_INDEX_STRING_OBJECT);
        return 0;
    }
    return encoded_size(ptr() + idx, std::min(num, length() - idx));
}

// ---------------------------------------------------------------------------
// Assignment.

String& String::operator=(const String& str)
{
    // Count first: assigning a string to itself must not free its text.
    StringRep* rep = str.d_rep;
    ++rep->refCount;
    ReleaseRep(d_rep);
    d_rep = rep;
    return *this;
}

String& String::assign(const String& str, size_type str_idx, size_type str_num)
{
    if (str.length() < str_idx)
    {
        logFailure(MSG_INDEX_STRING_OBJECT);
        return *this;
    }
    str_num = std::min(str_num, str.length() - str_idx);
    // Taking the whole text is a plain copy, which shares the block instead of allocating one. It
    // also makes assigning a String to itself cost nothing.
    if (str_idx == 0 && str_num == str.length())
        return *this = str;
    const utf32* src = str.ptr() + str_idx;
    splice(0, length(), str_num,
           [src, str_num](utf32* dst) { std::memcpy(dst, src, str_num * sizeof(utf32)); });
    return *this;
}

String& String::operator=(const std::string& std_str)
{
    return assign(std_str);
}

String& String::assign(const std::string& std_str, size_type str_idx, size_type str_num)
{
    if (std_str.size() < str_idx)
    {
        logFailure(MSG_INDEX_STD_OBJECT);
        return *this;
    }
    str_num = std::min<size_type>(str_num, std_str.size() - str_idx);
    const char* src = std_str.data() + str_idx;
    // The length is passed along, so zero bytes inside the std::string are kept as code points
    // rather than ending the text.
    return assign(src, str_num);
}

String& String::operator=(const utf8* utf8_str)
{
    return assign(utf8_str);
}

String& String::assign(const utf8* utf8_str)
{
    return assign(utf8_str, textLength(utf8_str));
}

String& String::assign(const utf8* utf8_str, size_type str_num)
{
    if (str_num == npos)
    {
        logFailure(MSG_UTF8_NPOS);
        return *this;
    }
    if (isAscii(utf8_str, str_num))
    {
        // The common text: each byte widens to its code point, no decoding needed.
        splice(0, length(), str_num,
               [utf8_str, str_num](utf32* dst)
               {
                   for (size_type i = 0; i < str_num; ++i)
                       dst[i] = utf8_str[i];
               });
        return *this;
    }
    // splice must know the final size before it calls `fill`, so the text is walked twice: once to
    // count, once to decode. The three bytes 0x61 0xC3 0xA9 count as 2 code points.
    const size_type count = encoded_size(utf8_str, str_num);
    splice(0, length(), count,
           [utf8_str, str_num, count](utf32* dst)
           {
               const utf8* p = utf8_str;
               for (size_type i = 0; i < count; ++i)
                   dst[i] = decodeOne(p, utf8_str + str_num);
           });
    return *this;
}

String& String::operator=(utf32 code_point)
{
    return assign(1, code_point);
}

String& String::assign(size_type num, utf32 code_point)
{
    if (num == npos)
    {
        logFailure(MSG_COUNT_NPOS);
        return *this;
    }
    splice(0, length(), num, [num, code_point](utf32* dst) { std::fill_n(dst, num, code_point); });
    return *this;
}

String& String::operator=(const char* cstr)
{
    return assign(cstr);
}

String& String::assign(const char* cstr)
{
    return assign(cstr, textLength(cstr));
}

String& String::assign(const char* cstr, size_type chars_len)
{
    // No test for npos is needed, since splice refuses a count that large. `cstr` may be this
    // String's own c_str(), whose buffer lives until splice releases the old block at its end.
    splice(0, length(), chars_len,
           [cstr, chars_len](utf32* dst)
           {
               for (size_type i = 0; i < chars_len; ++i)
                   dst[i] = byteCodePoint(cstr[i]);
           });
    return *this;
}

void String::swap(String& str)
{
    // Only the pointers change places, so no count moves and nothing can fail. Iterators and c_str
    // pointers stay with their text, which now belongs to the other String.
    std::swap(d_rep, str.d_rep);
}

// ---------------------------------------------------------------------------
// Appending.

String& String::operator+=(const String& str)
{
    return append(str);
}

String& String::append(const String& str, size_type str_idx, size_type str_num)
{
    if (str.length() < str_idx)
    {
        logFailure(MSG_INDEX_STRING);
        return *this;
    }
    str_num = std::min(str_num, str.length() - str_idx);
    // Adding nothing returns before splice, which would otherwise copy the text to a new block and
    // end the pointers into the old one.
    if (str_num == 0)
        return *this;
    // An empty String that takes a whole text shares the other's block rather than copying it.
    if (empty() && str_idx == 0 && str_num == str.length())
        return *this = str;
    // `str` may be this very String: src then points into the old block, and "ab" appended to
    // itself gives "abab".
    const utf32* src = str.ptr() + str_idx;
    splice(length(), 0, str_num,
           [src, str_num](utf32* dst) { std::memcpy(dst, src, str_num * sizeof(utf32)); });
    return *this;
}

String& String::operator+=(const std::string& std_str)
{
    return append(std_str);
}

String& String::append(const std::string& std_str, size_type str_idx, size_type str_num)
{
    if (std_str.size() < str_idx)
    {
        logFailure(MSG_INDEX_STD);
        return *this;
    }
    str_num = std::min<size_type>(str_num, std_str.size() - str_idx);
    return append(std_str.data() + str_idx, str_num);
}

String& String::operator+=(const utf8* utf8_str)
{
    return append(utf8_str);
}

String& String::append(const utf8* utf8_str)
{
    return append(utf8_str, textLength(utf8_str));
}

String& String::append(const utf8* utf8_str, size_type len)
{
    if (len == npos)
    {
        logFailure(MSG_UTF8_NPOS);
        return *this;
    }
    // Appending is inserting at the end, and inserting is replacing zero code points, so decoding
    // for the three operations sits in one replace overload.
    return insert(length(), utf8_str, len);
}

String& String::operator+=(utf32 code_point)
{
    return append(1, code_point);
}

String& String::append(size_type num, utf32 code_point)
{
    if (num == npos)
    {
        logFailure(MSG_COUNT_NPOS);
        return *this;
    }
    return insert(length(), num, code_point);
}

void String::push_back(utf32 code_point)
{
    append(1, code_point);
}

String& String::append(const_iterator iter_beg, const_iterator iter_end)
{
    const difference_type count = iter_end - iter_beg;
    // An empty or reversed range adds nothing, and the current block stays in use.
    if (count <= 0)
        return *this;
    const size_type num = static_cast<size_type>(count);
    const utf32* src = iter_beg.get();
    splice(length(), 0, num,
           [src, num](utf32* dst) { std::memcpy(dst, src, num * sizeof(utf32)); });
    return *this;
}

String& String::operator+=(const char* cstr)
{
    return append(cstr);
}

String& String::append(const char* cstr)
{
    return append(cstr, textLength(cstr));
}

String& String::append(const char* cstr, size_type chars_len)
{
    if (chars_len == npos)
    {
        logFailure(MSG_CHARS_NPOS);
        return *this;
    }
    return insert(length(), cstr, chars_len);
}

// ---------------------------------------------------------------------------
// Insertion.

String& String::insert(size_type idx, const String& str)
{
    return insert(idx, str, 0, npos);
}

String& String::insert(size_type idx, const String& str, size_type str_idx, size_type str_len)
{
    // With a length of 0 nothing is cut out. An `idx` equal to length() appends; a larger one is
    // logged by replace and nothing is inserted.
    return replace(idx, 0, str, str_idx, str_len);
}

String& String::insert(size_type idx, const std::string& std_str)
{
    return insert(idx, std_str, 0, npos);
}

String& String::insert(size_type idx, const std::string& std_str, size_type str_idx,
                       size_type str_len)
{
    return replace(idx, 0, std_str, str_idx, str_len);
}

String& String::insert(size_type idx, const utf8* utf8_str)
{
    return insert(idx, utf8_str, textLength(utf8_str));
}

String& String::insert(size_type idx, const utf8* utf8_str, size_type len)
{
    return replace(idx, 0, utf8_str, len);
}

String& String::insert(size_type idx, size_type num, utf32 code_point)
{
    return replace(idx, 0, num, code_point);
}

void String::insert(iterator pos, size_type num, utf32 code_point)
{
    insert(indexOf(pos), num, code_point);
}

String::iterator String::insert(iterator pos, utf32 code_point)
{
    // The index is worked out first, because the insertion moves the text to a new block and `pos`
    // would still point into the old one.
    const size_type idx = indexOf(pos);
    insert(idx, 1, code_point);
    // Gives the position of the new code point in the new block. Should the insertion have been
    // refused, the clamp keeps the result from going past the end.
    return begin() + static_cast<difference_type>(std::min(idx, length()));
}

void String::insert(iterator iter_pos, const_iterator iter_beg, const_iterator iter_end)
{
    // The same iterator twice makes an empty range, so the new code points go in before iter_pos
    // and nothing is removed.
    replace(iter_pos, iter_pos, iter_beg, iter_end);
}

String& String::insert(size_type idx, const char* cstr)
{
    return insert(idx, cstr, textLength(cstr));
}

String& String::insert(size_type idx, const char* cstr, size_type chars_len)
{
    return replace(idx, 0, cstr, chars_len);
}

// ---------------------------------------------------------------------------
// Erasing.

void String::clear()
{
    // The block is let go with its reserved room, so the next edit allocates again.
    setEmpty();
}

String& String::erase()
{
    setEmpty();
    return *this;
}

String& String::erase(size_type idx)
{
    return erase(idx, npos);
}

String& String::erase(size_type idx, size_type len)
{
    if (length() < idx)
    {
        logFailure(MSG_INDEX_STRING);
        return *this;
    }
    len = std::min(len, length() - idx);
    // Splicing in zero code points removes the range, so there is nothing for the filler to write.
    // An erase of nothing keeps the block and the iterators into it.
    if (len != 0)
        splice(idx, len, 0, [](utf32*) {});
    return *this;
}

String& String::erase(iterator pos)
{
    // The result is the String, not the next iterator as with the standard containers. A loop that
    // erases has to go by index or take its iterators again.
    return erase(indexOf(pos), 1);
}

String& String::erase(iterator iter_beg, iterator iter_end)
{
    size_type idx = 0;
    size_type len = 0;
    rangeOf(iter_beg, iter_end, idx, len);
    return erase(idx, len);
}

void String::resize(size_type num)
{
    // Padding is with zero code points: length() counts them, but a reader of c_str() stops at the
    // first of them.
    resize(num, utf32());
}

void String::resize(size_type num, utf32 code_point)
{
    // Shortening goes through grow, which copies the first `num` code points to a smaller block.
    // An equal length does nothing.
    if (num < length())
        grow(num);
    else if (num > length())
        append(num - length(), code_point);
}

// ---------------------------------------------------------------------------
// Replacing.

String& String::replace(size_type idx, size_type len, const String& str)
{
    return replace(idx, len, str, 0, npos);
}

String& String::replace(iterator iter_beg, iterator iter_end, const String& str)
{
    size_type idx = 0;
    size_type len = 0;
    rangeOf(iter_beg, iter_end, idx, len);
    return replace(idx, len, str, 0, npos);
}

String& String::replace(size_type idx, size_type len, const String& str, size_type str_idx,
                        size_type str_num)
{
    if (length() < idx || str.length() < str_idx)
    {
        logFailure(MSG_INDEX_STRING);
        return *this;
    }
    str_num = std::min(str_num, str.length() - str_idx);
    // In "hello" with idx 3, a length of npos becomes 2, the code points that are left.
    len = std::min(len, length() - idx);
    if (len == 0 && str_num == 0)
        return *this;
    const utf32* src = str.ptr() + str_idx;
    splice(idx, len, str_num,
           [src, str_num](utf32* dst) { std::memcpy(dst, src, str_num * sizeof(utf32)); });
    return *this;
}

String& String::replace(size_type idx, size_type len, const std::string& std_str)
{
    return replace(idx, len, std_str, 0, npos);
}

String& String::replace(iterator iter_beg, iterator iter_end, const std::string& std_str)
{
    size_type idx = 0;
    size_type len = 0;
    rangeOf(iter_beg, iter_end, idx, len);
    return replace(idx, len, std_str, 0, npos);
}

String& String::replace(size_type idx, size_type len, const std::string& std_str, size_type str_idx,
                        size_type str_num)
{
    if (length() < idx)
    {
        logFailure(MSG_INDEX_STRING);
        return *this;
    }
    if (std_str.size() < str_idx)
    {
        logFailure(MSG_INDEX_STD);
        return *this;
    }
    str_num = std::min<size_type>(str_num, std_str.size() - str_idx);
    // Picks the char overload, which takes a byte for a code point; the pointer would have to be
    // utf8 for the bytes to be decoded.
    return replace(idx, len, std_str.data() + str_idx, str_num);
}

String& String::replace(size_type idx, size_type len, const utf8* utf8_str)
{
    return replace(idx, len, utf8_str, textLength(utf8_str));
}

String& String::replace(iterator iter_beg, iterator iter_end, const utf8* utf8_str)
{
    return replace(iter_beg, iter_end, utf8_str, textLength(utf8_str));
}

String& String::replace(size_type idx, size_type len, const utf8* utf8_str, size_type str_len)
{
    if (length() < idx)
    {
        logFailure(MSG_INDEX_STRING);
        return *this;
    }
    if (str_len == npos)
    {
        logFailure(MSG_UTF8_NPOS);
        return *this;
    }
    len = std::min(len, length() - idx);
    // The two lengths are in different units: `len` counts code points of this text, str_len
    // counts bytes of the input. From here on `count` stands for the input.
    const size_type count = encoded_size(utf8_str, str_len);
    if (len == 0 && count == 0)
        return *this;
    splice(idx, len, count,
           [utf8_str, str_len, count](utf32* dst)
           {
               const utf8* p = utf8_str;
               for (size_type i = 0; i < count; ++i)
                   dst[i] = decodeOne(p, utf8_str + str_len);
           });
    return *this;
}

String& String::replace(iterator iter_beg, iterator iter_end, const utf8* utf8_str,
                        size_type str_len)
{
    size_type idx = 0;
    size_type len = 0;
    rangeOf(iter_beg, iter_end, idx, len);
    return replace(idx, len, utf8_str, str_len);
}

String& String::replace(size_type idx, size_type len, size_type num, utf32 code_point)
{
    if (length() < idx)
    {
        logFailure(MSG_INDEX_STRING);
        return *this;
    }
    if (num == npos)
    {
        logFailure(MSG_COUNT_NPOS);
        return *this;
    }
    len = std::min(len, length() - idx);
    if (len == 0 && num == 0)
        return *this;
    splice(idx, len, num, [num, code_point](utf32* dst) { std::fill_n(dst, num, code_point); });
    return *this;
}

String& String::replace(iterator iter_beg, iterator iter_end, size_type num, utf32 code_point)
{
    size_type idx = 0;
    size_type len = 0;
    rangeOf(iter_beg, iter_end, idx, len);
    return replace(idx, len, num, code_point);
}

String& String::replace(iterator iter_beg, iterator iter_end, const_iterator iter_newBeg,
                        const_iterator iter_newEnd)
{
    size_type idx = 0;
    size_type len = 0;
    rangeOf(iter_beg, iter_end, idx, len);
    // Also catches a begin iterator before the text, for which rangeOf gave npos.
    if (length() < idx)
    {
        logFailure(MSG_INDEX_STRING);
        return *this;
    }
    len = std::min(len, length() - idx);
    const difference_type count = iter_newEnd - iter_newBeg;
    const size_type num = count < 0 ? 0 : static_cast<size_type>(count);
    if (len == 0 && num == 0)
        return *this;
    // The new range may lie inside this String, since splice reads it before the old block is
    // released.
    const utf32* src = iter_newBeg.get();
    splice(idx, len, num, [src, num](utf32* dst) { std::memcpy(dst, src, num * sizeof(utf32)); });
    return *this;
}

String& String::replace(size_type idx, size_type len, const char* cstr)
{
    return replace(idx, len, cstr, textLength(cstr));
}

String& String::replace(iterator iter_beg, iterator iter_end, const char* cstr)
{
    return replace(iter_beg, iter_end, cstr, textLength(cstr));
}

String& String::replace(size_type idx, size_type len, const char* cstr, size_type chars_len)
{
    if (length() < idx)
    {
        logFailure(MSG_INDEX_STRING);
        return *this;
    }
    if (chars_len == npos)
    {
        logFailure(MSG_CHARS_NPOS);
        return *this;
    }
    len = std::min(len, length() - idx);
    if (len == 0 && chars_len == 0)
        return *this;
    splice(idx, len, chars_len,
           [cstr, chars_len](utf32* dst)
           {
               for (size_type i = 0; i < chars_len; ++i)
                   dst[i] = byteCodePoint(cstr[i]);
           });
    return *this;
}

String& String::replace(iterator iter_beg, iterator iter_end, const char* cstr, size_type chars_len)
{
    size_type idx = 0;
    size_type len = 0;
    rangeOf(iter_beg, iter_end, idx, len);
    return replace(idx, len, cstr, chars_len);
}

// ---------------------------------------------------------------------------
// Searching. The UTF-8, std::string and char forms turn their argument into a
// String and search for that.

String::size_type String::find(utf32 code_point, size_type idx) const
{
    // A start at or past the end skips the loop and gives npos, with no entry in the log.
    for (; idx < length(); ++idx)
    {
        if (ptr()[idx] == code_point)
            return idx;
    }
    return npos;
}

String::size_type String::rfind(utf32 code_point, size_type idx) const
{
    if (empty())
        return npos;
    // Brings npos, or any start past the end, back to the last code point. The empty text was
    // turned away above, so the subtraction cannot wrap.
    if (idx >= length())
        idx = length() - 1;
    // The index is unsigned, so the loop tests for 0 before it steps down: position 0 is still
    // looked at, and the wrapped value is not used.
    do
    {
        if (ptr()[idx] == code_point)
            return idx;
    } while (idx-- != 0);
    return npos;
}

String::size_type String::find(const String& str, size_type idx) const
{
    // An empty `str` is found at idx while idx is inside the text. At the end, and so in an empty
    // text too, the answer is npos, where std::string::find would give the end position.
    if (str.empty() && idx < length())
        return idx;
    if (idx < length())
    {
        // The subtraction cannot wrap: `str` has at least one code point here, so the loop ends
        // before idx passes length(). Looking for "lo" in "hello" matches at 3, where 5 - 3 = 2
        // just suffices.
        while (length() - idx >= str.length())
        {
            if (compareCodePoints(ptr() + idx, str.length(), str.ptr(), str.length()) == 0)
                return idx;
            ++idx;
        }
    }
    return npos;
}

String::size_type String::rfind(const String& str, size_type idx) const
{
    if (str.empty())
        return idx < length() ? idx : length();
    if (str.length() <= length())
    {
        // Starts at the last place where `str` still fits: for "lo" in "hello" that is 5 - 2 = 3.
        // Later starts are moved back to it.
        idx = std::min(idx, length() - str.length());
        do
        {
            if (compareCodePoints(ptr() + idx, str.length(), str.ptr(), str.length()) == 0)
                return idx;
        } while (idx-- != 0);
    }
    return npos;
}

String::size_type String::find(const std::string& std_str, size_type idx) const
{
    // The temporary String takes the bytes as code points, so text in UTF-8 beyond ASCII has to be
    // searched for with the utf8 overload.
    return find(String(std_str), idx);
}

String::size_type String::rfind(const std::string& std_str, size_type idx) const
{
    return rfind(String(std_str), idx);
}

String::size_type String::find(const utf8* utf8_str, size_type idx) const
{
    return find(utf8_str, idx, textLength(utf8_str));
}

String::size_type String::rfind(const utf8* utf8_str, size_type idx) const
{
    return rfind(utf8_str, idx, textLength(utf8_str));
}

String::size_type String::find(const utf8* utf8_str, size_type idx, size_type str_len) const
{
    if (str_len == npos)
    {
        logFailure(MSG_UTF8_NPOS);
        return npos;
    }
    // str_len is in bytes, but idx and the result are positions in code points of this text.
    return find(String(utf8_str, str_len), idx);
}

String::size_type String::rfind(const utf8* utf8_str, size_type idx, size_type str_len) const
{
    if (str_len == npos)
    {
        logFailure(MSG_UTF8_NPOS);
        return npos;
    }
    return rfind(String(utf8_str, str_len), idx);
}

String::size_type String::find(const char* cstr, size_type idx) const
{
    return find(cstr, idx, textLength(cstr));
}

String::size_type String::rfind(const char* cstr, size_type idx) const
{
    return rfind(cstr, idx, textLength(cstr));
}

String::size_type String::find(const char* cstr, size_type idx, size_type chars_len) const
{
    if (chars_len == npos)
    {
        logFailure(MSG_CHARS_NPOS);
        return npos;
    }
    return find(String(cstr, chars_len), idx);
}

String::size_type String::rfind(const char* cstr, size_type idx, size_type chars_len) const
{
    if (chars_len == npos)
    {
        logFailure(MSG_CHARS_NPOS);
        return npos;
    }
    return rfind(String(cstr, chars_len), idx);
}

String::size_type String::find_first_of(const String& str, size_type idx) const
{
    for (; idx < length(); ++idx)
    {
        // `str` is used as a set, asked for one code point at a time, so its order and repeats do
        // not matter. An empty set matches nothing and leads to npos.
        if (str.find(ptr()[idx]) != npos)
            return idx;
    }
    return npos;
}

String::size_type String::find_first_not_of(const String& str, size_type idx) const
{
    for (; idx < length(); ++idx)
    {
        // The reverse of the test above: with an empty set the very first code point looked at is
        // already a match.
        if (str.find(ptr()[idx]) == npos)
            return idx;
    }
    return npos;
}

String::size_type String::find_first_of(const std::string& std_str, size_type idx) const
{
    return find_first_of(String(std_str), idx);
}

String::size_type String::find_first_not_of(const std::string& std_str, size_type idx) const
{
    return find_first_not_of(String(std_str), idx);
}

String::size_type String::find_first_of(const utf8* utf8_str, size_type idx) const
{
    return find_first_of(utf8_str, idx, textLength(utf8_str));
}

String::size_type String::find_first_not_of(const utf8* utf8_str, size_type idx) const
{
    return find_first_not_of(utf8_str, idx, textLength(utf8_str));
}

String::size_type String::find_first_of(const utf8* utf8_str, size_type idx,
                                        size_type str_len) const
{
    if (str_len == npos)
    {
        logFailure(MSG_UTF8_NPOS);
        return npos;
    }
    return find_first_of(String(utf8_str, str_len), idx);
}

String::size_type String::find_first_not_of(const utf8* utf8_str, size_type idx,
                                            size_type str_len) const
{
    if (str_len == npos)
    {
        logFailure(MSG_UTF8_NPOS);
        return npos;
    }
    return find_first_not_of(String(utf8_str, str_len), idx);
}

String::size_type String::find_first_of(utf32 code_point, size_type idx) const
{
    return find(code_point, idx);
}

String::size_type String::find_first_not_of(utf32 code_point, size_type idx) const
{
    for (; idx < length(); ++idx)
    {
        if (ptr()[idx] != code_point)
            return idx;
    }
    return npos;
}

String::size_type String::find_first_of(const char* cstr, size_type idx) const
{
    return find_first_of(cstr, idx, textLength(cstr));
}

String::size_type String::find_first_not_of(const char* cstr, size_type idx) const
{
    return find_first_not_of(cstr, idx, textLength(cstr));
}

namespace
{
// Sets of this many bytes or fewer are searched in place rather than as a String of them.
constexpr String::size_type SMALL_CHAR_SET = 64;

// Widens set bytes the way a String made from them would, so code points from 0x100 up are in no
// byte set.
bool inByteSet(utf32 codePoint, const char* set, String::size_type count)
{
    for (String::size_type i = 0; i < count; ++i)
    {
        if (byteCodePoint(set[i]) == codePoint)
            return true;
    }
    return false;
}
} // namespace

String::size_type String::find_first_of(const char* cstr, size_type idx, size_type chars_len) const
{
    if (chars_len == npos)
    {
        logFailure(MSG_CHARS_NPOS);
        return npos;
    }
    // Both ways give the same answer. Small sets, such as a few separators, are searched in place
    // to spare the block that a temporary String needs on every call.
    if (cstr == nullptr || chars_len > SMALL_CHAR_SET)
        return find_first_of(String(cstr, chars_len), idx);
    for (; idx < length(); ++idx)
    {
        if (inByteSet(ptr()[idx], cstr, chars_len))
            return idx;
    }
    return npos;
}

String::size_type String::find_first_not_of(const char* cstr, size_type idx,
                                            size_type chars_len) const
{
    if (chars_len == npos)
    {
        logFailure(MSG_CHARS_NPOS);
        return npos;
    }
    if (cstr == nullptr || chars_len > SMALL_CHAR_SET)
        return find_first_not_of(String(cstr, chars_len), idx);
    for (; idx < length(); ++idx)
    {
        if (!inByteSet(ptr()[idx], cstr, chars_len))
            return idx;
    }
    return npos;
}

String::size_type String::find_last_of(const String& str, size_type idx) const
{
    if (empty())
        return npos;
    // Clamping makes npos mean "from the last code point"; the search then runs towards the start,
    // and idx itself is included.
    if (idx >= length())
        idx = length() - 1;
    do
    {
        if (str.find(ptr()[idx]) != npos)
            return idx;
    } while (idx-- != 0);
    return npos;
}

String::size_type String::find_last_not_of(const String& str, size_type idx) const
{
    if (empty())
        return npos;
    if (idx >= length())
        idx = length() - 1;
    do
    {
        // Useful for trimming: in "ab  " with a set of one blank, the search passes 3 and 2 and
        // returns 1.
        if (str.find(ptr()[idx]) == npos)
            return idx;
    } while (idx-- != 0);
    return npos;
}

String::size_type String::find_last_of(const std::string& std_str, size_type idx) const
{
    return find_last_of(String(std_str), idx);
}

String::size_type String::find_last_not_of(const std::string& std_str, size_type idx) const
{
    return find_last_not_of(String(std_str), idx);
}

String::size_type String::find_last_of(const utf8* utf8_str, size_type idx) const
{
    return find_last_of(utf8_str, idx, textLength(utf8_str));
}

String::size_type String::find_last_not_of(const utf8* utf8_str, size_type idx) const
{
    return find_last_not_of(utf8_str, idx, textLength(utf8_str));
}

String::size_type String::find_last_of(const utf8* utf8_str, size_type idx, size_type str_len) const
{
    if (str_len == npos)
    {
        logFailure(MSG_UTF8_NPOS);
        return npos;
    }
    return find_last_of(String(utf8_str, str_len), idx);
}

String::size_type String::find_last_not_of(const utf8* utf8_str, size_type idx,
                                           size_type str_len) const
{
    if (str_len == npos)
    {
        logFailure(MSG_UTF8_NPOS);
        return npos;
    }
    return find_last_not_of(String(utf8_str, str_len), idx);
}

String::size_type String::find_last_of(utf32 code_point, size_type idx) const
{
    return rfind(code_point, idx);
}

String::size_type String::find_last_not_of(utf32 code_point, size_type idx) const
{
    if (empty())
        return npos;
    if (idx >= length())
        idx = length() - 1;
    do
    {
        if (ptr()[idx] != code_point)
            return idx;
    } while (idx-- != 0);
    return npos;
}

String::size_type String::find_last_of(const char* cstr, size_type idx) const
{
    return find_last_of(cstr, idx, textLength(cstr));
}

String::size_type String::find_last_not_of(const char* cstr, size_type idx) const
{
    return find_last_not_of(cstr, idx, textLength(cstr));
}

String::size_type String::find_last_of(const char* cstr, size_type idx, size_type chars_len) const
{
    if (chars_len == npos)
    {
        logFailure(MSG_CHARS_NPOS);
        return npos;
    }
    return find_last_of(String(cstr, chars_len), idx);
}

String::size_type String::find_last_not_of(const char* cstr, size_type idx,
                                           size_type chars_len) const
{
    if (chars_len == npos)
    {
        logFailure(MSG_CHARS_NPOS);
        return npos;
    }
    return find_last_not_of(String(cstr, chars_len), idx);
}

String String::substr(size_type idx, size_type len) const
{
    // An index equal to the length is allowed and gives an empty String; a larger one gives the
    // same result, but with a log entry.
    if (length() < idx)
    {
        logFailure(MSG_INDEX_THIS_STRING);
        return String();
    }
    // When the range covers the whole text, the assign behind this constructor shares the block
    // and copies nothing.
    return String(*this, idx, len);
}

// ---------------------------------------------------------------------------
// Iteration.

String::iterator String::begin()
{
    // Iterators can write, so the text is unshared first. That can move it to a new block, and
    // const iterators taken before then still point into the old one.
    makeUnique();
    return iterator(d_rep->codePoints());
}

String::const_iterator String::begin() const
{
    return const_iterator(ptr());
}

String::iterator String::end()
{
    // Has to give a position in the same block as begin(). Whichever of the two is called first
    // makes the private copy, and the other finds a sole owner and leaves the block alone.
    makeUnique();
    return iterator(d_rep->codePoints() + d_rep->length);
}

String::const_iterator String::end() const
{
    return const_iterator(ptr() + length());
}

String::reverse_iterator String::rbegin()
{
    return reverse_iterator(end());
}

String::const_reverse_iterator String::rbegin() const
{
    return const_reverse_iterator(end());
}

String::reverse_iterator String::rend()
{
    return reverse_iterator(begin());
}

String::const_reverse_iterator String::rend() const
{
    return const_reverse_iterator(begin());
}

// ---------------------------------------------------------------------------
// Encoding helpers.

String::size_type String::encoded_size(utf32 code_point)
{
    // These limits must stay the same as those in forEachUtf8Byte: c_str sizes its buffer with
    // this function and fills it with that one, so a difference would write past the end.
    if (code_point < 0x80)
        return 1;
    if (code_point < 0x800)
        return 2;
    if (code_point < 0x10000)
        return 3;
    return 4;
}

String::size_type String::encoded_size(const utf32* buf, size_type len)
{
    size_type bytes = 0;
    for (size_type i = 0; i < len; ++i)
        bytes += encoded_size(buf[i]);
    return bytes;
}

String::size_type String::encoded_size(const utf8* buf)
{
    // Measures up to the zero byte, and a null `buf` gives 0. The result is a number of code
    // points, unlike that of the utf32 overloads, which is in bytes.
    return encoded_size(buf, textLength(buf));
}

String::size_type String::encoded_size(const utf8* buf, size_type len)
{
    size_type count = 0;
    size_type pos = 0;
    while (pos < len)
    {
        const utf8 lead = buf[pos];
        ++count;
        // The lead byte tells how many bytes follow: 0x61 none, 0xE2 two, so 61 E2 82 AC counts as
        // 2 code points. The limits must match those in decodeOne.
        const size_type extra = lead < 0x80 ? 0 : (lead < 0xE0 ? 1 : (lead < 0xF0 ? 2 : 3));
        // A sequence cut off by the end still counts as one code point; decodeOne later reads its
        // missing bytes as 0.
        if (len - pos - 1 < extra)
            break;
        pos += 1 + extra;
    }
    return count;
}

// ---------------------------------------------------------------------------
// Operators.

bool operator==(const String& str1, const String& str2)
{
    if (str1.sharesRepWith(str2))
        return true;
    // Hash and length settle most unequal pairs without touching the code points, and the hash is
    // kept in the block for the next comparison.
    if (str1.hash() != str2.hash() || str1.length() != str2.length())
        return false;
    // Equal hashes do not prove equal texts: "Aa" is 65 * 31 + 97 and "BB" is 66 * 31 + 66, both
    // 2112. Equality is bytewise, so memcmp will do whatever the machine's byte order.
    return std::memcmp(str1.ptr(), str2.ptr(), str1.length() * sizeof(utf32)) == 0;
}

bool operator!=(const String& str1, const String& str2)
{
    return !(str1 == str2);
}

bool operator<(const String& str1, const String& str2)
{
    // A String is not less than another with the same block, and the answer comes without working
    // out a hash.
    if (str1.sharesRepWith(str2))
        return false;
    const uint32 h1 = str1.hash();
    const uint32 h2 = str2.hash();
    if (h1 != h2)
        return h1 < h2;
    // Reached when the hashes are equal. The range form compares code points, which gives the same
    // order as compare(str2) and keeps texts with colliding hashes apart.
    return str1.compare(0, String::npos, str2) < 0;
}

bool operator>(const String& str1, const String& str2)
{
    return str2 < str1;
}

bool operator<=(const String& str1, const String& str2)
{
    return !(str2 < str1);
}

bool operator>=(const String& str1, const String& str2)
{
    return !(str1 < str2);
}

// The mixed operators from here on go through compare with the foreign text, so they make no
// temporary String. std::string and char operands are taken byte by byte, utf8 operands are
// decoded.
bool operator==(const String& str, const std::string& std_str)
{
    return str.compare(std_str) == 0;
}
bool operator==(const std::string& std_str, const String& str)
{
    return str.compare(std_str) == 0;
}
bool operator==(const String& str, const utf8* utf8_str)
{
    return str.compare(utf8_str) == 0;
}
bool operator==(const utf8* utf8_str, const String& str)
{
    return str.compare(utf8_str) == 0;
}
bool operator==(const String& str, const char* c_str)
{
    return str.compare(c_str) == 0;
}
bool operator==(const char* c_str, const String& str)
{
    return str.compare(c_str) == 0;
}
bool operator!=(const String& str, const std::string& std_str)
{
    return str.compare(std_str) != 0;
}
bool operator!=(const std::string& std_str, const String& str)
{
    return str.compare(std_str) != 0;
}
bool operator!=(const String& str, const utf8* utf8_str)
{
    return str.compare(utf8_str) != 0;
}
bool operator!=(const utf8* utf8_str, const String& str)
{
    return str.compare(utf8_str) != 0;
}
bool operator!=(const String& str, const char* c_str)
{
    return str.compare(c_str) != 0;
}
bool operator!=(const char* c_str, const String& str)
{
    return str.compare(c_str) != 0;
}
// Orders by code points, whereas two Strings are ordered by hash. The answers can differ, so the
// mixed operators must not be used to search a table sorted by operator< on Strings.
bool operator<(const String& str, const std::string& std_str)
{
    return str.compare(std_str) < 0;
}
// The String is the right operand here, so the sign is turned round: std_str < str holds when str
// compares greater. The other operators with the String on the right do the same.
bool operator<(const std::string& std_str, const String& str)
{
    return str.compare(std_str) > 0;
}
bool operator<(const String& str, const utf8* utf8_str)
{
    return str.compare(utf8_str) < 0;
}
bool operator<(const utf8* utf8_str, const String& str)
{
    return str.compare(utf8_str) > 0;
}
bool operator<(const String& str, const char* c_str)
{
    return str.compare(c_str) < 0;
}
bool operator<(const char* c_str, const String& str)
{
    return str.compare(c_str) > 0;
}
bool operator>(const String& str, const std::string& std_str)
{
    return str.compare(std_str) > 0;
}
bool operator>(const std::string& std_str, const String& str)
{
    return str.compare(std_str) < 0;
}
bool operator>(const String& str, const utf8* utf8_str)
{
    return str.compare(utf8_str) > 0;
}
bool operator>(const utf8* utf8_str, const String& str)
{
    return str.compare(utf8_str) < 0;
}
bool operator>(const String& str, const char* c_str)
{
    return str.compare(c_str) > 0;
}
bool operator>(const char* c_str, const String& str)
{
    return str.compare(c_str) < 0;
}
bool operator<=(const String& str, const std::string& std_str)
{
    return str.compare(std_str) <= 0;
}
bool operator<=(const std::string& std_str, const String& str)
{
    return str.compare(std_str) >= 0;
}
bool operator<=(const String& str, const utf8* utf8_str)
{
    return str.compare(utf8_str) <= 0;
}
bool operator<=(const utf8* utf8_str, const String& str)
{
    return str.compare(utf8_str) >= 0;
}
bool operator<=(const String& str, const char* c_str)
{
    return str.compare(c_str) <= 0;
}
bool operator<=(const char* c_str, const String& str)
{
    return str.compare(c_str) >= 0;
}
bool operator>=(const String& str, const std::string& std_str)
{
    return str.compare(std_str) >= 0;
}
bool operator>=(const std::string& std_str, const String& str)
{
    return str.compare(std_str) <= 0;
}
bool operator>=(const String& str, const utf8* utf8_str)
{
    return str.compare(utf8_str) >= 0;
}
bool operator>=(const utf8* utf8_str, const String& str)
{
    return str.compare(utf8_str) <= 0;
}
bool operator>=(const String& str, const char* c_str)
{
    return str.compare(c_str) >= 0;
}
bool operator>=(const char* c_str, const String& str)
{
    return str.compare(c_str) <= 0;
}

String operator+(const String& str1, const String& str2)
{
    // The copy shares str1's block until append builds the joined text, so a sum of two non-empty
    // texts takes one new block.
    String temp(str1);
    temp.append(str2);
    return temp;
}

String operator+(const String& str, const std::string& std_str)
{
    String temp(str);
    temp.append(std_str);
    return temp;
}

String operator+(const std::string& std_str, const String& str)
{
    // The overload for the left operand decides how its bytes are read: as code points here, as
    // UTF-8 in the utf8 form.
    String temp(std_str);
    temp.append(str);
    return temp;
}

String operator+(const String& str, const utf8* utf8_str)
{
    String temp(str);
    temp.append(utf8_str);
    return temp;
}

String operator+(const utf8* utf8_str, const String& str)
{
    String temp(utf8_str);
    temp.append(str);
    return temp;
}

String operator+(const String& str, utf32 code_point)
{
    String temp(str);
    temp.append(1, code_point);
    return temp;
}

String operator+(utf32 code_point, const String& str)
{
    // The count comes first. Both parameters are integers, so swapped arguments would compile and
    // give code_point copies of U+0001.
    String temp(1, code_point);
    temp.append(str);
    return temp;
}

String operator+(const String& str, const char* c_str)
{
    String temp(str);
    temp.append(c_str);
    return temp;
}

String operator+(const char* c_str, const String& str)
{
    // A null or empty `c_str` leaves `temp` empty, and append then shares the block of `str`
    // instead of copying it.
    String temp(c_str);
    temp.append(str);
    return temp;
}

std::ostream& operator<<(std::ostream& s, const String& str)
{
    // Writes the UTF-8 form up to the first zero byte, so a text with a zero code point inside
    // comes out cut short there.
    return s << str.c_str();
}

// Lets an unqualified swap(a, b), as generic code writes it, exchange two pointers instead of
// making a temporary copy and two assignments.
void swap(String& str1, String& str2)
{
    str1.swap(str2);
}
} // namespace CEGUI
