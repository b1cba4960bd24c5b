// Archive paths that reach the window as the file system's bytes: named on the command
// line or dropped on it. A name need not be valid UTF-8 (an archive copied from an
// older system, a name in Latin-1), and a QString cannot hold such bytes, so these
// paths go to the core as bytes and never through QString.
#pragma once

#include <string>

#include <QList>
#include <QStringList>
#include <QUrl>

#include "store/tables/unpacked.h"

namespace marrowick {

// The bytes of argv[1..argc) that stand for the positional arguments that a
// QCommandLineParser found in them (their text, as Qt decoded each argument), in the
// same order.
LineList PositionalArgumentBytes(int argc, const char* const* argv, const QStringList& positional);

// The paths of the local files among dropped URLs, as bytes: a URL spells a name that
// is not UTF-8 with percent escapes of its bytes (file:///mods/caf%E9.ufo).
LineList LocalFileBytes(const QList<QUrl>& urls);

// Paths picked on screen (the open dialog, Open Recent), as the file system's bytes.
LineList PathBytes(const QStringList& paths);

}  // namespace marrowick
