/*
 * Drives TPicturesPage against a real data module and a Pictures folder, with FUI answering the
 * file chooser and the message boxes. Choose queues the path the next chooser returns. AddPicture
 * records that path in tblPictures for the current field, copying the file under the field's name
 * unless it already lies in the Pictures folder, and the page shows it through the screen's
 * LoadPicture. Parameterised cases cover which record a new picture fills and which files are
 * refused before anything is copied.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "MaintenanceFixture.h"
#include "PictureFiles.h"
#include "dFieldData.h"
#include "dFieldDataScreen.h"
#include "eField.h"
#include "eTable.h"
#include "fPicturesPage.h"
#include "pACRCommon.h"
#include "wDBControls.h"
#include "wDBDateEdit.h"
#include "wDBNavigator.h"
#include "wPictureView.h"

namespace {

// The screen around the page, as the Field Data screen forwards to it.
class TPicturesScreen final : public IFieldDataScreen {
public:
  explicit TPicturesScreen(TPicturesPage& page) : FPage(page) {}
  void FocusFieldName() override {}
  void FocusFieldCommentsDate() override {}
  void FocusCrop() override {}
  void SetPriorCropEnabled(bool) override {}
  void SetNextCropEnabled(bool) override {}
  // Tests set Active to false to act as if another page were in front; record moves then leave the
  // view alone.
  bool PicturesPageActive() const override { return Active; }
  // Records each path before forwarding it, so tests can check which file the page was last asked
  // to show.
  void LoadPicture(const QString& path) override {
    Loaded << path;
    FPage.LoadPicture(path);
  }
  bool Active = true;
  QStringList Loaded;

private:
  TPicturesPage& FPage;
};

// The message shown, and written to ErrorLog.txt, when a chosen file cannot be read as a picture.
const QString kLoadError = QStringLiteral("Error: cannot load the new picture.");

class PicturesPageTest : public TDataModuleTest {
protected:
  void SetUp() override {
    TDataModuleTest::SetUp();
    if (HasFatalFailure()) return;
    // The chooser folder outlives any page, so without this reset a folder chosen in an earlier
    // test would change where the next chooser starts.
    TPicturesPage::ResetChooserFolder();
    Page = std::make_unique<TPicturesPage>(*DM);
    Screen = std::make_unique<TPicturesScreen>(*Page);
    // Record moves made by the tests reach the page only through this screen.
    DM->SetFieldDataScreen(Screen.get());
    DM->FieldScreenLoading = false;
    Pictures = GetPicturesFolder();
    ASSERT_FALSE(Pictures.isEmpty());
    ASSERT_TRUE(Outside.isValid());
  }
  void TearDown() override {
    // The data module holds a plain pointer to the screen, and the screen holds a reference to the
    // page. So the pointer is cleared first, then the screen goes, then the page.
    if (DM) DM->SetFieldDataScreen(nullptr);
    Screen.reset();
    Page.reset();
    TDataModuleTest::TearDown();
  }

  // AddPicture needs a field record. It uses the current one, whose name becomes the copy's file
  // name.
  void AddFieldRecord(const QString& name) {
    ASSERT_TRUE(DM->tblFields.Append());
    DM->tblFields.FieldByName(QStringLiteral("Field Name")).SetAsString(name);
    ASSERT_TRUE(DM->tblFields.Post());
  }
  // A real photo outside the Pictures folder.
  QString Photo(const QString& name = QStringLiteral("photo.jpg"), int orientation = 0) {
    const QString path = Outside.filePath(name);
    // Each photo is 640 x 400 before orientation, so a photo turned upright shows taller than
    // wide.
    EXPECT_TRUE(WriteBytes(path, JpegBytes(Quarters(640, 400), orientation)));
    return path;
  }
  void Choose(const QString& path) {
    // Queued paths are handed out one per chooser, in order.
    FUI.Files.push_back(path);
  }
  QStringList Paths() {
    QStringList paths;
    TTable& t = DM->tblPictures;
    // Leaves the cursor past the last record, so read CurrentPath first.
    for (t.First(); !t.Eof(); t.Next()) paths << t.FieldByName(QStringLiteral("Path")).AsString();
    return paths;
  }
  QString CurrentPath() { return DM->tblPictures.FieldByName(QStringLiteral("Path")).AsString(); }

  std::unique_ptr<TPicturesPage> Page;
  std::unique_ptr<TPicturesScreen> Screen;
  QString Pictures;
  QTemporaryDir Outside;
};

TEST_F(PicturesPageTest, LayoutCaptionsHintsAndBindings) {
  Page->resize(796, 494);
  Page->show();
  const std::pair<QPushButton*, const char*> buttons[] = {
      {Page->bitbtnInsertPicture, "Insert|Insert a new picture for the current field"},
      {Page->bitbtnReplacePicture, "Replace|Overwrite the current picture with a new one"},
      {Page->bitbtnSavePicture, "Save|Save the changes to the current picture record"},
      {Page->bitbtnDeletePicture, "Delete|Delete the current picture"}};
  for (const auto& [button, texts] : buttons)
    EXPECT_EQ(button->text() + "|" + button->toolTip(), QLatin1String(texts));
  EXPECT_EQ(Page->findChild<QWidget*>(QStringLiteral("pnlPictureTools"))->height(), 55);
  EXPECT_EQ(Page->dbdtDateTaken->accessibleName(), QStringLiteral("Date Taken:"));
  EXPECT_EQ(Page->dbdtDateTaken->DataField(), QStringLiteral("Date Taken"));
  EXPECT_EQ(Page->dbtPicturePath->accessibleName(), QStringLiteral("File Path:"));
  EXPECT_EQ(Page->dbtPicturePath->toolTip(), QStringLiteral("Location (or path) of where the current picture is stored"));
  EXPECT_TRUE(Page->dbtPicturePath->isReadOnly());
  EXPECT_EQ(Page->dbmPictureComments->accessibleName(), QStringLiteral("Comments about the current picture:"));

  QStringList navigator;
  for (TNavButton b : {TNavButton::nbFirst, TNavButton::nbPrior, TNavButton::nbNext, TNavButton::nbLast, TNavButton::nbRefresh})
    navigator << Page->dbnPictures->Button(b)->toolTip();
  EXPECT_EQ(navigator, QStringList({"Move to first record", "Move to prior record", "Move to next record",
                                    "Move to last record", "Refresh the contents of the dataset"}));
  EXPECT_EQ(Page->dbnPictures->Button(TNavButton::nbCancel), nullptr);
  EXPECT_EQ(Page->dbnPictures->DataSource(), &DM->datPictures);

  EXPECT_EQ(Page->imgPicture->size(), QSize(535, 321));
  EXPECT_EQ(Page->sbxPicture->widget(), Page->imgPicture);
  EXPECT_EQ(Page->sbxPicture->alignment(), Qt::AlignCenter);
  EXPECT_EQ(Page->splPicture->handleWidth(), 4);
  EXPECT_EQ(Page->splPicture->sizes().value(1), 64);

  // Tab is typed into the comments.
  AddFieldRecord(QStringLiteral("North 40"));
  Choose(Photo());
  Page->AddPicture(false);
  Page->dbmPictureComments->setFocus();
  QTest::keyClicks(Page->dbmPictureComments, QStringLiteral("wet"));
  QTest::keyClick(Page->dbmPictureComments, Qt::Key_Tab);
  QTest::keyClicks(Page->dbmPictureComments, QStringLiteral("spot"));
  Page->SavePicture();
  // The memo keeps Tab as text instead of moving focus. SavePicture posts the edit, which puts the
  // table back in browse state.
  EXPECT_EQ(DM->tblPictures.FieldByName(QStringLiteral("Comments")).AsString(), QStringLiteral("wet\tspot"));
  EXPECT_EQ(DM->tblPictures.State(), TTableState::dsBrowse);
}

TEST_F(PicturesPageTest, ChooserFiltersKeepTheirOrderWithPngAfterThem) {
  // The All entry lists six patterns and no PNG. PNG comes only as its own entry, after the
  // converted filters.
  EXPECT_EQ(QtFileFilter(QString::fromLatin1(kPictureFilter)),
            QStringLiteral("All (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf);;JPEG Image File (*.jpg);;"
                           "JPEG Image File (*.jpeg);;Bitmaps (*.bmp);;Icons (*.ico);;Enhanced Metafiles (*.emf);;"
                           "Metafiles (*.wmf);;PNG Image File (*.png)"));
}

TEST_F(PicturesPageTest, InsertCopiesUnderTheNextFreeNameAndShowsThePhoto) {
  AddFieldRecord(QStringLiteral("North 40"));
  // With North 40.jpg and North 40_1.jpg taken, the next free name is North 40_2.jpg.
  for (const char* taken : {"North 40.jpg", "North 40_1.jpg"})
    ASSERT_TRUE(WriteBytes(Pictures + "/" + taken, "older"));
  const QString photo = Photo();

  Choose(photo);
  Page->AddPicture(false);
  EXPECT_TRUE(FUI.Messages.empty()) << FUI.Texts().join("|").toStdString();
  const QString copy = Pictures + QStringLiteral("/North 40_2.jpg");
  EXPECT_EQ(Paths(), QStringList({copy}));
  EXPECT_EQ(ReadText(copy), ReadText(photo));
  EXPECT_FALSE(DM->tblPictures.FieldByName(QStringLiteral("Picture ID")).IsNull());
  EXPECT_EQ(DM->tblPictures.FieldByName(QStringLiteral("Field ID")).AsString(),
            DM->tblFields.FieldByName(QStringLiteral("Field ID")).AsString());
  // The page shows the copy, not the chosen original.
  EXPECT_EQ(Screen->Loaded.value(Screen->Loaded.size() - 1), copy);
  ASSERT_FALSE(Page->imgPicture->IsEmpty());
  EXPECT_EQ(NearestQuarterColour(Page->imgPicture->Picture().pixel(2, 2)), QStringLiteral("red"));
  // The chooser started in the Pictures folder and now starts where the photo was.
  EXPECT_EQ(TPicturesPage::ChooserFolder(), Outside.path());
  EXPECT_EQ(FUI.Calls.filter("ChooseOpenFile").size(), 1);
  EXPECT_EQ(FUI.CursorDepth, 0);
}

TEST_F(PicturesPageTest, AFileAlreadyInThePicturesFolderIsRecordedWhereItIs) {
  AddFieldRecord(QStringLiteral("North 40"));
  const QString inside = Pictures + QStringLiteral("/from camera.jpg");
  ASSERT_TRUE(WriteBytes(inside, JpegBytes(Quarters(64, 64))));
  // The same folder written another way.
  const QString roundabout = Pictures + QStringLiteral("/../Pictures/./from camera.jpg");
  Choose(roundabout);
  Page->AddPicture(false);
  // The path is stored exactly as chosen, without tidying. No second file appears, because the
  // chosen one already lies in the Pictures folder.
  EXPECT_EQ(Paths(), QStringList({roundabout}));
  EXPECT_EQ(FileNames(Pictures), QStringList({"from camera.jpg"}));
  EXPECT_FALSE(Page->imgPicture->IsEmpty());
}

// Which record a new picture goes to.
struct TRecordCase {
  const char* Name;
  bool Replace;
  int Before;        // picture records of the field before: 0, or 1
  bool BeforePath;   // whether that record has a path
  int After;         // records afterwards
};
// Lets gtest print a case by its name in failure messages.
inline void PrintTo(const TRecordCase& c, std::ostream* os) { *os << c.Name; }

class PictureRecordTest : public PicturesPageTest, public ::testing::WithParamInterface<TRecordCase> {};

TEST_P(PictureRecordTest, NewPictureGoesToTheRightRecord) {
  const TRecordCase& c = GetParam();
  AddFieldRecord(QStringLiteral("South"));
  const QString old = Pictures + QStringLiteral("/old.jpg");
  // old.jpg does not use the field's name, so the new copy takes South.jpg in every case.
  ASSERT_TRUE(WriteBytes(old, JpegBytes(Quarters(64, 64))));
  if (c.Before) {
    ASSERT_TRUE(DM->tblPictures.Append());
    if (c.BeforePath) DM->tblPictures.FieldByName(QStringLiteral("Path")).SetAsString(old);
    DM->tblPictures.FieldByName(QStringLiteral("Comments")).SetAsString(QStringLiteral("kept"));
    ASSERT_TRUE(DM->tblPictures.Post());
  }
  const QString before = DM->tblPictures.FieldByName(QStringLiteral("Picture ID")).AsString();

  Choose(Photo());
  Page->AddPicture(c.Replace);
  EXPECT_TRUE(FUI.Messages.empty()) << FUI.Texts().join("|").toStdString();
  EXPECT_EQ(DM->tblPictures.RecordCount(), c.After);
  EXPECT_EQ(CurrentPath(), Pictures + QStringLiteral("/South.jpg"));
  // The record is reused exactly when the count does not grow. insertAppends goes from 1 to 2
  // records and gets a new Picture ID, while replaceOverwrites and insertFillsRecordWithoutPath
  // keep the old one.
  const bool sameRecord = c.Before == c.After;
  if (c.Before) {
    EXPECT_EQ(DM->tblPictures.FieldByName(QStringLiteral("Picture ID")).AsString() == before, sameRecord);
  }
  EXPECT_TRUE(QFile::exists(old));  // a replaced picture's file stays
  EXPECT_FALSE(Page->imgPicture->IsEmpty());
}

// A failing case shows by its Name, for example
// Choices/PictureRecordTest.NewPictureGoesToTheRightRecord/insertAppends.
INSTANTIATE_TEST_SUITE_P(
    Choices, PictureRecordTest,
    ::testing::Values(TRecordCase{"insertFirst", false, 0, false, 1}, TRecordCase{"replaceFirst", true, 0, false, 1},
                      TRecordCase{"insertFillsRecordWithoutPath", false, 1, false, 1},
                      TRecordCase{"insertAppends", false, 1, true, 2}, TRecordCase{"replaceOverwrites", true, 1, true, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PicturesPageTest, DeleteTellsWhenThereIsNoPictureAndAsksOtherwiseKeepingTheFile) {
  AddFieldRecord(QStringLiteral("North 40"));
  // With no picture record there is nothing to confirm, so only an information message appears.
  Page->DeletePicture();
  EXPECT_EQ(FUI.Texts(), QStringList({"There are no pictures for the current field."}));
  EXPECT_EQ(FUI.Messages[0].Kind, TMsgKind::Information);

  Choose(Photo());
  Page->AddPicture(false);
  const QString copy = CurrentPath();
  FUI.Clear();
  // Answers are used in order. No keeps the record on the first delete, and Yes removes it on the
  // second.
  FUI.Answers = {TMsgAnswer::No, TMsgAnswer::Yes};
  Page->DeletePicture();
  EXPECT_EQ(DM->tblPictures.RecordCount(), 1);
  Page->DeletePicture();
  EXPECT_EQ(FUI.Texts(), QStringList(2, "Are you sure you want to delete the current picture?"));
  EXPECT_EQ(FUI.Messages[1].Kind, TMsgKind::Confirmation);
  EXPECT_EQ(DM->tblPictures.RecordCount(), 0);
  // Deleting removes only the record; the copied file stays on disk.
  EXPECT_TRUE(QFile::exists(copy));
  EXPECT_TRUE(Page->imgPicture->IsEmpty());  // the field has no picture left to show
}

TEST_F(PicturesPageTest, WithoutFieldsOrWithACancelledChooserNothingChanges) {
  Choose(Photo());
  // Without a field record the page stops before opening the chooser. Its message breaks the line
  // with a lone "\r".
  Page->AddPicture(false);
  EXPECT_EQ(FUI.Texts(), QStringList({"There are no field records in the database.\rPlease insert the appropriate "
                                      "field record then try again."}));
  EXPECT_TRUE(FUI.Calls.filter("ChooseOpenFile").isEmpty());

  FUI.Clear();
  FUI.Files.clear();
  AddFieldRecord(QStringLiteral("North 40"));
  Choose(Photo());
  Page->AddPicture(false);
  Choose(QString());  // cancelled
  // Replace with a cancelled chooser leaves everything as the first insert left it: the record,
  // the single copy and the chooser folder.
  Page->AddPicture(true);
  EXPECT_EQ(DM->tblPictures.RecordCount(), 1);
  EXPECT_EQ(FileNames(Pictures), QStringList({"North 40.jpg"}));
  EXPECT_EQ(TPicturesPage::ChooserFolder(), Outside.path());
  EXPECT_TRUE(FUI.Messages.empty());
}

TEST_F(PicturesPageTest, ASlashInTheFieldNameFailsTheCopyAndRecordsNothing) {
  // The slash points the copy at North/40.jpg inside a North folder that does not exist. The page
  // does not create the folder, so the copy fails and no record is posted.
  AddFieldRecord(QStringLiteral("North/40"));
  const QString photo = Photo();
  Choose(photo);
  Page->AddPicture(false);
  EXPECT_EQ(FUI.Texts(), QStringList({"Error: cannot copy file: " + photo + " to: " + Pictures + "/North/40.jpg"}));
  EXPECT_EQ(DM->tblPictures.RecordCount(), 0);
  EXPECT_TRUE(FileNames(Pictures).isEmpty());
  EXPECT_FALSE(QDir(Pictures + "/North").exists());
  EXPECT_EQ(FUI.CursorDepth, 0);
}

// Files that cannot be shown are refused before anything is copied or recorded.
struct TRefusedCase {
  const char* Name;
  // Returns the bytes for a case, written under the same name field.jpg each time.
  QByteArray (*Bytes)();
};
inline void PrintTo(const TRefusedCase& c, std::ostream* os) { *os << c.Name; }

class RefusedPictureTest : public PicturesPageTest, public ::testing::WithParamInterface<TRefusedCase> {};

TEST_P(RefusedPictureTest, IsReportedAndLeavesNoTrace) {
  AddFieldRecord(QStringLiteral("North 40"));
  const QString path = Outside.filePath(QStringLiteral("field.jpg"));
  ASSERT_TRUE(WriteBytes(path, GetParam().Bytes()));
  Choose(path);
  Page->AddPicture(false);
  // A text file and a JPEG declaring a 12000 x 10000 picture get the same load error.
  EXPECT_EQ(FUI.Texts(), QStringList({kLoadError}));
  EXPECT_EQ(DM->tblPictures.RecordCount(), 0);
  // Back in browse state, so no half-made record is left open.
  EXPECT_EQ(DM->tblPictures.State(), TTableState::dsBrowse);
  EXPECT_TRUE(FileNames(Pictures).isEmpty());
  EXPECT_TRUE(ReadText(App(QStringLiteral("ErrorLog.txt"))).contains(kLoadError));
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedPictureTest,
                         ::testing::Values(TRefusedCase{"textNamedJpg", [] { return QByteArray("North 40 notes\n"); }},
                                           TRefusedCase{"bomb", [] { return JpegDeclaring(12000, 10000); }}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PicturesPageTest, ABitmapIsCopiedUnderAJpgNameAndShown) {
  AddFieldRecord(QStringLiteral("North 40"));
  const QString bmp = Outside.filePath(QStringLiteral("scan.bmp"));
  ASSERT_TRUE(Quarters(100, 60).save(bmp, "BMP"));
  Choose(bmp);
  Page->AddPicture(false);
  EXPECT_TRUE(FUI.Messages.empty()) << FUI.Texts().join("|").toStdString();
  // Even a bitmap is stored under the field's .jpg name.
  EXPECT_EQ(Paths(), QStringList({Pictures + "/North 40.jpg"}));
  ASSERT_FALSE(Page->imgPicture->IsEmpty());
  // Pixel (90, 50) lies in the lower right quarter of the 100 x 60 bitmap.
  EXPECT_EQ(NearestQuarterColour(Page->imgPicture->Picture().pixel(90, 50)), QStringLiteral("white"));
}

TEST_F(PicturesPageTest, BrowsingShowsEachRecordsOwnPictureAndReportsAMissingFileOnce) {
  AddFieldRecord(QStringLiteral("North 40"));
  Choose(Photo(QStringLiteral("a.jpg")));
  Page->AddPicture(false);
  Choose(Photo(QStringLiteral("b.jpg"), 6));
  Page->AddPicture(false);
  ASSERT_EQ(DM->tblPictures.RecordCount(), 2);
  // The photo with orientation 6, added last, is shown upright.
  EXPECT_GT(Page->imgPicture->Picture().height(), Page->imgPicture->Picture().width());  // an upright phone photo

  const QString first = Paths().value(0);
  ASSERT_TRUE(QFile::remove(first));
  FUI.Clear();
  // The record's file is gone, so the view empties instead of keeping the other record's photo.
  DM->tblPictures.First();  // the data module shows the record's picture
  EXPECT_TRUE(Page->imgPicture->IsEmpty());  // not the other record's photo
  Page->LoadPicture(first);
  // Between the move and the explicit load, exactly one message appears, and it names the missing
  // file.
  ASSERT_EQ(FUI.Texts().size(), 1);
  EXPECT_TRUE(FUI.Texts()[0].contains(first));

  DM->tblPictures.Last();
  EXPECT_FALSE(Page->imgPicture->IsEmpty());
  // While another page shows, moving does not refresh the view.
  Screen->Active = false;
  DM->tblPictures.First();
  EXPECT_FALSE(Page->imgPicture->IsEmpty());
  // An empty path clears the view even while the page is inactive.
  Page->LoadPicture(QString());
  EXPECT_TRUE(Page->imgPicture->IsEmpty());
}

}  // namespace
