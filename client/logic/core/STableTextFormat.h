#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

/// One argument of a table format text: a text, or a number shown in decimal.
struct STableTextArg
{
    /// A text argument (null: "").
    STableTextArg(const char* text) : text(text ? text : ""), isText(true) {}
    /// A text argument.
    STableTextArg(const std::string& text) : text(text), isText(true) {}
    /// A number argument.
    STableTextArg(int64_t number) : number(number), isText(false) {}
    STableTextArg(int32_t number) : number(number), isText(false) {}
    STableTextArg(uint32_t number) : number(number), isText(false) {}

    std::string text;
    int64_t number = 0;
    bool isText;
};

/// Fills a format text that comes from a data table with arguments, without
/// ever handing the table's text to printf: "%%" gives "%"; "%s", "%d", "%i"
/// and "%u" each take the next argument (texts as they are, numbers in
/// decimal, whatever the letter; "" once the arguments run out); any other
/// "%" sequence is copied as it stands. Pure; any thread.
class STableTextFormat
{
public:
    /// The filled text, cut to `bufferSize` - 1 bytes (the room a buffer of that size leaves for
    /// the terminating zero); "" for a null format or a buffer size of 0.
    static std::string Format(const char* format, const STableTextArg* args, size_t argCount,
                              size_t bufferSize);
    /// The same with the arguments given in place.
    static std::string Format(const char* format, std::initializer_list<STableTextArg> args,
                              size_t bufferSize)
    {
        return Format(format, args.begin(), args.size(), bufferSize);
    }
    /// Writes the filled text into `out` (size `size`), cut and always terminated when `size`
    /// is above 0; returns the length written.
    static size_t FormatTo(char* out, size_t size, const char* format, const STableTextArg* args,
                           size_t argCount);
};
