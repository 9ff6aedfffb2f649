// What the Field Data screen's pages share: the record kinds with their commands, and
// small builders of bound controls, lookup boxes, list buttons and navigators.
#pragma once

#include <array>

#include <QString>
#include <QStringList>

#include "dLists.h"

class QAbstractButton;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QScrollArea;
class QWidget;
class TDataSource;
class TDBCheckBox;
class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBGrid;
class TDBLookupCombo;
class TDBMemo;
class TDBNavigator;
class TDBText;
class TDM_FieldData;
class TTable;

// The record kinds with their own Insert, Save and Delete commands.
enum class TRecordKind {
  Field, Comments, Crop, SeedingMachineOp, CropInsurance, Fertilizer, ChemicalApp, CropChecking, Pests, Harvest,
  SummerFallow, Precipitation
};
constexpr int kRecordKinds = 12;

enum class TRecordCommand { Insert, Save, Delete };

// One kind's commands as the page showing its records offers them to the screen.
struct TRecordCommands {
  TRecordKind Kind = TRecordKind::Field;
  TTable* Table = nullptr;
  TDataSource* Source = nullptr;
  QWidget* Focus = nullptr;  // what Insert focuses; null where the data module's insert rule does
  QString DeleteQuestion;
  std::array<QAbstractButton*, 3> Buttons{};  // Insert, Save, Delete
};

namespace fielddata {

// Kind's commands with their Insert, Save and Delete buttons added to Strip: tool buttons
// with pictures, or captioned buttons. The page fills in the rest.
TRecordCommands CommandButtons(TRecordKind kind, bool pictures, QBoxLayout* strip, QWidget* parent);

// A navigator on a page's records; its Locate dialog looks in LocateField.
TDBNavigator* PageNavigator(const QString& name, TDataSource* source, const QString& locateField, QWidget* parent,
                            bool filter = true);
// A lookup box on the list Table; with a Prompt, an empty list offers its editor (list ListIndex)
// before the drop-down opens.
TDBLookupCombo* Lookup(TDM_FieldData& dataModule, const QString& name, TTable& list, const QString& listField,
                       bool restricted, TListID listID, const QString& prompt, QWidget* parent);
// Opens the list editor on list ListIndex; without Caption the button shows a picture.
QAbstractButton* ListButton(TDM_FieldData& dataModule, const QString& name, const QString& caption,
                            const QString& hint, TListID listID, QWidget* parent);

// A control bound to Source's Field, named Name.
TDBEdit* Edit(const QString& name, TDataSource* source, const QString& field, QWidget* parent);
TDBText* Text(const QString& name, TDataSource* source, const QString& field, QWidget* parent);
TDBMemo* Memo(const QString& name, TDataSource* source, const QString& field, QWidget* parent);
TDBDateEdit* DateBox(const QString& name, TDataSource* source, const QString& field, QWidget* parent);
TDBCheckBox* CheckBox(const QString& name, const QString& caption, TDataSource* source, const QString& field,
                      QWidget* parent);
TDBComboBox* FreeCombo(const QString& name, const QStringList& items, TDataSource* source, const QString& field,
                       QWidget* parent);
// An unbound cell editor for a grid column.
TDBDateEdit* DateCell(const QString& name, bool calendarOnEntry);
TDBComboBox* FreeComboCell(const QString& name, const QStringList& items);

// A label captioning Control (its accessible name becomes the caption).
QLabel* Caption(const QString& text, QWidget* control, QWidget* parent);
// Label in column Column, control in Column + 1, of Row.
void AddRow(QGridLayout* grid, int row, int column, const QString& label, QWidget* control, int span = 1);

// Content in a scroll area that scrolls when the page is smaller than the content.
QScrollArea* Scrolling(QWidget* content, const QString& name);

// The choices of the seed bed, moisture and soil moisture radio groups and combos.
QStringList Conditions();
QStringList DepthUnits();
QStringList TemperatureUnits();
QStringList RainUnits();

}  // namespace fielddata
