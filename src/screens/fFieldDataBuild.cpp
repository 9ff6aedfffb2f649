#include "fFieldDataBuild.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>

#include "wAccessible.h"
#include "wDBControls.h"
#include "wDBDateEdit.h"

namespace fielddata {

namespace {

template <typename T>
T* Bind(T* control, const QString& name, TDataSource* source, const QString& field) {
  control->setObjectName(name);
  control->SetDataSource(source);
  control->SetDataField(field);
  return control;
}

}  // namespace

TDBEdit* Edit(const QString& name, TDataSource* source, const QString& field, QWidget* parent) {
  return Bind(new TDBEdit(parent), name, source, field);
}

TDBText* Text(const QString& name, TDataSource* source, const QString& field, QWidget* parent) {
  return Bind(new TDBText(parent), name, source, field);
}

TDBMemo* Memo(const QString& name, TDataSource* source, const QString& field, QWidget* parent) {
  return Bind(new TDBMemo(parent), name, source, field);
}

TDBDateEdit* DateBox(const QString& name, TDataSource* source, const QString& field, QWidget* parent) {
  auto* box = Bind(new TDBDateEdit(parent), name, source, field);
  box->setMaximumWidth(130);
  return box;
}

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

void AddRow(QGridLayout* grid, int row, int column, const QString& label, QWidget* control, int span) {
  grid->addWidget(Caption(label, control, grid->parentWidget()), row, column);
  grid->addWidget(control, row, column + 1, 1, span);
}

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

QStringList TemperatureUnits() { return {QStringLiteral("\u00B0F"), QStringLiteral("\u00B0C")}; }

QStringList RainUnits() {
  return {QStringLiteral("tenths"), QStringLiteral("in"), QStringLiteral("mm"), QStringLiteral("cm")};
}

}  // namespace fielddata
