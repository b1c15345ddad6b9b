#pragma once
// What the panels share of their look and of their lists: the colours of the form design, a
// fixed-pitch font for the lists, rows of buttons, access keys, labels that name their boxes
// for screen readers, and the selected line of a list.

#include <functional>
#include <initializer_list>
#include <utility>

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace rach {

// A panel of the window: raised, teal, its labels white.
void PaintPanel(QFrame& panel);
// The sunken green frame around a panel's list and boxes.
void PaintInset(QFrame& frame);
// The silver background of the boxes one types in.
void PaintBoxes(std::initializer_list<QWidget*> boxes);

QFont PixelFont(const QFont& base, int pixels, bool bold = false);
// The lists' font: fixed-pitch, so that their columns line up; Courier New, or the first
// fixed-pitch font there is where it is missing.
QFont ListFont();
// The family ListFont takes among the installed ones, given the font the system names as fixed
// (Wine names a proportional one).
QString ListFontFamily(const QStringList& families, const QFont& systemFixed);

// Names and parents the widgets, in the order given.
void Place(QWidget& parent, std::initializer_list<std::pair<QWidget*, const char*>> widgets);
// A row of buttons at their own width: a wide window widens the lists and the boxes, not them.
void LayButtonRow(QHBoxLayout& layout, QWidget& row, std::initializer_list<QPushButton*> buttons);
// Tab goes from each widget to the next.
void ChainTabOrder(std::initializer_list<QWidget*> widgets);

// Marks the access key of a button: the first letter of its caption that is given.
void SetAccessKey(QAbstractButton& button, QChar letter);
// The label names its box: its buddy, and the box's name for screen readers.
void NameBox(QLabel& label, QWidget& box);

// changed runs whenever the list's selection may have changed, refilled lists included (a
// handler blocks the list's own signals while it refills it, not its models').
void WatchSelection(QListWidget& list, QObject& context, const std::function<void()>& changed);
// The watch ends: a list being destroyed still reports its rows removed.
void EndWatch(QListWidget& list, QObject& context);

// The list box's selected line, -1 when none.
int SelectedRow(const QListWidget& list);
// Selects a line (-1: none) without running the list's click handler.
void SelectRowQuietly(QListWidget& list, int row);

}  // namespace rach
