#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

// What the UI toolkit probe prints, kept apart from its program so tests can compare it. The
// toolkit runs over the engine side of its renderer on a recording engine renderer: no GL.

// Loads the scheme `schemeFile` and the layout `layoutFile` from the UI folder `uiFolder` (its
// sub-folders schemes/, imagesets/, images/, fonts/, looknfeel/, sounds/ and layouts/ are the
// resource groups "schemes", "imagesets", "images", "fonts", "looknfeels", "sound_effects" and
// "layouts"; files named without a group, such as a font's font file, come from the folder of
// the system font) at System scale `scale`. Prints "tree:" with each window (name and type,
// indented by depth) and its non-default properties, "log:" with the toolkit's log lines, and
// "layout:" with the tree as the window manager writes it. False when the layout gave no root
// (the tree and layout parts then say "(none)").
bool TCeguiProbeLoad(const std::string& uiFolder, const std::string& schemeFile,
                     const std::string& layoutFile, float scale, std::ostream& out);
// The name hash of `text`, unsigned and signed, on one line.
void TCeguiProbeHash(const std::string& text, std::ostream& out);
// Every easing curve at t = i / steps (i = 0 to steps) as CSV: type, t, value.
void TCeguiProbeCurves(uint32_t steps, std::ostream& out);
// Renders glyph `codepoint` of the font file `fontFile` at `size` and glyph type `type` (0-3)
// and writes the cell it was rendered into as a binary PGM of its alpha bytes to `pgmFile`.
// False, with the reason on `err`, when the font, the glyph or the file cannot be made.
bool TCeguiProbeGlyph(const std::string& fontFile, uint32_t size, uint32_t type, uint32_t codepoint,
                      const std::string& pgmFile, std::ostream& err);
