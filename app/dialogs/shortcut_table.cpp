/*
 * Holds the window's keys as one constant array and lends it out as a span. The rows are plain
 * text for reading: nothing here binds a key to an action. HelpMenu makes one table row of each
 * entry, in the order given here, so the array's order is the order on screen.
 */
#include "app/dialogs/shortcut_table.h"

namespace marrowick {

namespace {

// A key may stand in several rows, since its meaning depends on where it is pressed: Ctrl+F goes
// to the filter line in a table but opens find on the Edit Page, and Ctrl+Z has a row each for the
// tables, the Files tab's tree and the Edit Page. HelpMenu reads the strings as UTF-8 and shows
// them untranslated.
constexpr ShortcutEntry Entries[] = {
    {"Ctrl+O", "anywhere", "File > Open..."},
    {"F5", "anywhere", "File > Reload (archives changed on disk)"},
    {"Ctrl+W", "anywhere", "File > Close: the archive of the current row or of the Edit Page"},
    {"Ctrl+Q", "anywhere", "File > Exit"},
    {"Ctrl+Shift+S", "anywhere", "File > Save All: the changes made in the tables"},
    {"Ctrl+Z, Ctrl+Shift+Z", "anywhere but the Edit Page and text fields",
     "Edit > Undo and Redo of a change in the tables"},
    {"Ctrl+H", "a table", "Edit > Change values... of the selected or shown rows"},
    {"Ctrl+D", "a table", "View > Compare: the chosen rows side by side"},
    {"Ctrl+Shift+P", "anywhere", "View > Plot: the table in front as a scatter plot"},
    {"Ctrl+Tab, Ctrl+Shift+Tab", "anywhere", "the next or previous tab"},
    {"Ctrl+F", "a table", "to its filter line"},
    {"Esc", "the filter line", "empties it (a second Esc goes back to the table)"},
    {"Return", "a table", "opens the row on the Edit Page (so does a double-click)"},
    {"F2, Alt+double-click", "a table", "edits the cell; Return applies, Esc gives up"},
    {"Ctrl+C", "a table", "copies the selected rows"},
    {"Ctrl+click", "a link in a table", "selects the definition it names, in its table"},
    {"Alt+Left", "a table", "back to where the last Go to (or Ctrl+click) came from"},
    {"F2, Del", "the Files tab's tree", "Rename or move..., Delete of the chosen files and folders"},
    {"Ctrl+Z, Ctrl+Shift+Z", "the Files tab's tree", "undo and redo of a change of the archives' files"},
    {"Return, Enter", "the Compare dock", "opens the cell's definition on the Edit Page at the key's line"},
    {"Ctrl+C", "the Compare dock", "copies the table as shown"},
    {"Ctrl+S", "anywhere", "Save on an unlocked Edit Page; else the weight list on the Edit Page"},
    {"Ctrl+F, F3, Shift+F3", "the Edit Page", "find, find the next, find the previous"},
    {"Ctrl+R", "the Edit Page", "Find and Replace, with Replace all in the file"},
    {"Ctrl+Z, Ctrl+Shift+Z", "the Edit Page", "undo and redo the typing"},
    {"Esc", "the Edit Page", "Cancel (closes the find bar first)"},
};

}  // namespace

// The span takes its length from the array, so a row added there is counted by itself. The array
// has static storage, which keeps the span and its strings valid for the whole run.
std::span<const ShortcutEntry> Shortcuts() { return Entries; }

}  // namespace marrowick
