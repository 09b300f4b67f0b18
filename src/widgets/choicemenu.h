#pragma once

#include <QComboBox>

// A pop-up menu whose rows the program sets: only the user's pick of another row is
// reported, never the program's own filling or selecting, nor a pick of the row that
// is already chosen.
class ChoiceMenu final : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChoiceMenu)

public:
    explicit ChoiceMenu(QWidget *parent = nullptr);

    // Replaces the rows and shows row `selected` as chosen, none for -1.
    void setRows(const QStringList &rows, int selected);

signals:
    void chosen(int row);

private:
    void activate(int row);

    int m_chosen = -1;
};
