// A Field Data page of one detail table's records in a grid: the buttons of the lists its
// cells choose from, the records' commands and navigator above the grid, and optionally
// the records' comments below it. The pages built on it follow.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "fFieldDataBuild.h"

class QHBoxLayout;
class QVBoxLayout;
struct TDBGridColumn;

class TGridPage final : public QWidget {
  Q_OBJECT
public:
  struct TSpec {
    TRecordKind Kind;
    const char* Page;  // object names of the page, its grid and its navigator
    const char* Grid;
    const char* Navigator;
    const char* Caption;  // the grid's accessible name
    const char* LocateField;
    const char* DeleteQuestion;
  };

  TGridPage(TDM_FieldData& dataModule, const TSpec& spec, TTable& table, TDataSource& source,
            const QList<TDBGridColumn>& columns, QWidget* parent = nullptr);

  // Before the commands in the strip.
  void AddListButton(const QString& name, const QString& caption, const QString& hint, TListID listID);
  // Cell editors of Column.
  TDBLookupCombo* AddLookup(const QString& column, const QString& name, TTable& list, const QString& listField,
                            bool restricted, TListID listID, const QString& prompt);
  void AddDateCell(const QString& column, const QString& name, bool calendarOnEntry);
  void AddComboCell(const QString& column, const QString& name, const QStringList& items);
  // The records' comments in a captioned memo below the grid; rows with comments turn blue.
  void AddComments(const QString& name, const QString& caption);
  // A panel below the grid.
  void AddBelow(QWidget* panel);

  const TRecordCommands& Commands() const { return FCommands; }

private:
  TDM_FieldData& FDM;
  QHBoxLayout* FStrip;
  int FListButtons = 0;
  QVBoxLayout* FLayout;
  TDBGrid* FGrid;
  TRecordCommands FCommands;
};

TGridPage* CropInsurancePage(TDM_FieldData& dataModule);
TGridPage* FertilizerPage(TDM_FieldData& dataModule);
TGridPage* ChemicalAppPage(TDM_FieldData& dataModule);
TGridPage* CropCheckingPage(TDM_FieldData& dataModule);
TGridPage* PestsPage(TDM_FieldData& dataModule);
TGridPage* HarvestPage(TDM_FieldData& dataModule);
TGridPage* SummerFallowPage(TDM_FieldData& dataModule);
TGridPage* PrecipitationPage(TDM_FieldData& dataModule);
