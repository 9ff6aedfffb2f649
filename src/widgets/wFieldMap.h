// The farm map: every field with a boundary drawn in a local projection centred on the
// farm, filled by its crop (hatched without one), labelled with its name; the current
// field outlined. The wheel zooms at the cursor, dragging pans, a click picks a field.
#pragma once

#include <vector>

#include <QHash>
#include <QPainterPath>
#include <QStringList>
#include <QTransform>
#include <QWidget>

#include "pFarmBoundaries.h"

class TFieldMap final : public QWidget {
  Q_OBJECT
public:
  explicit TFieldMap(QWidget* parent = nullptr);

  // The fields to draw (those without a boundary are left out) and their crops; the view
  // shows them all. Each crop is coloured by its place in AllCrops (every crop of the farm),
  // so that a crop keeps its colour from year to year.
  void SetFields(const std::vector<TFieldBoundary>& fields);
  void SetCrops(const QHash<qint64, QString>& crops, const QStringList& allCrops);
  void SetCurrentField(qint64 fieldID);
  qint64 CurrentField() const { return FCurrent; }

  void ZoomToAll();
  void ZoomToField(qint64 fieldID);
  // Zooms by Factor (>1 in) keeping the map point under At where it is.
  void ZoomAt(const QPointF& at, double factor);
  void PanBy(const QPointF& delta);

  // The field drawn at a point of the widget, 0 for none.
  qint64 FieldAt(const QPointF& at) const;
  // Where a field's label sits in the widget (its centre), for tests and tools.
  QPointF FieldPoint(qint64 fieldID) const;
  int FieldCount() const { return int(FFields.size()); }

  // The crops of the legend in order, and the colour of each; "no crop" is hatched.
  QStringList LegendCrops() const { return FLegend; }
  QColor CropColor(const QString& crop) const;

  // Draws the map with its legend into Target of Painter (an image, a printer page): the
  // whole farm fitted to Target.
  void Render(QPainter& painter, const QRectF& target) const;

signals:
  void FieldClicked(qint64 fieldID);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  struct TMapField {
    qint64 ID = 0;
    QString Name;
    QPainterPath Path;  // metres east / north of the farm's centre
    QRectF Bounds;
    QPointF Label;      // a point inside the field for its name
  };
  // Map metres to widget pixels for a view showing Area in Target (north up).
  static QTransform FitTransform(const QRectF& area, const QRectF& target);
  void Draw(QPainter& painter, const QTransform& view, const QRectF& target) const;
  void DrawLegend(QPainter& painter, const QRectF& target) const;
  QRectF AllBounds() const;

  std::vector<TMapField> FFields;
  QHash<qint64, size_t> FIndex;
  QHash<qint64, QString> FCrops;
  QStringList FLegend;
  QStringList FAllCrops;
  qint64 FCurrent = 0;
  QTransform FView;
  bool FViewSet = false;
  QPointF FPressAt;
  QPointF FLastDrag;
  bool FDragged = false;
  bool FPressed = false;
};
