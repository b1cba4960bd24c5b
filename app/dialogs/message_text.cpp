/*
 * Converts between the byte strings of the core and Qt's text, with UTF-8 tried first for messages
 * and Latin-1 as the fallback that cannot fail.
 */
#include "app/dialogs/message_text.h"

#include <QFile>
#include <QStringDecoder>

namespace marrowick {

QString Latin1(const std::string& bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString MessageText(const std::string& bytes) {
  // Stateless makes a sequence cut off at the end count as an error instead of being held back for
  // a next call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  // The error flag is set by the conversion to QString above, so it must be asked afterwards. A
  // lone byte 0xE9, for example, sets it and comes out as "é" from Latin1.
  if (!utf8.hasError()) return text;
  return Latin1(bytes);
}

// Only exactly 1 takes the singular, so 0 gives "0 units".
QString Counted(std::int64_t count, const QString& one, const QString& many) {
  return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace marrowick
