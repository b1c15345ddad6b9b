#pragma once
// Long work (a save, a generation, reading a large file) runs beside the window's thread, so the
// window keeps painting. Past about 200 ms the cursor shows that the program is busy; past a
// second a box says what it is doing. Clicks and keys wait until the work is done.
//
// One action of the user may take several such steps (Generuj rachowniki: the save, then the
// pages). Steps that follow each other without the window's own event loop between them are
// one busy stretch: the delays count from the first step's start, and the cursor and the box,
// once shown, stay until the window is back in its event loop (or a question opens), never an
// arrow between two steps.

#include <functional>

#include <QString>
#include <QWidget>

namespace rach {

// Runs work to its end and returns then; an exception of the work is thrown again here. The work
// must not touch widgets. window (may be null) is the parent of the box.
void RunWithFeedback(QWidget* window, const QString& doing, const std::function<void()>& work);

}  // namespace rach
