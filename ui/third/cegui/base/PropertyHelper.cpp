#include "ui/third/cegui/base/PropertyHelper.h"

#include <locale.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace CEGUI
{
const float* PropertyHelper::s_activeLoadScale = nullptr;

namespace
{
// The C locale, made once.
locale_t cNumericLocale()
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return cLocale;
}

// Runs the enclosed scanf/printf calls in the "C" locale on this thread only,
// so a decimal comma of the process locale never changes a number.
class CNumericScope
{
public:
    CNumericScope()
    {
        const locale_t cLocale = cNumericLocale();
        d_previous =
            cLocale != static_cast<locale_t>(0) ? uselocale(cLocale) : static_cast<locale_t>(0);
    }
    ~CNumericScope()
    {
        if (d_previous != static_cast<locale_t>(0))
            uselocale(d_previous);
    }
    CNumericScope(const CNumericScope&) = delete;
    CNumericScope& operator=(const CNumericScope&) = delete;

private:
    locale_t d_previous;
};

bool isCSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether `c` could carry on a number the scanner has read so far: a digit, a letter (an
// exponent, a hex prefix, inf or nan) or a second point.
bool continuesNumber(char c)
{
    return isDigit(c) || c == '.' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Reads one float as " %g" does, for the plain decimal form only: a sign, digits with at most
// one point, and an end that cannot carry the number on. False leaves the form to the C
// scanner; otherwise `text` moves past the number.
bool readPlainFloat(const char*& text, float& value)
{
    const char* end = text;
    if (*end == '+' || *end == '-')
        ++end;
    int digits = 0;
    bool point = false;
    for (;; ++end)
    {
        if (isDigit(*end))
            ++digits;
        else if (*end == '.' && !point)
            point = true;
        else
            break;
    }
    constexpr long LONGEST = 63;
    if (digits == 0 || continuesNumber(*end) || end - text > LONGEST)
        return false;
    // Up to seven digits are exactly a float, and so is a power of ten up to 10^10: a whole
    // number is just that float, and a decimal fraction the one division of the two, which
    // rounds the quotient once, correctly, as the library's conversion does.
    constexpr int EXACT_DIGITS = 7;
    constexpr int EXACT_POWERS = 11;
    static const float powersOfTen[EXACT_POWERS] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                    1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    if (digits <= EXACT_DIGITS)
    {
        const bool negative = *text == '-';
        int whole = 0;
        int fractionDigits = 0;
        bool inFraction = false;
        for (const char* c = text; c != end; ++c)
        {
            if (*c == '.')
                inFraction = true;
            else if (isDigit(*c))
            {
                whole = whole * 10 + (*c - '0');
                fractionDigits += inFraction ? 1 : 0;
            }
        }
        const float magnitude = static_cast<float>(whole) / powersOfTen[fractionDigits];
        value = negative ? -magnitude : magnitude;
        text = end;
        return true;
    }
    // The C scanner converts what it read with the library's own conversion: the same here.
    char number[LONGEST + 1];
    const auto length = static_cast<size_t>(end - text);
    std::memcpy(number, text, length);
    number[length] = '\0';
    value = strtof_l(number, nullptr, cNumericLocale());
    text = end;
    return true;
}

// The result of a scan the quick reader settles: the fields stored, or EOF when the text ran
// out before the first.
int endOfText(int fields)
{
    return fields != 0 ? fields : EOF;
}

// Runs a pattern of blanks, literal characters and "%g" fields over `text` as the C scanner
// does, storing into the float pointers of `args`. Numbers outside the plain decimal form, and
// any other field, leave the whole scan to the C scanner (false, nothing stored).
bool scanPlainFloats(const char* text, const char* pattern, va_list args, int& fields)
{
    constexpr int MOST_FIELDS = 16;
    int conversions = 0;
    for (const char* p = pattern; *p != '\0'; ++p)
    {
        if (*p == '%' && p[1] != 'g')
            return false;
        conversions += *p == '%' ? 1 : 0;
    }
    if (conversions > MOST_FIELDS || cNumericLocale() == static_cast<locale_t>(0))
        return false;
    float values[MOST_FIELDS];
    int read = 0;
    int result = -2;
    for (const char* p = pattern; *p != '\0' && result == -2; ++p)
    {
        if (isCSpace(*p))
        {
            while (isCSpace(*text))
                ++text;
        }
        else if (*p == '%')
        {
            ++p;
            while (isCSpace(*text))
                ++text;
            if (*text == '\0')
                result = endOfText(read);
            else if (!readPlainFloat(text, values[read++]))
                return false;
        }
        else if (*text == '\0')
            result = endOfText(read);
        else if (*text != *p)
            result = read;
        else
            ++text;
    }
    fields = result == -2 ? read : result;
    for (int i = 0; i < read; ++i)
        *va_arg(args, float*) = values[i];
    return true;
}

// Runs the one-field patterns " %u" and " %d" as the C scanner does when the number is a plain
// run of at most nine digits (no sign, nothing that could overflow); false leaves the text to
// the C scanner.
bool scanPlainInteger(const char* text, const char* pattern, va_list args, int& fields)
{
    const bool unsignedField = std::strcmp(pattern, " %u") == 0;
    if (!unsignedField && std::strcmp(pattern, " %d") != 0)
        return false;
    while (isCSpace(*text))
        ++text;
    if (*text == '\0')
    {
        fields = EOF;
        return true;
    }
    constexpr int MOST_DIGITS = 9;
    int digits = 0;
    int value = 0;
    for (; isDigit(*text); ++text, ++digits)
    {
        if (digits == MOST_DIGITS)
            return false;
        value = value * 10 + (*text - '0');
    }
    if (digits == 0)
        return false;
    if (unsignedField)
        *va_arg(args, unsigned*) = static_cast<unsigned>(value);
    else
        *va_arg(args, int*) = value;
    fields = 1;
    return true;
}

// The value of a hexadecimal digit, or -1.
int hexDigit(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Runs the colour pattern " %8X" as the C scanner does when eight hexadecimal digits follow the
// blanks (it reads no more than eight, and eight digits hold no sign and no "0x" prefix); false
// leaves the text to the C scanner.
bool scanPlainHex(const char* text, const char* pattern, va_list args, int& fields)
{
    if (std::strcmp(pattern, " %8X") != 0)
        return false;
    while (isCSpace(*text))
        ++text;
    constexpr int WIDTH = 8;
    uint32_t value = 0;
    for (int i = 0; i < WIDTH; ++i)
    {
        const int digit = hexDigit(text[i]);
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    *va_arg(args, unsigned*) = value;
    fields = 1;
    return true;
}

// The patterns are fixed here and the text is an argument, never a format. Patterns of float
// fields in plain decimal text, one integer field of plain digits and a colour of eight
// hexadecimal digits are read without the C scanner, which costs most of a layout's property
// reading; they come out the same, value and count.
int scanUtf8(const char* text, const char* pattern, ...) __attribute__((format(scanf, 2, 3)));
int scanUtf8(const char* text, const char* pattern, ...)
{
    int fields = 0;
    va_list args;
    va_start(args, pattern);
    bool settled = scanPlainFloats(text, pattern, args, fields);
    va_end(args);
    if (!settled)
    {
        va_start(args, pattern);
        settled = scanPlainInteger(text, pattern, args, fields);
        va_end(args);
    }
    if (!settled)
    {
        va_start(args, pattern);
        settled = scanPlainHex(text, pattern, args, fields);
        va_end(args);
    }
    if (settled)
        return fields;
    CNumericScope numeric;
    va_start(args, pattern);
    fields = std::vsscanf(text, pattern, args);
    va_end(args);
    return fields;
}

String printText(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
String printText(const char* pattern, ...)
{
    CNumericScope numeric;
    char buffer[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof(buffer), pattern, args);
    va_end(args);
    return String(buffer);
}

double g(float value)
{
    return static_cast<double>(value);
}
} // namespace

float PropertyHelper::scaled(float pixels)
{
    return s_activeLoadScale != nullptr ? pixels * *s_activeLoadScale : pixels;
}

float PropertyHelper::stringToFloat(const String& str)
{
    float val = 0;
    scanUtf8(str.c_str(), " %g", &val);
    return scaled(val);
}

uint PropertyHelper::stringToUint(const String& str)
{
    uint val = 0;
    scanUtf8(str.c_str(), " %u", &val);
    return val;
}

int PropertyHelper::stringToInt(const String& str)
{
    int val = 0;
    scanUtf8(str.c_str(), " %d", &val);
    return val;
}

bool PropertyHelper::stringToBool(const String& str)
{
    return str == "True" || str == "true";
}

Size PropertyHelper::stringToSize(const String& str)
{
    Size val(0, 0);
    scanUtf8(str.c_str(), " w:%g h:%g", &val.d_width, &val.d_height);
    return Size(scaled(val.d_width), scaled(val.d_height));
}

Point PropertyHelper::stringToPoint(const String& str)
{
    Point val(0, 0);
    scanUtf8(str.c_str(), " x:%g y:%g", &val.d_x, &val.d_y);
    return Point(scaled(val.d_x), scaled(val.d_y));
}

Vector3 PropertyHelper::stringToVector3(const String& str)
{
    Vector3 val(0, 0, 0);
    scanUtf8(str.c_str(), " x:%g y:%g z:%g", &val.d_x, &val.d_y, &val.d_z);
    return val;
}

Rect PropertyHelper::stringToRect(const String& str)
{
    return utf8ToRect(str.c_str());
}

Rect PropertyHelper::utf8ToRect(const char* text)
{
    Rect val(0, 0, 0, 0);
    scanUtf8(text, " l:%g t:%g r:%g b:%g", &val.d_left, &val.d_top, &val.d_right, &val.d_bottom);
    return Rect(scaled(val.d_left), scaled(val.d_top), scaled(val.d_right), scaled(val.d_bottom));
}

colour PropertyHelper::stringToColour(const String& str)
{
    return utf8ToColour(str.c_str());
}

colour PropertyHelper::utf8ToColour(const char* text)
{
    argb_t val = 0xFF000000;
    scanUtf8(text, " %8X", &val);
    return colour(val);
}

ColourRect PropertyHelper::stringToColourRect(const String& str)
{
    if (str.length() == 8)
    {
        argb_t all = 0xFF000000;
        scanUtf8(str.c_str(), "%8X", &all);
        return ColourRect(colour(all));
    }
    argb_t topLeft = 0xFF000000;
    argb_t topRight = 0xFF000000;
    argb_t bottomLeft = 0xFF000000;
    argb_t bottomRight = 0xFF000000;
    scanUtf8(str.c_str(), "tl:%8X tr:%8X bl:%8X br:%8X", &topLeft, &topRight, &bottomLeft,
             &bottomRight);
    return ColourRect(colour(topLeft), colour(topRight), colour(bottomLeft), colour(bottomRight));
}

UDim PropertyHelper::stringToUDim(const String& str)
{
    UDim val(0, 0);
    scanUtf8(str.c_str(), " { %g , %g }", &val.d_scale, &val.d_offset);
    val.d_offset = scaled(val.d_offset);
    return val;
}

UVector2 PropertyHelper::stringToUVector2(const String& str)
{
    UVector2 val;
    scanUtf8(str.c_str(), " { { %g , %g } , { %g , %g } }", &val.d_x.d_scale, &val.d_x.d_offset,
             &val.d_y.d_scale, &val.d_y.d_offset);
    val.d_x.d_offset = scaled(val.d_x.d_offset);
    val.d_y.d_offset = scaled(val.d_y.d_offset);
    return val;
}

URect PropertyHelper::stringToURect(const String& str)
{
    URect val;
    scanUtf8(str.c_str(), " { { %g , %g } , { %g , %g } , { %g , %g } , { %g , %g } }",
             &val.d_min.d_x.d_scale, &val.d_min.d_x.d_offset, &val.d_min.d_y.d_scale,
             &val.d_min.d_y.d_offset, &val.d_max.d_x.d_scale, &val.d_max.d_x.d_offset,
             &val.d_max.d_y.d_scale, &val.d_max.d_y.d_offset);
    for (UDim* dim : {&val.d_min.d_x, &val.d_min.d_y, &val.d_max.d_x, &val.d_max.d_y})
        dim->d_offset = scaled(dim->d_offset);
    return val;
}

PropertyHelper::ImageHashId PropertyHelper::stringToImageHashId(const String& str)
{
    if (str.empty())
        return ImageHashId(0, 0);
    char imageset[128] = {};
    char image[128] = {};
    if (scanUtf8(str.c_str(), " set:%127s image:%127s", imageset, image) < 2)
        return ImageHashId(0, 0);
    return ImageHashId(String::hashUtf8(imageset, std::strlen(imageset)),
                       String::hashUtf8(image, std::strlen(image)));
}

String PropertyHelper::floatToString(float val)
{
    return printText("%g", g(val));
}

String PropertyHelper::uintToString(uint val)
{
    return printText("%u", val);
}

String PropertyHelper::intToString(int val)
{
    return printText("%d", val);
}

String PropertyHelper::boolToString(bool val)
{
    return String(val ? "True" : "False");
}

String PropertyHelper::sizeToString(const Size& val)
{
    return printText("w:%g h:%g", g(val.d_width), g(val.d_height));
}

String PropertyHelper::pointToString(const Point& val)
{
    return printText("x:%g y:%g", g(val.d_x), g(val.d_y));
}

String PropertyHelper::vector3ToString(const Vector3& val)
{
    return printText("x:%g y:%g z:%g", g(val.d_x), g(val.d_y), g(val.d_z));
}

String PropertyHelper::rectToString(const Rect& val)
{
    return printText("l:%g t:%g r:%g b:%g", g(val.d_left), g(val.d_top), g(val.d_right),
                     g(val.d_bottom));
}

String PropertyHelper::colourToString(const colour& val)
{
    return printText("%.8X", val.getARGB());
}

String PropertyHelper::colourRectToString(const ColourRect& val)
{
    return printText("tl:%.8X tr:%.8X bl:%.8X br:%.8X", val.d_top_left.getARGB(),
                     val.d_top_right.getARGB(), val.d_bottom_left.getARGB(),
                     val.d_bottom_right.getARGB());
}

String PropertyHelper::udimToString(const UDim& val)
{
    return printText("{%g,%g}", g(val.d_scale), g(val.d_offset));
}

String PropertyHelper::uvector2ToString(const UVector2& val)
{
    return printText("{{%g,%g},{%g,%g}}", g(val.d_x.d_scale), g(val.d_x.d_offset),
                     g(val.d_y.d_scale), g(val.d_y.d_offset));
}

String PropertyHelper::urectToString(const URect& val)
{
    return printText("{{%g,%g},{%g,%g},{%g,%g},{%g,%g}}", g(val.d_min.d_x.d_scale),
                     g(val.d_min.d_x.d_offset), g(val.d_min.d_y.d_scale), g(val.d_min.d_y.d_offset),
                     g(val.d_max.d_x.d_scale), g(val.d_max.d_x.d_offset), g(val.d_max.d_y.d_scale),
                     g(val.d_max.d_y.d_offset));
}

String PropertyHelper::imageHashIdToString(const ImageHashId& val)
{
    return printText("s:%d i:%d", static_cast<int32_t>(val.first),
                     static_cast<int32_t>(val.second));
}
} // namespace CEGUI
