#include "widgets/roundindicator.h"

#include "widgets/readablecolour.h"

#include <QPainter>

RoundIndicator::RoundIndicator(QWidget *parent) : QWidget(parent)
{
    setFixedSize(diameter, diameter);
}

void RoundIndicator::setFillColor(const QColor &color)
{
    if (color == m_fill)
        return;
    m_fill = color;
    update();
}

void RoundIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(outlineColor(), 1));
    painter.setBrush(m_fill);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

QColor RoundIndicator::outlineColor() const
{
    // Black where it shows; on a dark background a grey that still marks the lamp's edge.
    return ReadableColour::on(palette().color(backgroundRole()), Qt::black);
}
