// A running data module with a handful of fields, and helpers to read the field grid.
#pragma once

#include <QApplication>
#include <QDir>

#include "MaintenanceFixture.h"
#include "dFieldData.h"
#include "eField.h"
#include "eTable.h"
#include "fFieldGrid.h"
#include "pACRCommon.h"
#include "wBandedGridParts.h"

class FieldGridTest : public TDataModuleTest {
protected:
  void SetUp() override {
    TDataModuleTest::SetUp();
    QDir().mkpath(GetSettingsFolder());
  }

  void AddField(const QString& name, const QVariant& size, const QString& units, const QString& leased,
                const QString& legal = QString()) {
    TTable& t = DM->tblFields;
    ASSERT_TRUE(t.Append());
    t.FieldByName("Field Name").SetAsString(name);
    if (size.isValid()) t.FieldByName("Size").SetAsFloat(size.toDouble());
    if (!units.isEmpty()) t.FieldByName("Size Units").SetAsString(units);
    t.FieldByName("Leased").SetAsString(leased);
    if (!legal.isEmpty()) t.FieldByName("Legal Land Description").SetAsString(legal);
    ASSERT_TRUE(t.Post());
  }

  // Seven fields: units in mixed letter case, one without size or units, and names and
  // descriptions holding a comma, quotes, a line break and markup.
  void AddFields() {
    AddField("North", 252.5, "hectares", "Y", "NW 12-34-5 <W4>");
    AddField("north field", 80, "acres", "N");
    AddField("North Hill", 160, "Acres", "N", "Lot 7 & 8");
    AddField("Bay", 80, "acres", "N");
    AddField("east, quarter", 80, "acres", "Y", "NE, 1-2-3");
    AddField("Home", QVariant(), QString(), "N", "it's \"home\"");
    AddField("say \"hi\"", 40, "hectares", "N", "line one\nline two");
    DM->tblFields.First();
  }

  TFieldGrid* Create() { return CreateFieldGrid(*DM, nullptr); }

  // Texts of a column over the shown rows, in the shown order.
  static QStringList Shown(const TBandedGrid& grid, int column) {
    QStringList out;
    for (int row : grid.Model()->ShownRows()) out << grid.Model()->Text(row, column);
    return out;
  }

  QString Current() const { return DM->tblFields.FieldByName("Field Name").AsString(); }

  // The table row (0-based) of a field.
  int Row(const QString& name) const {
    TTable& t = DM->tblFields;
    for (int r = 1; r <= t.RecordCount(); ++r)
      if (t.ViewValue(r, t.FieldByName("Field Name").Index()).toString() == name) return r - 1;
    return -1;
  }
};
