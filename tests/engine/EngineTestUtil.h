// Small fixtures for the engine tests: a temporary database folder with a few tables
// shaped like the program's own (fields, crops, a crop detail).
#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "eDatabase.h"
#include "eErrors.h"
#include "eField.h"
#include "eStructure.h"
#include "eTable.h"

// Readable failure output for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline TFieldDef FD(const QString& name, TFieldType type, int size = 0) {
  TFieldDef f;
  f.Name = name;
  f.DataType = type;
  f.Size = size;
  return f;
}

inline TIndexDef Primary(const QString& fields) { return TIndexDef{QString(), fields, ixPrimary | ixUnique}; }
inline TIndexDef Secondary(const QString& name, const QString& fields) { return TIndexDef{name, fields, ixCaseInsensitive}; }

class TEngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Db.SetParams({QStringLiteral("PATH=") + Dir.path(), QStringLiteral("DEFAULT DRIVER=PARADOX"),
                  QStringLiteral("ENABLE BCD=FALSE")});
  }

  QString Path(const QString& file) const { return QDir(Dir.path()).filePath(file); }

  // Fields.DB: "Field ID" key, "Field Name" (Alpha 20), "Size", "Leased" (Alpha 1).
  void MakeFields() {
    CreateTable(Path(QStringLiteral("Fields.DB")),
                {FD("Field ID", TFieldType::ftLongInt), FD("Field Name", TFieldType::ftAlpha, 20),
                 FD("Size", TFieldType::ftNumber), FD("Leased", TFieldType::ftAlpha, 1)},
                {Primary(QStringLiteral("Field ID")), Secondary(QStringLiteral("SI_FieldName"), QStringLiteral("Field Name"))});
  }

  // Crops.DB: "Crop ID" key, "Field ID" parent, "Crop", "SeedingDateString", "Comments" memo.
  void MakeCrops() {
    CreateTable(Path(QStringLiteral("Crops.DB")),
                {FD("Crop ID", TFieldType::ftLongInt), FD("Field ID", TFieldType::ftLongInt), FD("Crop", TFieldType::ftAlpha, 30),
                 FD("SeedingDateString", TFieldType::ftAlpha, 8), FD("Comments", TFieldType::ftMemo, 240)},
                {Primary(QStringLiteral("Crop ID")), Secondary(QStringLiteral("SI_FieldID"), QStringLiteral("Field ID")),
                 Secondary(QStringLiteral("SI_Seeding_Date"), QStringLiteral("SeedingDateString"))});
  }

  // Pests.DB: "Pest ID" key, "Crop ID" parent, "Pest Species".
  void MakePests() {
    CreateTable(Path(QStringLiteral("Pests.DB")),
                {FD("Pest ID", TFieldType::ftLongInt), FD("Crop ID", TFieldType::ftLongInt),
                 FD("Pest Species", TFieldType::ftAlpha, 30)},
                {Primary(QStringLiteral("Pest ID")), Secondary(QStringLiteral("SI_CropID"), QStringLiteral("Crop ID"))});
  }

  // Appends one row: values by field name.
  static void AddRow(TTable& t, const std::vector<std::pair<QString, QVariant>>& values) {
    ASSERT_TRUE(t.Append());
    for (const auto& [name, value] : values) t.FieldByName(name).SetValue(value);
    ASSERT_TRUE(t.Post());
  }

  // The named field of every row of the view, in order; leaves the table on its last row.
  static QStringList Column(TTable& t, const QString& field) {
    QStringList out;
    for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName(field).AsString();
    return out;
  }

  QTemporaryDir Dir;
  TDatabase Db{QStringLiteral("ACR_Test")};
};
