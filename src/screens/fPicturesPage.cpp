/*
 * Builds the Pictures page for the current field. A tool strip holds Insert, Replace, Save and
 * Delete, a date editor, a navigator and the path text. Below it, a splitter holds a scrollable
 * picture view above a comments memo. All data controls are bound to the data module's
 * datPictures. AddPicture lets the user pick a file and checks that it loads. It copies the file
 * into the pictures folder when it lies elsewhere, writes the path into a new or the current
 * picture record, and asks the data module to show the current picture. LoadPicture displays a
 * path, reuses the image AddPicture prepared, and reports load failures. The chooser's last folder
 * is file-level state that outlives each page.
 */
#include "fPicturesPage.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include "dFieldData.h"
#include "eField.h"
#include "eTable.h"
#include "pACRCommon.h"
#include "pCommonDB.h"
#include "pErrorLog.h"
#include "pUserInterface.h"
#include "wAccessible.h"
#include "wDBControls.h"
#include "wDBDateEdit.h"
#include "wDBNavigator.h"
#include "wDataLink.h"
#include "wPictureLoader.h"
#include "wPictureView.h"

// The filter string holds "|"-separated description and pattern pairs; QtFileFilter turns it into
// Qt's form.
const char* const kPictureFilter =
    "All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf|JPEG Image File (*.jpg)|*.jpg|"
    "JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|"
    "Metafiles (*.wmf)|*.wmf|PNG Image File (*.png)|*.png";

namespace {

const QString kSource = QStringLiteral("frmFieldData");

// Empty until the first AddPicture, which sets it to the pictures folder. Afterwards it holds the
// folder of the last chosen file.
QString gChooserFolder;

QPushButton* Button(const QString& name, const QString& caption, const QString& hint, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  // autoDefault is off, so the button does not become the default button when it gets focus.
  button->setAutoDefault(false);
  button->setFixedSize(75, 25);
  SetHint(button, hint);
  return button;
}

QLabel* Label(const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  // Plain text keeps captions from being read as rich text.
  label->setTextFormat(Qt::PlainText);
  return label;
}

// A picture record with an identity: the field has at least this picture.
bool HasPictureID(const TTable& pictures) {
  // An inactive table has no picture.
  if (!pictures.Active()) return false;
  // An empty table counts as having no picture only in browse state; while inserting or editing,
  // the Picture ID field decides.
  if (pictures.IsEmpty() && pictures.State() == TTableState::dsBrowse) return false;
  return !pictures.FieldByName(QStringLiteral("Picture ID")).IsNull();
}

// The same folder on disk, whatever way its path is written.
bool SameFolder(const QString& a, const QString& b) {
  // canonicalFilePath is empty for a path that does not exist, so a missing folder never matches
  // and the file is copied.
  const QString canonicalA = QFileInfo(a).canonicalFilePath();
  return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

}  // namespace

// Each description and pattern pair becomes "Description (p1 p2)". For example, "All
// (*.jpg;*.jpeg)|*.jpg;*.jpeg" becomes "All (*.jpg *.jpeg)", with any bracket already in the
// description replaced. An unpaired trailing part is dropped, and the entries are joined with
// ";;".
QString QtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    const int open = description.lastIndexOf(QLatin1String(" ("));
    // open > 0 requires text before the " (", so a description that is only a bracket is kept
    // whole.
    if (open > 0 && description.endsWith(QLatin1Char(')'))) description.truncate(open);
    const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

// The folder and its reset are shared by every page, because the state is file-level.
QString TPicturesPage::ChooserFolder() { return gChooserFolder; }
void TPicturesPage::ResetChooserFolder() { gChooserFolder.clear(); }

TPicturesPage::TPicturesPage(TDM_FieldData& dataModule, QWidget* parent) : QWidget(parent), FDataModule(dataModule) {
  setObjectName(QStringLiteral("pnlPictures"));

  auto* strip = new QWidget(this);
  strip->setObjectName(QStringLiteral("pnlPictureTools"));
  strip->setFixedHeight(kStripHeight);
  bitbtnInsertPicture = Button(QStringLiteral("bitbtnInsertPicture"), QStringLiteral("Insert"),
                               QStringLiteral("Insert a new picture for the current field"), strip);
  bitbtnReplacePicture = Button(QStringLiteral("bitbtnReplacePicture"), QStringLiteral("Replace"),
                                QStringLiteral("Overwrite the current picture with a new one"), strip);
  bitbtnSavePicture = Button(QStringLiteral("bitbtnSavePicture"), QStringLiteral("Save"),
                             QStringLiteral("Save the changes to the current picture record"), strip);
  bitbtnDeletePicture = Button(QStringLiteral("bitbtnDeletePicture"), QStringLiteral("Delete"),
                               QStringLiteral("Delete the current picture"), strip);

  QLabel* dateLabel = Label(QStringLiteral("Date Taken:"), strip);
  dbdtDateTaken = new TDBDateEdit(strip);
  dbdtDateTaken->setObjectName(QStringLiteral("dbdtDateTaken"));
  dbdtDateTaken->setFixedWidth(110);
  dbdtDateTaken->SetDataSource(&FDataModule.datPictures);
  dbdtDateTaken->SetDataField(QStringLiteral("Date Taken"));
  SetLabel(dateLabel, dbdtDateTaken);

  dbnPictures = new TDBNavigator(strip);
  dbnPictures->setObjectName(QStringLiteral("dbnPictures"));
  const std::pair<TNavButton, const char*> buttons[] = {
      {TNavButton::nbFirst, "Move to first record"},
      {TNavButton::nbPrior, "Move to prior record"},
      {TNavButton::nbNext, "Move to next record"},
      {TNavButton::nbLast, "Move to last record"},
      {TNavButton::nbRefresh, "Refresh the contents of the dataset"}};
  QList<TNavButton> shown;
  for (const auto& [button, hint] : buttons) shown << button;
  dbnPictures->SetButtons(shown);
  for (const auto& [button, hint] : buttons) dbnPictures->SetHint(button, QString::fromLatin1(hint));
  dbnPictures->SetDataSource(&FDataModule.datPictures);

  QLabel* pathLabel = Label(QStringLiteral("File Path:"), strip);
  dbtPicturePath = new TDBText(strip);
  dbtPicturePath->setObjectName(QStringLiteral("dbtPicturePath"));
  dbtPicturePath->SetDataSource(&FDataModule.datPictures);
  dbtPicturePath->SetDataField(QStringLiteral("Path"));
  dbtPicturePath->setFrame(false);
  SetLabel(pathLabel, dbtPicturePath);
  SetHint(dbtPicturePath, QStringLiteral("Location (or path) of where the current picture is stored"));

  auto* firstLine = new QHBoxLayout;
  firstLine->setContentsMargins(0, 0, 0, 0);
  firstLine->setSpacing(4);
  for (QPushButton* button : {bitbtnInsertPicture, bitbtnReplacePicture, bitbtnSavePicture, bitbtnDeletePicture})
    firstLine->addWidget(button);
  firstLine->addSpacing(12);
  firstLine->addWidget(dateLabel);
  firstLine->addWidget(dbdtDateTaken);
  firstLine->addSpacing(12);
  firstLine->addWidget(dbnPictures);
  firstLine->addStretch(1);
  auto* secondLine = new QHBoxLayout;
  secondLine->setContentsMargins(0, 0, 0, 0);
  secondLine->addWidget(pathLabel);
  secondLine->addWidget(dbtPicturePath, 1);
  auto* stripLayout = new QVBoxLayout(strip);
  stripLayout->setContentsMargins(4, 3, 4, 3);
  stripLayout->setSpacing(2);
  stripLayout->addLayout(firstLine);
  stripLayout->addLayout(secondLine);

  splPicture = new QSplitter(Qt::Vertical, this);
  splPicture->setObjectName(QStringLiteral("splPicture"));
  splPicture->setHandleWidth(4);
  splPicture->setChildrenCollapsible(false);

  sbxPicture = new QScrollArea(splPicture);
  sbxPicture->setObjectName(QStringLiteral("sbxPicture"));
  sbxPicture->setAlignment(Qt::AlignCenter);
  sbxPicture->setFrameShape(QFrame::StyledPanel);
  // The view is created without a parent; setWidget gives the scroll area ownership of it.
  imgPicture = new TPictureView;
  imgPicture->setObjectName(QStringLiteral("imgPicture"));
  sbxPicture->setWidget(imgPicture);

  pnlPictureComments = new QWidget(splPicture);
  pnlPictureComments->setObjectName(QStringLiteral("pnlPictureComments"));
  QLabel* commentsLabel = Label(QStringLiteral("Comments about the current picture:"), pnlPictureComments);
  commentsLabel->setObjectName(QStringLiteral("lblPictureComments"));
  commentsLabel->setFrameShape(QFrame::Panel);
  commentsLabel->setFrameShadow(QFrame::Raised);
  commentsLabel->setContentsMargins(4, 1, 4, 1);
  dbmPictureComments = new TDBMemo(pnlPictureComments);
  dbmPictureComments->setObjectName(QStringLiteral("dbmPictureComments"));
  dbmPictureComments->SetDataSource(&FDataModule.datPictures);
  dbmPictureComments->SetDataField(QStringLiteral("Comments"));
  dbmPictureComments->SetWantTabs(true);
  dbmPictureComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SetLabel(commentsLabel, dbmPictureComments);
  auto* commentsLayout = new QVBoxLayout(pnlPictureComments);
  commentsLayout->setContentsMargins(0, 0, 0, 0);
  commentsLayout->setSpacing(0);
  commentsLayout->addWidget(commentsLabel);
  commentsLayout->addWidget(dbmPictureComments, 1);
  // The comments panel keeps at least its label plus 20 pixels, and the splitter cannot collapse
  // it (children are not collapsible).
  pnlPictureComments->setMinimumHeight(commentsLabel->sizeHint().height() + 20);

  splPicture->addWidget(sbxPicture);
  splPicture->addWidget(pnlPictureComments);
  // Only the picture area grows when the page resizes; the comments keep their height.
  splPicture->setStretchFactor(0, 1);
  splPicture->setStretchFactor(1, 0);
  splPicture->setSizes({TPictureView::kHeight + 4, kCommentsHeight});

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(strip);
  layout->addWidget(splPicture, 1);

  setTabOrder(bitbtnInsertPicture, bitbtnReplacePicture);
  setTabOrder(bitbtnReplacePicture, bitbtnSavePicture);
  setTabOrder(bitbtnSavePicture, bitbtnDeletePicture);
  setTabOrder(bitbtnDeletePicture, dbdtDateTaken);
  setTabOrder(dbdtDateTaken, dbnPictures);
  setTabOrder(dbnPictures, dbtPicturePath);
  setTabOrder(dbtPicturePath, dbmPictureComments);

  // Insert and Replace share one path; the flag selects editing the current record.
  connect(bitbtnInsertPicture, &QPushButton::clicked, this, [this] { AddPicture(false); });
  connect(bitbtnReplacePicture, &QPushButton::clicked, this, [this] { AddPicture(true); });
  connect(bitbtnSavePicture, &QPushButton::clicked, this, &TPicturesPage::SavePicture);
  connect(bitbtnDeletePicture, &QPushButton::clicked, this, &TPicturesPage::DeletePicture);
}

TPicturesPage::~TPicturesPage() = default;

void TPicturesPage::AddPicture(bool replace) {
  QString context;
  try {
    AddPictureSteps(replace, context);
  } catch (...) {
    LogError(context, kSource);
  }
  // The prepared image and the load context live for one AddPicture call only, whether it
  // succeeded or not.
  FLoadContext.clear();
  FPreparedPath.clear();
  FPrepared = QImage();
}

// Each step sets Context to the message its failure is reported with.
bool TPicturesPage::AddPictureSteps(bool replace, QString& context) {
  TDM_FieldData& dm = FDataModule;
  context = QStringLiteral("Error: cannot check if a field record exists.");
  // Each early false return ends the whole add with no further change.
  if (!dm.FieldRecordsExist(true)) return false;

  context = QStringLiteral("Error: cannot get the default path for the pictures.");
  const QString picturesFolder = GetPicturesFolder();
  if (picturesFolder.isEmpty()) return false;
  // The first add starts the chooser in the pictures folder.
  if (gChooserFolder.isEmpty()) gChooserFolder = picturesFolder;

  context = QStringLiteral("Error: cannot display the open file dialog box.");
  const QString chosen = UI().ChooseOpenFile(QStringLiteral("Open"), gChooserFolder, QtFileFilter(QString::fromLatin1(kPictureFilter)));
  if (chosen.isEmpty()) return false;
  const QFileInfo chosenInfo(chosen);
  // The chosen folder is remembered even if loading or copying fails later.
  gChooserFolder = chosenInfo.absolutePath();
  TWaitCursor wait;

  // Nothing is copied or recorded for a file that cannot be shown.
  context = QStringLiteral("Error: cannot load the new picture.");
  // The image is loaded at the view's fill size. It is kept as FPrepared so LoadPicture can reuse
  // it for the same path.
  const TPictureLoad load = LoadPictureFile(chosen, imgPicture->FillSize());
  if (load.Image.isNull()) {
    LogError(context, kSource);
    return false;
  }

  QString file = chosen;
  // A file already in the pictures folder is recorded where it is. Otherwise it is copied there,
  // with a new name derived from the current field's Field Name.
  if (!SameFolder(chosenInfo.absolutePath(), picturesFolder)) {
    context = QStringLiteral("Error: cannot get the new file name for the selected picture.");
    QString target;
    dm.GetNewPictureFileName(dm.tblFields.FieldByName(QStringLiteral("Field Name")).AsString(), target);
    // An empty target name stops here without a report from this method.
    if (target.isEmpty()) return false;
    context = QStringLiteral("Error: cannot copy file: ") + chosen + QStringLiteral(" to: ") + target;
    if (!dm.CopyPictureFile(chosen, target)) {
      LogError(context, kSource);
      return false;
    }
    file = target;
  }
  // FPreparedPath is the path that will be stored, so LoadPicture matches it exactly.
  FPreparedPath = file;
  FPrepared = load.Image;

  TTable& pictures = dm.tblPictures;
  const QString insertContext = QStringLiteral("Error: cannot insert the new picture.");
  const QString replaceContext = QStringLiteral("Error: cannot replace the current picture.");
  bool started = false;
  // Replace always edits. Without a picture ID, a record is appended. A current record with an
  // empty Path is edited and reused. Otherwise a new record is appended next to existing pictures.
  if (replace) {
    context = replaceContext;
    started = pictures.Edit();
  } else if (!HasPictureID(pictures)) {
    context = insertContext;
    started = pictures.Append();
  } else if (pictures.FieldByName(QStringLiteral("Path")).AsString().isEmpty()) {
    context = replaceContext;
    started = pictures.Edit();
  } else {
    context = insertContext;
    started = pictures.Append();
  }
  if (!started) return false;  // a record rule refused and has said why

  pictures.FieldByName(QStringLiteral("Path")).SetAsString(file);
  // The Path is written before PostTable. A failed post is reported with the insert or replace
  // context chosen above.
  if (!PostTable(pictures)) {
    LogError(context, kSource);
    return false;
  }

  context = QStringLiteral("Error: cannot load the new picture.");
  // With FLoadContext set, a failure to show the new picture is reported every time with this
  // message rather than once per path.
  FLoadContext = context;
  dm.ShowCurrentPicture(true);
  return true;
}

void TPicturesPage::DeletePicture() {
  TTable& pictures = FDataModule.tblPictures;
  try {
    // With no picture record, the user is told so and nothing is deleted.
    if (!HasPictureID(pictures)) {
      InformationBox(QStringLiteral("There are no pictures for the current field."));
      return;
    }
    if (!ConfirmBox(QStringLiteral("Are you sure you want to delete the current picture?"))) return;
    pictures.Delete();
    PostTable(pictures);
  } catch (const std::exception& e) {
    ShowDataError(e);
  }
}

void TPicturesPage::SavePicture() {
  TTable& pictures = FDataModule.tblPictures;
  // UpdateRecord first pushes pending control edits into the record. If it refuses, nothing is
  // posted.
  if (!TFieldDataLink::UpdateRecord(&FDataModule.datPictures)) return;
  try {
    // Post runs only in edit or insert state; in browse, Save does nothing.
    if (pictures.State() == TTableState::dsEdit || pictures.State() == TTableState::dsInsert) pictures.Post();
  } catch (const std::exception& e) {
    ShowDataError(e);
  }
}

bool TPicturesPage::LoadPicture(const QString& path) {
  // An empty path clears the view and counts as success.
  if (path.isEmpty()) {
    imgPicture->Clear();
    FFailedPath.clear();
    return true;
  }
  // The image prepared by AddPicture is shown without reading the file again.
  if (!FPreparedPath.isEmpty() && path == FPreparedPath) {
    imgPicture->SetPicture(FPrepared);
    FFailedPath.clear();
    return true;
  }
  const TPictureLoad load = LoadPictureFile(path, imgPicture->FillSize());
  if (!load.Image.isNull()) {
    imgPicture->SetPicture(load.Image);
    // Any success clears FFailedPath, so a path that fails again later is reported again.
    FFailedPath.clear();
    return true;
  }
  imgPicture->Clear();
  // Outside AddPicture, the same failing path is logged only once in a row, so repeated redraws of
  // a broken record do not repeat the message.
  if (!FLoadContext.isEmpty()) {
    LogError(FLoadContext, kSource);
  } else if (path != FFailedPath) {
    FFailedPath = path;
    LogError(QStringLiteral("Error: cannot load the picture ") + path + QStringLiteral("."), kSource);
  }
  return false;
}
