// Record navigator: a row of buttons acting on a data source's table.
#pragma once

#include <QList>
#include <QWidget>

class QDialog;
class QToolButton;
class TDataSource;

enum class TNavButton {
  nbFirst, nbPrior, nbNext, nbLast, nbBack10, nbForward10, nbInsert, nbDelete, nbPost, nbCancel,
  nbRefresh, nbSetBookmark, nbGotoBookmark, nbLocate, nbSearch, nbFilter
};

// Shows the buttons given, in the order given, each with its hint as tool tip and
// description (and as name where it shows a symbol, not a word). Each is enabled by the table's state and marks: moving back (First,
// Prior, back 10) needs the beginning mark clear, moving on the end mark clear; Insert an
// open writable table; Delete a record; Post and Cancel a pending edit; Refresh and Set
// bookmark browse state; Go to bookmark a bookmark set; Locate, Search and Filter an open
// table. Prior, Next, back 10 and forward 10 repeat every 75 ms while held down. Moving,
// posting and searching first write what the bound controls hold; failures reach the user
// once through the user-interaction seam.
//
// Locate, Search and Filter open a locate, search or filter dialog on the data source;
// DialogCreated is emitted before it shows, so that the owner can set it up
// (SetUpLocateDialog, SetUpSearchDialog).
class TDBNavigator : public QWidget {
  Q_OBJECT
public:
  explicit TDBNavigator(QWidget* parent = nullptr);

  TDataSource* DataSource() const { return FSource; }
  void SetDataSource(TDataSource* source);
  void SetButtons(const QList<TNavButton>& buttons);
  QToolButton* Button(TNavButton which) const;  // null when not shown
  void SetHint(TNavButton which, const QString& hint);
  static QString DefaultHint(TNavButton which);
  // The question Delete asks first (Yes deletes); empty: no question.
  void SetConfirmDelete(const QString& question) { FConfirmDelete = question; }

  void Click(TNavButton which);
  void UpdateButtons();

signals:
  void DialogCreated(QDialog* dialog);
  // After a button's action ran.
  void Clicked(TNavButton which);

private:
  void Move(TNavButton which);

  TDataSource* FSource = nullptr;
  QList<QPair<TNavButton, QToolButton*>> FButtons;
  qint64 FBookmark = 0;
  QString FConfirmDelete = QStringLiteral("Delete the current record?");
};
