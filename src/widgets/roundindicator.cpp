#include "widgets/roundindicator.h"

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
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(m_fill);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
