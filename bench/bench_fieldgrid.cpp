// The field grid over the generated farm's fields, under the offscreen platform.
//
//   FieldGridShow      make the grid on the open fields table, read every row, show and paint it
//   FieldGridSort      sort by Size (turning the direction each time) and paint
//   FieldGridGroup     group by Size Units and paint (ungrouping is not timed)
//   FieldGridFilter    filter Size Units on one value and paint (clearing is not timed)
//   FieldGridExport    write every row to xlsx (arg 0) or csv (arg 1)
#include <memory>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTreeView>

#include "WidgetBenchmarkMain.h"
#include "GeneratedDatabase.h"
#include "eDataSource.h"
#include "eDatabase.h"
#include "eTable.h"
#include "fFieldGrid.h"
#include "wBandedGrid.h"

namespace {

enum { cName, cDescription, cSize, cUnits };

struct TFarmFields {
  TFarmFields() : Db(QStringLiteral("ACR_Bench")), Fields(&Db, QStringLiteral("Fields.DB")), Source(&Fields) {
    const TGeneratedDatabase farm = GeneratedDatabase();
    Db.SetParams({QStringLiteral("PATH=") + farm.DatabaseFolder, QStringLiteral("DEFAULT DRIVER=PARADOX")});
    Fields.SetIndexFieldNames(QStringLiteral("Field Name"));
    Fields.Open();
  }
  std::unique_ptr<TBandedGrid> Grid() {
    auto grid = std::make_unique<TBandedGrid>();
    grid->SetColumns(FieldGridColumns(), {{cName, Qt::AscendingOrder}});
    grid->SetDataSource(&Source);
    grid->resize(900, 600);
    grid->show();
    grid->repaint();
    return grid;
  }
  TDatabase Db;
  TTable Fields;
  TDataSource Source;
};

TFarmFields& Farm() {
  static TFarmFields farm;
  return farm;
}

void FieldGridShow(benchmark::State& state) {
  TFarmFields& farm = Farm();
  size_t rows = 0;
  for (auto _ : state) rows = farm.Grid()->Model()->ShownRows().size();
  state.counters["rows"] = double(rows);
  if (rows != size_t(farm.Fields.RecordCount())) state.SkipWithError("not every field is shown");
}
BENCHMARK(FieldGridShow)->Unit(benchmark::kMillisecond);

void FieldGridSort(benchmark::State& state) {
  auto grid = Farm().Grid();
  bool up = true;
  for (auto _ : state) {
    grid->SortBy(cSize, up ? Qt::AscendingOrder : Qt::DescendingOrder);
    grid->repaint();
    up = !up;
  }
}
BENCHMARK(FieldGridSort)->Unit(benchmark::kMillisecond);

void FieldGridGroup(benchmark::State& state) {
  auto grid = Farm().Grid();
  for (auto _ : state) {
    grid->GroupBy(cUnits);
    grid->repaint();
    state.PauseTiming();
    grid->Ungroup(cUnits);
    state.ResumeTiming();
  }
}
BENCHMARK(FieldGridGroup)->Unit(benchmark::kMillisecond);

void FieldGridFilter(benchmark::State& state) {
  auto grid = Farm().Grid();
  const QString value = grid->Model()->ColumnValues(cUnits).value(1);
  size_t shown = 0;
  for (auto _ : state) {
    grid->SetColumnFilter(cUnits, value);
    grid->repaint();
    shown = grid->Model()->ShownRows().size();
    state.PauseTiming();
    grid->ClearFilter();
    state.ResumeTiming();
  }
  state.counters["shown"] = double(shown);
}
BENCHMARK(FieldGridFilter)->Unit(benchmark::kMillisecond);

void FieldGridExport(benchmark::State& state) {
  auto grid = Farm().Grid();
  const bool xlsx = state.range(0) == 0;
  const QString file = QDir::tempPath() + (xlsx ? QStringLiteral("/acr_bench_fields.xlsx") : QStringLiteral("/acr_bench_fields.csv"));
  for (auto _ : state) {
    if (xlsx) WriteGridXlsx(*grid, file);
    else WriteGridText(*grid, file, QLatin1Char(','));
  }
  QFile::remove(file);
}
BENCHMARK(FieldGridExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
