#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <memory>

class StemLayout;

// The user's changes to the layout, each one step that is undone and redone whole, and
// whether the layout differs from the file it was last loaded from or saved to (or,
// before either, from the empty layout).
class LayoutHistory final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LayoutHistory)

public:
    // Enough for an afternoon's work; a step keeps two copies of the table.
    static constexpr int stepLimit = 200;
    // A caption names a file or a stem, either of which a file can make endless; the
    // Edit menu shows no more than this.
    static constexpr int maxCaptionLength = 80;

    explicit LayoutHistory(StemLayout &layout, QObject *parent = nullptr);
    ~LayoutHistory() override;

    // Runs one change by the user as one step; `change` returns the step's caption, as
    // "Add Dx". A change made within another step belongs to that step, and one that
    // leaves the layout as it was is no step at all.
    void record(const std::function<QString()> &change);
    // record() for an edit by the user; false, changing nothing, while edits are held.
    bool recordEdit(const std::function<QString()> &change);
    // A transfer reads the table at every step: while it runs the user's edits, undo and
    // redo wait. The units' replies still go through record().
    void holdEdits(bool held);
    bool editsHeld() const { return m_editsHeld; }
    // The same for a change that takes many events, as a read from the units: from
    // begin to end, everything that happens to the layout is one step.
    void beginStep();
    void endStep(const QString &caption);

    // Not while a step over many events is open.
    bool canUndo() const { return !m_open && !m_editsHeld && m_stack.canUndo(); }
    bool canRedo() const { return !m_open && !m_editsHeld && m_stack.canRedo(); }
    QString undoText() const { return m_stack.undoText(); }
    QString redoText() const { return m_stack.redoText(); }
    void undo();
    void redo();

    bool modified() const { return !m_stack.isClean(); }
    // The layout now equals its file: it was just saved or loaded.
    void markUnmodified() { m_stack.setClean(); }
    // No state the steps lead to equals the file.
    void markDiffersFromFile() { m_stack.resetClean(); }

signals:
    void modifiedChanged(bool modified);
    // What undo and redo would do has changed.
    void stepsChanged();
    void editsHeldChanged(bool held);

private:
    struct OpenStep;

    void close(const QString &caption);

    StemLayout &m_layout;
    QUndoStack m_stack;
    std::unique_ptr<OpenStep> m_open;
    int m_depth = 0;
    bool m_editsHeld = false;
};
