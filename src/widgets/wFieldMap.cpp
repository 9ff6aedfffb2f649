/*
 * Draws field boundaries as painter paths in metres around the farm's centre and maps them to
 * pixels through one view transform, FView. SetFields projects each boundary once and builds the
 * ID-to-index hash, and SetCrops fixes the legend and the colours. Painting, hit testing and label
 * lookup then all go through FView. Zooming, panning and resizing only replace FView and leave the
 * projected paths untouched, while Render draws with its own fitted transform, so exporting never
 * disturbs the on-screen view. The press point, the last drag point and the dragged flag separate
 * a click, which emits FieldClicked, from a drag, which pans.
 */
#include "wFieldMap.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {

// Pixels kept clear on each side of the target when fitting, so the fitted area spans the target
// less 24 pixels across and 24 down.
constexpr double kMargin = 12;
// One wheel notch or one +/- key press zooms by this factor: two notches give 1.5625, and one
// notch back gives 0.8.
constexpr double kZoomStep = 1.25;

// Projects each vertex to metres east and north, then appends the first point again so the polygon
// is closed; an empty ring gives an empty polygon.
QPolygonF ProjectRing(const TRing& ring, const TLocalProjection& projection) {
  QPolygonF polygon;
  polygon.reserve(qsizetype(ring.size()) + 1);
  for (const TLonLat& p : ring) {
    double east = 0, north = 0;
    projection.Forward(p, east, north);
    polygon << QPointF(east, north);
  }
  if (!polygon.isEmpty()) polygon << polygon.front();
  return polygon;
}

// A point well inside the largest part: the centre of its bounds when it lies inside,
// else the middle of the widest horizontal run through that centre.
QPointF LabelPoint(const QPainterPath& part) {
  const QRectF bounds = part.boundingRect();
  if (part.contains(bounds.center())) return bounds.center();
  // The fallback scans a 15 by 15 grid of interior points row by row, starting at the smallest y,
  // and returns the first point inside the path.
  for (int i = 1; i < 16; ++i) {
    const double y = bounds.top() + bounds.height() * i / 16.0;
    for (int j = 1; j < 16; ++j) {
      const QPointF p(bounds.left() + bounds.width() * j / 16.0, y);
      if (part.contains(p)) return p;
    }
  }
  // When no grid point falls inside, the bounds' centre is returned even though the path does not
  // contain it.
  return bounds.center();
}

}  // namespace

// Strong focus lets the arrow, +/- and Home keys reach keyPressEvent. With mouse tracking off,
// move events arrive only while a button is held. Opaque painting fits because Draw fills the
// whole rect.
TFieldMap::TFieldMap(QWidget* parent) : QWidget(parent) {
  setMinimumSize(200, 150);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setToolTip(QStringLiteral("The fields with a boundary. Click a field to make it current; the wheel zooms, dragging "
                            "moves the map"));
  setAccessibleName(QStringLiteral("Map of the fields"));
  setAccessibleDescription(toolTip());
}

void TFieldMap::SetFields(const std::vector<TFieldBoundary>& fields) {
  FFields.clear();
  FIndex.clear();
  // The farm's centre: the middle of the bounds of every vertex.
  double minLon = 1e9, maxLon = -1e9, minLat = 1e9, maxLat = -1e9;
  // Only outer rings count toward the centre. With no vertex at all the extremes stay at plus or
  // minus 1e9, and the centre works out as (0, 0).
  for (const TFieldBoundary& f : fields)
    for (const TPolygonPart& part : f.Geometry)
      for (const TLonLat& p : part.Outer) {
        minLon = std::min(minLon, p.Lon);
        maxLon = std::max(maxLon, p.Lon);
        minLat = std::min(minLat, p.Lat);
        maxLat = std::max(maxLat, p.Lat);
      }
  // All fields share this one projection, so their paths live in one coordinate system.
  const TLocalProjection projection({(minLon + maxLon) / 2, (minLat + maxLat) / 2});
  for (const TFieldBoundary& f : fields) {
    // Fields with no geometry get no entry in FFields or FIndex, so FieldAt and FieldPoint cannot
    // return them.
    if (f.Geometry.empty()) continue;
    TMapField m;
    m.ID = f.FieldID;
    m.Name = f.FieldName;
    // Odd-even fill lets each hole ring cut a gap in its outer ring whichever way the rings wind.
    m.Path.setFillRule(Qt::OddEvenFill);
    double largest = -1;
    for (const TPolygonPart& part : f.Geometry) {
      QPainterPath outer;
      outer.addPolygon(ProjectRing(part.Outer, projection));
      const QRectF b = outer.boundingRect();
      // The label goes in the part with the largest bounding box. For example, a 400 by 300 m part
      // beats a 500 by 100 m part (120 000 against 50 000 square metres).
      if (b.width() * b.height() > largest) {
        largest = b.width() * b.height();
        m.Label = LabelPoint(outer);
      }
      m.Path.addPolygon(ProjectRing(part.Outer, projection));
      for (const TRing& hole : part.Holes) m.Path.addPolygon(ProjectRing(hole, projection));
    }
    m.Bounds = m.Path.boundingRect();
    // The size before push_back is the new element's index. A repeated ID replaces the earlier
    // mapping, while both entries stay in FFields.
    FIndex.insert(m.ID, FFields.size());
    FFields.push_back(std::move(m));
  }
  // Each new set of fields resets the view to show all of them, dropping any zoom or pan.
  ZoomToAll();
}

void TFieldMap::SetCrops(const QHash<qint64, QString>& crops, const QStringList& allCrops) {
  FCrops = crops;
  FAllCrops = allCrops;
  QStringList legend;
  // The legend lists each distinct non-empty crop of the drawn fields once, sorted
  // case-insensitively. Crops of fields without a boundary are left out.
  for (const TMapField& f : FFields) {
    const QString crop = FCrops.value(f.ID);
    if (!crop.isEmpty() && !legend.contains(crop)) legend << crop;
  }
  legend.sort(Qt::CaseInsensitive);
  FLegend = legend;
  update();
}

QColor TFieldMap::CropColor(const QString& crop) const {
  if (crop.isEmpty()) return QColor(Qt::white);
  qsizetype at = FAllCrops.indexOf(crop);
  // A crop missing from AllCrops but present in the legend takes an index after the whole of
  // AllCrops, so it never shares an index with a listed crop. A crop in neither list is white,
  // like a field without a crop.
  if (at < 0) {
    const qsizetype inLegend = FLegend.indexOf(crop);
    if (inLegend < 0) return QColor(Qt::white);
    at = FAllCrops.size() + inLegend;
  }
  // Hues spread by the golden angle: neighbours in the legend stay far apart.
  const int hue = int(std::fmod(30.0 + 137.508 * double(at), 360.0));
  // Index 0 gives hue 30, 1 gives 167, 2 gives 305 and 3 gives 82 (442.5 wrapped). Saturation and
  // value are fixed, so only the hue tells crops apart.
  return QColor::fromHsv(hue, 150, 225);
}

void TFieldMap::SetCurrentField(qint64 fieldID) {
  // Returning early skips a repaint when the field does not change.
  if (FCurrent == fieldID) return;
  FCurrent = fieldID;
  update();
}

QRectF TFieldMap::AllBounds() const {
  QRectF all;
  // The loop starts from a null rect; with no fields the result stays null, and FitTransform then
  // takes its empty-area branch.
  for (const TMapField& f : FFields) all = all.isNull() ? f.Bounds : all.united(f.Bounds);
  return all;
}

QTransform TFieldMap::FitTransform(const QRectF& area, const QRectF& target) {
  const QRectF inner = target.adjusted(kMargin, kMargin, -kMargin, -kMargin);
  // For an empty area (no fields, or a single point) or a target too small for the margins, the
  // scale stays 1. Only the area's centre is moved to the target's centre, flipped north up.
  if (area.isEmpty() || inner.isEmpty()) {
    QTransform t;
    t.translate(target.center().x(), target.center().y());
    t.scale(1, -1);
    t.translate(-area.center().x(), -area.center().y());
    return t;
  }
  // The smaller ratio keeps the whole area visible. Example: a 1000 by 500 m area in an 800 by 600
  // px widget gives an inner rect of 776 by 576, so the scale is min(0.776, 1.152) = 0.776 px per
  // metre.
  const double scale = std::min(inner.width() / area.width(), inner.height() / area.height());
  QTransform t;
  t.translate(inner.center().x(), inner.center().y());
  t.scale(scale, -scale);  // north up
  // QTransform applies the last call to a point first: the area is centred on the origin, then
  // scaled and flipped, then moved to the inner rect's centre.
  t.translate(-area.center().x(), -area.center().y());
  return t;
}

void TFieldMap::ZoomToAll() {
  // The fit uses the widget's current size, which is why resizeEvent calls it again.
  FView = FitTransform(AllBounds(), QRectF(rect()));
  FViewSet = true;
  update();
}

void TFieldMap::ZoomToField(qint64 fieldID) {
  const auto at = FIndex.find(fieldID);
  if (at == FIndex.end()) return;
  // The field's bounds grow by a quarter on each side, so a 200 by 100 m field is fitted as a 300
  // by 150 m area.
  const QRectF bounds = FFields[*at].Bounds;
  // A little of the neighbourhood around the field.
  FView = FitTransform(bounds.adjusted(-bounds.width() * 0.25, -bounds.height() * 0.25, bounds.width() * 0.25,
                                       bounds.height() * 0.25),
                       QRectF(rect()));
  update();
}

void TFieldMap::ZoomAt(const QPointF& at, double factor) {
  QTransform zoom;
  zoom.translate(at.x(), at.y());
  zoom.scale(factor, factor);
  zoom.translate(-at.x(), -at.y());
  // Multiplying on the right applies the zoom after FView, in widget pixels. The pixel At is
  // therefore a fixed point: the map point under it before the zoom is still under it afterwards.
  FView = FView * zoom;
  update();
}

void TFieldMap::PanBy(const QPointF& delta) {
  // Delta is in pixels and is applied after the view, so the map moves exactly with the mouse at
  // any zoom.
  FView = FView * QTransform::fromTranslate(delta.x(), delta.y());
  update();
}

qint64 TFieldMap::FieldAt(const QPointF& at) const {
  bool invertible = false;
  const QPointF p = FView.inverted(&invertible).map(at);
  if (!invertible) return 0;
  // The search starts from the last field, the one painted on top, so overlapping fields resolve
  // to the visible one. The bounds test is a cheap reject before the path test. A field whose ID
  // is 0 looks the same as no field.
  for (auto f = FFields.rbegin(); f != FFields.rend(); ++f)
    if (f->Bounds.contains(p) && f->Path.contains(p)) return f->ID;
  return 0;
}

QPointF TFieldMap::FieldPoint(qint64 fieldID) const {
  const auto at = FIndex.find(fieldID);
  // An unknown ID gives (-1, -1), a point outside the widget.
  return at == FIndex.end() ? QPointF(-1, -1) : FView.map(FFields[*at].Label);
}

void TFieldMap::Draw(QPainter& painter, const QTransform& view, const QRectF& target) const {
  painter.fillRect(target, QColor(250, 250, 245));
  painter.setClipRect(target);
  // The map-space rect that Target shows, used to skip fields that lie off screen.
  const QRectF visible = view.inverted().mapRect(target);
  QPen outline(QColor(60, 60, 60));
  outline.setWidthF(1);
  const QFontMetricsF metrics(painter.font());
  const TMapField* current = nullptr;
  for (const TMapField& f : FFields) {
    if (!visible.intersects(f.Bounds)) continue;
    const QPainterPath path = view.map(f.Path);
    const QString crop = FCrops.value(f.ID);
    painter.setPen(outline);
    // A field without a crop is painted twice: first with a white fill, then with the grey
    // diagonal hatch over it, matching the "No crop" swatch in the legend.
    if (crop.isEmpty()) {
      painter.setBrush(Qt::white);
      painter.drawPath(path);
      painter.setBrush(QBrush(QColor(120, 120, 120), Qt::BDiagPattern));
    } else {
      painter.setBrush(CropColor(crop));
    }
    painter.drawPath(path);
    if (f.ID == FCurrent) current = &f;
  }
  // Names where they fit.
  painter.setPen(Qt::black);
  // Names are drawn in a second pass so no later field's fill covers an earlier label. A name is
  // skipped when it is wider or taller than the field's on-screen bounding box.
  for (const TMapField& f : FFields) {
    if (!visible.intersects(f.Bounds)) continue;
    const QRectF box = view.mapRect(f.Bounds);
    const double width = metrics.horizontalAdvance(f.Name);
    if (width > box.width() || metrics.height() > box.height()) continue;
    const QPointF at = view.map(f.Label);
    // The text is centred horizontally on the label point, with its baseline half an ascent below
    // it, so it sits roughly centred vertically.
    painter.drawText(QPointF(at.x() - width / 2, at.y() + metrics.ascent() / 2), f.Name);
  }
  // The current field's 3 px red outline is drawn last, on top of every fill and name.
  if (current) {
    QPen pen(QColor(220, 0, 0));
    pen.setWidthF(3);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(view.map(current->Path));
  }
  painter.setClipping(false);
}

void TFieldMap::DrawLegend(QPainter& painter, const QRectF& target) const {
  const QFontMetricsF metrics(painter.font());
  // Each legend row is one font height plus 4 pixels, and each swatch is a square one font height
  // wide.
  const double line = metrics.height() + 4;
  const double swatch = metrics.height();
  QStringList entries = FLegend;
  // "No crop" is always the last row, white with the hatch, like fields without a crop.
  entries << QStringLiteral("No crop");
  double width = 0;
  for (const QString& e : entries) width = std::max(width, metrics.horizontalAdvance(e));
  // The box's right edge lands 8 px inside the target's right edge: (right − width − swatch − 24)
  // + (width + swatch + 16).
  const QRectF box(target.right() - width - swatch - 24, target.top() + 8, width + swatch + 16, line * entries.size() + 8);
  painter.setPen(QColor(90, 90, 90));
  painter.setBrush(QColor(255, 255, 255, 230));
  painter.drawRect(box);
  for (int i = 0; i < entries.size(); ++i) {
    const QRectF sw(box.left() + 6, box.top() + 6 + i * line, swatch, swatch);
    const bool none = i == entries.size() - 1;
    painter.setPen(QColor(60, 60, 60));
    painter.setBrush(none ? QBrush(Qt::white) : QBrush(CropColor(entries[i])));
    painter.drawRect(sw);
    if (none) {
      painter.setBrush(QBrush(QColor(120, 120, 120), Qt::BDiagPattern));
      painter.drawRect(sw);
    }
    painter.setPen(Qt::black);
    painter.drawText(QPointF(sw.right() + 6, sw.top() + metrics.ascent()), entries[i]);
  }
}

void TFieldMap::Render(QPainter& painter, const QRectF& target) const {
  // save and restore hand the caller's painter back with its own render hints, pen, brush and
  // clip.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Render fits the whole farm to Target itself instead of using FView, so an export shows every
  // field whatever the screen's zoom.
  Draw(painter, FitTransform(AllBounds(), target), target);
  DrawLegend(painter, target);
  painter.restore();
}

void TFieldMap::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Draw(painter, FView, QRectF(rect()));
  // Draw has already filled the background, and the hint is shown in place of the legend.
  if (FFields.empty()) {
    painter.setPen(Qt::darkGray);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("No field has a boundary yet.\nUse Utilities > Import Field Boundaries... to add them."));
    return;
  }
  DrawLegend(painter, QRectF(rect()));
}

void TFieldMap::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Every resize refits the view to all fields, so any zoom or pan is lost.
  ZoomToAll();
}

void TFieldMap::wheelEvent(QWheelEvent* event) {
  // An angleDelta of 120 is one notch. Smaller touchpad deltas give fractional steps; for example,
  // 60 zooms by 1.25^0.5, about 1.118.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0) ZoomAt(event->position(), std::pow(kZoomStep, steps));
  event->accept();
}

void TFieldMap::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  FPressed = true;
  FDragged = false;
  FPressAt = FLastDrag = event->position();
}

void TFieldMap::mouseMoveEvent(QMouseEvent* event) {
  if (!FPressed) return;
  // A move of less than 4 px (Manhattan length) from the press still counts as a click. Once past
  // that, the press stays a drag until release.
  if (!FDragged && (event->position() - FPressAt).manhattanLength() < 4) return;
  FDragged = true;
  setCursor(Qt::ClosedHandCursor);
  // Each move pans by the distance since the previous event, not since the press, so each step is
  // applied only once.
  PanBy(event->position() - FLastDrag);
  FLastDrag = event->position();
}

void TFieldMap::mouseReleaseEvent(QMouseEvent* event) {
  if (!FPressed || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  FPressed = false;
  unsetCursor();
  // A drag never picks a field.
  if (FDragged) return;
  if (const qint64 id = FieldAt(event->position())) emit FieldClicked(id);
}

void TFieldMap::keyPressEvent(QKeyEvent* event) {
  const double step = 40;
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: ZoomAt(QRectF(rect()).center(), kZoomStep); break;
    case Qt::Key_Minus: ZoomAt(QRectF(rect()).center(), 1 / kZoomStep); break;
    // The arrow keys move the map 40 pixels the other way, so Left brings more of the west into
    // view.
    case Qt::Key_Left: PanBy({step, 0}); break;
    case Qt::Key_Right: PanBy({-step, 0}); break;
    case Qt::Key_Up: PanBy({0, step}); break;
    case Qt::Key_Down: PanBy({0, -step}); break;
    case Qt::Key_Home: ZoomToAll(); break;
    default: QWidget::keyPressEvent(event);
  }
}
