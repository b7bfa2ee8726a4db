#pragma once

#include <QList>

class QAction;

// The Alt letters of a menu's entries: each its own within the menu, the first letter of
// a word where one is free, else any letter of the caption (ASCII letters and digits).
namespace MenuAccelerators {

// Marks the letter of each entry of `entries` (separators left alone) in its text; "&&"
// stays an ampersand. An entry none of whose letters can be its own keeps no letter.
void give(const QList<QAction *> &entries);

} // namespace MenuAccelerators
