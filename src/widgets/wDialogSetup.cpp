/*
 * Two helpers for DialogCreated handlers. Each returns at once for a dialog of the other type, so
 * both can be connected to the same signal. The locate setup searches all fields, ordered by name,
 * for an exact case-insensitive match without messages. firstSearch picks First or Next as the
 * default button. The search setup can substitute a shadow table, refreshing or opening it, and
 * shows a failure without skipping the options.
 */
#include "wDialogSetup.h"

#include "eTable.h"
#include "wDataLink.h"
#include "wLocateDialog.h"
#include "wSearchDialog.h"

void SetUpLocateDialog(QDialog* dialog, const QString& searchField, bool firstSearch) {
  auto* locate = qobject_cast<TLocateDialog*>(dialog);
  if (!locate) return;
  locate->SetFieldSelection(TLocateDialog::fsAllFields);
  locate->SetFieldOrder(TLocateDialog::foByName);
  locate->SetSearchField(searchField);
  locate->SetDefaultButton(firstSearch ? TLocateDialog::dbFirst : TLocateDialog::dbNext);
  locate->SetMatchType(TLocateMatch::lmExact);
  locate->SetCaseSensitive(false);
  locate->SetShowMessages(false);
}

void SetUpSearchDialog(QDialog* dialog, TTable* shadowTable) {
  auto* search = qobject_cast<TSearchDialog*>(dialog);
  if (!search) return;
  if (shadowTable) search->SetSearchTable(shadowTable);
  if (TTable* t = search->SearchTable()) {
    try {
      // An open table is refreshed rather than reopened.
      if (t->Active()) t->Refresh();
      else t->Open();
    } catch (const std::exception& e) {
      ShowDataError(e);
    }
  }
  search->SetOptions(TSearchDialog::soOKCancel | TSearchDialog::soSearchBy | TSearchDialog::soGroupBoxes |
                     TSearchDialog::soStatusBar);
}
