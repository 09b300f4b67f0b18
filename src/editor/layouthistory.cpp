/*
 * Turns each change to the layout into one QUndoStack command holding whole snapshots of the
 * layout from before and after. record() and beginStep() take the "before" snapshot into an open
 * step, and close() takes the "after" one, pushing a LayoutStep only when the two differ. Nested
 * record() calls and everything between beginStep() and endStep() join the step already open, and
 * held edits block user edits, undo and redo.
 */
#include "editor/layouthistory.h"

#include "editor/stemlayout.h"
#include "text/elidedtext.h"

#include <QUndoCommand>

using namespace Qt::StringLiterals;

namespace {

// A step already taken when it is pushed: the first redo finds the layout done.
class LayoutStep final : public QUndoCommand
{
public:
    LayoutStep(StemLayout &layout, StemLayout::Contents before, StemLayout::Contents after,
               const QString &caption)
        : QUndoCommand(elidedtext::elided(caption, LayoutHistory::maxCaptionLength)),
          m_layout(layout), m_before(std::move(before)), m_after(std::move(after))
    {
    }

    void undo() override { m_layout.restore(m_before); }

    // QUndoStack::push calls redo() at once; the change has already happened, so that first call
    // only clears m_taken and later redos restore the after-state.
    void redo() override
    {
        if (m_taken) {
            m_taken = false;
            return;
        }
        m_layout.restore(m_after);
    }

private:
    StemLayout &m_layout;
    StemLayout::Contents m_before;
    StemLayout::Contents m_after;
    bool m_taken = true;
};

} // namespace

struct LayoutHistory::OpenStep
{
    StemLayout::Contents before;
};

LayoutHistory::LayoutHistory(StemLayout &layout, QObject *parent)
    : QObject(parent), m_layout(layout)
{
    m_stack.setUndoLimit(stepLimit);
    connect(&m_stack, &QUndoStack::cleanChanged, this,
            [this](bool clean) { emit modifiedChanged(!clean); });
    connect(&m_stack, &QUndoStack::indexChanged, this, &LayoutHistory::stepsChanged);
}

LayoutHistory::~LayoutHistory() = default;

void LayoutHistory::record(const std::function<QString()> &change)
{
    // The change joins the open step: its caption is dropped and the outer step's caption names
    // the whole.
    if (m_depth > 0 || m_open) {
        change();
        return;
    }
    beginStep();
    ++m_depth;
    QString caption;
    try {
        caption = change();
    } catch (...) {
        // What the change did before it failed is still a step the user can undo.
        --m_depth;
        close(u"Edit"_s);
        throw;
    }
    --m_depth;
    close(caption);
}

bool LayoutHistory::recordEdit(const std::function<QString()> &change)
{
    if (m_editsHeld)
        return false;
    record(change);
    return true;
}

void LayoutHistory::holdEdits(bool held)
{
    if (held == m_editsHeld)
        return;
    m_editsHeld = held;
    emit editsHeldChanged(held);
    emit stepsChanged();
}

void LayoutHistory::beginStep()
{
    if (m_open)
        return;
    // Announced because canUndo() and canRedo() read false while a step is open.
    m_open = std::make_unique<OpenStep>(OpenStep{m_layout.contents()});
    emit stepsChanged();
}

void LayoutHistory::endStep(const QString &caption)
{
    // While record() runs, it closes the step itself with its own caption.
    if (m_depth == 0)
        close(caption);
}

void LayoutHistory::close(const QString &caption)
{
    if (!m_open)
        return;
    // Cleared before the push, so canUndo() reads true when the push's indexChanged is relayed as
    // stepsChanged.
    const std::unique_ptr<OpenStep> step = std::move(m_open);
    StemLayout::Contents after = m_layout.contents();
    if (after == step->before) {
        // Nothing is pushed, so no indexChanged follows; this re-announces the undo and redo that
        // beginStep() hid.
        emit stepsChanged();
        return;
    }
    m_stack.push(new LayoutStep(m_layout, std::move(step->before), std::move(after), caption));
}

void LayoutHistory::undo()
{
    if (canUndo())
        m_stack.undo();
}

void LayoutHistory::redo()
{
    if (canRedo())
        m_stack.redo();
}
