#pragma once

#include "ui/third/cegui/base/Base.h"

#include <cstddef>
#include <iosfwd>
#include <iterator>
#include <string>

namespace CEGUI
{
/// The shared, reference-counted representation of a String: one heap block
/// holding these fields in this order and, right after them, `reserve` UTF-32
/// code points (the one after the last in use is 0). A representation that
/// more than one String points at is never written to, except for its UTF-8
/// buffer and its cached hash, which are both functions of the text.
struct StringRep
{
    /// Number of Strings that point here (plain count: UI thread only).
    int32_t refCount;
    /// Code points in use.
    uint64_t length;
    /// Code-point capacity, terminator included (always length + 1 or more).
    uint64_t reserve;
    /// The last UTF-8 encoding made by `c_str` (malloc/free); null until first needed.
    char* utf8Buffer;
    /// Bytes of that encoding, terminator included.
    uint64_t utf8DataLength;
    /// Allocated bytes of the UTF-8 buffer.
    uint64_t utf8BufferSize;
    /// Cached hash of the text.
    uint32_t hash;
    /// 1: the hash must be computed again before use.
    uint8_t hashStale;
    /// Where the block and the UTF-8 buffer came from: COUNTED_REP and COUNTED_UTF8 mark a
    /// script's growth (SScriptGrowth), whose blocks go back to it; otherwise malloc.
    uint8_t counted;

    static constexpr uint8_t COUNTED_REP = 1;
    static constexpr uint8_t COUNTED_UTF8 = 2;

    /// The code points that follow the fixed fields.
    utf32* codePoints() { return reinterpret_cast<utf32*>(this + 1); }
    /// The code points that follow the fixed fields.
    const utf32* codePoints() const { return reinterpret_cast<const utf32*>(this + 1); }
};

/// The UI toolkit's text: UTF-32 code points inside, UTF-8 through `c_str`,
/// with the interface of a standard string. Copies share one representation;
/// every change gives the changed string an exactly sized representation of
/// its own. Strings compare by a lazily cached 32-bit hash of their UTF-8 text
/// first (hash-keyed tables rely on it) and by their code points only when the
/// hashes agree, so distinct texts never compare equal. No operation throws:
/// misuse logs the toolkit's message through the log route and leaves a
/// neutral result. Inside a script's growth (SScriptGrowth, which only the
/// script package's String functions enter) the memory a change takes counts
/// against the script's state, and a change past its limit throws
/// std::bad_alloc and leaves the string as it was. UI thread only: counts are
/// not atomic.
class String
{
public:
    using value_type = utf32;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = utf32&;
    using const_reference = const utf32&;
    using pointer = utf32*;
    using const_pointer = const utf32*;

    /// "No position" / "all the rest".
    static const size_type npos;

    /// Random-access iterator over code points; distinct from an index type
    /// so that overloads by index and by iterator never clash.
    template <typename T> class BasicIterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = utf32;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;

        BasicIterator() = default;
        explicit BasicIterator(T* ptr) : d_ptr(ptr) {}
        /// Non-const iterators convert to const ones.
        template <typename U> BasicIterator(const BasicIterator<U>& other) : d_ptr(other.get()) {}

        T* get() const { return d_ptr; }
        reference operator*() const { return *d_ptr; }
        pointer operator->() const { return d_ptr; }
        reference operator[](difference_type n) const { return d_ptr[n]; }
        BasicIterator& operator++()
        {
            ++d_ptr;
            return *this;
        }
        BasicIterator operator++(int)
        {
            BasicIterator old(*this);
            ++d_ptr;
            return old;
        }
        BasicIterator& operator--()
        {
            --d_ptr;
            return *this;
        }
        BasicIterator operator--(int)
        {
            BasicIterator old(*this);
            --d_ptr;
            return old;
        }
        BasicIterator& operator+=(difference_type n)
        {
            d_ptr += n;
            return *this;
        }
        BasicIterator& operator-=(difference_type n)
        {
            d_ptr -= n;
            return *this;
        }
        BasicIterator operator+(difference_type n) const { return BasicIterator(d_ptr + n); }
        BasicIterator operator-(difference_type n) const { return BasicIterator(d_ptr - n); }
        friend BasicIterator operator+(difference_type n, const BasicIterator& it)
        {
            return it + n;
        }
        template <typename U> difference_type operator-(const BasicIterator<U>& other) const
        {
            return d_ptr - other.get();
        }
        template <typename U> bool operator==(const BasicIterator<U>& other) const
        {
            return d_ptr == other.get();
        }
        template <typename U> bool operator!=(const BasicIterator<U>& other) const
        {
            return d_ptr != other.get();
        }
        template <typename U> bool operator<(const BasicIterator<U>& other) const
        {
            return d_ptr < other.get();
        }
        template <typename U> bool operator>(const BasicIterator<U>& other) const
        {
            return d_ptr > other.get();
        }
        template <typename U> bool operator<=(const BasicIterator<U>& other) const
        {
            return d_ptr <= other.get();
        }
        template <typename U> bool operator>=(const BasicIterator<U>& other) const
        {
            return d_ptr >= other.get();
        }

    private:
        T* d_ptr = nullptr;
    };

    using iterator = BasicIterator<utf32>;
    using const_iterator = BasicIterator<const utf32>;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    /// Orders by length first, then by the raw code points (cheap, not alphabetical).
    struct FastLessCompare
    {
        bool operator()(const String& a, const String& b) const;
    };

    // Construction and destruction.
    String();
    String(const String& str);
    String(const String& str, size_type str_idx, size_type str_num = npos);
    String(const std::string& std_str);
    String(const std::string& std_str, size_type str_idx, size_type str_num = npos);
    /// UTF-8 text up to its zero byte, decoded.
    String(const utf8* utf8_str);
    /// `str_len` bytes of UTF-8, decoded.
    String(const utf8* utf8_str, size_type str_len);
    String(size_type num, utf32 code_point);
    String(const_iterator iter_beg, const_iterator iter_end);
    /// Each byte up to the zero byte becomes one code point (no UTF-8 decoding).
    String(const char* cstr);
    /// Each of `chars_len` bytes becomes one code point.
    String(const char* cstr, size_type chars_len);
    ~String();

    // Size.
    size_type size() const { return d_rep->length; }
    size_type length() const { return d_rep->length; }
    bool empty() const { return d_rep->length == 0; }
    /// Code points the representation holds without reallocating.
    size_type capacity() const { return d_rep->reserve - 1; }
    /// Makes the representation exactly `num` code points (0: the current length); a smaller
    /// `num` cuts the text.
    void reserve(size_type num = 0);

    // Hash and comparison.
    /// The 32-bit hash of the UTF-8 text (h = h * 31 + byte), cached in the representation.
    uint32 hash() const { return d_rep->hashStale != 0 ? refreshHash() : d_rep->hash; }
    /// -1, 0 or 1: the hashes as unsigned numbers first, the code points when they are equal
    /// (a strict weak order, the same as operator<).
    int compare(const String& str) const;
    int compare(size_type idx, size_type len, const String& str, size_type str_idx = 0,
                size_type str_len = npos) const;
    int compare(const std::string& std_str) const;
    int compare(size_type idx, size_type len, const std::string& std_str, size_type str_idx = 0,
                size_type str_len = npos) const;
    int compare(const utf8* utf8_str) const;
    int compare(size_type idx, size_type len, const utf8* utf8_str) const;
    /// Compares with `str_cplen` code points of UTF-8 text.
    int compare(size_type idx, size_type len, const utf8* utf8_str, size_type str_cplen) const;
    int compare(const char* cstr) const;
    int compare(size_type idx, size_type len, const char* cstr) const;
    int compare(size_type idx, size_type len, const char* cstr, size_type chars_len) const;

    // Element access. Non-const access first gives the string a representation of its own.
    reference operator[](size_type idx);
    value_type operator[](size_type idx) const { return d_rep->codePoints()[idx]; }
    /// Logs and returns a reference to a scratch 0 when `idx` is out of range.
    reference at(size_type idx);
    const_reference at(size_type idx) const;
    /// The text as zero-terminated UTF-8, valid until the string changes or dies.
    const char* c_str() const;
    /// The same as UTF-8 bytes.
    const utf8* data() const;
    /// The code points (for reading).
    const utf32* ptr() const { return d_rep->codePoints(); }
    /// Copies up to `len` code points from `idx` to `buf`; the number copied.
    size_type copy(utf32* buf, size_type len = npos, size_type idx = 0) const;
    /// UTF-8 bytes needed for `num` code points from `idx`.
    size_type utf8_stream_len(size_type num = npos, size_type idx = 0) const;

    // Assignment.
    String& operator=(const String& str);
    String& assign(const String& str, size_type str_idx = 0, size_type str_num = npos);
    String& operator=(const std::string& std_str);
    String& assign(const std::string& std_str, size_type str_idx = 0, size_type str_num = npos);
    String& operator=(const utf8* utf8_str);
    String& assign(const utf8* utf8_str);
    String& assign(const utf8* utf8_str, size_type str_num);
    String& operator=(utf32 code_point);
    String& assign(size_type num, utf32 code_point);
    String& operator=(const char* cstr);
    String& assign(const char* cstr);
    String& assign(const char* cstr, size_type chars_len);
    void swap(String& str);

    // Appending.
    String& operator+=(const String& str);
    String& append(const String& str, size_type str_idx = 0, size_type str_num = npos);
    String& operator+=(const std::string& std_str);
    String& append(const std::string& std_str, size_type str_idx = 0, size_type str_num = npos);
    String& operator+=(const utf8* utf8_str);
    String& append(const utf8* utf8_str);
    String& append(const utf8* utf8_str, size_type len);
    String& operator+=(utf32 code_point);
    String& append(size_type num, utf32 code_point);
    void push_back(utf32 code_point);
    String& append(const_iterator iter_beg, const_iterator iter_end);
    String& operator+=(const char* cstr);
    String& append(const char* cstr);
    String& append(const char* cstr, size_type chars_len);

    // Insertion.
    String& insert(size_type idx, const String& str);
    String& insert(size_type idx, const String& str, size_type str_idx, size_type str_len);
    String& insert(size_type idx, const std::string& std_str);
    String& insert(size_type idx, const std::string& std_str, size_type str_idx, size_type str_len);
    String& insert(size_type idx, const utf8* utf8_str);
    String& insert(size_type idx, const utf8* utf8_str, size_type len);
    String& insert(size_type idx, size_type num, utf32 code_point);
    void insert(iterator pos, size_type num, utf32 code_point);
    /// Inserts one code point; an iterator to it in the changed string.
    iterator insert(iterator pos, utf32 code_point);
    void insert(iterator iter_pos, const_iterator iter_beg, const_iterator iter_end);
    String& insert(size_type idx, const char* cstr);
    String& insert(size_type idx, const char* cstr, size_type chars_len);

    // Erasing.
    void clear();
    String& erase();
    String& erase(size_type idx);
    String& erase(size_type idx, size_type len);
    String& erase(iterator pos);
    String& erase(iterator iter_beg, iterator iter_end);
    void resize(size_type num);
    void resize(size_type num, utf32 code_point);

    // Replacing.
    String& replace(size_type idx, size_type len, const String& str);
    String& replace(iterator iter_beg, iterator iter_end, const String& str);
    String& replace(size_type idx, size_type len, const String& str, size_type str_idx,
                    size_type str_num);
    String& replace(size_type idx, size_type len, const std::string& std_str);
    String& replace(iterator iter_beg, iterator iter_end, const std::string& std_str);
    String& replace(size_type idx, size_type len, const std::string& std_str, size_type str_idx,
                    size_type str_num);
    String& replace(size_type idx, size_type len, const utf8* utf8_str);
    String& replace(iterator iter_beg, iterator iter_end, const utf8* utf8_str);
    String& replace(size_type idx, size_type len, const utf8* utf8_str, size_type str_len);
    String& replace(iterator iter_beg, iterator iter_end, const utf8* utf8_str, size_type str_len);
    String& replace(size_type idx, size_type len, size_type num, utf32 code_point);
    String& replace(iterator iter_beg, iterator iter_end, size_type num, utf32 code_point);
    String& replace(iterator iter_beg, iterator iter_end, const_iterator iter_newBeg,
                    const_iterator iter_newEnd);
    String& replace(size_type idx, size_type len, const char* cstr);
    String& replace(iterator iter_beg, iterator iter_end, const char* cstr);
    String& replace(size_type idx, size_type len, const char* cstr, size_type chars_len);
    String& replace(iterator iter_beg, iterator iter_end, const char* cstr, size_type chars_len);

    // Searching.
    size_type find(utf32 code_point, size_type idx = 0) const;
    size_type rfind(utf32 code_point, size_type idx = npos) const;
    size_type find(const String& str, size_type idx = 0) const;
    size_type rfind(const String& str, size_type idx = npos) const;
    size_type find(const std::string& std_str, size_type idx = 0) const;
    size_type rfind(const std::string& std_str, size_type idx = npos) const;
    size_type find(const utf8* utf8_str, size_type idx = 0) const;
    size_type rfind(const utf8* utf8_str, size_type idx = npos) const;
    size_type find(const utf8* utf8_str, size_type idx, size_type str_len) const;
    size_type rfind(const utf8* utf8_str, size_type idx, size_type str_len) const;
    size_type find(const char* cstr, size_type idx = 0) const;
    size_type rfind(const char* cstr, size_type idx = npos) const;
    size_type find(const char* cstr, size_type idx, size_type chars_len) const;
    size_type rfind(const char* cstr, size_type idx, size_type chars_len) const;

    size_type find_first_of(const String& str, size_type idx = 0) const;
    size_type find_first_not_of(const String& str, size_type idx = 0) const;
    size_type find_first_of(const std::string& std_str, size_type idx = 0) const;
    size_type find_first_not_of(const std::string& std_str, size_type idx = 0) const;
    size_type find_first_of(const utf8* utf8_str, size_type idx = 0) const;
    size_type find_first_not_of(const utf8* utf8_str, size_type idx = 0) const;
    size_type find_first_of(const utf8* utf8_str, size_type idx, size_type str_len) const;
    size_type find_first_not_of(const utf8* utf8_str, size_type idx, size_type str_len) const;
    size_type find_first_of(utf32 code_point, size_type idx = 0) const;
    size_type find_first_not_of(utf32 code_point, size_type idx = 0) const;
    size_type find_first_of(const char* cstr, size_type idx = 0) const;
    size_type find_first_not_of(const char* cstr, size_type idx = 0) const;
    size_type find_first_of(const char* cstr, size_type idx, size_type chars_len) const;
    size_type find_first_not_of(const char* cstr, size_type idx, size_type chars_len) const;

    size_type find_last_of(const String& str, size_type idx = npos) const;
    size_type find_last_not_of(const String& str, size_type idx = npos) const;
    size_type find_last_of(const std::string& std_str, size_type idx = npos) const;
    size_type find_last_not_of(const std::string& std_str, size_type idx = npos) const;
    size_type find_last_of(const utf8* utf8_str, size_type idx = npos) const;
    size_type find_last_not_of(const utf8* utf8_str, size_type idx = npos) const;
    size_type find_last_of(const utf8* utf8_str, size_type idx, size_type str_len) const;
    size_type find_last_not_of(const utf8* utf8_str, size_type idx, size_type str_len) const;
    size_type find_last_of(utf32 code_point, size_type idx = npos) const;
    size_type find_last_not_of(utf32 code_point, size_type idx = npos) const;
    size_type find_last_of(const char* cstr, size_type idx = npos) const;
    size_type find_last_not_of(const char* cstr, size_type idx = npos) const;
    size_type find_last_of(const char* cstr, size_type idx, size_type chars_len) const;
    size_type find_last_not_of(const char* cstr, size_type idx, size_type chars_len) const;

    /// Up to `len` code points from `idx`; "" (and a log line) when `idx` is past the end.
    String substr(size_type idx = 0, size_type len = npos) const;

    // Iteration. The non-const forms first give the string a representation of its own.
    iterator begin();
    const_iterator begin() const;
    iterator end();
    const_iterator end() const;
    reverse_iterator rbegin();
    const_reverse_iterator rbegin() const;
    reverse_iterator rend();
    const_reverse_iterator rend() const;

    // Encoding helpers.
    /// UTF-8 bytes of one code point (1 to 4).
    static size_type encoded_size(utf32 code_point);
    /// UTF-8 bytes of `len` code points.
    static size_type encoded_size(const utf32* buf, size_type len);
    /// Code points in zero-terminated UTF-8 text.
    static size_type encoded_size(const utf8* buf);
    /// Code points in `len` bytes of UTF-8 text (a cut last sequence counts as one).
    static size_type encoded_size(const utf8* buf, size_type len);

    // Added to the stock interface.
    /// Converts `text` in the UI code page to UTF-8; "" when the conversion fails. The result
    /// lives in a buffer of this function until its next call.
    static const char* ansiToUtf8(const char* text);
    /// Converts the string's UTF-8 to the UI code page; "" when the conversion fails. The result
    /// lives in a buffer of this function until its next call.
    static const char* utf8ToAnsi(const String& str);
    /// The string hash (h = h * 31 + byte) of `count` bytes of UTF-8 text.
    static uint32 hashUtf8(const char* bytes, size_type count);
    /// Memory estimate: 8 on the shared empty representation, else UTF-8 buffer size + 4 x
    /// reserve + 72.
    size_t GetUsedBytes() const;
    /// The representation (for inspection: sharing, cached hash).
    const StringRep* getRep() const { return d_rep; }
    /// The one representation every empty string shares.
    static const StringRep* getEmptyRep();
    /// True when both point at the same representation.
    bool sharesRepWith(const String& str) const { return d_rep == str.d_rep; }

private:
    /// Computes the hash again and caches it in the representation.
    uint32 refreshHash() const;
    /// Releases the representation: at a count of 0 frees the UTF-8 buffer, then the block.
    static void ReleaseRep(StringRep* rep);
    /// Moves to a fresh representation with reserve n + 1 holding the first min(length, n)
    /// code points; n = 0 goes to the shared empty one. False (string unchanged) when too big
    /// (logged) or out of memory.
    bool grow(size_type n);
    /// The core of every change: replaces `len` code points at `idx` with `num` code points that
    /// `fill` writes, in a fresh representation. False (unchanged) when too big or out of memory.
    template <typename Fill> bool splice(size_type idx, size_type len, size_type num, Fill fill);
    /// Makes the string the only owner of a representation that may be written to.
    void makeUnique();
    /// Points at the shared empty representation, releasing the current one.
    void setEmpty();
    /// Index of an iterator into this string.
    size_type indexOf(const_iterator it) const { return static_cast<size_type>(it.get() - ptr()); }
    /// Clamps an iterator range to this string: (index, count).
    void rangeOf(const_iterator beg, const_iterator end, size_type& idx, size_type& len) const;

    StringRep* d_rep;
};

/// Less-than on Strings: hash first, code points on equal hashes (a strict weak order).
bool operator<(const String& str1, const String& str2);
bool operator>(const String& str1, const String& str2);
bool operator<=(const String& str1, const String& str2);
bool operator>=(const String& str1, const String& str2);
/// Equal hashes and equal code points.
bool operator==(const String& str1, const String& str2);
bool operator!=(const String& str1, const String& str2);

// Comparisons with other text types compare code points in order.
bool operator==(const String& str, const std::string& std_str);
bool operator==(const std::string& std_str, const String& str);
bool operator==(const String& str, const utf8* utf8_str);
bool operator==(const utf8* utf8_str, const String& str);
bool operator==(const String& str, const char* c_str);
bool operator==(const char* c_str, const String& str);
bool operator!=(const String& str, const std::string& std_str);
bool operator!=(const std::string& std_str, const String& str);
bool operator!=(const String& str, const utf8* utf8_str);
bool operator!=(const utf8* utf8_str, const String& str);
bool operator!=(const String& str, const char* c_str);
bool operator!=(const char* c_str, const String& str);
bool operator<(const String& str, const std::string& std_str);
bool operator<(const std::string& std_str, const String& str);
bool operator<(const String& str, const utf8* utf8_str);
bool operator<(const utf8* utf8_str, const String& str);
bool operator<(const String& str, const char* c_str);
bool operator<(const char* c_str, const String& str);
bool operator>(const String& str, const std::string& std_str);
bool operator>(const std::string& std_str, const String& str);
bool operator>(const String& str, const utf8* utf8_str);
bool operator>(const utf8* utf8_str, const String& str);
bool operator>(const String& str, const char* c_str);
bool operator>(const char* c_str, const String& str);
bool operator<=(const String& str, const std::string& std_str);
bool operator<=(const std::string& std_str, const String& str);
bool operator<=(const String& str, const utf8* utf8_str);
bool operator<=(const utf8* utf8_str, const String& str);
bool operator<=(const String& str, const char* c_str);
bool operator<=(const char* c_str, const String& str);
bool operator>=(const String& str, const std::string& std_str);
bool operator>=(const std::string& std_str, const String& str);
bool operator>=(const String& str, const utf8* utf8_str);
bool operator>=(const utf8* utf8_str, const String& str);
bool operator>=(const String& str, const char* c_str);
bool operator>=(const char* c_str, const String& str);

// Concatenation: a String on the left starts from a shared copy of it.
String operator+(const String& str1, const String& str2);
String operator+(const String& str, const std::string& std_str);
String operator+(const std::string& std_str, const String& str);
String operator+(const String& str, const utf8* utf8_str);
String operator+(const utf8* utf8_str, const String& str);
String operator+(const String& str, utf32 code_point);
String operator+(utf32 code_point, const String& str);
String operator+(const String& str, const char* c_str);
String operator+(const char* c_str, const String& str);

/// Writes `c_str()`.
std::ostream& operator<<(std::ostream& s, const String& str);
void swap(String& str1, String& str2);
} // namespace CEGUI
