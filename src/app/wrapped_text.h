#pragma once
// A message's text that wraps at blanks and, where one word (a long path) is wider than the
// line, inside the word: a message box's own label lets such a word run off the box and the
// screen, with its buttons.

#include <QMessageBox>
#include <QString>
#include <QTextDocument>
#include <QWidget>

namespace rach {

class WrappedText : public QWidget {
public:
    WrappedText(const QString& text, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The widest line: about seventy characters, as a message box's own width allows.
    int LineWidth() const;
    void LayOut(int width) const;

    mutable QTextDocument document_;
};

// In the box, a text and an informative text holding a word wider than a line are shown by a
// WrappedText in the label's place; the box's text() and its copy (Ctrl+C) stay as given.
void WrapLongWords(QMessageBox& box);

}  // namespace rach
