// Lays a report's rows out into lines and pages and paints a page. Pages are made one at
// a time as the rows are read, so a long report never holds all its pages.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "rwDefinition.h"

class QPainter;
class TReportQuery;
class TRwCellTexts;

enum class TRwLineKind { Title, Heading, Detail, GroupHeader, GroupFooter, ReportFooter, Note };

struct TRwLine {
  TRwLineKind Kind = TRwLineKind::Detail;
  QStringList Cells;  // one per column; a header, a note and the title use the first only
  int Level = 0;      // group depth of group headers and footers
};

struct TRwPage {
  int Number = 0;
  QList<TRwLine> Lines;  // below the page header
};

// The page in points: letter paper, 8.5 by 11 inches, portrait unless the report is
// landscape, 0.3-inch margins.
constexpr double kPageMargin = 21.6;
QSizeF PageSize(const TReportDefinition& definition);

class TReportRenderer {
public:
  // Rows: an open query over the definition's statement (not owned).
  TReportRenderer(const TReportDefinition& definition, TReportQuery& rows, const QDateTime& printed);
  ~TReportRenderer();

  // Ties the definition's columns and groups to the query's columns. False with Error().
  bool Start();
  QString Error() const { return FError; }

  // The next line of the whole report (detail rows, group headers and footers with their
  // totals, the report's totals); false after the last one or on a read error.
  bool NextLine(TRwLine& line);
  // The next page; false when the report has no more. The first page always exists.
  bool NextPage(TRwPage& page);

  QStringList ColumnTitles() const;
  // Paints Page onto Painter, whose window is the page in points (0, 0, PageSize). The texts
  // are laid out once for all the pages painted on devices of one resolution.
  void PaintPage(QPainter& painter, const TRwPage& page);

  // The widths of the columns in points, made to fit between the margins.
  const std::vector<double>& ColumnWidths() const { return FWidths; }
  bool ColumnIsNumeric(int column) const { return column < int(FNumeric.size()) && FNumeric[column]; }

private:
  struct TAccumulator {
    int Count = 0;
    double Sum = 0, Min = 0, Max = 0;
    bool HasNumber = false;
    void Add(const QVariant& value);
    QVariant Result(TAggregate kind) const;
  };
  void ReadMore();
  void EmitFooters(int fromLevel);
  QList<TRwLine> FooterLines(int level, const QString& label);
  static double LineHeight(TRwLineKind kind);
  // Room for a footer's caption: the first column and the empty ones after it.
  double LabelWidth(const TRwLine& line) const;
  double HeaderHeight(bool firstPage) const;

  const TReportDefinition& FDefinition;
  TReportQuery& FRows;
  QDateTime FPrinted;
  QString FError;
  std::vector<int> FColumnIndex;   // query column of each printed column
  std::vector<QString> FFormats;
  std::vector<double> FWidths;
  std::vector<bool> FNumeric;
  std::vector<int> FGroupIndex;    // query column of each group
  std::vector<QVariant> FGroupValue;
  std::vector<std::vector<TAccumulator>> FTotals;  // per group level, then the report; per total
  std::deque<TRwLine> FPending;
  bool FStarted = false;
  bool FRowsDone = false;
  bool FHaveRows = false;
  int FPageNumber = 0;
  bool FHaveCarry = false;
  TRwLine FCarry;
  std::unique_ptr<TRwCellTexts> FCellTexts;
};
