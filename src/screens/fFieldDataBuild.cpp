/*
 * Builds the widgets the Field Data screen's pages are made of, as free functions. For each record
 * kind it makes Insert, Save and Delete buttons from a table of names and hints. It also makes
 * navigators with a preset Locate dialog, lookup boxes and list buttons that open a list editor,
 * controls bound to a data source field, unbound grid cell editors, captioned grid rows, scroll
 * wrappers and fixed choice lists. Each builder creates its widget under the given parent, names
 * it and returns it for the caller to place. Lookup and ListButton keep references to the data
 * module (and Lookup to the list table) inside signal handlers, so those objects must outlive the
 * widgets.
 */
#include "fFieldDataBuild.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>

#include "eTable.h"
#include "fListEditor.h"
#include "pUserInterface.h"
#include "wAccessible.h"
#include "wDBControls.h"
#include "wDBDateEdit.h"
#include "wDBLookupCombo.h"
#include "wDBNavigator.h"
#include "wDialogSetup.h"

namespace fielddata {

namespace {

// Name goes into the command buttons' object names; Hints holds the Insert, Save and Delete hints
// in that order, the same order as kCommandNames and kPictures.
struct TKindTexts {
  const char* Name;
  const char* Hints[3];
};

// Indexed by int(TRecordKind), so rows must stay in the enum's order and number kRecordKinds; a
// new kind needs an enum value, a larger kRecordKinds and a row here. Row 1 is the Comments kind,
// whose buttons are named with FieldComments.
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

// Position matches TRecordCommand (0 Insert, 1 Save, 2 Delete); the word is both a captioned
// button's caption and the tail of every button's object name.
const char* const kCommandNames[3] = {"Insert", "Save", "Delete"};

// A 25 by 25 icon-only button with no accessible name; parent must not be null, since its style
// supplies the icon.
QAbstractButton* PictureButton(QStyle::StandardPixmap picture, QWidget* parent) {
  auto* tool = new QToolButton(parent);
  tool->setIcon(parent->style()->standardIcon(picture));
  tool->setFixedSize(25, 25);
  return tool;
}

// autoDefault off keeps the button from becoming the default that Enter presses while it has focus
// in a dialog; the caption doubles as accessible name.
QAbstractButton* CaptionedButton(const QString& caption, QWidget* parent) {
  auto* push = new QPushButton(caption, parent);
  push->setAutoDefault(false);
  push->setAccessibleName(caption);
  return push;
}

// Works for any control offering SetDataSource and SetDataField, and returns the same pointer with
// its own type, so callers keep a TDBEdit* rather than a base pointer.
template <typename T>
T* Bind(T* control, const QString& name, TDataSource* source, const QString& field) {
  control->setObjectName(name);
  control->SetDataSource(source);
  control->SetDataField(field);
  return control;
}

}  // namespace

// Only Kind and Buttons are filled and no click handler is connected; the caller wires the buttons
// and fills the other members. For Crop with pictures false, the Save button is captioned Save and
// named bitbtnCropSave.
TRecordCommands CommandButtons(TRecordKind kind, bool pictures, QBoxLayout* strip, QWidget* parent) {
  static const QStyle::StandardPixmap kPictures[3] = {QStyle::SP_FileDialogNewFolder, QStyle::SP_DialogSaveButton,
                                                      QStyle::SP_TrashIcon};
  const TKindTexts& texts = kKinds[int(kind)];
  TRecordCommands commands;
  commands.Kind = kind;
  auto& buttons = commands.Buttons;
  for (int c = 0; c < 3; ++c) {
    const QString command = QString::fromLatin1(kCommandNames[c]);
    buttons[c] = pictures ? PictureButton(kPictures[c], parent) : CaptionedButton(command, parent);
    buttons[c]->setObjectName(QStringLiteral("bitbtn") + QString::fromLatin1(texts.Name) + command);
    SetHint(buttons[c], QString::fromLatin1(texts.Hints[c]));
    strip->addWidget(buttons[c]);
  }
  return commands;
}

// First, Prior, Next, Last, Cancel, both bookmark buttons and Locate are always offered; Filter
// only when filter is true. locateField is captured by value, and the connection lasts as long as
// the navigator.
TDBNavigator* PageNavigator(const QString& name, TDataSource* source, const QString& locateField, QWidget* parent,
                            bool filter) {
  auto* navigator = new TDBNavigator(parent);
  navigator->setObjectName(name);
  QList<TNavButton> buttons{TNavButton::nbFirst,       TNavButton::nbPrior,          TNavButton::nbNext,
                            TNavButton::nbLast,        TNavButton::nbCancel,         TNavButton::nbSetBookmark,
                            TNavButton::nbGotoBookmark, TNavButton::nbLocate};
  if (filter) buttons << TNavButton::nbFilter;
  navigator->SetButtons(buttons);
  navigator->SetDataSource(source);
  QObject::connect(navigator, &TDBNavigator::DialogCreated, navigator,
                   [locateField](QDialog* dialog) { SetUpLocateDialog(dialog, locateField, true); });
  return navigator;
}

// The box gets its list side here but no data source or field; callers bind it. With an empty
// prompt no handler is connected. Otherwise, before each drop-down, the editor opens only when the
// list table is active, has no rows and the user confirms.
TDBLookupCombo* Lookup(TDM_FieldData& dataModule, const QString& name, TTable& list, const QString& listField,
                       bool restricted, TListID listID, const QString& prompt, QWidget* parent) {
  auto* box = new TDBLookupCombo(parent);
  box->setObjectName(name);
  box->SetLookupTable(&list, listField);
  box->SetStyle(restricted ? TDBLookupCombo::lsRestricted : TDBLookupCombo::lsOpen);
  if (!prompt.isEmpty()) {
    QObject::connect(box, &TDBLookupCombo::BeforeDropDown, box, [&dataModule, &list, listID, prompt] {
      if (list.Active() && list.IsEmpty() && ConfirmBox(prompt)) ShowListEditor(dataModule, listID);
    });
  }
  return box;
}

// An empty caption gives an icon button without accessible name; each click opens the editor on
// listID without asking.
QAbstractButton* ListButton(TDM_FieldData& dataModule, const QString& name, const QString& caption,
                            const QString& hint, TListID listID, QWidget* parent) {
  QAbstractButton* button = caption.isEmpty() ? PictureButton(QStyle::SP_FileDialogDetailedView, parent)
                                              : CaptionedButton(caption, parent);
  button->setObjectName(name);
  SetHint(button, hint);
  QObject::connect(button, &QAbstractButton::clicked, button,
                   [&dataModule, listID] { ShowListEditor(dataModule, listID); });
  return button;
}

TDBEdit* Edit(const QString& name, TDataSource* source, const QString& field, QWidget* parent) {
  return Bind(new TDBEdit(parent), name, source, field);
}

TDBText* Text(const QString& name, TDataSource* source, const QString& field, QWidget* parent) {
  return Bind(new TDBText(parent), name, source, field);
}

TDBMemo* Memo(const QString& name, TDataSource* source, const QString& field, QWidget* parent) {
  return Bind(new TDBMemo(parent), name, source, field);
}

// Capped at 130 pixels so a date box does not stretch across its grid cell.
TDBDateEdit* DateBox(const QString& name, TDataSource* source, const QString& field, QWidget* parent) {
  auto* box = Bind(new TDBDateEdit(parent), name, source, field);
  box->setMaximumWidth(130);
  return box;
}

// The field holds the texts Y and N rather than a boolean.
TDBCheckBox* CheckBox(const QString& name, const QString& caption, TDataSource* source, const QString& field,
                      QWidget* parent) {
  auto* box = Bind(new TDBCheckBox(caption, parent), name, source, field);
  box->SetValues(QStringLiteral("Y"), QStringLiteral("N"));
  box->setAccessibleName(PlainCaption(caption));
  return box;
}

TDBComboBox* FreeCombo(const QString& name, const QStringList& items, TDataSource* source, const QString& field,
                       QWidget* parent) {
  auto* box = Bind(new TDBComboBox(parent), name, source, field);
  box->SetItems(items);
  return box;
}

// No parent and no data source: meant to be handed to a grid column as its editor.
TDBDateEdit* DateCell(const QString& name, bool calendarOnEntry) {
  auto* box = new TDBDateEdit;
  box->setObjectName(name);
  box->SetCalendarOnEntry(calendarOnEntry);
  return box;
}

TDBComboBox* FreeComboCell(const QString& name, const QStringList& items) {
  auto* box = new TDBComboBox;
  box->setObjectName(name);
  box->SetItems(items);
  return box;
}

QLabel* Caption(const QString& text, QWidget* control, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  SetLabel(label, control);
  return label;
}

// The label goes to (row, column), the control to column + 1 spanning span columns: column 2 puts
// the label in 2 and the control in 3. The label's parent is null while the grid is not yet on a
// widget; adding it to the grid reparents it once the layout is attached.
void AddRow(QGridLayout* grid, int row, int column, const QString& label, QWidget* control, int span) {
  grid->addWidget(Caption(label, control, grid->parentWidget()), row, column);
  grid->addWidget(control, row, column + 1, 1, span);
}

// widgetResizable lets the content grow with the area; scroll bars appear only when the area is
// smaller than the content's minimum size.
QScrollArea* Scrolling(QWidget* content, const QString& name) {
  auto* area = new QScrollArea;
  area->setObjectName(name);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidget(content);
  return area;
}

QStringList Conditions() {
  return {QStringLiteral("Excellent"), QStringLiteral("Good"), QStringLiteral("Fair"), QStringLiteral("Poor")};
}

QStringList DepthUnits() { return {QStringLiteral("in"), QStringLiteral("mm"), QStringLiteral("cm")}; }

// Degrees Fahrenheit and Celsius, written with the Unicode degree sign.
QStringList TemperatureUnits() { return {QStringLiteral("\u00B0F"), QStringLiteral("\u00B0C")}; }

QStringList RainUnits() {
  return {QStringLiteral("tenths"), QStringLiteral("in"), QStringLiteral("mm"), QStringLiteral("cm")};
}

}  // namespace fielddata
