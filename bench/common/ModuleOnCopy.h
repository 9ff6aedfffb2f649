// A private copy of a generated database with the data module open on it and the answering
// user interface installed; both are undone when it goes.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QTemporaryDir>

#include "GeneratedDatabase.h"
#include "YesUserInterface.h"
#include "dFieldData.h"
#include "pACRCommon.h"
#include "pCommonDB.h"

struct TModuleOnCopy {
  explicit TModuleOnCopy(const TGeneratedDatabaseSize& size = {}) {
    Db = CopyGeneratedDatabase(Temp.path(), size);
    SetAppFolder(Db.AppFolder);
    SetUserInterface(&Ui);
    DM = std::make_unique<TDM_FieldData>();
    if (DM->TerminateRequested() || !SetDatabasePath(DM->dbFieldData, DM->DatabasePath) || !DM->OpenTables()) {
      std::fprintf(stderr, "the data module cannot open the generated database\n");
      std::exit(1);
    }
  }
  ~TModuleOnCopy() {
    DM.reset();
    SetUserInterface(nullptr);
    SetAppFolder(QString());
  }
  TModuleOnCopy(const TModuleOnCopy&) = delete;
  TModuleOnCopy& operator=(const TModuleOnCopy&) = delete;

  QTemporaryDir Temp;
  TGeneratedDatabase Db;
  TYesUserInterface Ui;
  std::unique_ptr<TDM_FieldData> DM;
};
