#pragma once

// Element types and game-object types of rich-text elements, as the scripts see them.

/// What an element shows.
enum SLOElemType
{
    SLOET_IMAGE = 0, ///< a picture: the content names an image
    SLOET_TEXT = 1,  ///< a text run
};

/// The game object an element links to; COMn carries n ids, C adds a content text, D a
/// description.
enum SLOGameObjType
{
    SLOGOT_NOTHING = 0,
    SLOGOT_COM1 = 1,
    SLOGOT_COM2 = 2,
    SLOGOT_COM3 = 3,
    SLOGOT_COM4 = 4,
    SLOGOT_COM5 = 5,
    SLOGOT_COM6 = 6,
    SLOGOT_COM1C = 7,
    SLOGOT_COM2C = 8,
    SLOGOT_COM3C = 9,
    SLOGOT_COM4C = 10,
    SLOGOT_COM5C = 11,
    SLOGOT_COM6C = 12,
    SLOGOT_COM1CD = 13,
    SLOGOT_COM2CD = 14,
    SLOGOT_COM3CD = 15,
    SLOGOT_COM4CD = 16,
    SLOGOT_COM5CD = 17,
    SLOGOT_COM6CD = 18,
};
