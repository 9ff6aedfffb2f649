// The Map page and the import window through real widgets: a click on the map makes a field
// current and the field list moves the outline; the year box recolours; the map is saved and
// looked at; the matching window stores what the user chose.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "FieldDataFixture.h"
#include "eQuery.h"
#include "fFieldBoundaries.h"
#include "fMapPage.h"
#include "pBoundaryStore.h"
#include "wFieldMap.h"

namespace {

// A square field of Size degrees with its south-west corner at (Lon, Lat).
TBoundaryGeometry Square(double lon, double lat, double size) {
  // One outer ring of four corners, going east, then north, then west from the south-west corner;
  // the first point is not repeated at the end.
  return {TPolygonPart{{{lon, lat}, {lon + size, lat}, {lon + size, lat + size}, {lon, lat + size}}, {}}};
}

class MapPageTest : public TFieldDataTest {
protected:
  void SetUp() override {
    TFieldDataTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so this stops before
    // building on a broken fixture.
    if (HasFatalFailure()) return;
    North = Field(QStringLiteral("North"));
    // The crop table is filtered to the field just added before its crops are added: North gets
    // Wheat in 2023 and Barley in 2024, South only Canola in 2024.
    DM->FilterByCurrentField(DM->tblCrops);
    Crop(QStringLiteral("Wheat"), QDate(2023, 5, 1));
    Crop(QStringLiteral("Barley"), QDate(2024, 5, 2));
    South = Field(QStringLiteral("South"));
    DM->FilterByCurrentField(DM->tblCrops);
    Crop(QStringLiteral("Canola"), QDate(2024, 5, 3));
    // Yard gets no crops and no boundary, so it appears only in the no-boundary list.
    Field(QStringLiteral("Yard"));
    TBoundaryImport import;
    // Both squares are 0.01 degrees across at the same longitude, North starting 0.01 degrees
    // further north, so North sits directly on top of South.
    for (auto [id, geometry] : {std::pair{North, Square(-97.5, 49.51, 0.01)}, std::pair{South, Square(-97.5, 49.5, 0.01)}}) {
      TBoundaryImportItem item;
      item.FieldID = id;
      item.Geometry = GeometryToGeoJson(geometry);
      item.Source = QStringLiteral("test");
      item.AreaHectares = MeasureGeometry(geometry).Hectares();
      import.Items.push_back(item);
    }
    QString error;
    // Stores both boundaries as one import; on failure the error text is printed with the
    // assertion.
    ASSERT_TRUE(StoreBoundaryImport(DM->dbFieldData, DM->tblIDTable, import, error)) << error.toStdString();
  }

  TMapPage* ShowMap() {
    TfrmFieldData& screen = Open();
    auto* page = Control<TMapPage>(screen, "tsMap");
    MainPages(screen)->setCurrentWidget(page);
    // processEvents lets the newly shown page lay out and size the map before tests read its
    // points.
    QApplication::processEvents();
    return page;
  }

  // The colour a little below the field's label (clear of its text).
  static QRgb ColourIn(TFieldMap* map, qint64 field) {
    // 40 px left of and 30 px below the field's label point, rounded to whole pixels; grab renders
    // the widget as it is now drawn.
    const QPoint at = (map->FieldPoint(field) + QPointF(-40, 30)).toPoint();
    return map->grab().toImage().pixel(at);
  }

  qint64 North = 0, South = 0;
};

TEST_F(MapPageTest, AClickMakesAFieldCurrentAndTheFieldListMovesTheOutline) {
  TMapPage* page = ShowMap();
  TFieldMap* map = page->mapFields;
  EXPECT_EQ(map->FieldCount(), 2);
  // Only Yard lacks a boundary, so the list holds one entry while the map draws two fields.
  ASSERT_EQ(page->lstNoBoundary->count(), 1);
  EXPECT_EQ(page->lstNoBoundary->item(0)->text(), QStringLiteral("Yard"));

  // Clicking at North's label point moves the fields table to North; moving the table with Locate
  // then moves the map's outline to South.
  QTest::mouseClick(map, Qt::LeftButton, {}, map->FieldPoint(North).toPoint());
  EXPECT_EQ(DM->tblFields.FieldByName(QStringLiteral("Field ID")).AsInteger(), North);
  EXPECT_EQ(map->CurrentField(), North);
  ASSERT_TRUE(DM->tblFields.Locate(QStringLiteral("Field Name"), QStringLiteral("South")));
  EXPECT_EQ(map->CurrentField(), South);
  // A drag pans the map and picks nothing.
  const QPointF before = map->FieldPoint(North);
  const QPoint from = map->FieldPoint(North).toPoint();
  QTest::mousePress(map, Qt::LeftButton, {}, from);
  // Between press and release a move with the left button held is built and sent by hand, 60 px to
  // the right.
  QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(60, 0)), map->mapToGlobal(QPointF(from + QPoint(60, 0))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(map, &move);
  QTest::mouseRelease(map, Qt::LeftButton, {}, from + QPoint(60, 0));
  // The pan shifts every field by the drag's 60 px, and South stays current because a drag selects
  // nothing.
  EXPECT_NEAR(map->FieldPoint(North).x(), before.x() + 60, 1);
  EXPECT_EQ(map->CurrentField(), South);
  // The wheel zooms at the cursor: the point under it stays.
  const QPointF centre = map->FieldPoint(South);
  // One wheel notch of 120 at South's label point zooms the map around that point.
  QWheelEvent wheel(centre, map->mapToGlobal(centre), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(map, &wheel);
  EXPECT_NEAR(map->FieldPoint(South).x(), centre.x(), 1);
  EXPECT_GT(map->FieldPoint(North).y(), -1e9);
  // Zoom to all brings back the view from before the pan and zoom, so North's label returns to its
  // first x.
  QTest::mouseClick(page->bitbtnZoomToAll, Qt::LeftButton);
  EXPECT_NEAR(map->FieldPoint(North).x(), before.x(), 1);
}

TEST_F(MapPageTest, TheYearBoxRecoloursTheFields) {
  TMapPage* page = ShowMap();
  TFieldMap* map = page->mapFields;
  // The year box starts on 2024, and the legend lists only that year's crops.
  EXPECT_EQ(page->cboMapYear->currentText(), QStringLiteral("2024"));  // the latest year with crops
  EXPECT_EQ(map->LegendCrops(), (QStringList{"Barley", "Canola"}));
  EXPECT_EQ(ColourIn(map, North), map->CropColor(QStringLiteral("Barley")).rgb());
  EXPECT_EQ(ColourIn(map, South), map->CropColor(QStringLiteral("Canola")).rgb());

  // In 2023 only North has a crop; South, with none, is drawn hatched instead of filled with a
  // crop colour.
  page->cboMapYear->setCurrentText(QStringLiteral("2023"));
  EXPECT_EQ(map->LegendCrops(), QStringList{"Wheat"});
  EXPECT_EQ(ColourIn(map, North), map->CropColor(QStringLiteral("Wheat")).rgb());
  EXPECT_NE(map->CropColor(QStringLiteral("Wheat")), map->CropColor(QStringLiteral("Barley")));
  const QRgb none = ColourIn(map, South);  // hatched: white or the hatch's grey
  EXPECT_TRUE(none == qRgb(255, 255, 255) || none == qRgb(120, 120, 120)) << QColor(none).name().toStdString();
}

TEST_F(MapPageTest, TheMapIsSavedAsAnImageAndAsAPdf) {
  TMapPage* page = ShowMap();
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("map.png"));
  // FUI.Files holds the name the save dialog will return.
  FUI.Files = {png};
  QTest::mouseClick(page->bitbtnSaveMapImage, Qt::LeftButton);
  QImage image(png);
  ASSERT_FALSE(image.isNull());
  int barley = 0, canola = 0;
  // Every fourth pixel in both directions is sampled and exact matches of the two crop colours are
  // counted.
  for (int y = 0; y < image.height(); y += 4)
    for (int x = 0; x < image.width(); x += 4) {
      const QRgb c = image.pixel(x, y);
      barley += c == page->mapFields->CropColor(QStringLiteral("Barley")).rgb();
      canola += c == page->mapFields->CropColor(QStringLiteral("Canola")).rgb();
    }
  EXPECT_GT(barley, 1000);  // the fields fill much of the image
  EXPECT_GT(canola, 1000);

  const QString pdf = dir.filePath(QStringLiteral("map.pdf"));
  // A path ending in .pdf is written as a PDF, which starts with the five-byte "%PDF-" signature.
  ASSERT_TRUE(page->SaveMapImage(pdf));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5) == "%PDF-");
}

// ---- the matching window

TEST_F(MapPageTest, TheImportWindowStoresTheChosenMatches) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fields.geojson"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Three features: "north" should match the field North despite its case, "Hay Meadow" matches no
  // field and becomes a new one, and "Slough" is set to be skipped in the window.
  file.write(R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"Id":1,"FieldName":"north"},"geometry":{"type":"Polygon","coordinates":[[[-97.4,49.5],[-97.39,49.5],[-97.39,49.51],[-97.4,49.5]]]}},
{"type":"Feature","properties":{"Id":2,"FieldName":"Hay Meadow"},"geometry":{"type":"Polygon","coordinates":[[[-97.3,49.5],[-97.29,49.5],[-97.29,49.51],[-97.3,49.5]]]}},
{"type":"Feature","properties":{"Id":3,"FieldName":"Slough"},"geometry":{"type":"Polygon","coordinates":[[[-97.2,49.5],[-97.19,49.5],[-97.19,49.51],[-97.2,49.5]]]}}]})");
  file.close();
  FUI.Files = {path};
  bool checked = false;
  // Runs once ImportFieldBoundaries has opened the matching window modally.
  QTimer::singleShot(0, [&] {
    auto* window = qobject_cast<TfrmBoundaryImport*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->cboNameAttribute->currentText(), QStringLiteral("FieldName"));
    EXPECT_EQ(window->cboNewFieldUnits->currentText(), QStringLiteral("acres"));
    QTableWidget* grid = window->grdFeatures;
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(0, TfrmBoundaryImport::colField)->text(), QStringLiteral("North"));
    EXPECT_EQ(grid->item(1, TfrmBoundaryImport::colField)->text(), QStringLiteral("(new field)"));
    // A new field's row has Set Size ticked and shows its area in the default acres.
    EXPECT_EQ(grid->item(1, TfrmBoundaryImport::colSetSize)->checkState(), Qt::Checked);
    EXPECT_TRUE(grid->item(1, TfrmBoundaryImport::colArea)->text().endsWith(QLatin1String(" acres")));
    // The third goes nowhere: picked in the row's drop-down.
    const QModelIndex target = grid->model()->index(2, TfrmBoundaryImport::colField);
    grid->setCurrentIndex(target);
    // Editing the cell opens a combo box inside the grid's viewport; Down picks the next entry,
    // and the cell text changes at once.
    grid->edit(target);
    auto* box = grid->viewport()->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->currentText(), QStringLiteral("(new field)"));
    QTest::keyClick(box, Qt::Key_Down);  // the next entry: "(skip)"
    EXPECT_EQ(grid->item(2, TfrmBoundaryImport::colField)->text(), QStringLiteral("(skip)"));
    checked = true;
    QTest::mouseClick(window->btnsImport->button(QDialogButtonBox::Ok), Qt::LeftButton);
  });
  EXPECT_TRUE(ImportFieldBoundaries(*DM, nullptr));
  // checked shows the timer step really ran before the window returned.
  EXPECT_TRUE(checked);
  // The summary counts only imported boundaries and new fields, then lists each skipped feature
  // with its reason, separated by carriage returns.
  EXPECT_EQ(FUI.Texts().value(0), QStringLiteral("Imported 2 field boundaries from \"fields.geojson\", with 1 new "
                                                 "fields.\r\rSkipped:\rSlough: skipped as chosen"));
  TQuery q(DM->dbFieldData);
  q.Open(TSelectStatement().From(QStringLiteral("Fields.DB")).Column(QStringLiteral("Field Name"))
             .Filter(TSqlExpr::FieldEquals(QStringLiteral("Field Name"), QStringLiteral("Hay Meadow"))));
  EXPECT_FALSE(q.Eof());
  TQuery boundaries(DM->dbFieldData);
  boundaries.Open(TSelectStatement().From(QStringLiteral("FieldBoundaries.DB")).Column(TSqlExpr::Count(), QStringLiteral("n")));
  // Three boundaries: North's replaced, South's kept and Hay Meadow's new, with Slough skipped.
  EXPECT_EQ(boundaries.Value(0).toInt(), 3);  // North's replaced, South's kept, Hay Meadow's new
}

TEST_F(MapPageTest, TheExportCommandAsksForTheYearAndTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fields.geojson"));
  // One accepted input, the year 2023, and then the file name for the save dialog.
  FUI.Inputs = {{true, QStringLiteral("2023")}};
  FUI.Files = {path};
  EXPECT_TRUE(ExportFieldBoundariesCommand(*DM, nullptr));
  EXPECT_EQ(FUI.Texts(), QStringList{QStringLiteral("Exported 2 field boundaries to ") + path + QStringLiteral(".")});
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("\"Crop\": \"Wheat\"")) << text.toStdString();  // North's crop of 2023
  EXPECT_FALSE(text.contains("Canola"));                                     // South had none in 2023
  EXPECT_FALSE(text.contains("Yard"));                                       // no boundary
  // A name without a known extension is refused and nothing is written.
  FUI.Clear();
  FUI.Inputs = {{true, QStringLiteral("2024")}};
  FUI.Files = {dir.filePath(QStringLiteral("fields.txt"))};
  EXPECT_FALSE(ExportFieldBoundariesCommand(*DM, nullptr));
  EXPECT_EQ(FUI.Texts(), QStringList{QStringLiteral("The file name must end in .geojson, .kml or .zip (a zipped Shapefile).")});
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("fields.txt"))));
}

}  // namespace
