#pragma once

#include <QString>

namespace tavo::help {

// The help file of a program started from programFolder: tavo.hlp in that folder, else in
// ../share/tavo/ beside it, where an installed program's data lies. Never looked up in the
// current folder. When neither exists, the path in the program's folder, so that the viewer's
// message names where the file was expected.
QString helpFileFor(const QString& programFolder);

// The help file of the running program.
QString programHelpFile();

} // namespace tavo::help
