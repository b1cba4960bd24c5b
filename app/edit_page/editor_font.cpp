#include "app/edit_page/editor_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>

namespace marrowick {
namespace {

// The narrowest and widest letters and digits, and what definitions are written with.
constexpr char16_t Probe[] = u"iW0lmM1 .;=[]{}_/";

// The system's fixed font in another family, at the same size.
QFont InFamily(const QFont& like, const QString& family) {
  QFont font(like);
  font.setFamilies({family});
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

// Whether font is shown in the family it asks for, not in a substitute.
bool Installed(const QFont& font, const QString& family) {
  return QFontInfo(font).family().compare(family, Qt::CaseInsensitive) == 0;
}

}  // namespace

bool HasEqualAdvances(const QFont& font) {
  const QFontMetricsF metrics(font);
  const qreal first = metrics.horizontalAdvance(QChar(Probe[0]));
  if (first <= 0) return false;
  for (const char16_t* c = Probe + 1; *c != u'\0'; ++c) {
    if (metrics.horizontalAdvance(QChar(*c)) != first) return false;
  }
  return true;
}

QFont EditorFont() {
  const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (HasEqualAdvances(system)) return system;
  static const QStringList common = {"DejaVu Sans Mono", "Noto Sans Mono", "Liberation Mono",
                                     "Noto Mono",        "Ubuntu Mono",    "Cousine",
                                     "Nimbus Mono PS",   "FreeMono",       "Courier New"};
  for (const QString& family : common) {
    const QFont font = InFamily(system, family);
    if (Installed(font, family) && HasEqualAdvances(font)) return font;
  }
  // Families that say they are fixed-pitch first, then every other.
  const QStringList families = QFontDatabase::families();
  for (const bool claimsFixed : {true, false}) {
    for (const QString& family : families) {
      if (QFontDatabase::isFixedPitch(family) != claimsFixed) continue;
      const QFont font = InFamily(system, family);
      if (HasEqualAdvances(font)) return font;
    }
  }
  return system;
}

}  // namespace marrowick
