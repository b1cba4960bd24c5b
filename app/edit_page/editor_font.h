// The Edit Page's font: definitions line up by tabs and by spaces, so every character
// must take the same width. Whether a font is "fixed-pitch" is what its files and the
// font configuration claim, and some fonts whose glyphs all have one width are not
// called so (Noto Sans Mono), while a missing monospace font can leave a proportional
// one in its place; the editor's font is therefore chosen by measuring its glyphs.
#pragma once

#include <QFont>

namespace marrowick {

// Whether the characters a definition is mostly made of ("i", "W", "0", " " and the
// like) all advance the same distance in font.
bool HasEqualAdvances(const QFont& font);

// The system's fixed font when its glyphs have equal advances; else the first common
// monospace family that has them, at the same size; else any installed family that has
// them; else the system's fixed font all the same.
QFont EditorFont();

}  // namespace marrowick
