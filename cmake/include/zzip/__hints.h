#pragma once

// Debian's libzzip-dev 0.13.72 ships zzip/format.h and zzip/fetch.h, which
// include this header, without it. The build adds this folder with
// -idirafter, so the package's own copy wins once it ships one. The two
// macros are all that those headers use of it.
#ifndef ZZIP_GNUC_CONST
#define ZZIP_GNUC_CONST __attribute__((const))
#endif
#ifndef ZZIP_GNUC_PACKED
#define ZZIP_GNUC_PACKED __attribute__((packed))
#endif
