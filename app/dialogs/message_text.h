// Turning the bytes of paths and messages into text on screen and back.
#pragma once

#include <cstdint>
#include <string>

#include <QString>

namespace marrowick {

// Bytes as text on screen: each byte is the character of the same number (Latin-1),
// which maps every byte to one character and back.
QString Latin1(const std::string& bytes);

// A message from the core: its literal pieces are ASCII and its paths are the file
// system's bytes (UTF-8 here). Text that is not valid UTF-8 (a path inside an archive
// written on another system) is shown byte for byte as Latin-1 instead.
QString MessageText(const std::string& bytes);

// A count and the word for what it counts, as text on screen: "1 unit", "2 units".
QString Counted(std::int64_t count, const QString& one, const QString& many);

// A path picked on screen, as the file system's bytes.
std::string PathBytes(const QString& path);

}  // namespace marrowick
