// The catalogue of field databases: a new database from the template, and the rules
// of a catalogue row.
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

#include "dFieldData.h"
#include "eField.h"
#include "pCommon.h"

namespace {
const QString kSource = QStringLiteral("DM_FieldData");
}  // namespace

bool TDM_FieldData::CreateNewDatabase(const QString& description) { return CreateDatabase(description, false); }

bool TDM_FieldData::LocateDatabase(const QString& description) {
  if (!tblDatabases.Active()) tblDatabases.Open();
  tblDatabases.CheckBrowseMode();
  for (tblDatabases.First(); !tblDatabases.Eof(); tblDatabases.Next())
    if (tblDatabases.FieldByName(QStringLiteral("Description")).AsString() == description) return true;
  return false;
}

namespace {
// The folder of a new database. A folder of that name that already holds files (another
// database made within the same second) is never extracted over: the name is taken again
// once the clock has moved on.
QString NewDatabaseFolder() {
  for (;;) {
    const QDateTime now = QDateTime::currentDateTime();
    const QString folder =
        GetAppFolder() + QStringLiteral("/Database_") + now.toString(QStringLiteral("MM_dd_yyyy_hh_mm_ss"));
    const QDir dir(folder);
    if (!dir.exists() || dir.isEmpty(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      return folder;
    QThread::msleep(quint64(std::max<qint64>(1, 1000 - now.time().msec())));
  }
}
}  // namespace

bool TDM_FieldData::CreateDatabase(const QString& description, bool reuseCurrentRow) {
  try {
    const QString folder = NewDatabaseFolder();
    if (!tblDatabases.Active()) tblDatabases.Open();
    if (reuseCurrentRow)
      tblDatabases.Edit();
    else
      tblDatabases.Append();
    tblDatabases.FieldByName(QStringLiteral("Description")).SetAsString(description);
    tblDatabases.FieldByName(QStringLiteral("Database Path")).SetAsString(folder);
    const QFileInfo info(folder);
    if (info.isDir() || QDir().mkdir(folder)) {
      PostTable(tblDatabases);
      if (!UnzipAll(folder, GetEmptyTablesArchive())) {
        LogError(QStringLiteral("Error: uncompressing file.  \r\n"), kSource);
        return false;
      }
      return true;
    }
    tblDatabases.Cancel();
    LogError(QStringLiteral("Error: cannot create database path: ") + folder, kSource);
    return false;
  } catch (...) {
    return false;
  }
}

void TDM_FieldData::tblDatabasesBeforePost(TTable& table) {
  if (table.FieldByName(QStringLiteral("Database Path")).AsString().isEmpty()) {
    InformationBox(QStringLiteral("The Database path cannot be blank.\rPlease enter or select a proper path for the "
                                  "new database or cancel the new record."));
    throw EAbort();
  }
}

void TDM_FieldData::tblDatabasesPostError(TTable&, const std::exception&, TDataAction& action) {
  InformationBox(QStringLiteral("The current database description already exists.\rPlease enter a different "
                                "description or cancel the current record."));
  action = TDataAction::daFail;
}
