// A temporary application folder built from the staged one, with the scripted user interface.
#pragma once

#include <memory>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ScriptedUserInterface.h"
#include "eFieldDefs.h"

class TAppFolderTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A path inside the temporary application folder.
  QString App(const QString& relative) const;
  QString AppFolder() const { return FDir.path(); }

  QTemporaryDir FDir;
  TScriptedUserInterface FUI;
};

// File helpers.
QString ReadText(const QString& file);
void WriteText(const QString& file, const QByteArray& bytes);
// Names of the plain files of a folder, sorted.
QStringList FileNames(const QString& folder);
// Copies every plain file of From into To (created when missing).
void CopyFiles(const QString& from, const QString& to);

// A table file made directly from descriptions.
TFieldDef Field(const QString& name, TFieldType type, int size = 0, bool required = false);

class TDM_FieldData;

// The application folder with a running data module on a new "Main Database" whose
// DatabaseInfo.dat already names the running program (so opening it needs no upgrade),
// opened as the start-up sequence opens it.
class TDataModuleTest : public TAppFolderTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Creates a catalogued database with the template's tables, already up to date.
  QString AddDatabase(const QString& description);
  QString CurrentPath() const;
  // Adds a row to Fields.DB of Folder.
  void AddField(const QString& folder, int id, const QString& name);
  QStringList FieldNames(const QString& folder);

  std::unique_ptr<TDM_FieldData> DM;
};
