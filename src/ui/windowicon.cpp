/*
 * Draws the icon anew for each pixel size instead of scaling one picture. Every measure is a
 * fraction of the size, so the proportions hold from 16 to 256 pixels.
 */
#include "ui/windowicon.h"

#include "runner/game/livegame.h"
#include "ui/centreschart.h"
#include "ui/palette.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <numbers>

namespace {

QPixmap drawIcon(int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap's pixels are undefined; without this the corners outside the rounded square
    // could show rubbish.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Colours::kWindow);
    painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    const QPointF centre(size / 2.0, size / 2.0);
    painter.setBrush(Colours::kEntry);
    painter.drawEllipse(centre, size * 0.2, size * 0.2);
    for (int power = 1; power <= kPowers; ++power) {
        // Power 1 sits straight above the centre, at (32, 10.24) for size 64; as y grows
        // downwards, the others follow clockwise.
        const double angle = 2 * std::numbers::pi * (power - 1) / kPowers - std::numbers::pi / 2;
        const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * (size * 0.34);
        painter.setBrush(powerColour(power));
        painter.drawEllipse(at, size * 0.1, size * 0.1);
    }
    return pixmap;
}

} // namespace

QIcon rokalIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(drawIcon(size));
    return icon;
}
