// Pictures of the compare panel and the plot panel on the bundled sample mod, for the
// README: compare.png and plot.png in the folder named by MARROWICK_PICTURES, drawn
// offscreen at a fixed size. Run as a test (app.panel_pictures) after the sample mod
// is packed; it fails when a picture cannot be drawn or saved.
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTableView>

#include "app/compare_panel.h"
#include "app/plot_panel.h"
#include "app/window_dialogs.h"
#include "catalogue/workspace.h"

namespace {

using namespace marrowick;

bool Save(QWidget& panel, const QString& path) {
  panel.resize(1100, 560);
  panel.show();
  QApplication::processEvents();
  const bool saved = panel.grab().save(path, "PNG");
  std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QDir folder(QStringLiteral(MARROWICK_PICTURES));
  if (!folder.mkpath(QStringLiteral("."))) return 1;

  auto workspace = std::make_unique<Workspace>();
  workspace->SetUp();
  workspace->OpenArchives({MARROWICK_SAMPLE_ARCHIVE}, {}, LoadProblems::Keep);
  const Listing units = workspace->ListingOf(ListingKind::Units);
  std::vector<int> all;
  for (int row = 0; row < units.View.RowCount(); ++row) all.push_back(row);
  if (all.size() < 2) return 1;

  ComparePanel compare;
  compare.Compare(units.View, all.size() > 3 ? std::vector<int>(all.begin(), all.begin() + 3) : all);
  compare.Table()->setFocusPolicy(Qt::NoFocus);  // no cell drawn as the current one
  QtWindowDialogs dialogs;
  PlotPanel plot(dialogs);
  plot.ShowRows(units.View, ListingKind::Units, units.Name, all);
  const bool saved = Save(compare, folder.filePath(QStringLiteral("compare.png"))) &&
                     Save(plot, folder.filePath(QStringLiteral("plot.png")));
  return saved ? 0 : 1;
}
