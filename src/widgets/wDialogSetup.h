// How the screens configure the locate and search dialogs their navigators create.
#pragma once

#include <QString>

class QDialog;
class TTable;

// When Dialog is a locate dialog: offer every field (raw byte and picture fields never),
// sorted by name, preselect SearchField, make First the default button when FirstSearch
// and Next otherwise, exact match, not case-sensitive, no messages. Any other dialog is
// left alone.
void SetUpLocateDialog(QDialog* dialog, const QString& searchField, bool firstSearch);

// When Dialog is a search dialog: a given ShadowTable becomes its search table; its search
// table is then refreshed when open and opened when closed; and it shows OK and Cancel,
// the search-by choice, grouped controls and a status bar. Any other dialog is left
// alone. A table that cannot be opened is reported to the user.
void SetUpSearchDialog(QDialog* dialog, TTable* shadowTable);
