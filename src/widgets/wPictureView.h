// The picture view: a fixed-size area in which one picture is drawn stretched to fill it.
#pragma once

#include <QImage>
#include <QWidget>

class TPictureView : public QWidget {
  Q_OBJECT
public:
  static constexpr int kWidth = 535;
  static constexpr int kHeight = 321;

  explicit TPictureView(QWidget* parent = nullptr);

  void SetPicture(const QImage& picture);
  void Clear();
  const QImage& Picture() const { return FPicture; }
  bool IsEmpty() const { return FPicture.isNull(); }
  // The size, in device pixels, a picture is stretched to.
  QSize FillSize() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QImage FPicture;
  QImage FScaled;  // FPicture at FillSize, made once per picture
};
