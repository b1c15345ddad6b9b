#pragma once
// Qt's own texts (the file dialog, standard buttons) in Polish.

#include <memory>

#include <QTranslator>

namespace rach {

// Loads and installs Qt's Polish translation from Qt's translations folder; nothing when it is
// not installed (the program then goes on with Qt's English texts).
std::unique_ptr<QTranslator> InstallQtPolish();

}  // namespace rach
