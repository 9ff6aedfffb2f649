// A temporary table folder with one table of every kind of field the controls bind to,
// a data source on it, the scripted user interface and a form to put controls on.
#pragma once

#include <memory>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "ScriptedUserInterface.h"
#include "eDataSource.h"
#include "eDatabase.h"
#include "eField.h"
#include "eStructure.h"
#include "eTable.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline TFieldDef WField(const QString& name, TFieldType type, int size = 0, const QString& maxValue = QString()) {
  TFieldDef f;
  f.Name = name;
  f.DataType = type;
  f.Size = size;
  f.MaxValue = maxValue;
  return f;
}

class TWidgetTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Db.SetParams({QStringLiteral("PATH=") + Dir.path(), QStringLiteral("DEFAULT DRIVER=PARADOX")});
    // Fields.DB: "Size" is at most 1000; "Leased" a Y/N flag.
    CreateTable(Path(QStringLiteral("Fields.DB")),
                {WField("Field ID", TFieldType::ftLongInt), WField("Field Name", TFieldType::ftAlpha, 20),
                 WField("Size", TFieldType::ftNumber, 0, QStringLiteral("1000")), WField("Leased", TFieldType::ftAlpha, 1),
                 WField("Seeded", TFieldType::ftDate), WField("Condition", TFieldType::ftAlpha, 10),
                 WField("Units", TFieldType::ftAlpha, 10), WField("Comments", TFieldType::ftMemo, 240)},
                {TIndexDef{QString(), QStringLiteral("Field ID"), ixPrimary | ixUnique}});
    Fields.SetDatabase(&Db);
    Fields.SetTableName(QStringLiteral("Fields.DB"));
    Fields.Open();
    for (int i = 1; i <= 3; ++i) AddRow(i, QStringLiteral("Field %1").arg(i));
    Fields.First();
    Source.SetDataSet(&Fields);
    Form.setLayout(new QVBoxLayout);
    Form.resize(400, 300);
  }
  void TearDown() override {
    Form.hide();
    if (Fields.Active()) Fields.Close();
  }

  QString Path(const QString& file) const { return QDir(Dir.path()).filePath(file); }

  void AddRow(int id, const QString& name, const QString& comments = QString()) {
    ASSERT_TRUE(Fields.Append());
    Fields.FieldByName(QStringLiteral("Field ID")).SetAsInteger(id);
    Fields.FieldByName(QStringLiteral("Field Name")).SetAsString(name);
    Fields.FieldByName(QStringLiteral("Comments")).SetAsString(comments);
    ASSERT_TRUE(Fields.Post());
  }

  // A field of the stored row with ID, read through a second table object.
  QString Stored(int id, const QString& field) {
    TTable t(&Db, QStringLiteral("Fields.DB"));
    t.Open();
    if (!t.Locate(QStringLiteral("Field ID"), id)) return QStringLiteral("<no row>");
    return t.FieldByName(field).AsString();
  }
  QString Value(const QString& field) const { return Fields.FieldByName(field).AsString(); }

  // Puts Control on the form and shows it.
  template <class T>
  T* Add(T* control) {
    Form.layout()->addWidget(control);
    return control;
  }
  void Show() {
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  }

  QTemporaryDir Dir;
  TDatabase Db{QStringLiteral("ACR_WidgetTest")};
  TTable Fields;
  TDataSource Source;
  TScriptedUserInterface Ui;
  QWidget Form;
};
