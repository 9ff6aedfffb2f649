// Matching a boundary file's features to the farm's fields and storing the import: sizes in
// the fields' units, new fields, skips, the all-or-nothing store and an interrupted store
// finished at the next opening; the export read back by ogrinfo.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "BoundaryFixtures.h"
#include "MaintenanceFixture.h"
#include "dFieldData.h"
#include "eField.h"
#include "eQuery.h"
#include "pBoundaryExport.h"
#include "pBoundaryMatch.h"
#include "pFarmBoundaries.h"

namespace {

// HectaresInUnits matches the unit name ignoring case. 40.468564224 ha divided by 0.40468564224 ha
// per acre gives 100 acres, hectares pass through unchanged, and unknown or empty units give no
// value.
TEST(BoundaryUnits, AcresAndHectaresByNameOthersNone) {
  EXPECT_DOUBLE_EQ(*HectaresInUnits(40.468564224, QStringLiteral("Acres")), 100.0);
  EXPECT_DOUBLE_EQ(*HectaresInUnits(12.5, QStringLiteral("HECTARES")), 12.5);
  EXPECT_FALSE(HectaresInUnits(12.5, QStringLiteral("sections")).has_value());
  EXPECT_FALSE(HectaresInUnits(12.5, QString()).has_value());
}

// Each test starts from three farm fields, one of them without a size, plus a shapefile of
// FixtureFarm read back into File. The shapefile is written in UTM 14 on both sides, so no
// reprojection happens.
class BoundaryImportTest : public TDataModuleTest {
protected:
  void SetUp() override {
    TDataModuleTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so this check stops the
    // fixture from adding fields to a data module that failed.
    if (HasFatalFailure()) return;
    // The upper-case name, against the file's "North Forty", tests case-insensitive matching;
    // leaving out the size lets the import set one.
    AddFarmField(QStringLiteral("NORTH FORTY"), std::nullopt, QStringLiteral("acres"));
    AddFarmField(QStringLiteral("Home Quarter"), 160.0, QStringLiteral("Acres"));
    AddFarmField(QStringLiteral("Back Forty"), 40.0, QStringLiteral("acres"));
    WriteBoundaryLayer(Scratch.filePath(QStringLiteral("farm.shp")), "ESRI Shapefile", kUtm14, kUtm14, FixtureFarm());
    QString error;
    ASSERT_TRUE(ReadBoundaryFile(Scratch.filePath(QStringLiteral("farm.shp")), File, error)) << error.toStdString();
    Fields = ReadFarmFields(DM->dbFieldData);
  }
  void AddFarmField(const QString& name, std::optional<double> size, const QString& units) {
    TTable& t = DM->tblFields;
    ASSERT_TRUE(t.Append());
    t.FieldByName(QStringLiteral("Field Name")).SetAsString(name);
    if (size) t.FieldByName(QStringLiteral("Size")).SetAsFloat(*size);
    t.FieldByName(QStringLiteral("Size Units")).SetAsString(units);
    ASSERT_TRUE(t.Post());
  }
  // The returned pointer points into Fields and becomes invalid once Fields is reassigned from
  // ReadFarmFields.
  const TFarmField* Field(const QString& name) {
    for (const TFarmField& f : Fields)
      if (f.Name == name) return &f;
    return nullptr;
  }
  int Count(const QString& table) {
    TQuery q(DM->dbFieldData);
    q.Open(TSelectStatement().From(table).Column(TSqlExpr::Count(), QStringLiteral("n")));
    return q.Value(0).toInt();
  }
  bool Store(TBoundaryImport& import, QString& error) {
    return StoreBoundaryImport(DM->dbFieldData, DM->tblIDTable, import, error);
  }
  // Looks the feature up by its label ignoring case and converts its measured hectares to acres;
  // -1 marks a label that was not found.
  double AcresOf(const QString& featureName) {
    for (const TBoundaryFeature& f : File.Features)
      if (FeatureLabel(File, f).compare(featureName, Qt::CaseInsensitive) == 0) return f.Measure.Hectares() / kHectaresPerAcre;
    return -1;
  }

  QTemporaryDir Scratch;
  TBoundaryFile File;
  std::vector<TFarmField> Fields;
};

TEST_F(BoundaryImportTest, MatchesNamesInAnyLetterCaseAndProposesNewFields) {
  const int name = PreselectNameAttribute(File, Fields);
  ASSERT_EQ(File.AttributeNames.value(name), QStringLiteral("Name"));  // not "Code"
  // There is one row per file feature, in file order. North Forty and Home Quarter match farm
  // fields by name; River Flat has no match and is proposed as a new field.
  const auto rows = ProposeMatches(File, name, Fields);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].Target, Field(QStringLiteral("NORTH FORTY"))->ID);
  EXPECT_TRUE(rows[0].SetSize);  // its size is empty
  EXPECT_EQ(rows[1].Target, Field(QStringLiteral("Home Quarter"))->ID);
  EXPECT_FALSE(rows[1].SetSize);  // its size is kept
  EXPECT_EQ(rows[2].Target, kNewField);
  EXPECT_TRUE(rows[2].SetSize);
  // The default units for new fields are acres both when existing fields use lowercase acres and
  // when there are no fields at all.
  EXPECT_EQ(DefaultNewFieldUnits(Fields), QStringLiteral("acres"));
  EXPECT_EQ(DefaultNewFieldUnits({}), QStringLiteral("acres"));
}

TEST_F(BoundaryImportTest, StoresSizesNewFieldsAndBoundariesAndReplacesOnReimport) {
  auto rows = ProposeMatches(File, PreselectNameAttribute(File, Fields), Fields);
  QStringList skipped;
  // Only new fields take the units passed here; the matched fields keep their own units.
  TBoundaryImport import = BuildBoundaryImport(File, rows, Fields, QStringLiteral("hectares"), skipped);
  EXPECT_TRUE(skipped.isEmpty());
  QString error;
  ASSERT_TRUE(Store(import, error)) << error.toStdString();
  EXPECT_EQ(Count(QStringLiteral("FieldBoundaries.DB")), 3);
  EXPECT_FALSE(QFile::exists(QDir(DM->DatabasePath).filePath(QLatin1String(kPendingBoundaryImportFileName))));

  Fields = ReadFarmFields(DM->dbFieldData);
  ASSERT_EQ(Fields.size(), 4u);
  // North Forty had no size and is in acres, so it gets the measured area in acres within 1e-9.
  EXPECT_NEAR(*Field(QStringLiteral("NORTH FORTY"))->Size, AcresOf(QStringLiteral("North Forty")), 1e-9);
  EXPECT_DOUBLE_EQ(*Field(QStringLiteral("Home Quarter"))->Size, 160.0);
  const TFarmField* river = Field(QStringLiteral("River Flat"));
  ASSERT_NE(river, nullptr);
  EXPECT_EQ(river->SizeUnits, QStringLiteral("hectares"));
  // River Flat became a new field in hectares; multiplying its acres by kHectaresPerAcre recovers
  // the measured hectares.
  EXPECT_NEAR(*river->Size, AcresOf(QStringLiteral("River Flat")) * kHectaresPerAcre, 1e-9);

  // The stored boundary reads back as the same shape with the same area.
  const auto stored = ReadFieldBoundaries(DM->dbFieldData);
  for (const TFieldBoundary& b : stored) {
    // Back Forty matched no feature, so its boundary row has an empty geometry. Every other row's
    // geometry must measure to its stored area.
    if (b.FieldName == QLatin1String("Back Forty")) {
      EXPECT_TRUE(b.Geometry.empty());
      continue;
    }
    EXPECT_NEAR(MeasureGeometry(b.Geometry).Hectares(), b.AreaHectares, 1e-9) << b.FieldName.toStdString();
  }

  // A second import replaces each boundary: still one per field.
  rows = ProposeMatches(File, PreselectNameAttribute(File, Fields), Fields);
  EXPECT_EQ(rows[2].Target, river->ID);
  import = BuildBoundaryImport(File, rows, Fields, QStringLiteral("acres"), skipped);
  ASSERT_TRUE(Store(import, error)) << error.toStdString();
  EXPECT_EQ(Count(QStringLiteral("FieldBoundaries.DB")), 3);
  EXPECT_EQ(Count(QStringLiteral("Fields.DB")), 4);
}

TEST_F(BoundaryImportTest, SkippedFeaturesAndOtherUnitsAreLeftOut) {
  auto rows = ProposeMatches(File, PreselectNameAttribute(File, Fields), Fields);
  // Home Quarter is skipped, and River Flat is sent to Back Forty (size 40) with SetSize forced
  // on.
  rows[1].Target = kSkipFeature;
  rows[2].Target = Field(QStringLiteral("Back Forty"))->ID;
  rows[2].SetSize = true;
  QStringList skipped;
  // New fields in units that are not acres or hectares get no size.
  TBoundaryImport import = BuildBoundaryImport(File, rows, Fields, QStringLiteral("sections"), skipped);
  EXPECT_EQ(skipped, QStringList{QStringLiteral("Home Quarter: skipped as chosen")});
  // The skipped feature yields no item. That leaves North Forty at index 0 and River Flat-to-Back
  // Forty at index 1.
  ASSERT_EQ(import.Items.size(), 2u);
  EXPECT_TRUE(import.Items[1].SetSize);
  QString error;
  ASSERT_TRUE(Store(import, error)) << error.toStdString();
  Fields = ReadFarmFields(DM->dbFieldData);
  // Back Forty's 40 acres are replaced by River Flat's measured acres, because the units passed
  // apply only to new fields and none is made here.
  EXPECT_NEAR(*Field(QStringLiteral("Back Forty"))->Size, AcresOf(QStringLiteral("River Flat")), 1e-9);
  EXPECT_EQ(Count(QStringLiteral("FieldBoundaries.DB")), 2);
}

// A later item that cannot be stored leaves nothing: no new field, no size, no boundary.
TEST_F(BoundaryImportTest, ALaterFailureStoresNothing) {
  const auto rows = ProposeMatches(File, PreselectNameAttribute(File, Fields), Fields);
  QStringList skipped;
  TBoundaryImport import = BuildBoundaryImport(File, rows, Fields, QStringLiteral("acres"), skipped);
  ASSERT_EQ(import.Items.size(), 3u);
  // A copy of the first item is aimed at a field ID that does not exist. It is appended last, so
  // the three valid items come before it.
  TBoundaryImportItem gone = import.Items[0];
  gone.FieldID = 999999;  // a field deleted meanwhile
  gone.FieldName.clear();
  import.Items.push_back(gone);
  QString error;
  EXPECT_FALSE(Store(import, error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Error: cannot store the field boundaries."))) << error.toStdString();
  // Nothing from the earlier items survives: no boundary, still 3 fields because River Flat was
  // not added, and North Forty still has no size.
  EXPECT_EQ(Count(QStringLiteral("FieldBoundaries.DB")), 0);
  EXPECT_EQ(Count(QStringLiteral("Fields.DB")), 3);
  Fields = ReadFarmFields(DM->dbFieldData);
  EXPECT_FALSE(Field(QStringLiteral("NORTH FORTY"))->Size.has_value());
  EXPECT_FALSE(QFile::exists(QDir(DM->DatabasePath).filePath(QLatin1String(kPendingBoundaryImportFileName))));
}

// A recorded import (the program stopped between the commits) is finished at the opening.
TEST_F(BoundaryImportTest, ARecordedImportIsFinishedOnce) {
  const auto rows = ProposeMatches(File, PreselectNameAttribute(File, Fields), Fields);
  QStringList skipped;
  TBoundaryImport import = BuildBoundaryImport(File, rows, Fields, QStringLiteral("acres"), skipped);
  import.Imported = QDateTime(QDate(2024, 5, 1), QTime(10, 0));
  // Gives each new field and each boundary a distinct ID from 900001. With River Flat as the only
  // item whose FieldID is 0, the items get boundaries 900001 and 900002, then field 900003 and
  // boundary 900004.
  qint64 id = 900000;
  for (TBoundaryImportItem& item : import.Items) {
    if (item.FieldID == 0) item.FieldID = ++id;
    item.BoundaryID = ++id;
  }
  const QString folder = DM->DatabasePath;
  ASSERT_TRUE(WritePendingBoundaryImport(folder, import));
  TBoundaryImport read;
  ASSERT_TRUE(ReadPendingBoundaryImport(folder, read));
  EXPECT_EQ(read, import);
  for (int run = 0; run < 2; ++run) {  // the second finds it done: the same rows
    ASSERT_TRUE(WritePendingBoundaryImport(folder, import));
    // The same record is written again before each run, so the second finish meets rows that are
    // already stored. The counts must still be 3 boundaries and 4 fields.
    ASSERT_TRUE(FinishPendingBoundaryImport(folder));
    EXPECT_EQ(Count(QStringLiteral("FieldBoundaries.DB")), 3);
    EXPECT_EQ(Count(QStringLiteral("Fields.DB")), 4);
  }
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QLatin1String(kPendingBoundaryImportFileName))));
}

// ---- export

QString OgrInfo(const QString& file) {
  QProcess process;
  // -ro opens the file read-only, -al lists every layer with its features, and -q quiets the
  // summary. A timeout returns an empty string, which fails every contains check below.
  process.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), QStringLiteral("-q"), file});
  if (!process.waitForFinished(60000)) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(BoundaryImportTest, ExportReadsBackWithTheSameNamesAndAreas) {
  const auto rows = ProposeMatches(File, PreselectNameAttribute(File, Fields), Fields);
  QStringList skipped;
  TBoundaryImport import = BuildBoundaryImport(File, rows, Fields, QStringLiteral("acres"), skipped);
  QString error;
  ASSERT_TRUE(Store(import, error)) << error.toStdString();
  const auto fields = ReadFieldBoundaries(DM->dbFieldData);
  // Only River Flat gets a crop, so each export must carry a Crop string attribute holding Canola.
  QHash<qint64, QString> crops;
  for (const TFieldBoundary& f : fields)
    if (f.FieldName == QLatin1String("River Flat")) crops.insert(f.FieldID, QStringLiteral("Canola"));

  // The file extension chooses the format through BoundaryExportFormatOf; the .zip case is a
  // zipped shapefile.
  for (const char* name : {"out.geojson", "out.kml", "out.zip"}) {
    SCOPED_TRACE(name);
    const QString path = Scratch.filePath(QLatin1String(name));
    TBoundaryExportFormat format;
    ASSERT_TRUE(BoundaryExportFormatOf(path, format));
    int exported = 0;
    ASSERT_TRUE(ExportFieldBoundaries(fields, crops, 2024, path, format, exported, error)) << error.toStdString();
    EXPECT_EQ(exported, 3);
    // A zipped shapefile is read through GdalPath, the form of the archive path that ogrinfo is
    // given.
    const QString info = OgrInfo(format == TBoundaryExportFormat::ZippedShapefile ? GdalPath(path) : path);
    for (const char* field : {"NORTH FORTY", "Home Quarter", "River Flat"})
      EXPECT_TRUE(info.contains(QLatin1String(field))) << field << "\n" << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Crop (String) = Canola"))) << info.toStdString();
    // Read back by the import: the same names and areas.
    TBoundaryFile back;
    ASSERT_TRUE(ReadBoundaryFile(path, back, error)) << error.toStdString();
    ASSERT_EQ(back.Features.size(), 3u);
    for (const TBoundaryFeature& feature : back.Features) {
      const QString label = FeatureLabel(back, feature);
      // The tolerance is one millionth of the feature's acres. For the 800 m square, 64 ha is
      // about 158.147 acres, so about 0.00016 acres of difference is allowed.
      EXPECT_NEAR(feature.Measure.Hectares() / kHectaresPerAcre, AcresOf(label), AcresOf(label) * 1e-6)
          << label.toStdString();
    }
  }
}

}  // namespace
