// The units' build pictures in the window: above each unit's column of the compare,
// and in the tooltip of a unit's name; the copy the game uses, letter case of the path
// aside; and read again once the archive changed.
#include <QAction>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include "app/window/main_form.h"
#include "tests/app/app_test_support.h"
#include "tests/support/pcx_writer.h"

using namespace marrowick;
using namespace marrowick::apptest;

namespace {

// A picture of width × height pixels of one colour, 8 bits a pixel with its palette:
// odd widths pad each line to an even length.
std::string OneColourPcx(std::uint16_t width, std::uint16_t height, QColor colour) {
  fixtures::PcxPicture picture;
  picture.Width = width;
  picture.Height = height;
  picture.Pixels.assign(static_cast<std::size_t>(width) * height, 7);
  picture.Palette[7 * 3] = static_cast<std::uint8_t>(colour.red());
  picture.Palette[7 * 3 + 1] = static_cast<std::uint8_t>(colour.green());
  picture.Palette[7 * 3 + 2] = static_cast<std::uint8_t>(colour.blue());
  return fixtures::PcxFile(picture);
}

// The scout has a picture, in a folder and file of other letter case; the warden none.
std::vector<FixtureEntry> Mod(std::uint16_t width, QColor colour, std::uint16_t height = 2) {
  return {
      fixtures::File("units\\VELSCOUT.FBI", UnitText({{"UnitName", "VELSCOUT"}, {"UnitNumber", "101"}})),
      fixtures::File("units\\VELWARDN.FBI", UnitText({{"UnitName", "VELWARDN"}, {"UnitNumber", "102"}})),
      fixtures::File("UnitPics\\velscout.pcx", OneColourPcx(width, height, colour)),
  };
}

// The picture in a tooltip's rich text, or a null image.
QImage PictureOfToolTip(const QString& toolTip) {
  const QRegularExpressionMatch png = QRegularExpression("data:image/png;base64,([A-Za-z0-9+/=]+)").match(toolTip);
  return png.hasMatch() ? QImage::fromData(QByteArray::fromBase64(png.captured(1).toLatin1()), "PNG") : QImage();
}

}  // namespace

class UnitPicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void theCompareShowsEachUnitsPictureAboveItsColumn();
  void aUnitsNameShowsItsPictureWhenPointedAt();
};

void UnitPicturesTest::theCompareShowsEachUnitsPictureAboveItsColumn() {
  FormFixture fixture;
  fixture.PickAndOpen({fixture.Archive("mod.ufo", Mod(3, QColor(0x20, 0x80, 0xC0)))});
  fixture.Form->show();
  QVERIFY(QTest::qWaitForWindowExposed(fixture.Form.get()));
  const Ui& ui = fixture.Controls;
  ui.MainPanelControl->setCurrentWidget(ui.UnitSheet);
  QTableView* units = ui.UnitView;
  units->selectAll();
  ui.Compare1->trigger();

  const QWidget* strip = fixture.Form->findChild<QWidget*>("comparePictures");
  QVERIFY(strip != nullptr);
  QTRY_VERIFY(strip->isVisible());
  const QList<QLabel*> pictures = strip->findChildren<QLabel*>("comparePicture");
  QCOMPARE(pictures.size(), 2);
  auto* table = fixture.Form->findChild<QTableView*>("compareTable");
  for (QLabel* picture : pictures) {
    const int column = table->columnAt(picture->geometry().center().x() - table->viewport()->geometry().x());
    const QString unit = table->model()->headerData(column, Qt::Horizontal).toString();
    if (unit == "VELSCOUT") {
      QVERIFY(picture->isVisible());
      const QImage shown = picture->pixmap().toImage();
      QCOMPARE(shown.size(), QSize(3, 2));
      QCOMPARE(shown.pixelColor(2, 1), QColor(0x20, 0x80, 0xC0));
    } else {
      QCOMPARE(unit, QString("VELWARDN"));
      QVERIFY(picture->pixmap().isNull());
    }
  }
}

void UnitPicturesTest::aUnitsNameShowsItsPictureWhenPointedAt() {
  FormFixture fixture;
  const QString archive = fixture.Archive("mod.ufo", Mod(3, QColor(0x20, 0x80, 0xC0)));
  fixture.PickAndOpen({archive});
  QTableView* units = fixture.Controls.UnitView;
  const auto toolTipOf = [&](const QString& name) {
    return FormFixture::CellOf(units, "UnitName", name, "UnitName").data(Qt::ToolTipRole).toString();
  };
  QImage shown = PictureOfToolTip(toolTipOf("VELSCOUT"));
  QCOMPARE(shown.size(), QSize(3, 2));
  QCOMPARE(shown.pixelColor(0, 0), QColor(0x20, 0x80, 0xC0));
  QVERIFY(toolTipOf("VELSCOUT").contains("VELSCOUT"));
  // Without a picture: the name alone, as any cell.
  QCOMPARE(toolTipOf("VELWARDN"), QString("VELWARDN"));

  // Another picture in the archive: read again, not the one kept.
  fixture.Controls.CloseAll1->trigger();
  fixture.Archive("mod.ufo", Mod(5, QColor(0xF0, 0x10, 0x10)));
  fixture.PickAndOpen({archive});
  shown = PictureOfToolTip(toolTipOf("VELSCOUT"));
  QCOMPARE(shown.size(), QSize(5, 2));
  QCOMPARE(shown.pixelColor(4, 1), QColor(0xF0, 0x10, 0x10));

  // A tall picture is shown 96 pixels tall.
  fixture.Controls.CloseAll1->trigger();
  fixture.Archive("mod.ufo", Mod(150, QColor(0xF0, 0x10, 0x10), 200));
  fixture.PickAndOpen({archive});
  QCOMPARE(PictureOfToolTip(toolTipOf("VELSCOUT")).size(), QSize(72, 96));
}

QTEST_MAIN(UnitPicturesTest)
#include "unit_pictures_test.moc"
