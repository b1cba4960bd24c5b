/*
 * Supplies unit pictures to the compare and to the units table's tooltips through two callbacks,
 * set in the constructor and taken back in the destructor. Both end in Picture, which checks the
 * archives on disk against the fingerprint of the cache, drops the cache when they differ, and
 * decodes a picture only when its name is not yet known.
 */
#include "app/panels/unit_pictures.h"

#include <cstring>

#include <QBuffer>
#include <QByteArray>

#include "app/dialogs/message_text.h"
#include "app/panels/compare_panel.h"
#include "app/panels/compare_pictures.h"
#include "app/tables/report_table_model.h"
#include "archive/format/path.h"
#include "store/picture/unit_picture.h"

namespace marrowick {

namespace {

// An image of no size, or one that cannot be allocated, is returned null before any row is copied.
QImage ImageOf(const RgbImage& picture) {
  QImage image(static_cast<int>(picture.Width), static_cast<int>(picture.Height), QImage::Format_RGB888);
  if (image.isNull()) return image;
  const std::size_t rowBytes = static_cast<std::size_t>(picture.Width) * 3;
  // The image's rows are padded to four bytes; the picture's are not.
  for (int row = 0; row < image.height(); ++row) {
    // Each row is copied on its own: at a width of 5 the source rows are 15 bytes apart, the
    // image's 16.
    std::memcpy(image.scanLine(row), picture.Pixels.data() + static_cast<std::size_t>(row) * rowBytes, rowBytes);
  }
  return image;
}

}  // namespace

UnitPictures::UnitPictures(const Workspace& workspace, ComparePanel& compare, ReportTableModel& units)
    : workspace_(workspace), compare_(compare), units_(units) {
  compare.SetPictures([this, &workspace](const ReportView& view, const std::string& name) {
    // The view is recognised by its address, so the rows of any other listing get no picture.
    return &view == &workspace.UnitView ? Picture(name) : QImage();
  });
  // The name column: UnitName.
  units.SetToolTipHook([this](const ReportRow& row, int column) {
    return column == 1 ? NameToolTip(row.Text(column)) : QString();
  });
}

UnitPictures::~UnitPictures() {
  // The compare and the table may outlive the pictures.
  compare_.SetPictures({});
  units_.SetToolTipHook({});
}

UnitPictures::Fingerprint UnitPictures::ArchivesNow() const {
  Fingerprint now;
  // An empty fingerprint equals the initial readFrom_, so having no archives open is an ordinary
  // state of the cache.
  if (!workspace_.OpenedArchives) return now;
  for (const std::string& path : *workspace_.OpenedArchives) {
    std::error_code error;
    const auto changed = std::filesystem::last_write_time(path, error);
    const auto size = std::filesystem::file_size(path, error);
    now.emplace_back(path, std::make_pair(changed, error ? 0 : size));
  }
  return now;
}

// The reference points into the cache: adding other pictures leaves it valid, but a later call
// that finds the archives changed clears the map and ends it.
const QImage& UnitPictures::Picture(std::string_view name) {
  Fingerprint now = ArchivesNow();
  if (now != readFrom_) {
    pictures_.clear();
    readFrom_ = std::move(now);
  }
  std::string key(name);
  // Folds the case, so that spellings differing only in case share one entry.
  for (char& byte : key) byte = static_cast<char>(archive::FoldedByteOrder(static_cast<unsigned char>(byte)));
  const auto known = pictures_.find(key);
  if (known != pictures_.end()) return known->second;
  QImage image;
  if (!name.empty() && workspace_.OpenedArchives) {
    const archive::Result<UnitPicture> read = ReadUnitPicture(*workspace_.OpenedArchives, name);
    if (read) image = ImageOf(read->Image);
  }
  // A null image is kept as well, so a unit without a readable picture is not looked up again
  // until the archives change.
  return pictures_.emplace(std::move(key), std::move(image)).first->second;
}

QString UnitPictures::NameToolTip(const std::string& name) {
  const QImage& picture = Picture(name);
  if (picture.isNull()) return {};
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // As tall as the compare shows it at most: a picture of thousands of lines would
  // cover the screen.
  if (picture.height() > ComparePictures::MaxHeight) {
    picture.scaledToHeight(ComparePictures::MaxHeight, Qt::SmoothTransformation).save(&buffer, "PNG");
  } else {
    picture.save(&buffer, "PNG");
  }
  // The two-argument arg fills both places in one pass, so a "%2" within the name stays text.
  // Escaping keeps a "<" in it from being read as markup.
  return QStringLiteral("<p>%1</p><img src=\"data:image/png;base64,%2\">")
      .arg(Latin1(name).toHtmlEscaped(), QString::fromLatin1(png.toBase64()));
}

}  // namespace marrowick
