/*
 * Imports a Paradox field database as a new catalogued database. An external reader program turns
 * each Paradox table file into a text file in a scratch folder; TReadTable parses that file, and
 * SourceValue and TargetValue convert each value into the form the target field stores.
 * ImportParadoxDatabase first reads and checks every table. It then builds the new database from
 * the empty-tables archive inside the scratch folder, doing Fields and Crops first so that
 * children of left-out parents are left out too. Next come the upgrade, raising the ID counter,
 * and adding new list texts to the Common lists in one transaction. Last, it catalogues the
 * description, renames the built folder into place and writes a summary log.
 */
#include "pImportParadox.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTime>

#include "dFieldData.h"
#include "eDatabase.h"
#include "eErrors.h"
#include "eField.h"
#include "eQuery.h"
#include "eTable.h"
#include "eTransaction.h"
#include "eValues.h"
#include "pACRCommon.h"
#include "pCommonDB.h"
#include "pErrorLog.h"
#include "pFileUtils.h"
#include "pUpdateACR.h"
#include "pUserInterface.h"
#include "pZip.h"

namespace {

const QString kSource = QStringLiteral("pImportParadox");
const QString kSupport = QStringLiteral("\r\nPlease contact Norvale for support.");
const QString kLogFileName = QStringLiteral("ImportLog.txt");
// Progress advances in steps of this many rows: a 2500-row table updates at rows 1000 and 2000,
// and the last 500 are added when the table ends.
constexpr int kProgressEvery = 1000;

// Removes a scratch folder with everything in it when it goes out of scope.
class TScratch {
public:
  // An empty path is skipped because a QDir of an empty string is the current directory.
  ~TScratch() {
    if (!Path.isEmpty()) QDir(Path).removeRecursively();
  }
  QString Path;
};

// ---- What the helper wrote ----------------------------------------------------------------

struct TSourceField {
  QString TypeName;
  QString Name;
};

// One value: empty, a value in the helper's text form, or why it could not be read.
struct TSourceValue {
  // 'N' is empty and Text is unused; 'E' carries in Text the reason the value could not be read;
  // RowName shows Text only for 'V'.
  char Kind = 'N';
  QString Text;
};

QString Unescape(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
      out += c;
      continue;
    }
    const QChar e = text[++i];
    out += e == QLatin1Char('t') ? QChar(u'\t') : e == QLatin1Char('n') ? QChar(u'\n') : e == QLatin1Char('r') ? QChar(u'\r') : e;
  }
  return out;
}

// Reads a table file written by the helper: the field list first, then row by row.
class TReadTable {
public:
  // False with Why when the file is not what the helper writes.
  bool Open(const QString& path, QString& why) {
    FFile.setFileName(path);
    if (!FFile.open(QIODevice::ReadOnly)) return Bad(why, QStringLiteral("the reader wrote no output"));
    QString line;
    if (!NextLine(line) || line != QLatin1String("ACR-PARADOX 1")) return Bad(why, QStringLiteral("the reader's output is not readable"));
    // The header lists "codepage" lines (ignored) and one "field" line per column (type, then
    // escaped name), and ends at "records" with the declared row count.
    while (NextLine(line)) {
      const QStringList parts = line.split(QLatin1Char('\t'));
      if (parts[0] == QLatin1String("codepage")) continue;
      if (parts[0] == QLatin1String("field") && parts.size() == 4) {
        Fields.push_back({parts[1], Unescape(parts[3])});
        continue;
      }
      // At least one field is required, so every row has a first column to serve as its key.
      if (parts[0] == QLatin1String("records") && parts.size() == 2) {
        bool ok = false;
        Declared = parts[1].toInt(&ok);
        if (!ok || Fields.isEmpty()) break;
        return true;
      }
      break;
    }
    return Bad(why, QStringLiteral("the reader's output is not readable"));
  }

  // The next row; false at the end (Why empty) or on a damaged line (Why set).
  bool NextRow(QList<TSourceValue>& row, QString& why) {
    QString line;
    if (!NextLine(line)) return Bad(why, QStringLiteral("the reader's output ends early"));
    // The trailer must carry the same count as the rows read and the declared count, so a
    // cut-short or miscounted output is refused instead of being partly imported.
    if (line.startsWith(QLatin1String("end\t"))) {
      if (line.mid(4).toInt() != Rows || Rows != Declared) return Bad(why, QStringLiteral("the table holds fewer records than its header declares"));
      why.clear();
      return false;
    }
    const QList<QStringView> parts = QStringView(line).split(QLatin1Char('\t'));
    // A row line is "row" followed by one tab-separated part per field; each part is a kind
    // character followed by the escaped text.
    if (parts.size() != Fields.size() + 1 || parts[0] != QLatin1String("row")) return Bad(why, QStringLiteral("the reader's output is not readable"));
    row.resize(Fields.size());
    for (qsizetype i = 0; i < Fields.size(); ++i) {
      const QStringView part = parts[i + 1];
      // An empty part has no kind character at all.
      if (part.isEmpty()) return Bad(why, QStringLiteral("the reader's output is not readable"));
      row[i].Kind = char(part[0].unicode());
      row[i].Text = row[i].Kind == 'N' ? QString() : Unescape(part.mid(1));
    }
    ++Rows;
    return true;
  }

  QList<TSourceField> Fields;
  int Declared = 0;
  int Rows = 0;

private:
  bool NextLine(QString& line) {
    if (FFile.atEnd()) return false;
    // Only the trailing \n is removed, and the bytes are decoded as UTF-8.
    QByteArray bytes = FFile.readLine();
    if (bytes.endsWith('\n')) bytes.chop(1);
    line = QString::fromUtf8(bytes);
    return true;
  }
  static bool Bad(QString& why, const QString& text) {
    why = text;
    return false;
  }
  QFile FFile;
};

// The helper's text of a value as the value of its Paradox type; false when it is not one.
bool SourceValue(const QString& typeName, const QString& text, QVariant& value) {
  bool ok = true;
  if (typeName == QLatin1String("Alpha") || typeName == QLatin1String("Memo") || typeName == QLatin1String("Formatted Memo")) {
    value = text;
  } else if (typeName == QLatin1String("Short") || typeName == QLatin1String("Long Integer") ||
             typeName == QLatin1String("Autoincrement")) {
    value = text.toLongLong(&ok);
  } else if (typeName == QLatin1String("Number") || typeName == QLatin1String("Money") || typeName == QLatin1String("BCD")) {
    value = text.toDouble(&ok);
  } else if (typeName == QLatin1String("Logical")) {
    // Only "1" is true; any other text is false and is never refused.
    value = text == QLatin1String("1");
  } else if (typeName == QLatin1String("Date")) {
    const QDate d = QDate::fromString(text, Qt::ISODate);
    ok = d.isValid();
    value = d;
  } else if (typeName == QLatin1String("Time")) {
    const QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss.zzz"));
    ok = t.isValid();
    value = t;
  } else if (typeName == QLatin1String("Timestamp")) {
    const QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    ok = t.isValid();
    value = t;
  } else {
    // Any other type is read as hex-encoded bytes, and ok stays true.
    value = QByteArray::fromHex(text.toLatin1());
  }
  return ok;
}

// The value as Target stores it; false with Why when Target cannot hold it as it is.
bool TargetValue(const TFieldDef& target, const QString& sourceType, const TSourceValue& source, QVariant& stored,
                 QString& why) {
  stored = QVariant();
  // A value the reader could not read keeps its own reason; an empty value is stored as null.
  if (source.Kind == 'E') {
    why = source.Text;
    return false;
  }
  if (source.Kind == 'N') return true;
  QVariant value;
  if (!SourceValue(sourceType, source.Text, value)) {
    why = QStringLiteral("the value cannot be read");
    return false;
  }
  // A number with a fraction is never rounded into a whole-number field.
  if (IsIntegerType(target.DataType) && value.typeId() == QMetaType::Double &&
      value.toDouble() != std::floor(value.toDouble())) {
    // For example, "12.5" into an integer field ends here, while "12.0" goes on to ToNative.
    why = QStringLiteral("'%1' is not a whole number for field \"%2\"").arg(source.Text, target.Name);
    return false;
  }
  QVariant native;
  if (!ToNative(target, value, native, why)) return false;
  stored = native;
  return true;
}

// ---- Running the helper ---------------------------------------------------------------------

// Runs the helper on one table file; false with Why (the table is damaged) otherwise.
bool RunReader(const QString& tableFile, const QString& outputFile, int timeLimitMs, QString& why) {
  QProcess reader;
  reader.setProgram(GetParadoxReaderProgram());
  reader.setArguments({tableFile, outputFile});
  reader.setProcessChannelMode(QProcess::SeparateChannels);
  reader.start();
  // Starting gets a fixed 30 seconds; only the run itself is bounded by timeLimitMs.
  if (!reader.waitForStarted(30000)) {
    why = QStringLiteral("the Paradox reader program cannot be started: ") + GetParadoxReaderProgram();
    return false;
  }
  if (!reader.waitForFinished(timeLimitMs)) {
    // After a timeout the process is killed and waited for, so it does not outlive the QProcess.
    // The message shows whole seconds, e.g. 90000 ms gives "90 seconds".
    reader.kill();
    reader.waitForFinished(30000);
    why = QStringLiteral("reading did not finish within %1 seconds").arg(timeLimitMs / 1000);
    return false;
  }
  if (reader.exitStatus() != QProcess::NormalExit) {
    why = QStringLiteral("the file could not be read");
    return false;
  }
  if (reader.exitCode() != 0) {
    // On a nonzero exit code, the first line of the reader's standard error becomes the reason
    // when there is one.
    const QString text = QString::fromUtf8(reader.readAllStandardError()).section(QLatin1Char('\n'), 0, 0).trimmed();
    why = text.isEmpty() ? QStringLiteral("the file could not be read") : text;
    return false;
  }
  return true;
}

// A Paradox table found in a folder and what the helper made of it.
struct TFoundTable {
  QString FileName;   // as found in the folder
  QString Target;     // the table of ours it fills, as our folder names it; empty when unknown
  QString ReadFile;   // the helper's output in the scratch folder
  int Declared = 0;
};

QStringList ParadoxTables(const QString& folder) {
  // Only readable files matching *.db are taken, sorted by name without regard to case.
  return QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
}

QString MatchName(const QStringList& known, const QString& fileName) {
  // Compares the file stem ("FIELDS.db" gives "FIELDS") and returns the spelling from Known, so
  // Target follows our folder's naming.
  const QString stem = QFileInfo(fileName).completeBaseName();
  for (const QString& name : known)
    if (name.compare(stem, Qt::CaseInsensitive) == 0) return name;
  return QString();
}

// Reads every known table of Folder with the helper; false after reporting a damaged one.
bool ReadTables(const QString& folder, const QStringList& known, const QString& scratch, const QString& prefix,
                int timeLimitMs, QList<TFoundTable>& tables) {
  const QStringList files = ParadoxTables(folder);
  ShowProgress(QStringLiteral("Reading the Paradox tables..."), int(files.size()));
  for (const QString& file : files) {
    TFoundTable table;
    table.FileName = file;
    table.Target = MatchName(known, file);
    // Files of unknown tables are still listed with an empty Target, so the summary can report
    // them as not imported.
    if (!table.Target.isEmpty()) {
      // Names like "table3.txt": the index is the position in Tables, and the prefix keeps the
      // table and list reads apart in the shared scratch folder.
      table.ReadFile = QDir(scratch).filePath(prefix + QString::number(tables.size()) + QStringLiteral(".txt"));
      QString why;
      TReadTable check;
      // Only the header is parsed here, to check the output and learn the declared row count; the
      // rows are read again later, during copying.
      if (!RunReader(QDir(folder).filePath(file), table.ReadFile, timeLimitMs, why) || !check.Open(table.ReadFile, why)) {
        HideProgress();
        LogError(QStringLiteral("Error: the Paradox table ") + QDir(folder).filePath(file) +
                     QStringLiteral(" is damaged and cannot be imported: ") + why,
                 kSource);
        return false;
      }
      table.Declared = check.Declared;
    }
    tables << table;
    StepProgress();
  }
  HideProgress();
  return true;
}

// ---- Copying rows ----------------------------------------------------------------------------

struct TTableReport {
  QString Name;
  bool Known = true;
  int Read = 0;
  int Imported = 0;
  // Existing counts rows skipped because the list already held their text; Imported and LeftOut
  // never include them.
  int Existing = 0;  // list rows whose text was there already
  QStringList LeftOut;
};

QString RowName(int row, const TSourceField& key, const TSourceValue& value) {
  // For example, "row 7 (Field ID 42)", where the key is the source's first column.
  return QStringLiteral("row %1 (%2 %3)").arg(row).arg(key.Name, value.Kind == 'V' ? value.Text : QStringLiteral("empty"));
}

// Where each target field takes its value from (-1: nowhere).
QList<int> MapFields(const TTable& target, const QList<TSourceField>& source) {
  QList<int> map;
  for (int i = 0; i < target.FieldCount(); ++i) {
    int from = -1;
    // The first source column with the same name, ignoring case, wins; -1 leaves that target field
    // unassigned.
    for (qsizetype j = 0; j < source.size() && from < 0; ++j)
      if (source[j].Name.compare(target.Fields(i).FieldName(), Qt::CaseInsensitive) == 0) from = int(j);
    map << from;
  }
  return map;
}

// Parents whose rows were left out: their children are left out with them.
struct TLeftOutParents {
  // Keys of Fields and Crops rows that were left out, as parsed from the source text.
  QSet<qint64> Fields;
  QSet<qint64> Crops;
};

// Copies one table's rows into Target (emptied first) inside one transaction.
bool CopyTable(TDatabase& database, const TFoundTable& found, TLeftOutParents& parents, TTableReport& report,
               QString& why) {
  TReadTable read;
  if (!read.Open(found.ReadFile, why)) return false;
  // The delete runs inside the transaction, so the committed table holds only the rows imported
  // here.
  TMultiFileTransaction transaction(database, {found.Target});
  transaction.Begin();
  transaction.Execute(TDeleteStatement().From(found.Target));
  TTable target(&database, found.Target);
  target.Open();
  const QList<int> map = MapFields(target, read.Fields);
  const bool isFields = found.Target.compare(QStringLiteral("Fields"), Qt::CaseInsensitive) == 0;
  const bool isCrops = found.Target.compare(QStringLiteral("Crops"), Qt::CaseInsensitive) == 0;
  // The column index of the parent key, or -1 when the table has no such field.
  const int fieldIdAt = target.FindField(QStringLiteral("Field ID")) ? target.FieldByName(QStringLiteral("Field ID")).Index() : -1;
  const int cropIdAt = target.FindField(QStringLiteral("Crop ID")) ? target.FieldByName(QStringLiteral("Crop ID")).Index() : -1;
  const QString caption = found.Target;
  const QString entire = QStringLiteral("Importing the Paradox database...");
  UpdateProgressEx(QStringLiteral("Importing %1: 0 of %2 rows").arg(caption).arg(read.Declared), entire, read.Declared, 0, 0);

  QList<TSourceValue> row;
  QList<QVariant> values(target.FieldCount());
  while (read.NextRow(row, why)) {
    ++report.Read;
    // The first source column serves as the row's key in the report and in the left-out parent
    // sets.
    const TSourceValue& keyValue = row[0];
    QString reason;
    // Values are reset for each row so that none carries over, and the loop stops at the first
    // field that cannot be converted.
    for (int i = 0; i < target.FieldCount() && reason.isEmpty(); ++i) {
      values[i] = QVariant();
      if (map[i] < 0) continue;
      QString fieldWhy;
      if (!TargetValue(target.Fields(i).Def(), read.Fields[map[i]].TypeName, row[map[i]], values[i], fieldWhy))
        reason = QStringLiteral("\"%1\": %2").arg(target.Fields(i).FieldName(), fieldWhy);
    }
    // A child row whose Field ID names a left-out Fields row is left out as well; the Fields table
    // is never checked against its own set.
    if (reason.isEmpty() && !isFields && fieldIdAt >= 0 && values[fieldIdAt].isValid() &&
        parents.Fields.contains(values[fieldIdAt].toLongLong()))
      reason = QStringLiteral("its field record was left out");
    if (reason.isEmpty() && !isCrops && cropIdAt >= 0 && values[cropIdAt].isValid() &&
        parents.Crops.contains(values[cropIdAt].toLongLong()))
      reason = QStringLiteral("its crop record was left out");
    if (reason.isEmpty()) {
      try {
        target.Append();
        for (int i = 0; i < target.FieldCount(); ++i)
          if (values[i].isValid()) target.Fields(i).SetValue(values[i]);
        target.Post();
        ++report.Imported;
      } catch (const std::exception& error) {
        // A failing append or post leaves only this row out, and the import goes on with the next
        // row.
        target.Cancel();
        reason = QString::fromUtf8(error.what());
      }
    }
    if (!reason.isEmpty()) {
      report.LeftOut << RowName(report.Read, read.Fields[0], keyValue) + QStringLiteral(": ") + reason;
      // The key of a left-out parent, as the file holds it.
      QVariant key;
      // The key is parsed again from the source text, because the converted values may be exactly
      // what failed.
      if ((isFields || isCrops) && keyValue.Kind == 'V' && SourceValue(read.Fields[0].TypeName, keyValue.Text, key)) {
        if (isFields) parents.Fields.insert(key.toLongLong());
        if (isCrops) parents.Crops.insert(key.toLongLong());
      }
    }
    if (report.Read % kProgressEvery == 0)
      UpdateProgressEx(QStringLiteral("Importing %1: %2 of %3 rows").arg(caption).arg(report.Read).arg(read.Declared),
                       entire, read.Declared, kProgressEvery, 0);
  }
  // A damaged line or an early end fills why, and the function returns before Commit.
  if (!why.isEmpty()) return false;
  target.Close();
  transaction.Commit();
  UpdateProgressEx(QStringLiteral("Importing %1: %2 of %3 rows").arg(caption).arg(report.Read).arg(read.Declared), entire,
                   read.Declared, report.Read % kProgressEvery, 1);
  return true;
}

// Record tables first, parents before children, so left-out parents are known.
int TableRank(const QString& name) {
  if (name.compare(QStringLiteral("Fields"), Qt::CaseInsensitive) == 0) return 0;
  if (name.compare(QStringLiteral("Crops"), Qt::CaseInsensitive) == 0) return 1;
  return 2;
}

// ---- Common lists ----------------------------------------------------------------------------

QStringList ListTableNames(TDM_FieldData& dm) {
  QStringList names;
  for (TTable* t : {&dm.tblChemicalsList, &dm.tblCropList, &dm.tblFertilizationMethodList, &dm.tblFertilizerTypeList,
                    &dm.tblTypeOfCoverageList, &dm.tblPestsList, &dm.tblDirectionSeededList, &dm.tblVarietyList,
                    &dm.tblFieldSizeUnitsList, &dm.tblRateUnitsList, &dm.tblMachineOperationList, &dm.tblCropStageList,
                    &dm.tblWeightUnitsList, &dm.tblStorageLocationList, &dm.tblVolumePerAreaList, &dm.tblWaterSourceList})
    names << QFileInfo(t->TableName()).completeBaseName();
  return names;
}

// Appends the list rows whose text is new, inside Transaction (begun on the list files and
// the counter); new rows take IDs from the counter, which is written back.
bool AppendListRows(TDatabase& common, const QList<TFoundTable>& lists, QList<TTableReport>& reports, QString& why) {
  TTable counter(&common, QStringLiteral("IDTable.db"));
  counter.Open();
  counter.First();
  // The first field of the counter's first row holds the last ID given out; an empty counter
  // starts at 0, so the first new row gets 1.
  qint64 nextID = counter.IsEmpty() ? 0 : counter.Fields(0).Value().toLongLong();
  for (const TFoundTable& found : lists) {
    if (found.Target.isEmpty()) continue;
    TTableReport report;
    report.Name = QStringLiteral("Common ") + found.FileName;
    TReadTable read;
    if (!read.Open(found.ReadFile, why)) return false;
    TTable list(&common, found.Target);
    list.Open();
    int valueAt = -1;
    int idAt = -1;
    for (int i = 0; i < list.FieldCount(); ++i) {
      // The list text is the first Alpha field, and the ID is the first integer field whose name
      // ends in "ID". A list lacking either is skipped and gets no report.
      if (valueAt < 0 && list.Fields(i).DataType() == TFieldType::ftAlpha) valueAt = i;
      if (idAt < 0 && list.Fields(i).FieldName().endsWith(QLatin1String("ID")) && IsIntegerType(list.Fields(i).DataType()))
        idAt = i;
    }
    if (valueAt < 0 || idAt < 0) continue;
    QSet<QString> texts;
    // Texts are case-folded, and new texts are added as they are stored, so a repeat within the
    // file also counts as Existing.
    for (list.First(); !list.Eof(); list.Next()) texts.insert(list.Fields(valueAt).AsString().toCaseFolded());
    const QList<int> map = MapFields(list, read.Fields);
    QList<TSourceValue> row;
    QList<QVariant> values(list.FieldCount());
    while (read.NextRow(row, why)) {
      ++report.Read;
      QString reason;
      for (int i = 0; i < list.FieldCount() && reason.isEmpty(); ++i) {
        values[i] = QVariant();
        // The ID column is never taken from the source. With a counter of 500, two new rows get
        // 501 and 502, and 502 is written back.
        if (map[i] < 0 || i == idAt) continue;
        QString fieldWhy;
        if (!TargetValue(list.Fields(i).Def(), read.Fields[map[i]].TypeName, row[map[i]], values[i], fieldWhy))
          reason = QStringLiteral("\"%1\": %2").arg(list.Fields(i).FieldName(), fieldWhy);
      }
      // A failed conversion leaves the text empty, but its reason is already set, so "no text"
      // applies only to rows that converted.
      const QString text = values[valueAt].toString().toCaseFolded();
      if (reason.isEmpty() && text.isEmpty()) reason = QStringLiteral("no text");
      if (reason.isEmpty() && texts.contains(text)) {
        ++report.Existing;
        continue;
      }
      if (reason.isEmpty()) {
        try {
          list.Append();
          for (int i = 0; i < list.FieldCount(); ++i)
            if (values[i].isValid()) list.Fields(i).SetValue(values[i]);
          list.Fields(idAt).SetValue(++nextID);
          list.Post();
          texts.insert(text);
          ++report.Imported;
        } catch (const std::exception& error) {
          list.Cancel();
          reason = QString::fromUtf8(error.what());
        }
      }
      if (!reason.isEmpty()) report.LeftOut << RowName(report.Read, read.Fields[0], row[0]) + QStringLiteral(": ") + reason;
    }
    if (!why.isEmpty()) return false;
    list.Close();
    reports << report;
  }
  // The counter row is created when the counter table was empty.
  if (counter.IsEmpty())
    counter.Append();
  else
    counter.Edit();
  counter.Fields(0).SetValue(nextID);
  counter.Post();
  counter.Close();
  return true;
}

// ---- Summary ---------------------------------------------------------------------------------

QStringList SummaryLines(const QString& sourceFolder, const QList<TTableReport>& reports, bool detailed) {
  QStringList lines;
  lines << QStringLiteral("Paradox database imported from: ") + sourceFolder;
  for (const TTableReport& r : reports) {
    if (!r.Known) {
      lines << r.Name + QStringLiteral(": not a table of the program, not imported");
      continue;
    }
    QString line = QStringLiteral("%1: %2 rows read, %3 imported, %4 left out").arg(r.Name).arg(r.Read).arg(r.Imported).arg(r.LeftOut.size());
    if (r.Existing > 0) line += QStringLiteral(", %1 already in the list").arg(r.Existing);
    lines << line;
    if (detailed)
      for (const QString& leftOut : r.LeftOut) lines << QStringLiteral("  left out: ") + leftOut;
  }
  return lines;
}

// Removes the catalogue row of a database made by the import, and its folder.
void UndoCatalogue(TDM_FieldData& dm, const QString& description, const QString& folder) {
  try {
    if (dm.LocateDatabase(description) &&
        dm.tblDatabases.FieldByName(QStringLiteral("Database Path")).AsString() == folder)
      dm.tblDatabases.Delete();
  } catch (...) {
  }
  if (!folder.isEmpty()) QDir(folder).removeRecursively();
}

}  // namespace

QString GetParadoxReaderProgram() { return AddTrailingBackslash(GetProgramFolder()) + QStringLiteral("AcrParadoxReader"); }

TMaintenanceResult ImportParadoxDatabase(TDM_FieldData& dm, const QString& sourceFolder, const QString& commonFolder,
                                         const QString& description, QString& newFolder, int readerTimeLimitMs) {
  newFolder.clear();
  if (!SaveAllChanges(dm, 0)) {
    LogError(QStringLiteral("Error: cannot save the changes before the database is imported."), kSource);
    return mtrFailed;
  }
  const bool tablesWereOpen = dm.tblFields.Active();
  TScratch scratch;
  TMaintenanceResult result = mtrFailed;
  QString createdFolder;
  try {
    TWaitCursor wait;
    const QString temp = GetTempFolder();
    // A time-stamped name, with "_1", "_2" and so on appended while that name is taken.
    scratch.Path = temp + QStringLiteral("Import_") + GetTimeStampText();
    for (int n = 1; QFileInfo::exists(scratch.Path); ++n)
      scratch.Path = temp + QStringLiteral("Import_") + GetTimeStampText() + QLatin1Char('_') + QString::number(n);
    const QString database = scratch.Path + QStringLiteral("/Database");
    // Without a temp folder the path would be relative; clearing it keeps TScratch from removing
    // anything.
    if (temp.isEmpty() || !QDir().mkpath(database)) {
      scratch.Path.clear();
      LogError(QStringLiteral("Error: cannot create the folder for the import in: ") + temp + kSupport, kSource);
      return mtrFailed;
    }
    // The empty-tables archive supplies every table of the new database, and its table names are
    // the known targets for the Paradox files.
    if (!UnzipAll(database, GetEmptyTablesArchive())) {
      LogError(QStringLiteral("Error: uncompressing file.  \r\n"), kSource);
      return mtrFailed;
    }

    // Read everything first: a damaged file stops the import before anything is built.
    QList<TFoundTable> tables;
    QList<TFoundTable> lists;
    // Both reads happen before anything is built, so a damaged table or list stops the import with
    // nothing changed.
    if (!ReadTables(sourceFolder, GetTableList(database), scratch.Path, QStringLiteral("table"), readerTimeLimitMs, tables))
      return mtrFailed;
    if (!commonFolder.isEmpty() &&
        !ReadTables(commonFolder, ListTableNames(dm), scratch.Path, QStringLiteral("list"), readerTimeLimitMs, lists))
      return mtrFailed;
    int known = 0;
    int rows = 0;
    for (const TFoundTable& t : tables)
      if (!t.Target.isEmpty()) {
        ++known;
        rows += t.Declared;
      }
    if (known == 0) {
      LogError(QStringLiteral("Error: the folder holds no Paradox tables of a field database: ") + sourceFolder, kSource);
      return mtrFailed;
    }
    // Only tables with a known target count here, and their row counts come from the headers
    // already read.
    if (!ConfirmBox(QStringLiteral("%1 tables with %2 records were read from the Paradox database.\r\n"
                                   "Do you want to import them into the new database \"%3\"?")
                        .arg(known)
                        .arg(rows)
                        .arg(description)))
      return mtrCancelled;

    // Build the new database in the scratch folder.
    std::stable_sort(tables.begin(), tables.end(), [](const TFoundTable& a, const TFoundTable& b) {
      // Fields sort first, then Crops, then every other table.
      return TableRank(a.Target) < TableRank(b.Target);
    });
    QList<TTableReport> reports;
    {
      // Scoped so that the built database is disconnected before the upgrade works on its folder.
      TDatabase target;
      target.SetPath(database);
      target.Connect();
      TLeftOutParents parents;
      ShowProgressEx(QString(), QStringLiteral("Importing the Paradox database..."), 0, known);
      for (const TFoundTable& found : tables) {
        TTableReport report;
        report.Name = found.FileName;
        report.Known = !found.Target.isEmpty();
        if (report.Known) {
          QString why;
          if (!CopyTable(target, found, parents, report, why)) {
            HideProgress();
            LogError(QStringLiteral("Error: the Paradox table ") + QDir(sourceFolder).filePath(found.FileName) +
                         QStringLiteral(" is damaged and cannot be imported: ") + why,
                     kSource);
            return mtrFailed;
          }
        }
        reports << report;
      }
      HideProgress();
      target.Disconnect();
    }

    // The version upgrade makes it a current database; the ID counter is raised above every
    // imported ID before list rows take new ones.
    if (!UpgradeDatabase(dm, description, database)) return mtrFailed;
    // The counter is raised above every imported ID before AppendListRows takes new IDs from it.
    if (!UpdateMaxID(database, GetCommonFolder(), QStringLiteral("IDTable.db"), QStringLiteral("ID"))) return mtrFailed;

    TDatabase common;
    common.SetPath(GetCommonFolder());
    common.Connect();
    // IDTable.db is always part of the transaction, and a list file appears only once even when it
    // matches more than once.
    QStringList listFiles{QStringLiteral("IDTable.db")};
    for (const TFoundTable& l : lists)
      if (!l.Target.isEmpty() && !listFiles.contains(l.Target, Qt::CaseInsensitive)) listFiles << l.Target;
    TMultiFileTransaction listTransaction(common, listFiles);
    // The list transaction is committed only after the new database is in its folder, so an
    // earlier failure does not commit the list additions.
    if (!lists.isEmpty()) {
      listTransaction.Begin();
      QString why;
      if (!AppendListRows(common, lists, reports, why)) {
        LogError(QStringLiteral("Error: the Paradox list tables of ") + commonFolder +
                     QStringLiteral(" are damaged and cannot be imported: ") + why,
                 kSource);
        return mtrFailed;
      }
    }

    // Catalogue the new database and move the built one into its folder.
    if (dm.LocateDatabase(description)) {
      LogError(QStringLiteral("Error: the database description already exists: ") + description, kSource);
      return mtrFailed;
    }
    if (!dm.CreateNewDatabase(description) || !dm.LocateDatabase(description)) {
      LogError(QStringLiteral("Error: cannot create the new database: ") + description + kSupport, kSource);
      return mtrFailed;
    }
    // CreateNewDatabase gives the folder path; its contents are replaced by renaming the built
    // folder into it.
    createdFolder = dm.tblDatabases.FieldByName(QStringLiteral("Database Path")).AsString();
    // If the swap fails, the catalogue row and folder just made are removed again.
    if (!QDir(createdFolder).removeRecursively() || !QDir().rename(database, createdFolder)) {
      UndoCatalogue(dm, description, createdFolder);
      createdFolder.clear();
      LogError(QStringLiteral("Error: cannot move the imported database into its folder.") + kSupport, kSource);
      return mtrFailed;
    }
    WriteDatabaseInfo(description, createdFolder);
    // Runs only after the rename and the database info have been written.
    if (listTransaction.InTransaction()) listTransaction.Commit();

    const QString logFile = QDir(createdFolder).filePath(kLogFileName);
    TLogFile log;
    log.FileName = logFile;
    log.Lines = SummaryLines(sourceFolder, reports, true);
    try {
      log.Save(TLogFile::smReplace);
    } catch (...) {
      LogError(QStringLiteral("Error: cannot write the import log file: ") + logFile, kSource);
    }
    // createdFolder is cleared so that a later exception does not undo a finished import.
    newFolder = createdFolder;
    createdFolder.clear();
    result = mtrDone;
    InformationBox(SummaryLines(sourceFolder, reports, false).join(QStringLiteral("\r\n")) +
                   QStringLiteral("\r\n\r\nThe rows left out are listed in: ") + logFile);
  } catch (...) {
    HideProgress();
    // Removes the catalogue row and folder only once the import has created them.
    if (!createdFolder.isEmpty()) UndoCatalogue(dm, description, createdFolder);
    LogError(QStringLiteral("Error: cannot import the Paradox database.") + kSupport, kSource);
    result = mtrFailed;
  }
  // The upgrade closes the tables of the current database; they are opened again.
  if (tablesWereOpen && !dm.tblFields.Active()) dm.OpenTables();
  return result;
}

TMaintenanceResult mnuiImportParadoxDatabaseClick(TDM_FieldData& dm) {
  const QString source = UI().ChooseFolder(QStringLiteral("Select the folder of the Paradox database"), GetAppFolder());
  if (source.isEmpty()) return mtrCancelled;
  QString description;
  for (;;) {
    description.clear();
    if (!UI().InputBox(QStringLiteral("Database Description"), QStringLiteral("Enter a new database description:"),
                       description))
      return mtrCancelled;
    // Blank and already catalogued descriptions are refused, and the user is asked again.
    if (description.trimmed().isEmpty()) {
      InformationBox(QStringLiteral("The Database Description cannot be blank."));
    } else if (dm.LocateDatabase(description)) {
      InformationBox(QStringLiteral("The current database description already exists.\rPlease enter a different "
                                    "description or cancel the current record."));
    } else {
      break;
    }
  }
  QString common;
  if (ConfirmBox(QStringLiteral("Do you also want to add the list entries of a Paradox Common folder?"))) {
    // The Common folder is optional, but cancelling its choice cancels the whole import.
    common = UI().ChooseFolder(QStringLiteral("Select the Paradox Common folder"), source);
    if (common.isEmpty()) return mtrCancelled;
  }
  QString folder;
  // The reader's time limit is ImportParadoxDatabase's default.
  return ImportParadoxDatabase(dm, source, common, description, folder);
}
