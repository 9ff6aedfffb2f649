#include "wPicturePreview.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPixmap>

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
  clear();
  setToolTip(QString());
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  const TPictureLoad load = LoadPictureFile(path, QSize(kSide, kSide));
  if (load.Image.isNull()) return;
  setPixmap(QPixmap::fromImage(load.Image.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  const QSize size = load.Orientation >= 5 ? load.FullSize.transposed() : load.FullSize;
  setToolTip(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
}

TPicturePreview* AttachPicturePreview(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  auto* preview = new TPicturePreview(&dialog);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview, &TPicturePreview::ShowFile);
  return preview;
}
