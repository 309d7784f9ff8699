#pragma once

#include "ui/third/cegui/base/Base.h"
#include "ui/third/cegui/base/ColourRect.h"
#include "ui/third/cegui/base/Rect.h"
#include "ui/third/cegui/base/Size.h"
#include "ui/third/cegui/base/String.h"
#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/base/Vector.h"
#include "ui/third/cegui/base/colour.h"

#include <utility>

namespace CEGUI
{
class Animate;
class Image;

/// Conversions between property values and their text forms. Readers skip blanks, read what
/// matches and leave the rest at 0 (colours at 0xFF000000); writers print numbers with "%g".
/// Numbers are read and written in the "C" numeric locale whatever the process's locale.
///
/// While a UI file loads, the active load scale points at the UI scale: the readers of floats,
/// sizes, points, rectangles and unified values then multiply their pixel parts by it (relative
/// parts, ints, colours and 3-D vectors never). UI thread only.
class PropertyHelper
{
public:
    /// An image named by the hashes of its imageset name and its image name.
    using ImageHashId = std::pair<uint32, uint32>;

    /// " %g", x scale.
    static float stringToFloat(const String& str);
    /// " %u".
    static uint stringToUint(const String& str);
    /// " %d".
    static int stringToInt(const String& str);
    /// True only for "True" and "true".
    static bool stringToBool(const String& str);
    /// " w:%g h:%g", both x scale.
    static Size stringToSize(const String& str);
    /// " x:%g y:%g", both x scale.
    static Point stringToPoint(const String& str);
    /// " x:%g y:%g z:%g".
    static Vector3 stringToVector3(const String& str);
    /// " l:%g t:%g r:%g b:%g", all x scale.
    static Rect stringToRect(const String& str);
    /// `stringToRect` of zero-terminated UTF-8 text (a String's `c_str`).
    static Rect utf8ToRect(const char* text);
    /// " %8X" (any case); 0xFF000000 when nothing parses.
    static colour stringToColour(const String& str);
    /// `stringToColour` of zero-terminated UTF-8 text.
    static colour utf8ToColour(const char* text);
    /// Eight characters: one colour for every corner; else "tl:%8X tr:%8X bl:%8X br:%8X".
    static ColourRect stringToColourRect(const String& str);
    /// " { %g , %g }", offset x scale.
    static UDim stringToUDim(const String& str);
    /// " { { %g , %g } , { %g , %g } }", offsets x scale.
    static UVector2 stringToUVector2(const String& str);
    /// Four unified edges (left, top, right, bottom), offsets x scale.
    static URect stringToURect(const String& str);
    /// " set:%127s image:%127s" as the hashes of the two names; (0, 0) for an empty text or
    /// fewer than two names.
    static ImageHashId stringToImageHashId(const String& str);

    static String floatToString(float val);
    static String uintToString(uint val);
    static String intToString(int val);
    /// "True" / "False".
    static String boolToString(bool val);
    static String sizeToString(const Size& val);
    static String pointToString(const Point& val);
    static String vector3ToString(const Vector3& val);
    static String rectToString(const Rect& val);
    /// "%.8X" of the packed value.
    static String colourToString(const colour& val);
    static String colourRectToString(const ColourRect& val);
    static String udimToString(const UDim& val);
    static String uvector2ToString(const UVector2& val);
    /// "{{%g,%g},{%g,%g},{%g,%g},{%g,%g}}": no blanks, so written areas read back.
    static String urectToString(const URect& val);
    /// "s:%d i:%d" (the hashes printed signed).
    static String imageHashIdToString(const ImageHashId& val);

    // Images by name or by name hashes, looked up in the imagesets loaded (defined with the
    // imagesets).
    /// " set:%127s image:%127s"; null for an empty text, fewer than two names, or an imageset
    /// or image that is not loaded.
    static const Image* stringToImage(const String& str);
    /// " s:%d i:%d" to the image of that hash pair.
    static const Image* stringToImageByHashId(const String& str);
    /// The loaded imageset of the first hash, then its image of the second; null when absent.
    static const Image* imageHashIdToImage(const ImageHashId& val);
    /// The image's `imageToString` form; "" when absent.
    static String imageHashIdToImageName(const ImageHashId& val);
    /// " s:%d i:%d" to the image's `imageToString` form; "" when absent.
    static String imageHashIdToImageString(const String& str);
    /// "set:<imageset> image:<image>"; "" for null.
    static String imageToString(const Image* val);
    /// " set:%127s animate:%127s": imagesets hold no animations, so always null.
    static const Animate* stringToAnimate(const String& str);
    /// "" for null (no animation can be named).
    static String animateToString(const Animate* val);

    /// The scale the readers apply, or null (no load running).
    static const float* getActiveLoadScale() { return s_activeLoadScale; }
    /// Points the readers at `scale` (null: no scaling). Loaders use `LoadScaleScope`.
    static void setActiveLoadScale(const float* scale) { s_activeLoadScale = scale; }

private:
    static float scaled(float pixels);

    static const float* s_activeLoadScale;
};
} // namespace CEGUI
