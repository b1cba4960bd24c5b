#include "app/archives/given_paths.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include "app/dialogs/message_text.h"

namespace marrowick {

LineList PositionalArgumentBytes(int argc, const char* const* argv, const QStringList& positional) {
  LineList bytes;
  qsizetype next = 0;
  for (int i = 1; i < argc && next < positional.size(); ++i) {
    // Options and "--" are no positional arguments; each one that is, Qt decoded from its argument.
    if (QString::fromLocal8Bit(argv[i]) != positional[next]) continue;
    bytes.emplace_back(argv[i]);
    ++next;
  }
  // An argument that could not be found again keeps the text Qt made of it.
  for (; next < positional.size(); ++next) bytes.push_back(PathBytes(positional[next]));
  return bytes;
}

LineList LocalFileBytes(const QList<QUrl>& urls) {
  LineList paths;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    // A file on another host (file://server/share/...) is the path Qt spells for it.
    if (!url.host().isEmpty()) {
      paths.push_back(PathBytes(url.toLocalFile()));
      continue;
    }
    paths.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
  }
  return paths;
}

LineList PathBytes(const QStringList& paths) {
  LineList bytes;
  bytes.reserve(static_cast<std::size_t>(paths.size()));
  for (const QString& path : paths) bytes.push_back(PathBytes(path));
  return bytes;
}

}  // namespace marrowick
