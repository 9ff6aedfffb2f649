// The content of the Field Data screen's "Pictures" page: the current field's pictures,
// one at a time, with the commands that add, replace, delete and annotate them. The
// records live in the data module's tblPictures (datPictures); the files are copied into
// the Pictures folder.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QSplitter;
class TDBDateEdit;
class TDBMemo;
class TDBNavigator;
class TDBText;
class TDM_FieldData;
class TPictureView;

// The file chooser's filters, in "description|pattern|..." pairs.
extern const char* const kPictureFilter;
// Filter as the user-interaction seam takes it: "Description (*.a *.b);;..." in the same order.
QString QtFileFilter(const QString& filter);

class TPicturesPage final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kStripHeight = 55;
  static constexpr int kCommentsHeight = 64;

  explicit TPicturesPage(TDM_FieldData& dataModule, QWidget* parent = nullptr);
  ~TPicturesPage() override;

  // Insert (Replace false) and Replace: choose a file, copy it into the Pictures folder
  // when it lies elsewhere, point a picture record of the current field at it and show it.
  void AddPicture(bool replace);
  void DeletePicture();
  void SavePicture();

  // Shows the picture file Path (an empty Path clears the view). A file that cannot be
  // shown clears the view and is reported once, until another path is shown. False then.
  bool LoadPicture(const QString& path);

  // Where the file chooser opens next; kept for the whole run, shared by every page.
  static QString ChooserFolder();
  static void ResetChooserFolder();

  QPushButton* bitbtnInsertPicture;
  QPushButton* bitbtnReplacePicture;
  QPushButton* bitbtnSavePicture;
  QPushButton* bitbtnDeletePicture;
  TDBDateEdit* dbdtDateTaken;
  TDBNavigator* dbnPictures;
  TDBText* dbtPicturePath;
  QScrollArea* sbxPicture;
  TPictureView* imgPicture;
  QSplitter* splPicture;
  QWidget* pnlPictureComments;
  TDBMemo* dbmPictureComments;

private:
  bool AddPictureSteps(bool replace, QString& context);

  TDM_FieldData& FDataModule;
  QString FFailedPath;   // the last path whose picture could not be shown, reported already
  QString FLoadContext;  // while a new picture is being shown: the message of its failure
  QString FPreparedPath; // a picture decoded before it was recorded, shown without decoding again
  QImage FPrepared;
};
