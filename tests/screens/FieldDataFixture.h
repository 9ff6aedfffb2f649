// The Field Data screen shown in a main-window area over a running data module, with
// helpers that make fields, crops and list rows directly in the tables.
#pragma once

#include <memory>

#include <QDate>
#include <QMdiArea>
#include <QString>
#include <QTabWidget>
#include <QTest>

#include "MaintenanceFixture.h"
#include "dFieldData.h"
#include "eField.h"
#include "eTable.h"
#include "fFieldData.h"

class TFieldDataTest : public TDataModuleTest {
protected:
  void TearDown() override {
    Area.reset();
    TDataModuleTest::TearDown();
  }

  // Opens (or shows again) the screen in a shown area of Width x 800.
  TfrmFieldData& Open(int width = 1200) {
    if (!Area) {
      Area = std::make_unique<QMdiArea>();
      Area->resize(width, 800);
      Area->show();
    }
    EXPECT_TRUE(ShowFieldDataScreen(Area.get(), *DM)) << FUI.Texts().join("|").toStdString();
    TfrmFieldData* screen = frmFieldData();
    EXPECT_NE(screen, nullptr);
    QApplication::processEvents();
    return *screen;
  }

  // A stored field; the fields table stands on it.
  qint64 Field(const QString& name) {
    TTable& t = DM->tblFields;
    EXPECT_TRUE(t.Append());
    t.FieldByName(QStringLiteral("Field Name")).SetAsString(name);
    EXPECT_TRUE(t.Post());
    return t.FieldByName(QStringLiteral("Field ID")).AsInteger();
  }

  // A stored crop of the current field.
  qint64 Crop(const QString& crop, const QDate& seeded) {
    TTable& t = DM->tblCrops;
    EXPECT_TRUE(t.Append());
    t.FieldByName(QStringLiteral("Crop")).SetAsString(crop);
    t.FieldByName(QStringLiteral("Seeding Date")).SetAsDateTime(QDateTime(seeded, QTime()));
    EXPECT_TRUE(t.Post());
    return t.FieldByName(QStringLiteral("Crop ID")).AsInteger();
  }

  static QString Text(TTable& table, const char* field) {
    return table.FieldByName(QString::fromLatin1(field)).AsString();
  }

  // The screen's control named Name.
  template <typename T = QWidget>
  static T* Control(const QWidget& screen, const char* name) {
    T* control = screen.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  static QTabWidget* MainPages(const QWidget& screen) { return Control<QTabWidget>(screen, "pgctlMain"); }
  static QTabWidget* CropPages(const QWidget& screen) { return Control<QTabWidget>(screen, "pgctlCropRecords"); }

  static QStringList Tabs(const QTabWidget* pages) {
    QStringList tabs;
    for (int i = 0; i < pages->count(); ++i) tabs << pages->tabText(i);
    return tabs;
  }

  std::unique_ptr<QMdiArea> Area;
};
