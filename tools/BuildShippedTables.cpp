// Turns the text sources of dist/ into the tables shipped beside the program.
//
//   acr_buildtables <dist folder> <application folder> <stamp file>
//
// Writes into the application folder: TblDef/ and TblDefCommon/ (the three definition
// tables each), Common/ (every common table, lists filled, and EmptyACRTables.zip with every
// field database table plus the list copies), UpdateCommonTables/ and Local/. Every table is
// created from the definition tables just written, through CreateTableFromDefinition.
//
// The common tables are the farmer's data once the program has run from this folder. A
// common table is therefore replaced only when it is missing or still exactly as this tool
// last wrote it (its SHA-256 is kept in the stamp file); a table the program has changed is
// kept and named on the output.
//
// Text format (UTF-8): cells separated by "|", blanks around a cell ignored, "#" starts a
// comment line. See docs/schema.md.
#include <cstdio>
#include <exception>
#include <stdexcept>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include "eDatabase.h"
#include "eErrors.h"
#include "eField.h"
#include "eTable.h"
#include "pTableDefinitions.h"
#include "pZip.h"

namespace {

const QString kTemplateArchive = QStringLiteral("EmptyACRTables.zip");

class ESourceError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const QString& file, int line, const QString& message) {
  throw ESourceError(QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message).toStdString());
}

struct TLine {
  int Number;
  QStringList Cells;
};

// The non-comment lines of a text source, split into trimmed cells.
QList<TLine> ReadCells(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) Fail(path, 0, QStringLiteral("cannot be read"));
  QList<TLine> lines;
  int number = 0;
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  while (!in.atEnd()) {
    const QString text = in.readLine();
    ++number;
    if (text.trimmed().isEmpty() || text.trimmed().startsWith(QLatin1Char('#'))) continue;
    QStringList cells = text.split(QLatin1Char('|'));
    for (QString& cell : cells) cell = cell.trimmed();
    lines.append(TLine{number, cells});
  }
  return lines;
}

QString Cell(const QStringList& cells, int index) { return index < cells.size() ? cells.at(index) : QString(); }

// dist/definitions/<Table Name>.tsv: "field | name | key | type | size | min | max | default |
// picture | required" and "index | name | fields | unique | maintained | case sensitive | descending".
void ReadDefinitionFile(const QString& path, TTableDefinition& definition) {
  for (const TLine& line : ReadCells(path)) {
    const QString kind = line.Cells.first();
    if (kind == QLatin1String("field")) {
      if (line.Cells.size() < 5 || line.Cells.size() > 10) Fail(path, line.Number, QStringLiteral("a field row has 5 to 10 cells"));
      TFieldDefinitionRow row{Cell(line.Cells, 1), Cell(line.Cells, 2), Cell(line.Cells, 3), Cell(line.Cells, 4),
                              Cell(line.Cells, 5), Cell(line.Cells, 6), Cell(line.Cells, 7), Cell(line.Cells, 8),
                              Cell(line.Cells, 9)};
      if (row.FieldName.isEmpty() || row.FieldName.size() > 30) Fail(path, line.Number, QStringLiteral("field name empty or longer than 30"));
      if (FieldTypeFromName(row.DataType) == TFieldType::ftUnknown) {
        Fail(path, line.Number, QStringLiteral("unknown data type \"%1\"").arg(row.DataType));
      }
      bool ok = false;
      row.Size.toInt(&ok);
      if (!ok) Fail(path, line.Number, QStringLiteral("size \"%1\" is not a number").arg(row.Size));
      definition.Fields.append(row);
    } else if (kind == QLatin1String("index")) {
      if (line.Cells.size() < 3 || line.Cells.size() > 7) Fail(path, line.Number, QStringLiteral("an index row has 3 to 7 cells"));
      definition.Indexes.append(TIndexDefinitionRow{Cell(line.Cells, 1), Cell(line.Cells, 2), Cell(line.Cells, 3),
                                                    Cell(line.Cells, 4), Cell(line.Cells, 5), Cell(line.Cells, 6)});
    } else {
      Fail(path, line.Number, QStringLiteral("a row starts with \"field\" or \"index\""));
    }
  }
  if (definition.Fields.isEmpty()) Fail(path, 0, QStringLiteral("no field rows"));
}

// dist/<folder>/Tables.tsv: "Table ID | Database | Table Name"; each table's rows from
// dist/definitions/<Table Name>.tsv.
QList<TTableDefinition> ReadDefinitions(const QDir& dist, const QString& folder) {
  const QString path = dist.filePath(folder + QStringLiteral("/Tables.tsv"));
  QList<TTableDefinition> definitions;
  QSet<int> ids;
  QSet<QString> names;
  for (const TLine& line : ReadCells(path)) {
    if (line.Cells.size() != 3) Fail(path, line.Number, QStringLiteral("a row has 3 cells"));
    bool ok = false;
    TTableDefinition definition;
    definition.TableID = line.Cells.at(0).toInt(&ok);
    if (!ok || definition.TableID <= 0 || ids.contains(definition.TableID)) {
      Fail(path, line.Number, QStringLiteral("Table ID must be a new positive number"));
    }
    definition.Database = line.Cells.at(1);
    definition.TableName = line.Cells.at(2);
    if (names.contains(definition.TableName.toLower())) Fail(path, line.Number, QStringLiteral("table listed twice"));
    ids.insert(definition.TableID);
    names.insert(definition.TableName.toLower());
    ReadDefinitionFile(dist.filePath(QStringLiteral("definitions/") + definition.TableName + QStringLiteral(".tsv")),
                       definition);
    definitions.append(definition);
  }
  return definitions;
}

// dist/rows/<Table Name>.tsv: a header line of field names, then one line per row.
struct TRows {
  QString Path;
  QStringList Header;
  QList<TLine> Lines;
};

bool ReadRows(const QDir& dist, const QString& tableName, TRows& rows) {
  rows.Path = dist.filePath(QStringLiteral("rows/") + tableName + QStringLiteral(".tsv"));
  if (!QFileInfo::exists(rows.Path)) return false;
  QList<TLine> lines = ReadCells(rows.Path);
  if (lines.isEmpty()) Fail(rows.Path, 0, QStringLiteral("no header line"));
  rows.Header = lines.takeFirst().Cells;
  rows.Lines = lines;
  return true;
}

void FillTable(const QString& folder, const QString& tableName, const TRows& rows) {
  TDatabase database;
  database.SetPath(folder);
  database.Connect();
  {
    TTable table(&database, tableName);
    table.Open();
    for (const QString& name : rows.Header) {
      if (!table.FindField(name)) Fail(rows.Path, 0, QStringLiteral("%1 has no field \"%2\"").arg(tableName, name));
    }
    for (const TLine& line : rows.Lines) {
      if (line.Cells.size() != rows.Header.size()) {
        Fail(rows.Path, line.Number, QStringLiteral("%1 cells, the header has %2").arg(line.Cells.size()).arg(rows.Header.size()));
      }
      try {
        table.Append();
        for (int i = 0; i < rows.Header.size(); ++i) table.FieldByName(rows.Header.at(i)).SetAsString(line.Cells.at(i));
        table.Post();
      } catch (const EDatabaseError& error) {
        Fail(rows.Path, line.Number, error.Message());
      }
    }
    table.Close();
  }
  database.Disconnect();
}

// Creates every table of Definitions in Folder and fills those that have a rows file.
void BuildTables(const QDir& dist, const QString& folder, const QList<TTableDefinition>& definitions) {
  QDir().mkpath(folder);
  for (const TTableDefinition& definition : definitions) {
    CreateTableFromDefinition(folder, definition);
    TRows rows;
    if (ReadRows(dist, definition.TableName, rows)) FillTable(folder, definition.TableName, rows);
  }
}

// Writes the definition tables of a folder and returns them as read back, so that every
// table is created from what the definition tables hold.
QList<TTableDefinition> BuildDefinitionFolder(const QString& folder, const QList<TTableDefinition>& definitions) {
  CreateDefinitionTables(folder);
  WriteTableDefinitions(folder, definitions);
  QList<TTableDefinition> readBack = ReadTableDefinitions(folder);
  if (readBack != definitions) throw ESourceError("the definition tables of " + folder.toStdString() + " do not read back as written");
  return readBack;
}

QByteArray FileHash(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&file);
  return hash.result().toHex();
}

// Stamp file: "<sha256> <file name>" per common table written.
QHash<QString, QByteArray> ReadStamp(const QString& path) {
  QHash<QString, QByteArray> hashes;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return hashes;
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    const qsizetype blank = line.indexOf(' ');
    if (blank > 0) hashes.insert(QString::fromUtf8(line.mid(blank + 1)), line.left(blank));
  }
  return hashes;
}

void WriteStamp(const QString& path, const QMap<QString, QByteArray>& hashes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
    throw ESourceError("cannot write " + path.toStdString());
  }
  for (auto it = hashes.cbegin(); it != hashes.cend(); ++it) file.write(it.value() + ' ' + it.key().toUtf8() + '\n');
}

void CopyFileOver(const QString& source, const QString& target) {
  QFile::remove(target);
  if (!QFile::copy(source, target)) throw ESourceError("cannot copy " + source.toStdString() + " to " + target.toStdString());
}

// Replaces Target (a folder the tool owns entirely) with Source.
void ReplaceFolder(const QString& source, const QString& target) {
  QDir(target).removeRecursively();
  if (QDir().rename(source, target)) return;
  QDir().mkpath(target);
  for (const QFileInfo& info : QDir(source).entryInfoList(QDir::Files)) CopyFileOver(info.filePath(), QDir(target).filePath(info.fileName()));
}

int Run(const QString& distFolder, const QString& appFolder, const QString& stampFile) {
  const QDir dist(distFolder);
  const QDir app(appFolder);
  const QList<TTableDefinition> fieldDefinitions = ReadDefinitions(dist, QStringLiteral("TblDef"));
  const QList<TTableDefinition> commonDefinitions = ReadDefinitions(dist, QStringLiteral("TblDefCommon"));

  // Tables of UpdateCommonTables: names of common tables, shipped with their rows.
  QList<TTableDefinition> updateDefinitions;
  const QString updateList = dist.filePath(QStringLiteral("UpdateCommonTables/Tables.tsv"));
  for (const TLine& line : ReadCells(updateList)) {
    const QString name = line.Cells.first();
    bool found = false;
    for (const TTableDefinition& definition : commonDefinitions) {
      if (definition.TableName.compare(name, Qt::CaseInsensitive) == 0) {
        updateDefinitions.append(definition);
        found = true;
      }
    }
    if (!found) Fail(updateList, line.Number, QStringLiteral("\"%1\" is not a common table").arg(name));
    TRows rows;
    if (!ReadRows(dist, name, rows) || rows.Lines.isEmpty()) Fail(updateList, line.Number, QStringLiteral("\"%1\" has no rows to ship").arg(name));
  }
  if (updateDefinitions.isEmpty()) Fail(updateList, 0, QStringLiteral("at least one table is needed"));

  // Staged in memory where the system offers it: every stored row is synced to disk, which
  // costs seconds on a disk and nothing there.
  QDir().mkpath(QFileInfo(stampFile).absolutePath());
  const QFileInfo memory(QStringLiteral("/dev/shm"));
  const QString stagingParent =
      memory.isDir() && memory.isWritable() ? memory.filePath() : QFileInfo(stampFile).absolutePath();
  QTemporaryDir staging(stagingParent + QStringLiteral("/acreline-shipped-XXXXXX"));
  if (!staging.isValid()) throw ESourceError("cannot make a staging folder");
  const QDir stage(staging.path());

  const QList<TTableDefinition> fieldTables = BuildDefinitionFolder(stage.filePath(QStringLiteral("TblDef")), fieldDefinitions);
  const QList<TTableDefinition> commonTables =
      BuildDefinitionFolder(stage.filePath(QStringLiteral("TblDefCommon")), commonDefinitions);
  BuildTables(dist, stage.filePath(QStringLiteral("Common")), commonTables);
  BuildTables(dist, stage.filePath(QStringLiteral("UpdateCommonTables")), updateDefinitions);
  BuildTables(dist, stage.filePath(QStringLiteral("Template")), fieldTables);
  const QString archive = stage.filePath(QStringLiteral("Common/") + kTemplateArchive);
  if (!ZipFolder(stage.filePath(QStringLiteral("Template")), archive, false)) {
    throw ESourceError("cannot write " + archive.toStdString());
  }

  // Install.
  ReplaceFolder(stage.filePath(QStringLiteral("TblDef")), app.filePath(QStringLiteral("TblDef")));
  ReplaceFolder(stage.filePath(QStringLiteral("TblDefCommon")), app.filePath(QStringLiteral("TblDefCommon")));
  ReplaceFolder(stage.filePath(QStringLiteral("UpdateCommonTables")), app.filePath(QStringLiteral("UpdateCommonTables")));
  app.mkpath(QStringLiteral("Local"));
  app.mkpath(QStringLiteral("Common"));
  const QDir common(app.filePath(QStringLiteral("Common")));
  CopyFileOver(archive, common.filePath(kTemplateArchive));

  const QHash<QString, QByteArray> written = ReadStamp(stampFile);
  QMap<QString, QByteArray> stamp;
  for (const TTableDefinition& definition : commonTables) {
    const QString source = FindTableFile(stage.filePath(QStringLiteral("Common")), definition.TableName);
    const QString existing = FindTableFile(common.path(), definition.TableName);
    const QString key = QFileInfo(existing).fileName();
    if (QFileInfo::exists(existing) && FileHash(existing) != written.value(key)) {
      std::fprintf(stderr, "acr_buildtables: keeping %s: changed since it was built\n", qPrintable(existing));
      continue;
    }
    const QString target = common.filePath(QFileInfo(source).fileName());
    if (existing != target) QFile::remove(existing);
    CopyFileOver(source, target);
    stamp.insert(QFileInfo(target).fileName(), FileHash(target));
  }
  WriteStamp(stampFile, stamp);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication application(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 4) {
    std::fprintf(stderr, "usage: acr_buildtables <dist folder> <application folder> <stamp file>\n");
    return 2;
  }
  try {
    return Run(args.at(1), args.at(2), args.at(3));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "acr_buildtables: %s\n", error.what());
    return 1;
  }
}
