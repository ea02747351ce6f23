/*
 * Wraps an icon in an engine that decides at drawing time whether to show it as it is or with its
 * lightness turned over. On a light palette the engine hands through the wrapped icon's pixmap. On
 * a dark one it looks in QPixmapCache, and on a miss measures the pixmap with IsMostlyDark,
 * converts it if needed and stores the result.
 */
#include "widgets/themed_icon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>

#include "widgets/theme_colours.h"

namespace {

// Below this mean lightness (0 to 255, weighted by opacity) an icon counts as dark.
constexpr int kDarkIcon = 110;

// The image with every pixel's lightness turned over, hue, saturation and opacity kept.
QImage LightnessTurnedOver(QImage image) {
  // ARGB32 holds 32-bit pixels whose colour is not multiplied by opacity, so the cast to QRgb
  // below fits and a half transparent pixel shows its true lightness.
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QColor colour = QColor::fromRgba(line[x]);
      if (colour.alpha() == 0) continue;
      // Black becomes white, and a lightness of 0.2 becomes 0.8. Greys report a hue of -1, which
      // fromHslF accepts.
      const QColor turned = QColor::fromHslF(colour.hslHueF(), colour.hslSaturationF(),
                                             1.0 - colour.lightnessF(), colour.alphaF());
      line[x] = turned.rgba();
    }
  }
  return image;
}

class TPaletteAwareIconEngine final : public QIconEngine {
 public:
  explicit TPaletteAwareIconEngine(const QIcon& icon) : theme_(icon) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pixmap = theme_.pixmap(size, mode, state);
    if (pixmap.isNull() || !IsDarkPalette(QGuiApplication::palette())) return pixmap;
    // Mode and state are part of the key because the wrapped icon may look different in each, and
    // the size is that of the pixmap received, not the one asked for.
    const QString key = QStringLiteral("talvenix-dark-icon:%1:%2x%3:%4:%5")
                            .arg(theme_.cacheKey())
                            .arg(pixmap.width())
                            .arg(pixmap.height())
                            .arg(int(mode))
                            .arg(int(state));
    QPixmap turned;
    if (QPixmapCache::find(key, &turned)) return turned;
    const QImage image = pixmap.toImage();
    // An icon that is light already is stored unchanged, so its pixels are not measured again
    // while the entry lasts.
    turned = IsMostlyDark(image) ? QPixmap::fromImage(LightnessTurnedOver(image)) : pixmap;
    turned.setDevicePixelRatio(pixmap.devicePixelRatio());
    QPixmapCache::insert(key, turned);
    return turned;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // A 16 by 16 rectangle at ratio 2 asks for 32 by 32 pixels, and marking the result with ratio
    // 2 makes it cover 16 by 16 again.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
    drawn.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect.topLeft(), drawn);
  }

  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return theme_.actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return theme_.availableSizes(mode, state);
  }
  QString iconName() override { return theme_.name(); }
  bool isNull() override { return theme_.isNull(); }
  QString key() const override { return QStringLiteral("TPaletteAwareIconEngine"); }
  QIconEngine* clone() const override { return new TPaletteAwareIconEngine(*this); }

 private:
  QIcon theme_;
};

}  // namespace

// A mean weighted by opacity, so faint edges count little: one opaque black pixel and one white
// pixel at opacity 0.1 average about 23, which is dark. An empty or fully transparent image has no
// weight and is not dark, which also avoids dividing by zero.
bool IsMostlyDark(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  double lightness = 0;
  double opacity = 0;
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      const QColor colour = QColor::fromRgba(line[x]);
      lightness += colour.lightness() * colour.alphaF();
      opacity += colour.alphaF();
    }
  }
  return opacity > 0 && lightness / opacity < kDarkIcon;
}

// The QIcon takes ownership of the engine.
QIcon PaletteAwareIcon(const QIcon& icon) { return QIcon(new TPaletteAwareIconEngine(icon)); }

QIcon ThemedIcon(const QString& name) {
  // The theme's lookup also falls back to a shorter name ("document-save" for
  // "document-save-all"), which hasThemeIcon does not.
  const QIcon icon = QIcon::fromTheme(name);
  return icon.isNull() ? QIcon() : PaletteAwareIcon(icon);
}
