// The preview of a report: its pages one at a time, with page navigation and zoom. The
// first page shows as soon as it is laid out; the rest are laid out a few at a time while
// the window is idle, so the report's read of the tables ends soon after. The preview
// holds at most kMaxPages pages: a longer report stops there with a note that printing or
// exporting shows it all. Laying out is work the user can cancel (TCancellableWork).
#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "rwDefinition.h"
#include "rwRender.h"

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;
class TReportCatalog;
class TReportQuery;

class TReportPreview final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kMaxPages = 1000;

  explicit TReportPreview(QWidget* parent = nullptr);
  ~TReportPreview() override;

  // Runs Definition over Catalog and shows its first page. False with Error() when the
  // report cannot run (the preview then shows the error). Error() also tells why the pages
  // end short of the report's end (cancelled, a read error, the page limit): lblNote shows it.
  bool SetReport(const TReportDefinition& definition, const TReportCatalog& catalog);
  void Clear();
  QString Error() const { return FError; }

  // Pages: 1-based. PagesKnown() is the number laid out so far; AllPagesKnown() once the
  // last one is.
  int CurrentPage() const { return FCurrent; }
  int PagesKnown() const { return int(FPages.size()); }
  bool AllPagesKnown() const { return FDone; }
  bool ShowPage(int number);  // false when the report has no such page
  void FirstPage();
  void PriorPage();
  void NextPage();
  void LastPage();
  // Zoom as a factor of the page's size in points (1.0 = 100%).
  void SetZoom(double zoom);
  double Zoom() const { return FZoom; }

  // The page as a picture at Zoom.
  QImage PageImage(int number, double zoom);

  QToolButton* sbFirst;
  QToolButton* sbPrior;
  QToolButton* sbNext;
  QToolButton* sbLast;
  QLabel* lblPage;
  QComboBox* cbZoom;
  QScrollArea* scrollPage;
  QLabel* lblPicture;
  QLabel* lblNote;  // why the preview stopped short of the report's end

private:
  bool LayOutTo(int number);
  void LayOutMore();
  void UpdateView(bool picture = true);

  std::unique_ptr<TReportDefinition> FDefinition;
  std::unique_ptr<TReportQuery> FQuery;
  std::unique_ptr<TReportRenderer> FRenderer;
  std::vector<TRwPage> FPages;
  bool FDone = true;
  bool FBusy = false;
  int FCurrent = 0;
  double FZoom = 1.0;
  QString FError;
};
