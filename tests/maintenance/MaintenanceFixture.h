// A temporary application folder built from the staged one, with the scripted user interface.
#pragma once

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
