// The Field Data screen over the generated farm, under the offscreen platform.
//
//   OpenScreen   create the screen in a main-window area, put the latest crop of the
//                current field forward, show it maximized and paint it.
//   MoveField    the field list's "next field" with the screen open: the crops are
//                filtered again, every page's controls and grids follow the new field and
//                its latest crop, and the page showing is painted. Counter rows_in_views:
//                the rows the detail tables' views hold after a move (the rows the engine
//                selects for it), averaged; it depends on the field, not on the farm's size.
// Both run on two farm sizes: 500 fields (40,000 detail rows) and 5,000 fields (400,000).
#include <cstdio>
#include <memory>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLocale>
#include <QMdiArea>
#include <QTabWidget>
#include <QTemporaryDir>

#include "WidgetBenchmarkMain.h"
#include "GeneratedDatabase.h"
#include "ModuleOnCopy.h"
#include "dFieldData.h"
#include "eTable.h"
#include "fFieldData.h"
#include "pCommon.h"
#include "wFieldList.h"

namespace {

std::unique_ptr<QMdiArea> ShownArea() {
  auto area = std::make_unique<QMdiArea>();
  area->resize(1280, 800);
  area->show();
  return area;
}

void OpenScreen(benchmark::State& state) {
  TModuleOnCopy farm(FarmOf(int(state.range(0))));
  for (auto _ : state) {
    std::unique_ptr<QMdiArea> area = ShownArea();
    if (!ShowFieldDataScreen(area.get(), *farm.DM)) state.SkipWithError("the screen did not open");
    area->repaint();
    state.PauseTiming();
    area.reset();
    state.ResumeTiming();
  }
  if (farm.Ui.Errors) state.SkipWithError("an error was shown");
}
BENCHMARK(OpenScreen)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void MoveField(benchmark::State& state) {
  TModuleOnCopy farm(FarmOf(int(state.range(0))));
  TDM_FieldData& dm = *farm.DM;
  std::unique_ptr<QMdiArea> area = ShownArea();
  if (!ShowFieldDataScreen(area.get(), dm)) state.SkipWithError("the screen did not open");
  TfrmFieldData* screen = frmFieldData();
  // The busiest page: a crop grid with its crop header and the page area.
  const auto show = [screen](const char* pages, const char* page) {
    screen->findChild<QTabWidget*>(QString::fromLatin1(pages))
        ->setCurrentWidget(screen->findChild<QWidget*>(QString::fromLatin1(page)));
  };
  show("pgctlMain", "tsCropRecords");
  show("pgctlCropRecords", "tsFertilizer");
  area->repaint();
  TTable* const details[] = {&dm.tblCrops,          &dm.tblFieldComments,  &dm.tblSummerFallowMachineOperation,
                             &dm.tblPrecipitation,  &dm.tblPictures,       &dm.tblSeedingMachineOperation,
                             &dm.tblCropInsurance,  &dm.tblFertilization,  &dm.tblChemicalApplication,
                             &dm.tblCropChecking,   &dm.tblPests,          &dm.tblHarvestInformation};
  double rows = 0;
  long moves = 0;
  // Every field in the list's shown order, then round again from the first.
  const int fields = dm.tblFields.RecordCount();
  for (auto _ : state) {
    screen->FieldList()->MoveFocusedRow((moves + 1) % fields == 0 ? TFieldListMove::First : TFieldListMove::Next);
    area->repaint();
    state.PauseTiming();
    for (TTable* t : details) rows += t->RecordCount();
    ++moves;
    state.ResumeTiming();
  }
  state.counters["rows_in_views"] = moves ? rows / double(moves) : 0;
  if (farm.Ui.Errors) state.SkipWithError("an error was shown");
}
BENCHMARK(MoveField)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
