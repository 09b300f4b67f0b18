#pragma once

#include <QColor>
#include <QWidget>

// A round lamp with a black border whose fill shows a state, such as a unit being
// connected.
class RoundIndicator final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RoundIndicator)

public:
    static constexpr int diameter = 20;

    explicit RoundIndicator(QWidget *parent = nullptr);

    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor &color);

    // The border: black, or lighter where black would not stand out from the window.
    QColor outlineColor() const;

    QSize sizeHint() const override { return {diameter, diameter}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill{Qt::white};
};
