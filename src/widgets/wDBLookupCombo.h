// Lookup box: a field's value picked from a list table.
#pragma once

#include <QComboBox>
#include <QList>

#include "wDBGridModel.h"
#include "wDataLink.h"

class QTableView;
class TDataSource;
class TTable;

// Offers the values of a list field of a list table. The field stores the entry's text.
// Restricted: only list values are taken (typing completes to the first entry that begins
// with the typed text, in any letter case); emptying the box (Delete or Backspace over
// the selected text) clears the field. Open: the list is offered and any typed text is
// kept. Typing completes incrementally in both styles. The drop-down shows the list field
// alone, or several list columns with titles and column lines (SetDropDownColumns).
//
// Opening (F4, Alt+Down, the arrow): the list table is opened when closed (a failure is
// shown and the box stays closed), BeforeDropDown is emitted (a handler may show a
// question or an editor), and the list table moves to the entry of the current value.
// Closing: the chosen entry (click or Enter) is written, then CloseUp is emitted whether
// or not a value was chosen; the list table then stands on the chosen row (or, without a
// choice, on the entry of the current value).
class TDBLookupCombo : public QComboBox, public TDBControl {
  Q_OBJECT
public:
  enum TLookupStyle { lsRestricted, lsOpen };

  explicit TDBLookupCombo(QWidget* parent = nullptr);
  ~TDBLookupCombo() override;

  void SetLookupTable(TTable* listTable, const QString& listField);
  TTable* LookupTable() const;
  QString LookupField() const { return FListField; }
  void SetStyle(TLookupStyle style);
  TLookupStyle Style() const { return FStyle; }
  // Columns of the drop-down (widths in characters, titles); empty: the list field alone.
  void SetDropDownColumns(const QList<TDBGridColumn>& columns);

  bool CommitEdit() override;
  void showPopup() override;
  void hidePopup() override;

signals:
  void BeforeDropDown();
  void CloseUp(bool chosen);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void ShowField();
  void UserTyped(const QString& text);
  QString ListValue(int row) const;
  int FindEntry(const QString& text, bool prefix) const;  // row, -1 when none
  void LocateCurrentValue();

  TDataSource* FListSource;
  TDBGridModel* FListModel;
  QTableView* FListView;
  QString FListField;
  TLookupStyle FStyle = lsOpen;
  bool FShowing = false;
  bool FPending = false;  // restricted: typed text not yet matched
  bool FPopupOpen = false;
  int FChosenRow = -1;
};
