/*
 * Builds, caches and copies a synthetic farm database for the benchmarks: the staged application
 * folders are copied, the empty template tables are extracted, and fields, crops and eleven detail
 * tables are filled with seeded random rows through direct SQLite inserts. GeneratedDatabase names
 * each set by its sizes plus a hash of the table definitions and shipped list contents. It
 * generates into a per-process partial folder, renames that into place, and writes a marker file
 * last, so a folder with a marker is a finished set that later runs reuse. TRowMaker draws each
 * row from the field definitions and from the list values ReadLists collects, and BulkInsert
 * converts those values to storage form and binds them. Record IDs follow on from the shipped
 * counter, and the last one is written back with the catalogue entry. CopyGeneratedDatabase gives
 * a writable copy whose catalogue points at the copy.
 */
#include "GeneratedDatabase.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <sqlite3.h>

#include "eDatabase.h"
#include "eErrors.h"
#include "eField.h"
#include "eStructure.h"
#include "eTable.h"
#include "eTableFile.h"
#include "eValues.h"
#include "pTableDefinitions.h"
#include "pZip.h"

namespace {

// Bump when the generated rows change, so old caches are not reused.
constexpr int kGeneratorVersion = 2;

const QString kCatalogueDescription = QStringLiteral("Main Database");

// Every generation failure ends the process, since a benchmark cannot run on a half-built set.
[[noreturn]] void Die(const QString& message) {
  std::fprintf(stderr, "GeneratedDatabase: %s\n", qPrintable(message));
  std::abort();
}

// ACR_STAGED_APP_DIR is a compile-time string; the shipped folders, table definitions and lists
// are all read from there.
QString StagedApp() { return QStringLiteral(ACR_STAGED_APP_DIR); }

const char* const kShippedFolders[] = {"Common", "TblDef", "TblDefCommon", "UpdateCommonTables"};

// Recurses through subfolders; QFile::copy does not overwrite an existing file, so the target tree
// is expected to start empty.
void CopyTree(const QString& source, const QString& target) {
  if (!QDir().mkpath(target)) Die(QStringLiteral("cannot create ") + target);
  QDirIterator it(source, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    const QString to = QDir(target).filePath(info.fileName());
    if (info.isDir()) {
      CopyTree(info.filePath(), to);
    } else if (!QFile::copy(info.filePath(), to)) {
      Die(QStringLiteral("cannot copy ") + info.filePath());
    }
  }
}

// What the generated rows depend on: the field database definitions and the shipped lists.
QString ContentKey() {
  // Anything hashed here changes the folder name, so a set built from other definitions, lists or
  // generator version is never picked up from the cache.
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QByteArray::number(kGeneratorVersion));
  try {
    for (const TTableDefinition& table : ReadTableDefinitions(QDir(StagedApp()).filePath(QStringLiteral("TblDef")))) {
      hash.addData(table.TableName.toUtf8());
      for (const TFieldDefinitionRow& row : table.Fields) hash.addData((row.FieldName + row.DataType + row.Size).toUtf8());
      for (const TIndexDefinitionRow& row : table.Indexes) hash.addData((row.IndexName + row.FieldName).toUtf8());
    }
  } catch (const EDatabaseError& error) {
    Die(QStringLiteral("the staged definitions cannot be read: ") + error.Message());
  }
  // Only the template archive's presence is checked; its contents are not part of the key.
  QFile template_(QDir(StagedApp()).filePath(QStringLiteral("Common/EmptyACRTables.zip")));
  if (!template_.exists()) Die(QStringLiteral("no staged template archive ") + template_.fileName());
  // The list rows decide the list values used; their IDs the counter.
  for (const QString& list : GetTableList(QDir(StagedApp()).filePath(QStringLiteral("Common")), true)) {
    TDatabase db;
    db.SetPath(QDir(StagedApp()).filePath(QStringLiteral("Common")));
    db.Connect();
    TTable table(&db, list);
    table.Open();
    // Every field of every row is hashed, which also takes in the IDTable counter that decides the
    // first generated ID.
    for (table.First(); !table.Eof(); table.Next()) {
      for (int i = 0; i < table.FieldCount(); ++i) hash.addData(table.Fields(i).AsString().toUtf8());
    }
  }
  // Only the first 12 hex digits of the SHA-256 are kept, short enough for a folder name.
  return QString::fromLatin1(hash.result().toHex().left(12));
}

// Field name -> the list whose values it receives.
const std::map<QString, QString> kListOfField = {
    {QStringLiteral("Crop"), QStringLiteral("croplist.db")},
    {QStringLiteral("Variety"), QStringLiteral("varietylist.db")},
    {QStringLiteral("Size Units"), QStringLiteral("fieldsizeunitslist.db")},
    {QStringLiteral("Seeding Rate units"), QStringLiteral("rateunitslist.db")},
    {QStringLiteral("Rate Units"), QStringLiteral("rateunitslist.db")},
    {QStringLiteral("ChemicalRateUnits"), QStringLiteral("rateunitslist.db")},
    {QStringLiteral("Yield Units"), QStringLiteral("rateunitslist.db")},
    {QStringLiteral("Direction Seeded"), QStringLiteral("directionseededlist.db")},
    {QStringLiteral("Kernal Weight Units"), QStringLiteral("weightunitslist.db")},
    {QStringLiteral("Bushel Weight Units"), QStringLiteral("weightunitslist.db")},
    {QStringLiteral("Machine Operation"), QStringLiteral("machineoperationlist.db")},
    {QStringLiteral("Type of Coverage"), QStringLiteral("typeofcoveragelist.db")},
    {QStringLiteral("Fertilization Method"), QStringLiteral("fertilizationmethodlist.db")},
    {QStringLiteral("Water Volume Units"), QStringLiteral("volumeperarealist.db")},
    {QStringLiteral("Water Source"), QStringLiteral("watersourcelist.db")},
    {QStringLiteral("Crop Stage"), QStringLiteral("cropstagelist.db")},
    {QStringLiteral("Pest Species"), QStringLiteral("pestslist.db")},
    {QStringLiteral("Storage Location"), QStringLiteral("storagelocationlist.db")},
};

// Values of the shipped lists, by list file.
struct TLists {
  // Keyed by the lowercased list file name, as kListOfField names them.
  std::map<QString, QStringList> Values;  // list file -> value field texts
  struct TPriced {
    QString Name;
    QString Group;
    double Cost;
    QString Units;
  };
  std::vector<TPriced> Chemicals;
  std::vector<TPriced> Fertilizers;
};

TLists ReadLists(const QString& commonFolder) {
  // Besides every list a field draws from, the chemical and fertilizer lists are read because
  // Derive takes their names, groups, costs and units.
  QSet<QString> wanted = {QStringLiteral("chemicalslist.db"), QStringLiteral("fertilizertypelist.db")};
  for (const auto& [field, list] : kListOfField) wanted.insert(list);
  TLists lists;
  TDatabase db;
  db.SetPath(commonFolder);
  db.Connect();
  for (const QString& name : GetTableList(commonFolder, true)) {
    // Names are lowercased before the lookup because the wanted set holds lowercase names while
    // files are listed as named on disk.
    if (!wanted.contains(name.toLower())) continue;
    TTable table(&db, name);
    table.Open();
    QStringList& values = lists.Values[name.toLower()];
    for (table.First(); !table.Eof(); table.Next()) {
      // The second field of each list row is taken as the value text.
      values << table.Fields(1).AsString();
      const bool chemical = name.compare(QLatin1String("ChemicalsList.DB"), Qt::CaseInsensitive) == 0;
      const bool fertilizer = name.compare(QLatin1String("FertilizerTypeList.DB"), Qt::CaseInsensitive) == 0;
      if (chemical) {
        lists.Chemicals.push_back({table.FieldByName(QStringLiteral("Chemical")).AsString(),
                                   table.FieldByName(QStringLiteral("Chemical Group")).AsString(),
                                   table.FieldByName(QStringLiteral("CostPerUnit")).AsFloat(),
                                   table.FieldByName(QStringLiteral("DefaultUnits")).AsString()});
      } else if (fertilizer) {
        lists.Fertilizers.push_back({table.FieldByName(QStringLiteral("Fertilizer Type")).AsString(), QString(),
                                     table.FieldByName(QStringLiteral("CostPerUnit")).AsFloat(),
                                     table.FieldByName(QStringLiteral("DefaultUnits")).AsString()});
      }
    }
    table.Close();
    // An empty list would leave Pick with a count of 0 and a remainder by zero, so it stops
    // generation here.
    if (values.isEmpty()) Die(QStringLiteral("the shipped list ") + name + QStringLiteral(" is empty"));
  }
  return lists;
}

// Fields with a fixed set of choices that no list file holds; Value checks them after the
// list-backed fields.
const std::map<QString, QStringList> kChoices = {
    {QStringLiteral("Seed Bed Conditions"), {"Excellent", "Good", "Fair", "Poor"}},
    {QStringLiteral("Moisture Conditions"), {"Excellent", "Good", "Fair", "Poor"}},
    {QStringLiteral("Sub-Soil Moisture"), {"Excellent", "Good", "Fair", "Poor"}},
    {QStringLiteral("Soil Moisture"), {"Excellent", "Good", "Fair", "Poor"}},
    {QStringLiteral("Seeding Depth Units"), {"in", "cm"}},
    {QStringLiteral("Soil Temperature Units"), {QStringLiteral("°F"), QStringLiteral("°C")}},
    {QStringLiteral("Temp Units"), {QStringLiteral("°F"), QStringLiteral("°C")}},
    {QStringLiteral("Wind Units"), {"km/hr", "mi/hr"}},
    {QStringLiteral("Precipitation Units"), {"tenths", "in", "mm"}},
    {QStringLiteral("Rain Amount Units"), {"tenths", "in", "mm"}},
};

// Ranges of the typed amounts a farm records; other numbers fall in 0.5 to 160.
const std::map<QString, std::pair<double, double>> kRanges = {
    {QStringLiteral("Size"), {40, 640}},
    {QStringLiteral("Seeding Rate"), {4, 120}},
    {QStringLiteral("Seeding Depth"), {0.5, 3}},
    {QStringLiteral("Soil Temperature"), {4, 20}},
    {QStringLiteral("Kernal Weight"), {3, 50}},
    {QStringLiteral("Germination Percent"), {85, 99}},
    {QStringLiteral("Days to Emergence"), {4, 14}},
    {QStringLiteral("Days to Maturity"), {85, 120}},
    {QStringLiteral("Dockage"), {0, 5}},
    {QStringLiteral("Bushel Weight"), {44, 66}},
    {QStringLiteral("Protein"), {10, 16}},
    {QStringLiteral("Soil Test pH"), {5.5, 8.2}},
    {QStringLiteral("Soil Test OM"), {2, 7}},
    {QStringLiteral("Precipitation Amount"), {0.1, 3}},
    {QStringLiteral("Rate"), {20, 150}},
    {QStringLiteral("ChemicalRate"), {0.2, 40}},
    {QStringLiteral("Water Volume"), {5, 20}},
    {QStringLiteral("Temperature"), {8, 28}},
    {QStringLiteral("Rain Amount"), {0, 1}},
    {QStringLiteral("Yield"), {20, 80}},
    {QStringLiteral("Moisture %"), {11, 19}},
    {QStringLiteral("Cost of Coverage"), {5, 30}},
    {QStringLiteral("Quantity"), {500, 8000}},
    {QStringLiteral("Price Per Unit"), {5, 18}},
};

// One row in native values, one per field.
using TRow = std::vector<QVariant>;

// One maker per table: its own mt19937 means a table's rows depend only on its seed and row order.
// It keeps references to the field definitions and lists, which must outlive it.
class TRowMaker {
public:
  TRowMaker(const TFieldDefs& fields, const TLists& lists, unsigned seed) : FFields(fields), FLists(lists), FRandom(seed) {}

  // Row number N of the table; Key its record ID, Parent its parent's ID (0: none);
  // Year the crop year its dates fall in.
  TRow Make(int n, qint64 key, qint64 parent, int year) {
    // Values are drawn in field order from one generator, so every field's value also depends on
    // the fields before it.
    TRow row(FFields.size());
    // The row's base day is drawn from a 150-day span of the crop year; date fields fall up to 19
    // days after it and timestamps 200 days after it.
    const QDate day = QDate(year, 4, 20).addDays(Pick(150));
    for (int i = 0; i < FFields.size(); ++i) row[i] = Value(FFields[i], i, n, key, parent, day);
    Derive(row, n);
    return row;
  }

private:
  // count must be positive; the result lies in 0 to count - 1.
  int Pick(int count) { return static_cast<int>(FRandom() % static_cast<unsigned>(count)); }
  // Amounts come in 10,000 steps; for example a range of 40 to 640 with a draw of 2,500 gives 40 +
  // 600 * 0.25 = 190.
  double Amount(double low, double high) {
    return low + (high - low) * static_cast<double>(FRandom() % 10000) / 10000.0;
  }
  // Returns -1 when the table lacks the field, and Set then does nothing, so Derive runs unchanged
  // on any table.
  int Index(const QString& name) const {
    for (int i = 0; i < FFields.size(); ++i)
      if (FFields[i].Name == name) return i;
    return -1;
  }
  void Set(TRow& row, const QString& name, const QVariant& value) const {
    const int i = Index(name);
    if (i >= 0) row[i] = value;
  }

  // Order of precedence: position 0 holds the record key, the parent ID fields take the parent,
  // then list fields, then fixed choices, then a value by data type.
  QVariant Value(const TFieldDef& def, int position, int n, qint64 key, qint64 parent, const QDate& day) {
    if (position == 0) return key;
    if (def.Name == QLatin1String("Field ID") || def.Name == QLatin1String("Crop ID")) return parent;
    const auto list = kListOfField.find(def.Name);
    if (list != kListOfField.end()) {
      const QStringList& values = FLists.Values.at(list->second);
      return values.at(Pick(values.size()));
    }
    const auto choice = kChoices.find(def.Name);
    if (choice != kChoices.end()) return choice->second.at(Pick(choice->second.size()));
    switch (def.DataType) {
      case TFieldType::ftAlpha:
        // One-character alpha fields are filled as Y/N flags, Y about one time in four.
        if (def.Size == 1) return Pick(4) == 0 ? QStringLiteral("Y") : QStringLiteral("N");
        // Row numbers are one-based and padded to five digits, for example n = 41 gives "Field
        // 00042".
        if (def.Name == QLatin1String("Field Name")) return QStringLiteral("Field %1").arg(n + 1, 5, 10, QLatin1Char('0'));
        // Other text is the field name plus the row number, cut to the field size; a field named
        // Notes of size 6 at n = 9 gives "Notes 10" cut to "Notes ".
        return QStringLiteral("%1 %2").arg(def.Name).arg(n + 1).left(def.Size);
      case TFieldType::ftNumber:
      case TFieldType::ftMoney:
      case TFieldType::ftBCD: {
        const auto range = kRanges.find(def.Name);
        return range == kRanges.end() ? Amount(0.5, 160.0) : Amount(range->second.first, range->second.second);
      }
      case TFieldType::ftShort:
      case TFieldType::ftLongInt:
        return qint64(Pick(1000));
      case TFieldType::ftDate:
        return day.addDays(Pick(20));
      case TFieldType::ftTimestamp:
        return QDateTime(day.addDays(200), QTime(8 + Pick(10), Pick(60), Pick(60)));
      case TFieldType::ftTime:
        return QTime(6 + Pick(14), Pick(60));
      case TFieldType::ftMemo:
      case TFieldType::ftFmtMemo:
        // One row in three carries a note; the others leave the memo null.
        return n % 3 == 0 ? QVariant(QStringLiteral("Note %1: checked the stand and the weeds along the headland.").arg(n + 1))
                          : QVariant();
      case TFieldType::ftLogical:
        return Pick(2) == 1;
      default:
        return QVariant();
    }
  }

  // Values that follow from others, as the record rules keep them.
  void Derive(TRow& row, int n) {
    const int seeding = Index(QStringLiteral("Seeding Date"));
    const int seedingText = Index(QStringLiteral("SeedingDateString"));
    if (seeding >= 0 && seedingText >= 0) {
      // Rows 49, 99, 149 and so on lose the date, and the text copy follows it: yyyyMMdd when a
      // date is set, null otherwise.
      if (n % 50 == 49) row[seeding] = QVariant();  // a few crops without a seeding date
      row[seedingText] = row[seeding].isValid() ? QVariant(row[seeding].toDate().toString(QStringLiteral("yyyyMMdd"))) : QVariant();
    }
    const int chemical = Index(QStringLiteral("Chemical"));
    const int fertilizer = Index(QStringLiteral("Fertilizer Type"));
    const TLists::TPriced* priced = nullptr;
    // A row with a chemical field takes a chemical even if it also has a fertilizer field; group
    // and units come from the same list entry, so product and units agree.
    if (chemical >= 0 && !FLists.Chemicals.empty()) {
      priced = &FLists.Chemicals[Pick(static_cast<int>(FLists.Chemicals.size()))];
      row[chemical] = priced->Name;
      Set(row, QStringLiteral("Chemical Group"), priced->Group);
      Set(row, QStringLiteral("ChemicalRateUnits"), priced->Units);
    } else if (fertilizer >= 0 && !FLists.Fertilizers.empty()) {
      priced = &FLists.Fertilizers[Pick(static_cast<int>(FLists.Fertilizers.size()))];
      row[fertilizer] = priced->Name;
      Set(row, QStringLiteral("Rate Units"), priced->Units);
    }
    if (priced) {
      const int rate = chemical >= 0 ? Index(QStringLiteral("ChemicalRate")) : Index(QStringLiteral("Rate"));
      Set(row, QStringLiteral("CostPerUnit"), priced->Cost);
      // Cost is rate times unit cost, for example a rate of 2.5 at 12.0 per unit gives 30.0.
      if (rate >= 0) Set(row, QStringLiteral("Cost"), row[rate].toDouble() * priced->Cost);
    }
  }

  const TFieldDefs& FFields;
  const TLists& FLists;
  std::mt19937 FRandom;
};

void Check(int rc, sqlite3* db, const QString& what) {
  // SQLITE_DONE and SQLITE_ROW also count as success because sqlite3_step returns them for a
  // finished statement.
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) Die(what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db)));
}

// Appends Count rows to a table file in one transaction with one prepared insert. Row N is
// made by Make(maker, N).
void BulkInsert(const QString& path, int count, const TLists& lists, unsigned seed,
                const std::function<TRow(TRowMaker&, int)>& make) {
  // The table structure fixes both the column list of the insert and the order values are bound
  // in.
  const TFieldDefs fields = TTableStructure(path).Fields();
  sqlite3* db = nullptr;
  Check(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, path);
  // One immediate transaction with synchronous off makes a single commit for all rows; a failure
  // aborts the process and the partial folder is discarded on the next run.
  Check(sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db, path);
  // The statement takes the form INSERT INTO data-table ("A","B") VALUES (?,?), one placeholder
  // per field.
  QByteArray sql = "INSERT INTO " + TableFormat::DataTable().toUtf8() + " (";
  QByteArray marks;
  for (int i = 0; i < fields.size(); ++i) {
    sql += (i ? "," : "") + QuoteIdent(fields[i].Name).toUtf8();
    marks += i ? ",?" : "?";
  }
  sql += ") VALUES (" + marks + ")";
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(db, sql.constData(), -1, &insert, nullptr), db, path);
  TRowMaker maker(fields, lists, seed);
  for (int n = 0; n < count; ++n) {
    const TRow row = make(maker, n);
    for (int i = 0; i < fields.size(); ++i) {
      QVariant native;
      QString error;
      // Each value is converted to the field's native form and then to its storage form before
      // binding; a value that does not convert stops generation with the table path.
      if (!ToNative(fields[i], row[i], native, error)) Die(path + QStringLiteral(": ") + error);
      const QVariant stored = NativeToStorage(fields[i], native);
      // The storage type picks the binding; SQLITE_TRANSIENT makes SQLite copy the bytes, which
      // the local array would not outlive, and any other type is bound as NULL.
      switch (stored.typeId()) {
        case QMetaType::LongLong: sqlite3_bind_int64(insert, i + 1, stored.toLongLong()); break;
        case QMetaType::Double: sqlite3_bind_double(insert, i + 1, stored.toDouble()); break;
        case QMetaType::QString: {
          const QByteArray text = stored.toString().toUtf8();
          sqlite3_bind_text(insert, i + 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
          break;
        }
        case QMetaType::QByteArray: {
          const QByteArray bytes = stored.toByteArray();
          sqlite3_bind_blob(insert, i + 1, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
          break;
        }
        default: sqlite3_bind_null(insert, i + 1); break;
      }
    }
    Check(sqlite3_step(insert), db, path);
    // Reset lets the one prepared statement serve every row; each row binds every column again, so
    // no value carries over.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, path);
  sqlite3_close(db);
}

// The catalogue's first row is edited, or a row is appended when it is empty; the counter is
// written only for a positive lastID, so passing 0 keeps it as it is.
void SetCatalogueAndCounter(const QString& appFolder, const QString& databaseFolder, qint64 lastID) {
  TDatabase db;
  db.SetPath(QDir(appFolder).filePath(QStringLiteral("Common")));
  db.Connect();
  TTable catalogue(&db, QStringLiteral("Databases.db"));
  catalogue.Open();
  if (catalogue.IsEmpty()) {
    catalogue.Append();
  } else {
    catalogue.First();
    catalogue.Edit();
  }
  catalogue.FieldByName(QStringLiteral("Description")).SetAsString(kCatalogueDescription);
  catalogue.FieldByName(QStringLiteral("Database Path")).SetAsString(QDir(databaseFolder).absolutePath());
  catalogue.Post();
  catalogue.Close();
  if (lastID > 0) {
    TTable counter(&db, QStringLiteral("IDTable.db"));
    counter.Open();
    counter.First();
    counter.Edit();
    counter.FieldByName(QStringLiteral("ID")).SetAsInteger(lastID);
    counter.Post();
    counter.Close();
  }
  db.Disconnect();
}

qint64 ReadCounter(const QString& commonFolder) {
  TDatabase db;
  db.SetPath(commonFolder);
  db.Connect();
  TTable counter(&db, QStringLiteral("IDTable.db"));
  counter.Open();
  counter.First();
  // An empty counter table reads as 0, so the first generated ID is then 1.
  const qint64 value = counter.IsEmpty() ? 0 : counter.FieldByName(QStringLiteral("ID")).AsInteger();
  counter.Close();
  return value;
}

const char* const kFieldDetailTables[] = {"FieldComments.DB", "FieldPictures.db", "SummerFallowMachineOperation.DB",
                                          "Precipitation.db"};
// Table order matters: fill hands out the remainder rows and the seeds in this order.
const char* const kCropDetailTables[] = {"SeedingMachineOperation.DB", "CropInsurance.DB", "Fertilization.DB",
                                         "ChemicalApplication.DB",     "CropChecking.DB",  "Pests.DB",
                                         "HarvestInformation.db"};

// Generates the whole set into Folder; the catalogue names FinalFolder's field database.
TGeneratedDatabase Generate(const QString& folder, const QString& finalFolder, const TGeneratedDatabaseSize& size) {
  const QDir dir(folder);
  // A set holds App, the copied application folders, and FieldData, the field database.
  const QString app = dir.filePath(QStringLiteral("App"));
  const QString data = dir.filePath(QStringLiteral("FieldData"));
  for (const char* sub : kShippedFolders) CopyTree(QDir(StagedApp()).filePath(QString::fromLatin1(sub)), QDir(app).filePath(QString::fromLatin1(sub)));
  QDir(app).mkpath(QStringLiteral("Local"));
  // The template unpacks into empty field tables, which BulkInsert then fills.
  if (!UnzipAll(data, QDir(app).filePath(QStringLiteral("Common/EmptyACRTables.zip")))) Die(QStringLiteral("cannot extract the template"));

  const TLists lists = ReadLists(QDir(app).filePath(QStringLiteral("Common")));
  qint64 id = ReadCounter(QDir(app).filePath(QStringLiteral("Common")));
  const auto table = [&](const char* name) { return FindTableFile(data, QString::fromLatin1(name)); };
  constexpr int kFirstYear = 2005;

  // IDs run on from the counter, table after table; with a counter of 100 and 5,000 fields, fields
  // take 101 to 5,100 and crops start at 5,101.
  const qint64 firstField = id + 1;
  BulkInsert(table("Fields.DB"), size.Fields, lists, 1,
             [&](TRowMaker& m, int n) { return m.Make(n, firstField + n, 0, kFirstYear); });
  id += size.Fields;

  // Crops: CropsPerField per field, one per year.
  const int crops = size.Fields * size.CropsPerField;
  const qint64 firstCrop = id + 1;
  BulkInsert(table("Crops.DB"), crops, lists, 2, [&](TRowMaker& m, int n) {
    // Crop n belongs to field n / CropsPerField in year offset n % CropsPerField; with 10 crops
    // per field, n = 23 gives field index 2, year offset 3.
    const int field = n / size.CropsPerField;
    return m.Make(n, firstCrop + n, firstField + field, kFirstYear + n % size.CropsPerField);
  });
  id += crops;

  // Details: spread evenly, the first tables taking the remainder; parents round robin.
  const int tables = 11;
  unsigned seed = 3;
  int number = 0;
  const auto fill = [&](const char* name, qint64 firstParent, int parents, int perParentYears) {
    // With 1,000 detail rows, 1,000 / 11 = 90 remainder 10, so the first ten tables take 91 rows
    // and the last takes 90, 1,000 in all.
    const int rows = size.DetailRows / tables + (number < size.DetailRows % tables ? 1 : 0);
    ++number;
    const qint64 first = id + 1;
    // Seeds 1 and 2 went to fields and crops, so each detail table gets its own seed from 3 up.
    BulkInsert(table(name), rows, lists, seed++, [&](TRowMaker& m, int n) {
      // Row n goes to parent n % parents; for crop details, parent % CropsPerField gives the same
      // year offset the crop itself has, so details fall in their crop's year.
      const int parent = n % parents;
      return m.Make(n, first + n, firstParent + parent, kFirstYear + parent % perParentYears);
    });
    id += rows;
  };
  for (const char* name : kFieldDetailTables) fill(name, firstField, size.Fields, 1);
  for (const char* name : kCropDetailTables) fill(name, firstCrop, crops, size.CropsPerField);

  // The catalogue names the final folder, not the partial one, because the set is renamed after
  // generation.
  SetCatalogueAndCounter(app, QDir(finalFolder).filePath(QStringLiteral("FieldData")), id);
  TGeneratedDatabase result;
  result.AppFolder = QDir(finalFolder).filePath(QStringLiteral("App"));
  result.DatabaseFolder = QDir(finalFolder).filePath(QStringLiteral("FieldData"));
  result.Fields = size.Fields;
  result.Crops = crops;
  result.DetailRows = size.DetailRows;
  result.LastID = static_cast<int>(id);
  return result;
}

QString MarkerFile(const QString& folder) { return QDir(folder).filePath(QStringLiteral("complete.txt")); }

void WriteMarker(const TGeneratedDatabase& set, const QString& folder) {
  QFile marker(MarkerFile(folder));
  if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) Die(QStringLiteral("cannot write ") + marker.fileName());
  // The four counts are space separated on one line; ReadMarker accepts exactly four parts.
  marker.write(QStringLiteral("%1 %2 %3 %4\n").arg(set.Fields).arg(set.Crops).arg(set.DetailRows).arg(set.LastID).toLatin1());
}

bool ReadMarker(const QString& folder, TGeneratedDatabase& set) {
  QFile marker(MarkerFile(folder));
  if (!marker.open(QIODevice::ReadOnly)) return false;
  // A marker without exactly four parts counts as missing, and the set is regenerated.
  const QList<QByteArray> parts = marker.readAll().trimmed().split(' ');
  if (parts.size() != 4) return false;
  set.AppFolder = QDir(folder).filePath(QStringLiteral("App"));
  set.DatabaseFolder = QDir(folder).filePath(QStringLiteral("FieldData"));
  set.Fields = parts[0].toInt();
  set.Crops = parts[1].toInt();
  set.DetailRows = parts[2].toInt();
  set.LastID = parts[3].toInt();
  return true;
}

}  // namespace

TGeneratedDatabase GeneratedDatabase(const TGeneratedDatabaseSize& size) {
  // DetailRows may be 0; the other sizes must be at least 1.
  if (size.Fields < 1 || size.CropsPerField < 1 || size.DetailRows < 0) Die(QStringLiteral("sizes must be positive"));
  // The cache sits in the system temporary folder and is shared by later runs and by other
  // benchmark programs.
  const QString root = QDir::temp().filePath(QStringLiteral("acreline-bench"));
  const QString name = QStringLiteral("fields%1-crops%2-rows%3-%4")
                           .arg(size.Fields)
                           .arg(size.CropsPerField)
                           .arg(size.DetailRows)
                           .arg(ContentKey());
  const QString folder = QDir(root).filePath(name);
  TGeneratedDatabase set;
  if (ReadMarker(folder, set)) return set;

  // Unfinished sets of programs that are gone.
  for (const QFileInfo& stale : QDir(root).entryInfoList({name + QStringLiteral(".partial-*")}, QDir::Dirs)) {
    // The folder suffix is a process ID; its partial folder is removed only when /proc holds no
    // such process, so a set another live program is building is left alone.
    const QString pid = stale.fileName().section(QLatin1Char('-'), -1);
    if (!QFileInfo::exists(QStringLiteral("/proc/") + pid)) QDir(stale.filePath()).removeRecursively();
  }
  const QString partial = folder + QStringLiteral(".partial-%1").arg(QCoreApplication::applicationPid());
  // A partial folder of this same process ID is left over from an earlier program and is cleared
  // before generation starts.
  QDir(partial).removeRecursively();
  QDir(folder).removeRecursively();  // an unfinished set
  if (!QDir().mkpath(partial)) Die(QStringLiteral("cannot create ") + partial);
  try {
    set = Generate(partial, folder, size);
  } catch (const EDatabaseError& error) {
    // Errors thrown by the table layer during generation end the process here.
    Die(error.Message());
  }
  if (!QDir().rename(partial, folder)) {
    // Another program finished the same set first.
    QDir(partial).removeRecursively();
    if (ReadMarker(folder, set)) return set;
    Die(QStringLiteral("cannot move ") + partial + QStringLiteral(" to ") + folder);
  }
  // The marker is written last, so no reader finds one on a folder that is still being filled.
  WriteMarker(set, folder);
  return set;
}

TGeneratedDatabase CopyGeneratedDatabase(const QString& folder, const TGeneratedDatabaseSize& size) {
  // The copy is a private set a benchmark may change without touching the shared cache.
  const TGeneratedDatabase cached = GeneratedDatabase(size);
  // The target is cleared first because CopyTree does not overwrite existing files.
  QDir(folder).removeRecursively();
  TGeneratedDatabase copy = cached;
  copy.AppFolder = QDir(folder).filePath(QStringLiteral("App"));
  copy.DatabaseFolder = QDir(folder).filePath(QStringLiteral("FieldData"));
  CopyTree(cached.AppFolder, copy.AppFolder);
  CopyTree(cached.DatabaseFolder, copy.DatabaseFolder);
  try {
    // The copy's catalogue is repointed at its own field database; lastID 0 keeps the counter the
    // cached set wrote.
    SetCatalogueAndCounter(copy.AppFolder, copy.DatabaseFolder, 0);
  } catch (const EDatabaseError& error) {
    Die(error.Message());
  }
  return copy;
}
