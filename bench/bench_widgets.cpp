// The widget layer over the generated farm, under the offscreen platform.
//
//   GridOpenAndJumpToLast   a record grid over the crops table (every crop of the farm):
//                           open the table, show the grid and paint its first page, then
//                           move to the last row and paint it. Counters: rows, and the
//                           resident memory the step added (kB), for two farm sizes.
//   KeystrokeInBoundTextBox one key typed into a text box bound to a crop's "Crop" field,
//                           with a second box on the same field: edit state, field write,
//                           signals and the repaint of both boxes.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>

#include "WidgetBenchmarkMain.h"
#include "GeneratedDatabase.h"
#include "eDataSource.h"
#include "eDatabase.h"
#include "eTable.h"
#include "wDBControls.h"
#include "wDBGrid.h"

namespace {

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4;
}

void GridOpenAndJumpToLast(benchmark::State& state) {
  const TGeneratedDatabase farm = GeneratedDatabase(FarmOf(int(state.range(0))));
  TDatabase db(QStringLiteral("ACR_Bench"));
  db.SetParams({QStringLiteral("PATH=") + farm.DatabaseFolder, QStringLiteral("DEFAULT DRIVER=PARADOX")});
  long added = 0;
  int rows = 0;
  for (auto _ : state) {
    const long before = ResidentKb();
    TTable crops(&db, QStringLiteral("Crops.DB"));
    TDataSource source(&crops);
    TDBGrid grid;
    grid.SetDataSource(&source);
    grid.resize(900, 500);
    crops.Open();
    grid.show();
    grid.repaint();
    crops.Last();
    grid.repaint();
    rows = grid.Model()->rowCount();
    if (grid.currentIndex().row() != rows - 1) state.SkipWithError("the grid did not follow the table to its last row");
    added = ResidentKb() - before;
    grid.hide();
    crops.Close();
  }
  state.counters["rows"] = rows;
  state.counters["rss_added_kB"] = double(added);
}
BENCHMARK(GridOpenAndJumpToLast)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

void KeystrokeInBoundTextBox(benchmark::State& state) {
  const TGeneratedDatabase farm = GeneratedDatabase(FarmOf(5000));
  TDatabase db(QStringLiteral("ACR_Bench"));
  db.SetParams({QStringLiteral("PATH=") + farm.DatabaseFolder, QStringLiteral("DEFAULT DRIVER=PARADOX")});
  TTable crops(&db, QStringLiteral("Crops.DB"));
  TDataSource source(&crops);
  crops.Open();
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* box = new TDBEdit;
  auto* mirror = new TDBEdit;
  for (TDBEdit* e : {box, mirror}) {
    e->SetDataSource(&source);
    e->SetDataField(QStringLiteral("Crop"));
    layout->addWidget(e);
  }
  form.show();
  box->setFocus();
  int typed = 0;
  for (auto _ : state) {
    if (typed++ % 20 == 0) {  // keep within the field's size; the edit is never stored
      state.PauseTiming();
      crops.Cancel();
      box->clear();
      state.ResumeTiming();
    }
    QTest::keyClick(box, Qt::Key_A);
    box->repaint();
    mirror->repaint();
  }
  crops.Cancel();
  if (mirror->text() != box->text()) state.SkipWithError("the second box did not follow");
}
BENCHMARK(KeystrokeInBoundTextBox)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
