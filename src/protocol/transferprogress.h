#pragma once

#include <QString>

// How far a transfer has come, in the words the main window shows beside its wheel and
// the tool after its bar.
namespace transferprogress {

// "message 120 of 289, about 8 s left": `sent` is the number of the message that went out
// last, counted from 1, of `total`; the time left is rounded up to whole seconds. Empty
// before the first message.
QString text(int sent, int total, qint64 msLeft);

} // namespace transferprogress
