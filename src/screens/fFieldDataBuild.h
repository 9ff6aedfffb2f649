// Small builders the Field Data screen's page files share.
#pragma once

#include <QString>
#include <QStringList>

class QGridLayout;
class QLabel;
class QScrollArea;
class QWidget;
class TDataSource;
class TDBCheckBox;
class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBMemo;
class TDBText;

namespace fielddata {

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
