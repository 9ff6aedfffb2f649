// The Field Data screen's record commands, navigators, lookup boxes, list buttons and the
// cost fill-ins.
#include <exception>

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

#include "dFieldData.h"
#include "eDataSource.h"
#include "eField.h"
#include "eTable.h"
#include "fFieldData.h"
#include "fListEditor.h"
#include "pCommonDB.h"
#include "pUserInterface.h"
#include "wAccessible.h"
#include "wDBGrid.h"
#include "wDBLookupCombo.h"
#include "wDBNavigator.h"
#include "wDataLink.h"
#include "wDialogSetup.h"
#include "wFocus.h"

namespace {

// Name goes into the object names of a kind's command buttons; Hints holds the Insert, Save and
// Delete hints in kCommandNames order.
struct TKindTexts {
  const char* Name;
  const char* Hints[3];
};

// Indexed by int(TRecordKind): rows follow the enum's order, one per kind, kRecordKinds in all.
// The Comments kind's buttons are named with FieldComments.
const TKindTexts kKinds[kRecordKinds] = {
    {"Field",
     {"Insert a new field record", "Save the changes to the current field record", "Delete the current field record"}},
    {"FieldComments",
     {"Insert a new comments for the current field", "Save the changes to the current comments record",
      "Delete the current comments record"}},
    {"Crop",
     {"Insert a new crop for the current field", "Save the changes to the current crop record",
      "Delete the current crop record"}},
    {"SeedingMachineOp",
     {"Insert a new machine operation for the current crop",
      "Save the changes to the current machine operation record", "Delete the current machine operation record"}},
    {"CropInsurance",
     {"Insert a new crop insurance record for the current crop",
      "Save the changes to the current crop insurance record", "Delete the current crop insurance record"}},
    {"Fertilizer",
     {"Insert a new fertilizer record for the current crop", "Save the changes to the current fertilizer record",
      "Delete the current fertilizer record"}},
    {"ChemicalApp",
     {"Insert a new chemical application record for the current crop",
      "Save the changes to the current chemical application record",
      "Delete the current chemical application record"}},
    {"CropChecking",
     {"Insert a new crop checking record for the current crop",
      "Save the changes to the current crop checking record", "Delete the current crop checking record"}},
    {"Pests",
     {"Insert a new pests record for the current crop", "Save the changes to the current pests record",
      "Delete the current pests record"}},
    {"Harvest",
     {"Insert a new harvest record for the current crop", "Save the changes to the current harvest record",
      "Delete the current harvest record"}},
    {"SummerFallow",
     {"Insert a new summer fallow record for the current field", "Save the changes to the current summer fallow record ",
      "Delete the current summer fallow record "}},
    {"Precipitation",
     {"Insert a new precipitation record for the current field",
      "Save the changes to the current precipitation record", "Delete the current precipitation record"}},
};

// Index equals the TRecordCommand value, which AddCommandButtons relies on when it turns its loop
// counter into a command.
const char* const kCommandNames[3] = {"Insert", "Save", "Delete"};

// True in edit or insert state; Save uses it to call Edit on the crop only when the table is in
// neither.
bool IsEditing(const TTable& table) {
  return table.State() == TTableState::dsEdit || table.State() == TTableState::dsInsert;
}

// A list's text value written to a record field (null stays null).
void CopyText(const TField& from, TField& to) {
  // A null or empty source clears the target, so an empty text is stored as null rather than as an
  // empty string.
  if (from.IsNull() || from.AsString().isEmpty())
    to.Clear();
  else
    to.SetAsString(from.AsString());
}

// Cost := Rate x CostPerUnit when both hold a value.
void WorkOutCost(TTable& record, const QString& rateField) {
  const TField& rate = record.FieldByName(rateField);
  const TField& costPerUnit = record.FieldByName(QStringLiteral("CostPerUnit"));
  // Either value null leaves Cost as it was; with Rate 2.5 and CostPerUnit 4, Cost becomes 10. The
  // record must already be in edit or insert state, which the close-up handlers ensure by calling
  // Edit first.
  if (rate.IsNull() || costPerUnit.IsNull()) return;
  record.FieldByName(QStringLiteral("Cost")).SetAsFloat(rate.AsFloat() * costPerUnit.AsFloat());
}

// The list's CostPerUnit into the record, 0 when the list has none.
void CopyCostPerUnit(const TTable& list, TTable& record) {
  const TField& cost = list.FieldByName(QStringLiteral("CostPerUnit"));
  // A list row without a cost sets CostPerUnit to 0, so a record with a Rate then gets Cost 0
  // instead of keeping an old cost.
  record.FieldByName(QStringLiteral("CostPerUnit")).SetAsFloat(cost.IsNull() ? 0.0 : cost.AsFloat());
}

// True when the record's Field holds the text of the list's current row's ListField.
bool ChosenFromList(const TTable& record, const QString& field, const TTable& list, const QString& listField) {
  // Compares with the list's current row, so the result is true only while the list's cursor
  // stands on a row whose text matches the record's field.
  if (!record.Active() || !list.Active() || list.IsEmpty()) return false;
  return record.FieldByName(field).AsString() == list.FieldByName(listField).AsString();
}

}  // namespace

// Builds a kind's three buttons as fielddata::CommandButtons does, with icons from this form's
// style. It also connects each click to RecordCommand and stores the button in FCommands, which
// CommandButton reads back. Clicks do nothing until SetCommands has given the kind a table.
void TfrmFieldData::AddCommandButtons(TRecordKind kind, bool pictures, QBoxLayout* strip, QWidget* parent) {
  static const QStyle::StandardPixmap kPictures[3] = {QStyle::SP_FileDialogNewFolder, QStyle::SP_DialogSaveButton,
                                                      QStyle::SP_TrashIcon};
  const TKindTexts& texts = kKinds[int(kind)];
  for (int c = 0; c < 3; ++c) {
    QAbstractButton* button;
    if (pictures) {
      auto* tool = new QToolButton(parent);
      tool->setIcon(style()->standardIcon(kPictures[c]));
      tool->setFixedSize(25, 25);
      button = tool;
    } else {
      auto* push = new QPushButton(QString::fromLatin1(kCommandNames[c]), parent);
      push->setAutoDefault(false);
      button = push;
    }
    button->setObjectName(QStringLiteral("bitbtn") + QString::fromLatin1(texts.Name) +
                          QString::fromLatin1(kCommandNames[c]));
    SetHint(button, QString::fromLatin1(texts.Hints[c]));
    // Only captioned buttons get an accessible name; picture buttons get only their hint.
    if (!pictures) button->setAccessibleName(QString::fromLatin1(kCommandNames[c]));
    // c of 0, 1, 2 becomes Insert, Save, Delete; kind and command are copied into the handler.
    const auto command = TRecordCommand(c);
    connect(button, &QAbstractButton::clicked, this, [this, kind, command] { RecordCommand(kind, command); });
    FCommands[int(kind)].Buttons[c] = button;
    strip->addWidget(button);
  }
}

// Fills in what RecordCommand needs for a kind. When focus is a TDBGrid, its own delete
// confirmation gets the same question, so the grid and the Delete button ask alike.
void TfrmFieldData::SetCommands(TRecordKind kind, TTable& table, TDataSource& source, QWidget* mainPage,
                                QWidget* cropPage, QWidget* focus, const QString& question) {
  TRecordCommands& c = FCommands[int(kind)];
  c.Table = &table;
  c.Source = &source;
  c.MainPage = mainPage;
  c.CropPage = cropPage;
  c.Focus = focus;
  c.DeleteQuestion = question;
  if (auto* grid = qobject_cast<TDBGrid*>(focus)) grid->SetConfirmDelete(question);
}

QAbstractButton* TfrmFieldData::CommandButton(TRecordKind kind, TRecordCommand command) const {
  return FCommands[int(kind)].Buttons[int(command)];
}

// A null page leaves that tab widget's current page unchanged; the main tab is chosen before the
// crop tab inside it.
void TfrmFieldData::ShowPages(QWidget* mainPage, QWidget* cropPage) {
  if (mainPage) pgctlMain->setCurrentWidget(mainPage);
  if (cropPage) pgctlCropRecords->setCurrentWidget(cropPage);
}

// Insert starts a record (the data module's rules give it its identity or refuse it) and
// shows where it is typed; Save stores the pending record (the crop always, so its stamps
// are renewed); Delete asks first and abandons a record not stored yet.
void TfrmFieldData::RecordCommand(TRecordKind kind, TRecordCommand command) {
  const TRecordCommands& c = FCommands[int(kind)];
  // A kind whose SetCommands has not run has no table, and its buttons then do nothing.
  if (!c.Table) return;
  TTable& table = *c.Table;
  try {
    switch (command) {
      case TRecordCommand::Insert:
        // A false result from TFieldDataLink::UpdateRecord stops the command before the table is
        // touched, as it does for Save.
        if (!TFieldDataLink::UpdateRecord(c.Source)) return;
        if (!table.Insert()) return;
        ShowPages(c.MainPage, c.CropPage);
        // Pages are switched first so the focus target is on the visible tab.
        TrySetFocus(c.Focus);
        break;
      case TRecordCommand::Save:
        if (!TFieldDataLink::UpdateRecord(c.Source)) return;
        // Only the crop is put into edit state from browse, so PostTable stores it even when
        // nothing changed; other kinds are posted as they stand.
        if (kind == TRecordKind::Crop && table.Active() && !IsEditing(table)) table.Edit();
        PostTable(table);
        break;
      case TRecordCommand::Delete:
        if (!ConfirmBox(c.DeleteQuestion)) return;
        // A record still in insert state is discarded with Cancel, so Delete on a new record
        // removes nothing stored.
        if (table.State() == TTableState::dsInsert)
          table.Cancel();
        else
          table.Delete();  // an empty table raises the data layer's own error
        break;
    }
  } catch (const std::exception& e) {
    // Any std::exception from the data layer is shown to the user instead of leaving the click
    // handler.
    ShowDataError(e);
  }
}

// Same buttons and Locate setup as fielddata::PageNavigator, but the connection's context is the
// form.
TDBNavigator* TfrmFieldData::PageNavigator(const QString& name, TDataSource* source, const QString& locateField,
                                           QWidget* parent, bool filter) {
  auto* navigator = new TDBNavigator(parent);
  navigator->setObjectName(name);
  QList<TNavButton> buttons{TNavButton::nbFirst,       TNavButton::nbPrior,          TNavButton::nbNext,
                            TNavButton::nbLast,        TNavButton::nbCancel,         TNavButton::nbSetBookmark,
                            TNavButton::nbGotoBookmark, TNavButton::nbLocate};
  if (filter) buttons << TNavButton::nbFilter;
  navigator->SetButtons(buttons);
  navigator->SetDataSource(source);
  connect(navigator, &TDBNavigator::DialogCreated, this,
          [locateField](QDialog* dialog) { SetUpLocateDialog(dialog, locateField, true); });
  return navigator;
}

// As fielddata::Lookup, reaching the data module through FDM; the handler keeps a reference to
// list, so that table must outlive the box.
TDBLookupCombo* TfrmFieldData::Lookup(const QString& name, TTable& list, const QString& listField, bool restricted,
                                      int listIndex, const QString& prompt, QWidget* parent) {
  auto* box = new TDBLookupCombo(parent);
  box->setObjectName(name);
  box->SetLookupTable(&list, listField);
  box->SetStyle(restricted ? TDBLookupCombo::lsRestricted : TDBLookupCombo::lsOpen);
  if (!prompt.isEmpty()) {
    connect(box, &TDBLookupCombo::BeforeDropDown, this, [this, &list, listIndex, prompt] {
      if (list.Active() && list.IsEmpty() && ConfirmBox(prompt)) ShowListEditor(FDM, listIndex);
    });
  }
  return box;
}

// As fielddata::ListButton, with the icon from this form's style and the editor opened on FDM.
QAbstractButton* TfrmFieldData::ListButton(const QString& name, const QString& caption, const QString& hint,
                                           int listIndex, QWidget* parent) {
  QAbstractButton* button;
  if (caption.isEmpty()) {
    auto* tool = new QToolButton(parent);
    tool->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    tool->setFixedSize(25, 25);
    button = tool;
  } else {
    auto* push = new QPushButton(caption, parent);
    push->setAutoDefault(false);
    button = push;
    button->setAccessibleName(caption);
  }
  button->setObjectName(name);
  SetHint(button, hint);
  connect(button, &QAbstractButton::clicked, this, [this, listIndex] { ShowListEditor(FDM, listIndex); });
  return button;
}

// Rows whose comment is not empty are drawn in blue; the row being inserted is read from
// the record itself.
void TfrmFieldData::ShowBlueRowsWithComments(TDBGrid* grid) {
  // Installs a row colour callback on the grid's model that looks the dataset up on every call. It
  // returns no colour while the source, table or Comments field is missing or the table is
  // inactive. recNo 0 reads the current record's value; other rows go through ViewValue with the
  // field's index.
  TDataSource* source = grid->DataSource();
  grid->Model()->RowTextColor = [source](int recNo) -> QColor {
    TTable* table = source ? source->DataSet() : nullptr;
    if (!table || !table->Active()) return {};
    const TField* comments = table->FindField(QStringLiteral("Comments"));
    if (!comments) return {};
    const QVariant value = recNo == 0 ? comments->Value() : table->ViewValue(recNo, comments->Index());
    return value.isNull() || value.toString().isEmpty() ? QColor(Qt::black) : QColor(Qt::blue);
  };
}

// Only when the record's Fertilizer Type matches the list's current row: fills Rate Units from
// DefaultUnits and CostPerUnit from the list, then works out Cost. With CostPerUnit 0.5 and Rate
// 200, Cost becomes 100. Data errors are shown, not thrown.
void TfrmFieldData::FertilizerTypeCloseUp() {
  TTable& record = FDM.tblFertilization;
  const TTable& list = FDM.tblFertilizerTypeList;
  try {
    if (!ChosenFromList(record, QStringLiteral("Fertilizer Type"), list, QStringLiteral("Fertilizer Type"))) return;
    record.Edit();
    CopyText(list.FieldByName(QStringLiteral("DefaultUnits")), record.FieldByName(QStringLiteral("Rate Units")));
    CopyCostPerUnit(list, record);
    WorkOutCost(record, QStringLiteral("Rate"));
  } catch (const std::exception& e) {
    ShowDataError(e);
  }
}

// As FertilizerTypeCloseUp for chemicals: copies Chemical Group, DefaultUnits into
// ChemicalRateUnits and CostPerUnit, then Cost from ChemicalRate.
void TfrmFieldData::ChemicalCloseUp() {
  TTable& record = FDM.tblChemicalApplication;
  const TTable& list = FDM.tblChemicalsList;
  try {
    if (!ChosenFromList(record, QStringLiteral("Chemical"), list, QStringLiteral("Chemical"))) return;
    record.Edit();
    CopyText(list.FieldByName(QStringLiteral("Chemical Group")), record.FieldByName(QStringLiteral("Chemical Group")));
    CopyText(list.FieldByName(QStringLiteral("DefaultUnits")), record.FieldByName(QStringLiteral("ChemicalRateUnits")));
    CopyCostPerUnit(list, record);
    WorkOutCost(record, QStringLiteral("ChemicalRate"));
  } catch (const std::exception& e) {
    ShowDataError(e);
  }
}

// No unit conversion: the cost is worked out again from the record's own values.
void TfrmFieldData::ChemAppRateUnitsCloseUp() {
  // Checks the record's ChemicalRateUnits against the rate units list's Rate Units; CostPerUnit is
  // left as it is.
  TTable& record = FDM.tblChemicalApplication;
  const TTable& list = FDM.tblRateUnitsList;
  try {
    if (!ChosenFromList(record, QStringLiteral("ChemicalRateUnits"), list, QStringLiteral("Rate Units"))) return;
    record.Edit();
    WorkOutCost(record, QStringLiteral("ChemicalRate"));
  } catch (const std::exception& e) {
    ShowDataError(e);
  }
}
