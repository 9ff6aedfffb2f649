/*
 * A label that previews picture files beside a file chooser, plus a check for whether a chooser
 * filter lists only pictures. AttachPicturePreview places the label in a Qt file dialog and sends
 * currentChanged to ShowFile. ShowFile loads the file through LoadPictureFile at the preview's
 * side length and shows it.
 */
#include "wPicturePreview.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPixmap>
#include <QRegularExpression>

#include "wPictureLoader.h"

TPicturePreview::TPicturePreview(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("lblPicturePreview"));
  setAccessibleName(QStringLiteral("Preview"));
  setFixedWidth(kSide + 8);
  setMinimumHeight(kSide + 24);
  setAlignment(Qt::AlignCenter);
  setFrameShape(QFrame::StyledPanel);
}

void TPicturePreview::ShowFile(const QString& path) {
  // Cleared first, so a failed load leaves the label blank rather than showing the previous file.
  clear();
  setToolTip(QString());
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  // A square kSide fill lets a JPEG decode at the smallest scale that still covers the preview.
  const TPictureLoad load = LoadPictureFile(path, QSize(kSide, kSide));
  if (load.Image.isNull()) return;
  setPixmap(QPixmap::fromImage(load.Image.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  // FullSize is the stored size, so it is swapped for orientations 5 to 8 to show the upright
  // dimensions.
  const QSize size = load.Orientation >= 5 ? load.FullSize.transposed() : load.FullSize;
  setToolTip(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
}

bool IsPictureFilter(const QString& filter) {
  static const QStringList pictures = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("bmp"),
                                       QStringLiteral("ico"), QStringLiteral("emf"), QStringLiteral("wmf"),
                                       QStringLiteral("png"), QStringLiteral("gif")};
  static const QRegularExpression patterns(QStringLiteral("\\(([^)]*)\\)"));
  int found = 0;
  for (const QString& entry : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
    const QRegularExpressionMatch match = patterns.match(entry);
    // An entry with no parenthesised pattern list makes the whole filter false.
    if (!match.hasMatch()) return false;
    for (const QString& pattern : match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      // The extension is lowered, so "*.JPG" passes, while "*" or "*.txt" fails the filter.
      if (!pattern.startsWith(QLatin1String("*.")) || !pictures.contains(pattern.mid(2).toLower())) return false;
      ++found;
    }
  }
  // A filter with no patterns at all is false.
  return found > 0;
}

TPicturePreview* AttachPicturePreview(QFileDialog& dialog) {
  // A native dialog has no Qt layout to add the preview to.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  auto* preview = new TPicturePreview(&dialog);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &TPicturePreview::ShowFile);
  return preview;
}
