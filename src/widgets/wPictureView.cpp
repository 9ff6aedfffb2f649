/*
 * A fixed-size widget that stretches one picture to fill it. The picture is scaled once at
 * device-pixel size and cached, so each paint only draws that cached copy.
 */
#include "wPictureView.h"

#include <QPainter>

TPictureView::TPictureView(QWidget* parent) : QWidget(parent) {
  setFixedSize(kWidth, kHeight);
  setAccessibleName(QStringLiteral("Picture"));
}

QSize TPictureView::FillSize() const {
  const qreal ratio = devicePixelRatioF();
  return QSize(qRound(kWidth * ratio), qRound(kHeight * ratio));
}

void TPictureView::SetPicture(const QImage& picture) {
  FPicture = picture;
  FScaled = picture.isNull() ? QImage()
                             : picture.scaled(FillSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // The cache is then drawn one to one into the logical rect.
  FScaled.setDevicePixelRatio(devicePixelRatioF());
  update();
}

void TPictureView::Clear() { SetPicture(QImage()); }

void TPictureView::paintEvent(QPaintEvent*) {
  if (FScaled.isNull()) return;
  QPainter painter(this);
  painter.drawImage(rect(), FScaled);
}
