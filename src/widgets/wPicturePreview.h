// A preview of the selected picture beside a file chooser.
#pragma once

#include <QLabel>

class QFileDialog;

// Shows the picture of a file upright and shrunk to fit (its shape kept), with its size in
// pixels as tool tip; a file that is no picture leaves it blank.
class TPicturePreview : public QLabel {
  Q_OBJECT
public:
  static constexpr int kSide = 180;
  explicit TPicturePreview(QWidget* parent = nullptr);
  void ShowFile(const QString& path);
};

// True when every pattern of a chooser filter ("Name (*.a *.b);;...") names a picture file.
bool IsPictureFilter(const QString& filter);

// Puts a preview beside the list of Dialog (switched to Qt's own dialog, which has room
// for it) that follows the file under the cursor.
TPicturePreview* AttachPicturePreview(QFileDialog& dialog);
