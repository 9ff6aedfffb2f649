// The entry of the benchmark programs with widgets.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLocale>

// Runs the registered benchmarks in a widget application, on the offscreen platform unless
// another is set, with the short date order of the United States.
inline int RunWidgetBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
