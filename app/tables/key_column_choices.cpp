/*
 * Carries the user's choice of key columns to the listings and their tables. The dialog path and
 * the every-key switch follow the same order: copy the view's choice, alter it, store it back, let
 * AddChosenKeyColumns bring in the columns, then have the table show them. ChoicesChanged goes out
 * last, so a listener finds the views already updated.
 */
#include "app/tables/key_column_choices.h"

#include <algorithm>

#include <QAction>

#include "app/dialogs/window_dialogs.h"
#include "app/tables/more_columns_dialog.h"
#include "app/tables/report_table_model.h"
#include "app/tables/shown_table.h"
#include "app/tables/window_tables.h"
#include "archive/format/path.h"
#include "catalogue/listing/key_columns.h"

namespace marrowick {

namespace {

constexpr ListingKind ListingKinds[] = {ListingKind::Units, ListingKind::Weapons, ListingKind::Download,
                                        ListingKind::Corpses};

}  // namespace

KeyColumnChoices::KeyColumnChoices(Workspace& workspace, WindowDialogs& dialogs, QWidget& window, WindowTables& tables,
                                   Guard guard)
    : workspace_(workspace), dialogs_(dialogs), window_(window), tables_(tables) {
  // The kind is captured by value because the command runs long after this loop has ended.
  for (const ListingKind kind : ListingKinds) {
    tables_.TableOf(kind).SetKeyColumnCommands([this, guard, kind] { guard([&] { ChooseColumns(kind); }); },
                                               [this] { emit ChoicesChanged(); });
  }
  MakeCommands(
      *this, window_, guard,
      {{&ShowEveryKey1, "ShowEveryKey1", tr("Show &every key"), {}, {}, [this](bool on) { ShowEveryKey(on); }}});
}

void KeyColumnChoices::ChooseColumns(ListingKind kind) {
  const Listing listing = workspace_.ListingOf(kind);
  MoreColumnsDialog dialog(listing.View, QString::fromLatin1(listing.Name), &window_);
  if (!dialogs_.RunDialog(dialog)) return;
  // Keys chosen before that no definition holds now (they come with another mod) stay
  // chosen; those listed are chosen as checked.
  KeyColumnChoice choice = listing.View.ChosenKeyColumns();
  // One flag for each key chosen before: true once a definition is found to hold it. With A and B
  // chosen and only A held, unchecking A leaves just B, which the dialog could not offer.
  std::vector<bool> listed(choice.Keys.size(), false);
  for (const KeyUse& use : KeysHeld(listing.View)) {
    for (std::size_t i = 0; i < choice.Keys.size(); ++i)
      listed[i] = listed[i] || archive::NamesEqual(choice.Keys[i], listing.View.Keys().Name(use.Key));
  }
  LineList keys = dialog.CheckedKeys();
  for (std::size_t i = 0; i < choice.Keys.size(); ++i) {
    if (!listed[i]) keys.push_back(choice.Keys[i]);
  }
  // Only Keys is replaced; EveryKey goes back as it was copied.
  choice.Keys = std::move(keys);
  listing.View.SetChosenKeyColumns(std::move(choice));
  AddChosenKeyColumns(listing.View, &listing.Unlisted);
  tables_.TableOf(kind).ShowKeyColumns();
  emit ChoicesChanged();
}

void KeyColumnChoices::ShowEveryKey(bool on) {
  for (const ListingKind kind : ListingKinds) {
    const Listing listing = workspace_.ListingOf(kind);
    KeyColumnChoice choice = listing.View.ChosenKeyColumns();
    // A listing already in the wanted state gets no reset.
    if (choice.EveryKey == on) continue;
    choice.EveryKey = on;
    listing.View.SetChosenKeyColumns(std::move(choice));
    ShownTable& table = tables_.TableOf(kind);
    {
      // Many columns at once: one reset of the table rather than one change a column.
      BulkChangeScope bulk({&table.Model()});
      // Must precede the added columns, or each would be announced singly. The scope closes before
      // ShowKeyColumns, so the table works on a model whose reset is finished.
      bulk.Begin();
      AddChosenKeyColumns(listing.View, &listing.Unlisted, false);
      listing.View.FitAllColumns();
    }
    table.ShowKeyColumns();
  }
  emit ChoicesChanged();
}

}  // namespace marrowick
